// The grid and the column page on the desktop's colours and fonts: every text of
// the grid's cells, headers and indicators stands out on a dark palette, and the
// column page and the add-record dialog lay out at every test font size.
#include <QComboBox>
#include <QStyleOption>

#include "GridFixture.h"
#include "cellmat/ColumnsPage.h"
#include "cellmat/FormAddRecord.h"
#include "inkwell/EntryList.h"
#include "platform/DeviceContext.h"
#include "platform/PropertyBag.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/DisplayControl.h"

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

// The values of read-only cells, a label column and a disabled column, stand
// out on the light desktop's palette and on a dark one, in a grid made before
// the palette changed too.
TEST_F(DesktopLookTest, ReadOnlyCellsStandOutOnLightAndDarkPalettes) {
  EntryGrid& g = Place(8, 6);
  g.SetColumnEntryType(1, InkWell::WholeNumberLabel);
  g.SetColumnEnabled(2, false);
  QApplication::processEvents();
  for (const platform::guitest::Look look : {platform::guitest::Look::Light, platform::guitest::Look::Dark}) {
    platform::guitest::LookScope scope(look);
    const QString folder = platform::guitest::LookFolder(look);
    QApplication::processEvents();
    int texts = 0;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 2; ++c) {
        InkWell::EntryBox& cell = *g.R(r)->EB(c);
        platform::TextProbe probe;
        const QImage image = cell.RenderImage(1);
        texts += static_cast<int>(probe.Texts().size());
        const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
        EXPECT_TRUE(faults.empty()) << folder.toStdString() << ", row " << r << ", column " << c
                                    << platform::guitest::FaultLines(faults);
      }
    EXPECT_GE(texts, 6) << folder.toStdString();
    platform::guitest::SaveScreenshot(platform::guitest::Grab(*container), QStringLiteral(KOVA_SCREENSHOT_DIR "/") + folder,
                                      "cellmat", "read-only-columns");
  }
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
    // A grid is placed with its header cells' 8.25 pt font, a row on its own with 8 pt.
    const double gridFollowed = std::round(8.25 * platform::DesktopFontScale() * 4) / 4;
    std::vector<CellMat::EntryRow*> rows{row};
    for (int n = 1; n <= g.RowCount(); ++n)
      if (g.R(n)->isVisible()) rows.push_back(g.R(n));
    int texts = 0;
    for (CellMat::EntryRow* r : rows) {
      EXPECT_DOUBLE_EQ(r->FontSize(), r == row ? followed : gridFollowed) << points << " pt";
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
    EXPECT_DOUBLE_EQ(gridBag.ReadDouble(QStringLiteral("FontSize"), 0), 8.25) << points << " pt";
    EXPECT_FALSE(rowBag.Contains(QStringLiteral("FontSize"))) << points << " pt";
    EXPECT_DOUBLE_EQ(fixedBag.ReadDouble(QStringLiteral("FontSize"), 0), 9.0) << points << " pt";
    if (points == 14.0)
      platform::guitest::SaveScreenshot(platform::guitest::Grab(*container),
                                        QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"), "cellmat",
                                        "rows-follow-font");
  });
}

// The add-record dialog's grid takes the grid's style (bold, italic) and still
// follows the desktop's size while nobody set the grid's font.
TEST_F(DesktopLookTest, AddRecordDialogKeepsTheGridsFontStyle) {
  EntryGrid& g = Place(3);
  const double sizes[] = {12.0};
  platform::guitest::AtFontSizes(sizes, [&](double points) {
    const double followed = std::round(8.25 * platform::DesktopFontScale() * 4) / 4;
    struct Case {
      bool bold, italic;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
      g.SetFontBold(c.bold);
      g.SetFontItalic(c.italic);
      platform::FontSpec shown;
      g.RunAddDialog = [&](CellMat::FormAddRecord& form) {
        shown = form.EG().Font();
        form.Cancel();
      };
      g.AddNew();
      EXPECT_EQ(shown.Bold, c.bold) << points << " pt";
      EXPECT_EQ(shown.Italic, c.italic) << points << " pt";
      EXPECT_DOUBLE_EQ(shown.Size, followed) << points << " pt";
    }
  });
}

namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

// The texts `control` draws (in `font`) that it does not show whole between its pixels `left` and `right`.
std::vector<std::string> TextsNotWhole(ControlFrame& control, const platform::FontSpec& font, int left, int right) {
  return platform::guitest::TextsNotWhole([&] { control.RenderImage(1); },
                                          platform::ToQFont(font, platform::PrimaryScreen().LogicalDpiY), left, right,
                                          control.ClassName());
}

// The texts of an entry box that it does not show whole in its text area,
// clear of the frame and the button by the box's margin.
std::vector<std::string> BoxTextsCut(InkWell::EntryBox& box) {
  const int margin = box.Frame().TextMargin;
  return TextsNotWhole(box, box.Font(), box.Geometry().TextLeft + margin, box.Geometry().TextRight - margin);
}

}  // namespace

// A grid whose font follows the desktop widens its columns (and its scroll
// bar) with the font, so that a caption or a value that fits at the classic
// size fits at every size; the stored widths stay. A grid whose host set its
// font keeps the widths as set.
TEST_F(DesktopLookTest, GridColumnsWidenWithAFollowedFont) {
  EntryGrid& g = Place(8, 4);
  g.SetColumnCaption(2, QStringLiteral("Rainfall"));
  g.SetValueString(3, 1, QStringLiteral("thunderstorm"));
  auto* fixed = new EntryGrid(container);
  fixed->InitProperties();
  fixed->SetFontSize(9);
  fixed->SetNumberColumns(2);
  fixed->SetColumnWidth(1, 1200);
  fixed->SetColumnCaption(1, QStringLiteral("Pond"));
  fixed->setGeometry(10, 300, 300, 120);
  fixed->show();
  Settle();
  platform::guitest::AtFontSizes(platform::guitest::ControlTestPoints, [&](double points) {
    Settle();
    const std::string at = std::to_string(points) + " pt";
    std::vector<std::string> faults;
    int texts = 0;
    for (int i = 1; i <= 3; ++i) {
      platform::TextProbe probe;
      g.Header(i)->RenderImage(1);
      texts += static_cast<int>(probe.Texts().size());
      for (const std::string& f : TextsNotWhole(*g.Header(i), g.Header(i)->Font(), 0, g.Header(i)->width() - 1))
        faults.push_back(f);
    }
    for (int c = 1; c <= 3; ++c)
      for (const std::string& f : BoxTextsCut(*g.R(1)->EB(c))) faults.push_back(f);
    EXPECT_TRUE(faults.empty()) << at << platform::guitest::FaultLines(faults);
    EXPECT_GE(texts, 4) << at;  // three captions and a units line
    // The header cells stand over their columns; the scroll bar and the row
    // indicators widen with the font.
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.Header(c)->width(), g.R(1)->EB(c)->width()) << at << ", column " << c;
    EXPECT_NEAR(g.SBVertical()->width(), 15 * platform::DesktopFontScale(), 1) << at;
    EXPECT_EQ(g.RI(1)->width(), g.SBVertical()->width()) << at;
    EXPECT_EQ(g.ColumnWidth(3), 1500) << at;
    platform::PropertyBag bag;
    g.WriteProperties(bag);
    EXPECT_EQ(bag.ReadLong(QStringLiteral("ColumnWidth3"), 0), 1500) << at;
    EXPECT_EQ(fixed->Header(1)->width(), 1200 / 15) << at;
    EXPECT_EQ(fixed->SBVertical()->width(), 15) << at;
    if (points == 14.0)
      platform::guitest::SaveScreenshot(platform::guitest::Grab(*container),
                                        QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"), "cellmat",
                                        "grid-columns-follow-font");
  });
}

