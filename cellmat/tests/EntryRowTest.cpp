// The entry row: placement of its cells, its column members, the same-field copy,
// the button hand-back, values by field name, focus requests and stored properties.
#include <QSignalSpy>

#include "TestSupport.h"
#include "cellmat/EntryRow.h"

using CellMat::EntryRow;
using CellMat::FieldValues;
using CellMat::RowLayoutInput;

namespace CellMatTest {

// One layout input and the result expected for it. The column widths are in twips; the surface,
// the lefts, the resulting widths and the row width are in pixels, with one entry per column in
// column order.
struct RowLayoutCase {
  const char* name;
  int32_t surface, stretch;
  std::vector<int32_t> widths;
  std::vector<int32_t> lefts, pixels;
  int32_t rowWidth;
};

TEST(EntryRowLayout, PlacesCellsSideBySide) {
  // At 15 twips per pixel each width is cut to whole pixels before the lefts are added up: 1000 /
  // 15 gives 66, so the third column starts at 132, not at 2000 / 15 = 133. With a surface of 400
  // the stretch column gets 400 - 100 - 100 = 200; with 200 nothing is left over, so it keeps its
  // own 100 and the row grows to 300. A stretch number of 0 or 9 matches no column here.
  const RowLayoutCase cases[] = {
      {"three new columns", 0, 0, {1000, 1000, 1000}, {0, 66, 132}, {66, 66, 66}, 198},
      {"stretch takes the free width", 400, 2, {1500, 1500, 1500}, {0, 100, 300}, {100, 200, 100}, 400},
      {"stretch keeps its own width", 200, 2, {1500, 1500, 1500}, {0, 100, 200}, {100, 100, 100}, 300},
      {"stretch equal to the free width", 300, 2, {1500, 1500, 1500}, {0, 100, 200}, {100, 100, 100}, 300},
      {"no stretch column", 400, 0, {1500, 1500}, {0, 100}, {100, 100}, 200},
      {"stretch beyond the columns", 400, 9, {1500, 1500}, {0, 100}, {100, 100}, 200},
      {"a zero width takes no room", 0, 0, {1500, 0, 1500}, {0, 100, 100}, {100, 0, 100}, 200},
  };
  for (const RowLayoutCase& c : cases) {
    RowLayoutInput in;
    in.SurfaceWidth = c.surface;
    in.TwipsPerPixel = 15;
    in.StretchColumn = c.stretch;
    in.Widths = c.widths;
    const CellMat::RowLayout out = CellMat::ComputeRowLayout(in);
    EXPECT_EQ(out.Lefts, c.lefts) << c.name;
    EXPECT_EQ(out.Widths, c.pixels) << c.name;
    EXPECT_EQ(out.Width, c.rowWidth) << c.name;
  }
}

class EntryRowTest : public GuiTest {
 protected:
  // The row is a child of the container, which deletes it in TearDown, so tests hold only a
  // reference. The container itself is still hidden here; tests that depend on real focus call
  // Show() as well.
  EntryRow& Place(int columns) {
    auto* row = new EntryRow(container);
    row->InitProperties();
    row->SetNumberColumns(columns);
    row->setGeometry(10, 10, 400, 19);
    row->show();
    return *row;
  }
};

TEST_F(EntryRowTest, NewRowAndGrowingColumns) {
  EntryRow& row = Place(1);
  EXPECT_EQ(row.NumberColumns(), 1);
  EXPECT_EQ(row.ColumnWidth(1), 1000);
  EXPECT_EQ(row.ColumnEntryType(1), InkWell::Text);
  EXPECT_EQ(row.ColumnAlignment(1), 34);
  EXPECT_TRUE(row.ColumnVisible(1));
  EXPECT_TRUE(row.ColumnEnabled(1));
  EXPECT_EQ(row.FontName(), QStringLiteral("MS Sans Serif"));
  row.SetNumberColumns(3);
  Show();
  EXPECT_EQ(row.CellCount(), 3);
  EXPECT_EQ(row.ColumnLeft(2), 66);
  EXPECT_EQ(row.ColumnLeft(3), 132);
  // The row takes its width from its columns, 3 * 66 = 198, in place of the 400 it was given in
  // Place.
  EXPECT_EQ(row.width(), 198);
  const int left3 = row.EB(3)->x();
  row.SetNumberColumns(2);
  // Fewer columns do not remove cells: the third cell stays where it was, while the column calls
  // already treat index 3 as out of range and answer a width of 0.
  EXPECT_EQ(row.CellCount(), 3);
  EXPECT_EQ(row.ColumnWidth(3), 0);
  EXPECT_EQ(row.EB(3)->x(), left3);
  // Out-of-range indexes answer their empty values and take nothing.
  EXPECT_TRUE(row.ColumnValue(0).IsNull());
  EXPECT_TRUE(row.ColumnValue(3).IsNull());
  // The answers for a missing column differ from a new column's settings: alignment 1 here against
  // 34 above.
  EXPECT_EQ(row.ColumnAlignment(-1), 1);
  EXPECT_EQ(row.ColumnEntryType(5), 4);
  EXPECT_FALSE(row.ColumnValidate(0));
  // The write is dropped without an error report; a report would fail the test in TearDown.
  row.SetColumnWidth(9, 5000);
  EXPECT_EQ(row.ColumnWidth(9), 0);
  // A hidden column keeps its room; a wider first column moves the next one.
  row.SetColumnVisible(1, false);
  EXPECT_EQ(row.ColumnLeft(2), 66);
  row.SetColumnWidth(1, 1500);
  EXPECT_EQ(row.ColumnLeft(2), 100);
  EXPECT_EQ(row.ColumnWidth(1), 1500);
}

// Writing to a cell directly stands for the user's typing and raises ValueChanged, while writing
// through the row is silent. The copy to other columns happens in both cases, and the event names
// only the column that was typed in.
TEST_F(EntryRowTest, SameFieldCopyRaisesOneEvent) {
  EntryRow& row = Place(4);
  row.SetColumnDataField(2, QStringLiteral("Rain"));
  row.SetColumnDataField(4, QStringLiteral("Rain"));
  // The same name in another case counts as a different field, so column 3 must stay empty while
  // columns 2 and 4 follow each other.
  row.SetColumnDataField(3, QStringLiteral("rain"));
  std::vector<int32_t> changed;
  QObject::connect(&row, &EntryRow::ValueChanged, [&](int32_t c) { changed.push_back(c); });
  row.SetSameFieldNameSync(true);
  row.EB(2)->SetValueString(QStringLiteral("12"));  // as if typed
  EXPECT_EQ(changed, std::vector<int32_t>{2});
  EXPECT_EQ(row.ColumnValueString(4), QStringLiteral("12"));
  EXPECT_EQ(row.ColumnValueString(3), QString());
  // A write of the row itself raises nothing and reaches every column of the field.
  changed.clear();
  row.SetColumnValueString(4, QStringLiteral("7"));
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(row.ColumnValueString(2), QStringLiteral("7"));
  // Without the copy the other column is left alone.
  row.SetSameFieldNameSync(false);
  row.EB(2)->SetValueString(QStringLiteral("3"));
  EXPECT_EQ(row.ColumnValueString(4), QStringLiteral("7"));
  // Columns without a field are never copied into each other.
  row.SetSameFieldNameSync(true);
  row.EB(1)->SetValueString(QStringLiteral("x"));
  EXPECT_EQ(row.ColumnValueString(3), QString());
}

// The cell's click is passed on by the row with the column number, a flag and a value that the
// handler may fill in. The row stores the value only when the handler sets the flag.
TEST_F(EntryRowTest, ButtonClickHandsTheHostsValueBack) {
  EntryRow& row = Place(2);
  row.SetColumnValueNumber(1, 3);
  struct Case {
    bool set;
    double value;
    double expected;
  } cases[] = {{true, 5, 5}, {false, 9, 5}, {true, 5, 5}};
  for (const Case& c : cases) {
    QMetaObject::Connection link =
        QObject::connect(&row, &EntryRow::ButtonClick, [&](int32_t column, bool& setValue, VariantValue& value) {
          EXPECT_EQ(column, 1);
          // The flag has to arrive cleared on every click; a true left over from the first case
          // would make the second one store its 9.
          EXPECT_FALSE(setValue);
          setValue = c.set;
          value = VariantValue(c.value);
        });
    emit row.EB(1)->ButtonClick();
    // Without this the handlers would pile up, and the first one would still set the flag during
    // the second case.
    QObject::disconnect(link);
    EXPECT_DOUBLE_EQ(row.ColumnValueNumber(1), c.expected);
  }
}

TEST_F(EntryRowTest, ValuesByFieldName) {
  EntryRow& row = Place(3);
  row.SetColumnDataField(1, QStringLiteral("A"));
  row.SetColumnDataField(3, QStringLiteral("C"));
  row.SetColumnValueString(1, QStringLiteral("one"));
  row.SetColumnValueString(3, QStringLiteral("three"));
  FieldValues all;
  int32_t n = 0;
  // A count of 0 asks for all columns: the row fills both lists and sets the count to 3, with an
  // empty name for the column that has no field.
  row.GetValues(all, n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(all.Names, (std::vector<QString>{"A", "", "C"}));
  EXPECT_EQ(all.Values[2].StringValue(), "three");
  // With a count given, the names are the request. "C" gets its value filled in, and "Z", which
  // matches no column, keeps the value it came with.
  FieldValues some{{"C", "Z"}, {VariantValue(), VariantValue("kept")}};
  n = 2;
  row.GetValues(some, n);
  EXPECT_EQ(some.Values[0].StringValue(), "three");
  EXPECT_EQ(some.Values[1].StringValue(), "kept");
  std::vector<int32_t> changed;
  QObject::connect(&row, &EntryRow::ValueChanged, [&](int32_t c) { changed.push_back(c); });
  // Names match by exact case, so "a" does not reach the column of field "A" and only column 3 is
  // reported. Unlike SetColumnValueString, SetValues raises ValueChanged.
  row.SetValues(FieldValues{{"C", "a"}, {VariantValue("new"), VariantValue("x")}}, 2);
  EXPECT_EQ(row.ColumnValueString(3), QStringLiteral("new"));
  EXPECT_EQ(changed, std::vector<int32_t>{3});
  // A negative count with empty lists must pass without an error report, which TearDown would turn
  // into a failure.
  row.SetValues(FieldValues{}, -1);
}

// A cell is usable only while both the row and its column are enabled. The two settings are kept
// apart, so a column changed while the row is disabled remembers its setting, and enabling the row
// does not bring back a column that is disabled itself.
TEST_F(EntryRowTest, EnabledAndColumnEnabled) {
  EntryRow& row = Place(3);
  row.SetColumnEnabled(2, false);
  row.SetEnabled(false);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(row.EB(i)->Enabled()) << i;
  row.SetColumnEnabled(2, true);
  EXPECT_TRUE(row.ColumnEnabled(2));
  EXPECT_FALSE(row.EB(2)->Enabled());
  row.SetColumnEnabled(2, false);
  row.SetEnabled(true);
  EXPECT_TRUE(row.EB(1)->Enabled());
  EXPECT_FALSE(row.EB(2)->Enabled());
  // A disabled cell also leaves the tab order and cannot be focused by a click.
  EXPECT_EQ(row.EB(2)->focusPolicy(), Qt::NoFocus);
}

TEST_F(EntryRowTest, SetColumnFocusTakesTheNearestUsableColumnToTheLeft) {
  EntryRow& row = Place(3);
  row.SetColumnVisible(3, false);
  Show();
  std::vector<int32_t> got;
  QObject::connect(&row, &EntryRow::ColumnGotFocus, [&](int32_t c) { got.push_back(c); });
  // Column 5 lies past the end and column 3 is hidden, so the search to the left ends at column 2.
  row.SetColumnFocus(5);
  QApplication::processEvents();
  EXPECT_TRUE(row.EB(2)->hasFocus());
  EXPECT_EQ(got, std::vector<int32_t>{2});
  got.clear();
  row.SetColumnFocus(0);
  // Column 0 has no cell to focus, yet the request is still reported with its number.
  EXPECT_EQ(got, std::vector<int32_t>{0});
  // A disabled list column is reported without moving the focus.
  row.SetColumnEntryType(1, InkWell::List);
  row.SetColumnEnabled(1, false);
  got.clear();
  row.SetColumnFocus(1);
  EXPECT_EQ(got, std::vector<int32_t>{1});
  EXPECT_TRUE(row.EB(2)->hasFocus());
}

TEST_F(EntryRowTest, StoredPropertiesRoundTrip) {
  EntryRow& row = Place(3);
  platform::PropertyBag bag;
  row.WriteProperties(bag);
  // Column settings still at their defaults are not written, so a fresh row stores no key that
  // begins with "Column".
  for (const QString& key : bag.Keys()) EXPECT_FALSE(key.startsWith(QStringLiteral("Column"))) << key.toStdString();
  row.SetColumnWidth(2, 1500);
  row.SetColumnDataField(3, QStringLiteral("Rain"));
  row.SetColumnEntryType(3, InkWell::FloatingPoint);
  row.SetColumnDefaultDateSelectValue(1, InkWell::NoDate);
  row.SetEnabled(false);
  row.SetFontSize(8.25f);
  platform::PropertyBag saved;
  row.WriteProperties(saved);
  EXPECT_EQ(saved.ReadLong(QStringLiteral("ColumnWidth2"), 0), 1500);
  EXPECT_TRUE(saved.Contains(QStringLiteral("ColumnDefaultDateSelectValue1")));
  EXPECT_TRUE(saved.Contains(QStringLiteral("FontSize")));
  // This row also has the container as its parent, but it lives on the stack: it is destroyed at
  // the end of the test, before TearDown deletes the container, and so is not deleted twice.
  EntryRow copy(container);
  // Going through the text form tests that the values survive being written out as text, not just
  // the bag in memory.
  copy.ReadProperties(platform::PropertyBag::FromText(saved.ToText()));
  EXPECT_EQ(copy.NumberColumns(), 3);
  EXPECT_EQ(copy.ColumnWidth(2), 1500);
  EXPECT_EQ(copy.ColumnDataField(3), QStringLiteral("Rain"));
  EXPECT_EQ(copy.ColumnEntryType(3), InkWell::FloatingPoint);
  EXPECT_EQ(copy.ColumnDefaultDateSelectValue(1), InkWell::NoDate);
  EXPECT_EQ(copy.ColumnDefaultDateSelectValue(2), CellMat::DefaultDateSelect);
  EXPECT_FALSE(copy.Enabled());
  EXPECT_FALSE(copy.EB(1)->Enabled());
  // The cell is disabled only because the row is; the column's own setting must not be read back
  // as false.
  EXPECT_TRUE(copy.ColumnEnabled(1));
  EXPECT_TRUE(copy.RowReady());
  platform::PropertyBag again;
  copy.WriteProperties(again);
  // Writing the copy again catches any property that was lost or altered in reading, including
  // those not checked one by one above.
  EXPECT_EQ(again, saved);
}

// MouseIcon: the row surface's pointer picture while MousePointer is 99 (the
// cells keep their text beam), stored with the row and read back.
TEST_F(EntryRowTest, MouseIconIsStoredReadBackAndShown) {
  auto icon = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32);
  icon->fill(QColor(200, 30, 30));
  // One odd pixel off the diagonal makes a mirrored or turned picture compare unequal.
  icon->setPixelColor(3, 4, QColor(0, 0, 255));
  EntryRow& row = Place(2);
  row.SetMouseIcon(icon);
  row.SetMousePointer(99);
  EXPECT_EQ(platform::guitest::PointerPicture(row), *icon);
  EXPECT_EQ(row.EB(1)->cursor().shape(), Qt::IBeamCursor);
  platform::PropertyBag saved;
  row.WriteProperties(saved);
  // This asks for neighbouring keys in this order. If both were missing, indexOf would give -1
  // twice and 0 would be compared with -1, which fails.
  EXPECT_EQ(saved.Keys().indexOf("MouseIcon") + 1, saved.Keys().indexOf("MousePointer"));
  EntryRow copy(container);
  copy.ReadProperties(platform::PropertyBag::FromText(saved.ToText()));
  ASSERT_TRUE(copy.MouseIcon());
  // Images in different pixel formats do not compare equal, so the picture read back is first
  // brought to the format of the original.
  EXPECT_EQ(copy.MouseIcon()->convertToFormat(QImage::Format_ARGB32), *icon);
  EXPECT_EQ(copy.MousePointer(), 99);
  EXPECT_EQ(platform::guitest::PointerPicture(copy), *icon);
  platform::PropertyBag again;
  copy.WriteProperties(again);
  EXPECT_EQ(again, saved);
}

// Each column's button picture is stored between its button width and its
// button's visibility, and a row read back shows the same pictures.
TEST_F(EntryRowTest, ColumnButtonPicturesAreStoredAndReadBack) {
  auto picture = std::make_shared<QImage>(12, 10, QImage::Format_ARGB32);
  picture->fill(QColor(20, 160, 40));
  picture->setPixelColor(2, 3, QColor(250, 250, 0));
  EntryRow& row = Place(3);
  row.SetColumnButtonPicture(2, picture);
  row.SetColumnButtonWidth(2, 20);  // beside keys that are written
  // The width and the visibility are changed from their defaults so that both keys are written and
  // the picture's place between them can be checked.
  row.SetColumnButtonVisible(2, false);
  platform::PropertyBag saved;
  row.WriteProperties(saved);
  EXPECT_EQ(saved.Keys().indexOf("ColumnButtonWidth2") + 1, saved.Keys().indexOf("ColumnButtonPicture2"));
  EXPECT_EQ(saved.Keys().indexOf("ColumnButtonPicture2") + 1, saved.Keys().indexOf("ColumnButtonVisible2"));
  // A column without a picture writes no key, and reads back as a null picture below.
  EXPECT_FALSE(saved.Keys().contains("ColumnButtonPicture1"));
  EntryRow copy(container);
  copy.ReadProperties(platform::PropertyBag::FromText(saved.ToText()));
  EXPECT_FALSE(copy.ColumnButtonPicture(1));
  ASSERT_TRUE(copy.ColumnButtonPicture(2));
  EXPECT_EQ(copy.ColumnButtonPicture(2)->convertToFormat(QImage::Format_ARGB32), *picture);
  EXPECT_FALSE(copy.ColumnButtonPicture(3));
  platform::PropertyBag again;
  copy.WriteProperties(again);
  EXPECT_EQ(again, saved);
}

}  // namespace CellMatTest
