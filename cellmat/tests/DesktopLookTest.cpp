// The grid and the column page on the desktop's colours and fonts: every text of
// the grid's cells, headers and indicators stands out on a dark palette, and the
// column page and the add-record dialog lay out at every test font size.
#include "GridFixture.h"
#include "cellmat/ColumnsPage.h"
#include "cellmat/FormAddRecord.h"
#include "platform/DeviceContext.h"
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