// The same for a row on its own: a followed font widens its columns, a set one does not.
TEST_F(DesktopLookTest, RowColumnsWidenWithAFollowedFont) {
  auto* row = new CellMat::EntryRow(container);
  row->InitProperties();
  row->SetNumberColumns(2);
  auto types = std::make_shared<InkWell::EntryList>();
  for (const char* type : {"Date", "Floating"}) types->AddItem(type, type, type, {}, {}, {}, 1);
  row->SetColumnEntryType(2, InkWell::ListAndButton);
  row->SetColumnListItems(2, types);
  row->SetColumnWidth(2, 1035);
  row->SetColumnValueString(1, QStringLiteral("North field"));
  row->SetColumnValueString(2, QStringLiteral("Floating"));
  row->setGeometry(10, 10, 400, 19);
  auto* fixed = new CellMat::EntryRow(container);
  fixed->InitProperties();
  fixed->SetFontSize(9);
  fixed->setGeometry(10, 60, 400, 19);
  row->show();
  fixed->show();
  Show();
  platform::guitest::AtFontSizes(platform::guitest::ControlTestPoints, [&](double points) {
    Settle();
    const std::string at = std::to_string(points) + " pt";
    std::vector<std::string> faults;
    for (int c = 1; c <= 2; ++c)
      for (const std::string& f : BoxTextsCut(*row->EB(c))) faults.push_back(f);
    EXPECT_TRUE(faults.empty()) << at << platform::guitest::FaultLines(faults);
    EXPECT_EQ(row->ColumnWidth(2), 1035) << at;
    EXPECT_NEAR(row->EB(1)->width(), 1000 / 15 * platform::DesktopFontScale(), 1) << at;
    EXPECT_EQ(fixed->EB(1)->width(), 1000 / 15) << at;
  });
}

