// The grid and the column page on the desktop's colours and fonts: every text of
// the grid's cells, headers and indicators stands out on a dark palette, and the
// column page and the add-record dialog lay out at every test font size.
#include "GridFixture.h"
#include "cellmat/ColumnsPage.h"
#include "cellmat/FormAddRecord.h"
#include "platform/DeviceContext.h"
#include "platform/PropertyBag.h"
#include "platform/testing/PageChecks.h"

using CellMat::EntryGrid;

namespace CellMatTest {

class DesktopLookTest : public GridTest {};

TEST_F(DesktopLookTest, GridTextsStandOutOnADarkPalette) {
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  EntryGrid& g = Place(8, 6);
  g.SetValueString(3, 2, QStringLiteral("hail"));
  QApplication::processEvents();
  int texts = 0;
  for (ControlFrame* control : g.findChildren<ControlFrame*>()) {
    if (!control->isVisible()) continue;
    platform::TextProbe probe;
    const QImage image = control->RenderImage(1);
    texts += static_cast<int>(probe.Texts().size());
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    EXPECT_TRUE(faults.empty()) << control->ClassName() << platform::guitest::FaultLines(faults);
  }
  EXPECT_GT(texts, 10);
}

// A row or grid whose font nobody set gives its cells the desktop's size at
// every application font, each cell's text fits its row, and a stored file
// keeps the default font; a font a host set stays at every size.
TEST_F(DesktopLookTest, RowsAndGridsFollowTheApplicationFont) {
  EntryGrid& g = Place(8, 4);
  auto* row = new CellMat::EntryRow(container);
  row->InitProperties();
  row->SetNumberColumns(2);
  row->SetColumnValueString(1, QStringLiteral("North field"));
  row->SetColumnValueString(2, QStringLiteral("12.5"));
  row->setGeometry(10, 420, 300, 19);
  auto* fixed = new CellMat::EntryRow(container);
  fixed->InitProperties();
  fixed->SetFontSize(9);
  fixed->SetColumnValueString(1, QStringLiteral("Pond"));
  fixed->setGeometry(320, 420, 100, 19);
  row->show();
  fixed->show();
  Show();
  platform::guitest::AtFontSizes(platform::guitest::ControlTestPoints, [&](double points) {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
    const double followed = std::round(8 * platform::DesktopFontScale() * 4) / 4;
    std::vector<CellMat::EntryRow*> rows{row};
    for (int n = 1; n <= g.RowCount(); ++n)
      if (g.R(n)->isVisible()) rows.push_back(g.R(n));
    int texts = 0;
    for (CellMat::EntryRow* r : rows) {
      EXPECT_DOUBLE_EQ(r->FontSize(), followed) << points << " pt";
      for (int c = 1; c <= r->NumberColumns(); ++c) {
        InkWell::EntryBox& cell = *r->EB(c);
        EXPECT_EQ(cell.Font(), r->Font()) << points << " pt, cell " << c;
        EXPECT_EQ(cell.height(), r->height()) << points << " pt, cell " << c;
        platform::TextProbe probe;
        cell.RenderImage(1);
        texts += static_cast<int>(probe.Texts().size());
        // A probe's box is rounded outwards from fractional metrics: a pixel of slack.
        for (const platform::DrawnText& text : probe.Texts())
          EXPECT_TRUE(QRect(-1, -1, cell.width() + 2, cell.height() + 2).contains(text.Box))
              << points << " pt: \"" << text.Text.toStdString() << "\" is " << text.Box.height()
              << " px high in a row of " << r->height();
      }
    }
    EXPECT_GE(texts, 4) << points << " pt";  // the standalone row and at least one record
    EXPECT_EQ(g.Font(), rows.back()->Font()) << points << " pt";
    EXPECT_FLOAT_EQ(fixed->FontSize(), 9.0f) << points << " pt";
    EXPECT_FLOAT_EQ(fixed->EB(1)->FontSize(), 9.0f) << points << " pt";
    platform::PropertyBag gridBag, rowBag, fixedBag;
    g.WriteProperties(gridBag);
    row->WriteProperties(rowBag);
    fixed->WriteProperties(fixedBag);
    EXPECT_FALSE(gridBag.Contains(QStringLiteral("FontSize"))) << points << " pt";
    EXPECT_FALSE(rowBag.Contains(QStringLiteral("FontSize"))) << points << " pt";
    EXPECT_DOUBLE_EQ(fixedBag.ReadDouble(QStringLiteral("FontSize"), 0), 9.0) << points << " pt";
    if (points == 14.0)
      platform::guitest::SaveScreenshot(platform::guitest::Grab(*container),
                                        QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"), "cellmat",
                                        "rows-follow-font");
  });
}

TEST(DialogLayout, ColumnPageAndAddRecordAtEveryFontSize) {
  UseTestScreen();
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
  } cases[] = {
      {"ColumnsPage", [] { return new CellMat::ColumnsPage; }},
      {"FormAddRecord", [] { return new CellMat::FormAddRecord; }},
  };
  for (const Case& c : cases) {
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.make);
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
  }
}

// Open while the desktop's font changes, the column page and the add-record
// dialog take the sizes they have when opened at the new font: the page its
// fields' and self-drawn buttons' least sizes, the dialog its buttons and its
// height around them.
TEST(DialogLayout, ColumnPageAndAddRecordFollowAFontChange) {
  UseTestScreen();
  CellMat::ColumnsPage page;
  CellMat::FormAddRecord form;
  page.show();
  form.show();
  QApplication::processEvents();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    QApplication::processEvents();
    CellMat::ColumnsPage freshPage;
    CellMat::FormAddRecord freshForm;
    freshPage.show();
    freshForm.show();
    QApplication::processEvents();
    EXPECT_EQ(page.CBInsert()->minimumSize(), freshPage.CBInsert()->minimumSize()) << points;
    EXPECT_EQ(page.EBWidth()->minimumSize(), freshPage.EBWidth()->minimumSize()) << points;
    const auto faults = platform::guitest::LayoutFaults(page);
    EXPECT_TRUE(faults.empty()) << points << platform::guitest::FaultLines(faults);
    EXPECT_EQ(form.CBOK().size(), freshForm.CBOK().size()) << points;
    EXPECT_EQ(form.size(), freshForm.size()) << points;
  });
}

}  // namespace CellMatTest
