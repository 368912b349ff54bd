// The grid's looks in its main states, saved as PNGs, with the pixels the
// drawing rule fixes (the border and the background colour).
#include "GridFixture.h"

#include <QStyle>
#include "cellmat/FormAddRecord.h"
#include "platform/Graphic.h"

using CellMat::EntryGrid;

namespace CellMatTest {

class EntryGridPaintTest : public GridTest {};

TEST_F(EntryGridPaintTest, MainStates) {
  EntryGrid& g = Place(8, 6);
  g.SetColumnWidth(1, 900);
  g.SetValueString(3, 2, QStringLiteral("hail"));
  QApplication::processEvents();
  const QImage bound = platform::guitest::Grab(g);
  Save(bound, QStringLiteral("EntryGrid_bound"));
  // The border's outer corner and the background next to the scroll bar corner.
  EXPECT_NE(bound.pixelColor(0, 0), bound.pixelColor(bound.width() / 2, bound.height() / 2));

  g.SBVertical()->SetValue(g.SBVertical()->MaxValue());
  Click(2, g.NumberRows());
  Type(QStringLiteral("0.4"));
  QApplication::processEvents();
  Save(platform::guitest::Grab(g), QStringLiteral("EntryGrid_new_record_row"));

  g.SetRowIndicator(false);
  g.SetBorderStyle(BorderStyleEnum::None);
  g.SetHeaderHeight(300);
  QApplication::processEvents();
  Save(platform::guitest::Grab(g), QStringLiteral("EntryGrid_plain"));
  EXPECT_EQ(g.R(1)->x(), 0);

  g.SetRecordSource(nullptr);
  g.SetRecordlessEntries(2);
  QApplication::processEvents();
  Save(platform::guitest::Grab(g), QStringLiteral("EntryGrid_recordless"));
  // The bar that scrolled the records is disabled now: greyed arrows, no thumb.
  EXPECT_FALSE(g.SBVertical()->Enabled());
  EXPECT_EQ(g.SBVertical()->MaxValue(), 1);
}

// A header cell shows its caption lines above its units line: a band set too low
// for the test font, or a caption that wraps, makes the band taller, never lower
// than HeaderHeight.
TEST_F(EntryGridPaintTest, HeaderTextsStayApart) {
  struct Case {
    const char* caption;
    const char* units;
    int32_t headerTwips, widthTwips;
  };
  const Case cases[] = {{"Rain", "in", 500, 1000},
                        {"Rain", "in", 300, 1000},
                        {"Irrigation Depth", "in", 500, 800},
                        {"Soil\r\nWater", "", 300, 1000},
                        {"Soil\r\nWater", "ft/day", 600, 1000}};
  EntryGrid& g = Place(4, 3);
  for (const Case& c : cases) {
    const QString name = QStringLiteral("%1 / %2 / %3").arg(QLatin1String(c.caption), QLatin1String(c.units)).arg(c.headerTwips);
    g.SetHeaderHeight(c.headerTwips);
    g.SetColumnCaption(2, QString::fromLatin1(c.caption));
    g.SetColumnUnits(2, QString::fromLatin1(c.units));
    g.SetColumnWidth(2, c.widthTwips);
    QApplication::processEvents();
    const WidgetPack::DisplayControl& cell = *g.Header(2);
    const WidgetPack::DisplayLayout& l = cell.Layout();
    const int edge = cell.BorderWidth();
    const int captionEnd = edge + static_cast<int>(l.Lines.size()) * l.LineHeight;
    const int textEnd = *c.units ? cell.height() - 1 - edge - l.LineHeight : cell.height() - edge;
    EXPECT_LE(captionEnd, textEnd) << name.toStdString();
    EXPECT_GE(g.Layout().HeaderPixels, c.headerTwips / 15) << name.toStdString();
    EXPECT_EQ(cell.height(), g.Layout().HeaderPixels) << name.toStdString();
    EXPECT_EQ(g.R(1)->y(), g.Layout().First) << name.toStdString();
  }
  Save(platform::guitest::Grab(g), QStringLiteral("EntryGrid_tall_header"));
}

TEST_F(EntryGridPaintTest, AddRecordDialog) {
  EntryGrid& g = Place(3, 4);
  g.RunAddDialog = [](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue(int32_t{4}));
    form.show();
    QApplication::processEvents();
    Save(platform::guitest::Grab(form), QStringLiteral("FormAddRecord"));
    // The buttons stand apart by the style's spacing in the middle below the grid;
    // the window is as wide as the grid, or as the buttons with the style's margins.
    const int gap = form.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &form);
    const int margin = form.style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, &form);
    EXPECT_EQ(form.CBOK().x() + form.CBOK().width() + gap, form.CBCancel().x());
    EXPECT_EQ(form.CBOK().y(), form.EG().height() + gap);
    EXPECT_EQ(form.height(), form.CBOK().y() + form.CBOK().height() + margin);
    EXPECT_EQ(form.width(),
              std::max(form.EG().width(), form.CBOK().width() + gap + form.CBCancel().width() + 2 * margin));
    EXPECT_EQ(CellMatContext().EventLog.AppName, "CellMat");
    form.Ok();
  };
  g.AddNew();
  EXPECT_EQ(table->RecordCount(), 4);
}

}  // namespace CellMatTest
