// A century of daily weather (36,500 records) in one grid: scrolling, editing,
// adding and deleting, then the saved file holds what was edited. The grid keeps
// only the rows on screen, whatever the number of records.
#include "GridFixture.h"

using CellMat::EntryGrid;

namespace CellMatTest {

class EntryGridCenturyTest : public GridTest {};

TEST_F(EntryGridCenturyTest, ScrollsEditsAddsDeletesAndSaves) {
  constexpr int kDays = 36500;
  EntryGrid& g = Place(kDays, 12);
  ASSERT_EQ(g.NumberRows(), 12);
  EXPECT_EQ(g.SBVertical()->MaxValue(), kDays - 12 + 2);
  EXPECT_LE(g.RowCount(), g.NumberRows());

  // Scroll to the middle, edit a rain value by typing, and move on.
  g.SBVertical()->SetValue(18250);
  EXPECT_EQ(g.TopIndex(), 18250);
  EXPECT_EQ(Day(1), 18250);
  EXPECT_EQ(Day(12), 18261);
  Click(2, 3);
  ASSERT_EQ(table->AbsolutePosition(), 18252);
  g.R(3)->ColumnSelectAll(2);
  Type(QStringLiteral("2.35"));
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(table->AbsolutePosition(), 18253);
  EXPECT_DOUBLE_EQ(table->RecordValue(18252, "Rain").ToDouble(), 2.35);
  EXPECT_DOUBLE_EQ(g.ValueNumber(2, 3), 2.35);

  // A page down by keyboard moves the window and the record together.
  const int page = g.SBVertical()->LargeChange();
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(table->AbsolutePosition(), 18253 + page);
  EXPECT_EQ(Day(g.CurrentRow()), 18253 + page);

  // Add a record at the end through the "New Record" row.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(table->AbsolutePosition(), kDays);
  Key(Qt::Key_Down, Qt::ControlModifier);
  ASSERT_TRUE(g.OnNewRecordRow());
  Key(Qt::Key_Left, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  Type(QString::number(kDays + 1));
  Key(Qt::Key_Tab);
  Type(QStringLiteral("1.5"));
  Key(Qt::Key_Tab);
  Type(QStringLiteral("added"));
  Key(Qt::Key_Tab);
  ASSERT_EQ(table->RecordCount(), kDays + 1);
  EXPECT_EQ(table->RecordValue(kDays + 1, "Note").ToText(), "added");

  // Delete the first record through the row indicator's menu.
  Key(Qt::Key_Home, Qt::ControlModifier);
  g.ShowMenu = [](const std::vector<CellMat::MenuItem>&) { return 2; };
  g.RowIndicatorMenu(1);
  ASSERT_EQ(table->RecordCount(), kDays);
  EXPECT_EQ(Day(1), 2);
  EXPECT_LE(g.RowCount(), g.NumberRows());

  // The record set saves what was edited.
  ASSERT_TRUE(db->WriteDatabase());
  const std::string text = SavedText();
  EXPECT_NE(text.find("18252\t2.35\t"), std::string::npos);
  EXPECT_NE(text.find("36501\t1.5\tadded"), std::string::npos);
  EXPECT_EQ(text.find("\r\n1\t0.1\t"), std::string::npos);
}

}  // namespace CellMatTest
