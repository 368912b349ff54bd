// The entry grid: its layout rule, the record window over a record set, scrolling,
// editing, adding and deleting by keyboard and menu, and the saved result.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "GridFixture.h"

using CellMat::EntryGrid;
using CellMat::GridLayoutInput;

namespace CellMatTest {

TEST(EntryGridLayout, RowsFitAndTheSizeSnaps) {
  struct Case {
    const char* name;
    int32_t height, border, headerTwips, rowHeight;
    int32_t rows, outer, largeChange;
  } cases[] = {
      {"border 2, header 33 px", 250, 2, 500, 19, 11, 246, 10},
      {"lower than one row", 30, 2, 500, 19, 1, 56, 2},
      {"no border, no header", 100, 0, 0, 20, 5, 100, 4},
      {"three rows give a page of 2", 33 + 57 + 4, 2, 500, 19, 3, 94, 2},
  };
  for (const Case& c : cases) {
    GridLayoutInput in;
    in.Width = 300;
    in.Height = c.height;
    in.Border = c.border;
    in.HeaderHeightTwips = c.headerTwips;
    in.RowHeight = c.rowHeight;
    in.RowWidth = 200;
    in.ColumnWidths = {1500, 0, 1500};
    const CellMat::GridLayout l = CellMat::ComputeGridLayout(in);
    EXPECT_EQ(l.NumberRows, c.rows) << c.name;
    EXPECT_EQ(l.OuterHeight, c.outer) << c.name;
    EXPECT_EQ(l.LargeChange, c.largeChange) << c.name;
  }
  GridLayoutInput in;
  in.Width = 300;
  in.Height = 250;
  in.Border = 2;
  in.RowWidth = 200;
  in.ColumnWidths = {1500, 0, 1500};
  const CellMat::GridLayout l = CellMat::ComputeGridLayout(in);
  EXPECT_EQ(l.Corner, QRect(2, 2, 15, 33));
  EXPECT_EQ(l.Headers[0], QRect(17, 2, 100, 33));
  EXPECT_EQ(l.Headers[1], QRect(117, 2, 0, 33));  // no room for a zero width
  EXPECT_EQ(l.Headers[2], QRect(117, 2, 100, 33));
  EXPECT_EQ(l.RowLeft, 17);
  EXPECT_EQ(l.OuterWidth, 200 + 2 * 2 + 2 * 15);
  in.RowIndicator = false;
  in.HeaderHeightTwips = 0;
  const CellMat::GridLayout bare = CellMat::ComputeGridLayout(in);
  EXPECT_EQ(bare.RowLeft, 2);
  EXPECT_EQ(bare.Corner.left(), 2 - 15);
  EXPECT_EQ(bare.First, 2);
}

class EntryGridTest : public GridTest {};

TEST_F(EntryGridTest, RecordWindowFollowsTheScrollBar) {
  EntryGrid& g = Place(10, 4);
  ASSERT_EQ(g.NumberRows(), 4);
  EXPECT_EQ(g.SBVertical()->MaxValue(), 8);
  EXPECT_EQ(g.TopIndex(), 1);
  EXPECT_EQ(g.CurrentRow(), 1);
  EXPECT_EQ(Day(1), 1);
  EXPECT_EQ(Day(4), 4);
  EXPECT_TRUE(g.R(1)->RecordSource() != nullptr);
  EXPECT_TRUE(g.R(2)->RecordSource() == nullptr);
  // The host moves to the last record: the window scrolls so that it is the last row.
  table->SetAbsolutePosition(10);
  EXPECT_EQ(g.TopIndex(), 7);
  EXPECT_EQ(g.CurrentRow(), 4);
  // The "New Record" row comes into view only at the scroll bar's end.
  g.SBVertical()->SetValue(8);
  EXPECT_EQ(Day(3), 10);
  EXPECT_TRUE(g.R(4)->isVisible());
  EXPECT_EQ(g.RI(4)->toolTip(), QStringLiteral("New Record"));
  EXPECT_TRUE(g.ValueString(1, 4).isEmpty());
  EXPECT_EQ(g.CurrentRow(), 3);
  // Without the "New Record" row the scroll range is one less.
  g.SetAutoAddNew(false);
  EXPECT_EQ(g.SBVertical()->MaxValue(), 7);
}

TEST_F(EntryGridTest, FewRecordsAndNoRecordSet) {
  EntryGrid& g = Place(2, 5);
  EXPECT_FALSE(g.SBVertical()->Enabled());
  EXPECT_TRUE(g.R(3)->isVisible());  // the "New Record" row
  EXPECT_LE(g.RowCount(), 3);
  g.SetRecordlessEntries(-4);
  EXPECT_EQ(g.RecordlessEntries(), 0);
  g.SetRecordlessEntries(2);
  g.SetRecordSource(nullptr);
  EXPECT_TRUE(g.R(1)->isVisible());
  EXPECT_TRUE(g.R(2)->isVisible());
  EXPECT_FALSE(g.R(3)->isVisible());
  EXPECT_EQ(g.CurrentRow(), 1);
}


TEST_F(EntryGridTest, KeyboardMovesThroughCellsRowsAndRecords) {
  EntryGrid& g = Place(20, 4);
  Click(1, 1);
  ASSERT_EQ(FocusCell(), std::make_pair(1, 1));
  EXPECT_TRUE(g.GridHasFocus());
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCell(), std::make_pair(1, 2));
  // Tab in the last cell raises ExitRow and goes on to the next row's first cell.
  int exits = 0;
  bool keep = false;
  QObject::connect(&g, &EntryGrid::ExitRow, [&](bool& nextLine) {
    ++exits;
    if (keep) nextLine = false;
  });
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(FocusCell(), std::make_pair(2, 1));
  EXPECT_EQ(table->AbsolutePosition(), 2);
  // A host that answers NextLine False keeps the focus in the row.
  keep = true;
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCell(), std::make_pair(2, 3));
  keep = false;
  // Ctrl+Down at the bottom row moves the record set and scrolls.
  Key(Qt::Key_Down, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(table->AbsolutePosition(), 5);
  EXPECT_EQ(g.TopIndex(), 2);
  EXPECT_EQ(FocusCell(), std::make_pair(4, 3));
  // Ctrl+End and Ctrl+Home.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(table->AbsolutePosition(), 20);
  EXPECT_EQ(Day(g.CurrentRow()), 20);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(table->AbsolutePosition(), 1);
  EXPECT_EQ(g.TopIndex(), 1);
  EXPECT_EQ(FocusCell().first, 1);
  // Keys without Ctrl stay with the cell.
  Key(Qt::Key_Down);
  EXPECT_EQ(table->AbsolutePosition(), 1);
}

