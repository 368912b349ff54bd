// The grid's stored settings and the events it passes on from its record set.
#include "GridFixture.h"

using CellMat::EntryGrid;

namespace CellMatTest {

// Tests that a grid's settings survive being written to a property bag and read into another grid,
// and that the grid passes record set events on to its host. The storage tests share one path: set
// up a placed grid, write it to a bag, read the bag into a second grid, then compare getters,
// pictures or a second bag. Some send the bag through its text form as well. The last test feeds
// hand-made text with column counts above the limit and checks that the reader keeps its single
// column.
class EntryGridPersistTest : public GridTest {};

TEST_F(EntryGridPersistTest, StoredSettingsRoundTrip) {
  EntryGrid fresh(container);
  platform::PropertyBag empty;
  // Reading an empty bag gives every setting its default, so the checks below pin the defaults.
  fresh.ReadProperties(empty);
  EXPECT_EQ(fresh.NumberColumns(), 1);
  EXPECT_EQ(fresh.HeaderHeight(), 500);
  EXPECT_EQ(fresh.RowHeight(), 19);
  EXPECT_EQ(fresh.BorderStyle(), BorderStyleEnum::Sunken);
  EXPECT_TRUE(fresh.AutoAddNew());
  EXPECT_FALSE(fresh.ColumnButtonCanGetFocus(1));
  EXPECT_TRUE(fresh.GridReady());

  EntryGrid& g = Place(4, 4);
  g.SetFontSize(8.25f);
  g.SetColumnDefaultDateSelectValue(2, InkWell::NoDate);
  g.SetUpdateDateSelect(1, true);
  g.SetDisableEdgeRecords(true);
  g.SetStretchColumn(3);
  platform::PropertyBag bag;
  g.WriteProperties(bag);
  EXPECT_TRUE(bag.Contains(QStringLiteral("FontSize")));
  EXPECT_TRUE(bag.Contains(QStringLiteral("ColumnDefaultDateSelectValue2")));
  // A value left at its default gets no key, so column 1 is absent while column 2, set above, is
  // present.
  EXPECT_FALSE(bag.Contains(QStringLiteral("ColumnDefaultDateSelectValue1")));
  // The placed grid has three columns, so no key may appear for a fourth.
  EXPECT_FALSE(bag.Contains(QStringLiteral("ColumnCaption4")));
  // Lower-case keys are found too.
  platform::PropertyBag lower;
  for (const QString& key : bag.Keys()) {
    const platform::PropertyValue value = *bag.Stored(key);
    // The third argument is the default, and a value equal to it is not stored. A default of
    // another type can never equal the value, so every entry is copied, even a false or an empty
    // string.
    lower.WriteProperty(key.toLower(), value, std::holds_alternative<bool>(value) ? platform::PropertyValue(QString())
                                                                                   : platform::PropertyValue(false));
  }
  EntryGrid copy(container);
  copy.ReadProperties(lower);
  EXPECT_EQ(copy.NumberColumns(), 3);
  EXPECT_EQ(copy.ColumnCaption(2), QStringLiteral("Rain"));
  EXPECT_EQ(copy.ColumnEntryType(2), InkWell::FloatingPoint);
  EXPECT_EQ(copy.ColumnWidth(3), 1500);
  EXPECT_TRUE(copy.UpdateDateSelect(1));
  EXPECT_TRUE(copy.DisableEdgeRecords());
  EXPECT_EQ(copy.StretchColumn(), 3);
  EXPECT_FLOAT_EQ(copy.FontSize(), 8.25f);
  platform::PropertyBag exact;
  EntryGrid same(container);
  same.ReadProperties(bag);
  same.WriteProperties(exact);
  // Equal bags show that no setting was lost in reading and that no default was written as an
  // extra key.
  EXPECT_EQ(exact, bag);
}

TEST_F(EntryGridPersistTest, RecordSetEventsReachTheHost) {
  EntryGrid& g = Place(10, 4);
  std::vector<std::string> events;
  QObject::connect(&g, &EntryGrid::ActiveRowChanged,
                   [&](int32_t row) { events.push_back("ActiveRowChanged " + std::to_string(row)); });
  QObject::connect(&g, &EntryGrid::RowAdded, [&](const auto&) { events.push_back("RowAdded"); });
  QObject::connect(&g, &EntryGrid::RecordChanged, [&](const auto&) { events.push_back("RecordChanged"); });
  table->SetAbsolutePosition(3);
  // Comparing the whole list also proves that a plain move raises neither RowAdded nor
  // RecordChanged.
  EXPECT_EQ(events, std::vector<std::string>{"ActiveRowChanged 3"});
  // With the window still at record 1, record 3 sits in row 3, and only the current row is bound
  // to the record set.
  EXPECT_TRUE(g.R(3)->RecordSource() != nullptr);
  EXPECT_TRUE(g.R(1)->RecordSource() == nullptr);
  EXPECT_TRUE(g.RI(3)->DisplayImage());
  EXPECT_FALSE(g.RI(1)->DisplayImage());
  events.clear();
  g.DeleteCurrent();
  // The position stays at 3 after the delete, so no ActiveRowChanged comes with it.
  EXPECT_EQ(events, std::vector<std::string>{"RecordChanged"});
  // Records hold days 1 to 10 in order; with day 3 gone, day 4 moves up into row 3.
  EXPECT_EQ(Day(3), 4);
}

// MouseIcon: the grid surface's pointer picture while MousePointer is 99,
// stored with the grid (before "MousePointer") and read back.
TEST_F(EntryGridPersistTest, MouseIconIsStoredReadBackAndShown) {
  auto icon = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32);
  icon->fill(QColor(200, 30, 30));
  // One odd pixel off the diagonal makes a flipped or transposed picture fail the comparison.
  icon->setPixelColor(3, 4, QColor(0, 0, 255));
  EntryGrid& g = Place(4, 3);
  g.SetMouseIcon(icon);
  g.SetMousePointer(99);
  EXPECT_EQ(platform::guitest::PointerPicture(g), *icon);
  platform::PropertyBag bag;
  g.WriteProperties(bag);
  EXPECT_EQ(bag.Keys().indexOf("MouseIcon") + 1, bag.Keys().indexOf("MousePointer"));
  EntryGrid copy(container);
  // Going through text proves that the picture's data is stored, not just a shared pointer to the
  // same image.
  copy.ReadProperties(platform::PropertyBag::FromText(bag.ToText()));
  ASSERT_TRUE(copy.MouseIcon());
  // The picture may come back in another pixel format, so it is converted before the comparison.
  EXPECT_EQ(copy.MouseIcon()->convertToFormat(QImage::Format_ARGB32), *icon);
  EXPECT_EQ(copy.MousePointer(), 99);
  EXPECT_EQ(platform::guitest::PointerPicture(copy), *icon);
}