// The column page on a date column shows every box's whole value at every
// size: the limits as dates with the time of day, the colours as hexadecimal
// numbers, each clear of its box's button, whose "..." stays on the button;
// and every list's longest item ("DateTimeAndButton") whole.
TEST_F(DesktopLookTest, ColumnPageBoxesShowTheirWholeValues) {
  auto* row = new CellMat::EntryRow(container);
  row->InitProperties();
  row->SetColumnEntryType(1, InkWell::DateTimeAndButton);
  row->SetColumnMin(1, true);
  row->SetColumnMinValue(1, 36951.5);  // 1 March 2001, noon
  row->SetColumnMaxValue(1, 37253.99);
  row->SetColumnBackColor(1, 0x80000005u);
  row->SetColumnButtonBackColor(1, 0x8000000Fu);
  CellMat::ColumnsPage page;
  page.SetSelectedControls({row});
  page.SelectionChanged();
  page.show();
  platform::guitest::AtFontSizes(platform::guitest::ControlTestPoints, [&](double points) {
    Settle();
    const std::string at = std::to_string(points) + " pt";
    std::vector<std::string> faults;
    int texts = 0;
    for (InkWell::EntryBox* box : page.findChildren<InkWell::EntryBox*>()) {
      if (!box->isVisible()) continue;
      platform::TextProbe probe;
      box->RenderImage(1);
      texts += static_cast<int>(probe.Texts().size());
      for (const std::string& f : BoxTextsCut(*box)) faults.push_back(f);
      // The button's "..." stays on the button, clear of the value.
      for (const platform::DrawnText& text : probe.Texts())
        if (text.Box.center().x() > box->Geometry().TextRight && text.Box.left() < box->Geometry().ButtonLeft)
          faults.push_back("\"" + text.Text.toStdString() + "\" starts at " + std::to_string(text.Box.left()) +
                           ", left of its button at " + std::to_string(box->Geometry().ButtonLeft));
    }
    // A list's field holds its longest item beside the arrow.
    for (QComboBox* list : page.findChildren<QComboBox*>()) {
      QStyleOptionComboBox option;
      option.initFrom(list);
      const int room =
          list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
      for (int i = 0; i < list->count(); ++i)
        if (const int text = list->fontMetrics().horizontalAdvance(list->itemText(i)); text > room)
          faults.push_back("\"" + list->itemText(i).toStdString() + "\" is " + std::to_string(text) +
                           " wide in a list field of " + std::to_string(room));
    }
    EXPECT_TRUE(faults.empty()) << at << platform::guitest::FaultLines(faults);
    EXPECT_GE(texts, 8) << at;
    if (points == 14.0)
      platform::guitest::SaveScreenshot(platform::guitest::Grab(page), QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"),
                                        "cellmat", "ColumnsPage-date-column");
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

// The row indicators' markers (the current record's arrow, the new record's
// asterisk) stand out from the indicators' face on a dark palette, in a grid
// made before the palette changed too.
TEST_F(DesktopLookTest, RowMarkersStandOutOnADarkPalette) {
  EntryGrid& g = Place(8, 6);
  QApplication::processEvents();
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  // The shown marker of the grid's indicators whose tooltip is `tip`: the
  // pixels of the cell's middle 9 x 9 square that contrast 3:1 with its face.
  auto marker = [&](const QString& tip) {
    for (int32_t i = 1; g.RI(i); ++i) {
      WidgetPack::DisplayControl& cell = *g.RI(i);
      if (!cell.isVisible() || !cell.DisplayImage() || cell.toolTip() != tip) continue;
      const QImage image = cell.RenderImage(1);
      const ColorValue face = platform::ResolveColor(cell.BackColor());
      const QPoint middle = image.rect().center();
      int count = 0;
      for (int y = middle.y() - 4; y <= middle.y() + 4; ++y)
        for (int x = middle.x() - 4; x <= middle.x() + 4; ++x)
          count += platform::ContrastRatio(platform::FromQColor(image.pixelColor(x, y)), face) >= 3;
      return count;
    }
    return -1;
  };
  EXPECT_GE(marker(QString()), 5) << "current record";
  g.SBVertical()->SetValue(g.SBVertical()->MaxValue());
  Click(2, g.NumberRows());
  Type(QStringLiteral("0.4"));
  QApplication::processEvents();
  EXPECT_GE(marker(QStringLiteral("New Record")), 5) << "new record row";
}

// When a larger font leaves room for fewer rows, the current row stays in
// view and current: the "New Record" row the user is on, and a record's row
// (which is not traded for another record that happens to stay in view).
TEST_F(DesktopLookTest, TheCurrentRowStaysInViewWhenFewerRowsFit) {
  for (bool newRecord : {true, false}) {
    EntryGrid& g = Place(8, 6);
    g.SBVertical()->SetValue(g.SBVertical()->MaxValue());
    const int32_t last = g.NumberRows();
    Click(2, newRecord ? last : last - 1);
    QApplication::processEvents();
    const std::string name = newRecord ? "new record row" : "record row";
    ASSERT_EQ(g.CurrentRow(), newRecord ? last : last - 1) << name;
    const QString tip = g.RI(g.CurrentRow())->toolTip();
    const QString day = g.R(g.CurrentRow())->ColumnValueString(1);
    platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
    ASSERT_LT(g.NumberRows(), last) << name;
    const int32_t current = g.CurrentRow();
    ASSERT_GE(current, 1) << name;
    ASSERT_LE(current, g.NumberRows()) << name;
    EXPECT_TRUE(g.R(current)->isVisible()) << name;
    EXPECT_TRUE(g.rect().contains(g.R(current)->geometry())) << name;
    EXPECT_EQ(g.RI(current)->toolTip(), tip) << name;
    if (!newRecord) {
      EXPECT_EQ(g.R(current)->ColumnValueString(1), day) << name << ": the same record";
    }
    delete &g;
  }
}

}  // namespace CellMatTest