TEST_F(EntryGridTest, TypingIntoTheNewRecordRowAddsARecord) {
  EntryGrid& g = Place(3, 6);
  std::vector<std::string> events;
  QObject::connect(&g, &EntryGrid::WillAddRecord, [&](CellMat::FieldValues& f, int32_t n) {
    events.push_back("WillAddRecord");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(f.Names[0], QStringLiteral("Day"));
  });
  QObject::connect(&g, &EntryGrid::RowAdded, [&](const auto&) { events.push_back("RowAdded"); });
  QObject::connect(&g, &EntryGrid::RecordChanged, [&](const auto&) { events.push_back("RecordChanged"); });
  Click(1, 4);
  EXPECT_TRUE(g.OnNewRecordRow());
  Type(QStringLiteral("4"));
  Key(Qt::Key_Tab);
  Type(QStringLiteral("0.25"));
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);  // leaves the row: the record is added
  EXPECT_EQ(table->RecordCount(), 4);
  EXPECT_EQ(table->RecordValue(4, "Day").ToDouble(), 4);
  EXPECT_DOUBLE_EQ(table->RecordValue(4, "Rain").ToDouble(), 0.25);
  EXPECT_EQ(events, (std::vector<std::string>{"WillAddRecord", "RowAdded", "RecordChanged"}));
  EXPECT_EQ(g.RI(5)->toolTip(), QStringLiteral("New Record"));
  // An empty "New Record" row adds nothing when it is left.
  Click(1, 5);
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(table->RecordCount(), 4);
}

TEST_F(EntryGridTest, DeleteCurrentAsksTheHost) {
  EntryGrid& g = Place(5, 6);
  bool cancel = true;
  int asked = 0;
  QObject::connect(&g, &EntryGrid::WillDeleteRecord, [&](bool& c) {
    ++asked;
    c = cancel;
  });
  table->SetAbsolutePosition(2);
  g.DeleteCurrent();
  EXPECT_EQ(table->RecordCount(), 5);
  cancel = false;
  g.DeleteCurrent();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(table->RecordCount(), 4);
  EXPECT_EQ(Day(2), 3);
}

TEST_F(EntryGridTest, TabbingIntoTheGridGoesToAnEdge) {
  auto* before = new QLineEdit(container);
  before->setGeometry(450, 10, 80, 20);
  EntryGrid& g = Place(6, 4);
  auto* after = new QLineEdit(container);
  after->setGeometry(450, 40, 80, 20);
  after->show();
  before->show();
  table->SetAbsolutePosition(3);
  before->setFocus();
  QApplication::processEvents();
  Key(Qt::Key_Tab);
  EXPECT_EQ(table->AbsolutePosition(), 1);
  EXPECT_EQ(FocusCell(), std::make_pair(1, 1));
  after->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(g.GridHasFocus());
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(g.OnNewRecordRow());
  EXPECT_EQ(FocusCell().second, 3);
  EXPECT_EQ(g.TopIndex(), 4);
}
}  // namespace CellMatTest