// Each column's button picture is stored with the grid and read back.
TEST_F(EntryGridPersistTest, ColumnButtonPicturesAreStoredAndReadBack) {
  auto picture = std::make_shared<QImage>(12, 10, QImage::Format_ARGB32);
  picture->fill(QColor(20, 160, 40));
  picture->setPixelColor(2, 3, QColor(250, 250, 0));
  EntryGrid& g = Place(4, 3);
  g.SetColumnButtonPicture(3, picture);
  g.SetColumnButtonWidth(3, 20);  // beside keys that are written
  g.SetColumnButtonVisible(3, false);
  platform::PropertyBag bag;
  g.WriteProperties(bag);
  EXPECT_EQ(bag.Keys().indexOf("ColumnButtonWidth3") + 1, bag.Keys().indexOf("ColumnButtonPicture3"));
  EXPECT_FALSE(bag.Keys().contains("ColumnButtonPicture1"));
  EntryGrid copy(container);
  copy.ReadProperties(platform::PropertyBag::FromText(bag.ToText()));
  EXPECT_FALSE(copy.ColumnButtonPicture(1));
  ASSERT_TRUE(copy.ColumnButtonPicture(3));
  EXPECT_EQ(copy.ColumnButtonPicture(3)->convertToFormat(QImage::Format_ARGB32), *picture);
  platform::PropertyBag again;
  copy.WriteProperties(again);
  EXPECT_EQ(again, bag);
}

// A damaged form file's column count is refused with the control's error
// before a column is made; the row or grid keeps the columns it had.
TEST_F(EntryGridPersistTest, HostileColumnCountsAreRefusedWithAnError) {
  expectErrors = true;
  // The last count is one above the limit, so the exact boundary is tested as well as huge values.
  for (int32_t count : {INT32_MAX, 100000, CellMat::EntryRow::MaxColumns + 1}) {
    SCOPED_TRACE(count);
    platform::PropertyBag bag = platform::PropertyBag::FromText(
        QStringLiteral("NumberColumns = &%1\r\nColumnCaption1 = \"kept\"\r\n").arg(count));
    prompt.Reports.clear();
    CellMat::EntryRow row(container);
    row.ReadProperties(bag);
    EXPECT_EQ(row.NumberColumns(), 1);
    EXPECT_EQ(row.CellCount(), 1);
    CellMat::EntryGrid grid(container);
    grid.ReadProperties(bag);
    EXPECT_EQ(grid.NumberColumns(), 1);
    // One report comes from the row and one from the grid. The assertion stops the test before
    // Reports[0] is read from an empty list.
    ASSERT_EQ(prompt.Reports.size(), 2u);
    EXPECT_NE(prompt.Reports[0].find("NumberColumns " + std::to_string(count) + " is more than the 1024"),
              std::string::npos)
        << prompt.Reports[0];
  }
  // The largest count is taken.
  prompt.Reports.clear();
  CellMat::EntryRow row(container);
  // The limit is inclusive: 1024 columns are made and nothing is reported.
  row.ReadProperties(platform::PropertyBag::FromText(QStringLiteral("NumberColumns = &1024\r\n")));
  EXPECT_EQ(row.NumberColumns(), 1024);
  EXPECT_TRUE(prompt.Reports.empty());
}

}  // namespace CellMatTest
