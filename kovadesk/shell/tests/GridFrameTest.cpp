// The grid frame every editor builds its entry grids with: a table of columns
// makes the grid, and its Add and Delete buttons, as the grid's own row menu,
// add and delete rows and mark the document changed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "cellmat/EntryGrid.h"
#include "cellmat/FormAddRecord.h"
#include "inkwell/InkWellTypes.h"
#include "kovadesk/shell/EditorFrame.h"
#include "kovadesk/shell/GridFrame.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/GridMenus.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "testarea/TestAreaWindows.h"

using namespace DeskTest;

namespace {

// An editor of the test area's documents that shows their "General" table in one grid frame.
class GridEditor : public Shell::EditorFrame {
 public:
  explicit GridEditor(const Shell::GridShape& shape) : EditorFrame(Kind()) {
    setObjectName("GridEditor");
    auto* column = new QVBoxLayout(Content());
    // The frame is built as a child of Content(), then placed in the layout, where the stretch of
    // 1 gives the grid the spare height.
    frame_ = BuildGridFrame(Content(), shape);
    column->addWidget(frame_.Box, 1);
    // Null when the shape asks for fixed rows, which leaves the grid without a button row.
    if (frame_.Buttons) column->addLayout(frame_.Buttons);
  }
  const Shell::GridFrame& Frame() const { return frame_; }
  // Valid only once LoadDocument has set table_, which is why the tests assert Loaded() before
  // they count rows.
  RecordSet& Table() const { return *table_; }
  void UpdateUnitSystem() override {}

 protected:
  void LoadDocument(Database& data) override {
    table_ = data.AddTable("General");
    // The grid and Table() share this one record set, so a row added or deleted in the grid shows
    // in the count without a save.
    frame_.Grid->SetRecordSource(table_);
  }
  // Nothing to copy back, as the grid already works on the document's own table.
  void StoreDocument(Database&) override {}
  void Broadcast(const std::string&) override {}
  void Refresh() override { frame_.Grid->RefreshControlData(); }

 private:
  static Shell::EditorKind Kind() {
    return {.TypeWord = "Evaporation Defaults", .CaptionPrefix = "Grid: ", .Noun = "grid"};
  }
  Shell::GridFrame frame_;
  std::shared_ptr<RecordSet> table_;
};

// The first column sets its limits and flags, while the second leaves most out so that the
// defaults can be tested. Their order is the reverse of the header in the test document, so the
// grid has to find its data by field name.
const std::vector<Shell::GridColumn> kColumns = {
    {.Field = "Annual Evaporation",
     .Caption = "Evaporation",
     .Type = InkWell::FloatingPoint,
     .Format = "0.00",
     .Units = "in",
     .Min = 0,
     .Max = 500,
     .AllowNull = false,
     .Enabled = false,
     .Width = 1440},
    {.Field = "Description", .Caption = "Where", .Type = InkWell::Text, .Width = 2880}};

class GridFrameTest : public ProgramTest {
 protected:
  void SetUp() override {
    // Must come first, as the lines below use scratch_.
    ProgramTest::SetUp();
    TestArea::InstallTemplate(scratch_->Root());
    path_ = scratch_->Path("Evaporation Defaults/pans.ked");
    WriteBytes(path_, "General\r\nDescription\tAnnual Evaporation\r\nNorth pan\t50\r\nSouth pan\t60\r\n");
  }
  // The editor of path_ with its grid built from `shape`, read and shown.
  std::unique_ptr<GridEditor> Open(const Shell::GridShape& shape) {
    auto editor = std::make_unique<GridEditor>(shape);
    editor->SetFileName(path_);
    editor->resize(600, 400);
    editor->show();
    // Lets the events queued by show() run before a test touches the grid.
    QApplication::processEvents();
    return editor;
  }
  static Shell::GridShape Shape(Shell::GridRows rows) {
    return {.Name = "EGPans",
            .Columns = kColumns,
            .HeaderHeight = 480,
            .AutoAddNew = false,
            .RowCommands = rows,
            .ButtonNames = "Pan"};
  }
  std::string path_;
};

TEST_F(GridFrameTest, ATableOfColumnsBuildsTheGridAndItsButtons) {
  const auto editor = Open(Shape(Shell::GridRows::Buttons));
  ASSERT_TRUE(editor->Loaded());
  CellMat::EntryGrid& grid = *editor->Frame().Grid;
  EXPECT_EQ(grid.objectName(), "EGPans");
  EXPECT_EQ(grid.parentWidget(), editor->Frame().Box);
  EXPECT_EQ(grid.HeaderHeight(), 480);
  EXPECT_FALSE(grid.AutoAddNew());
  ASSERT_EQ(grid.NumberColumns(), 2);
  struct Expected {
    const char *Field, *Caption;
    int32_t Type;
    const char *Format, *Units;
    // Min tells whether a minimum is set, not what it is: the first column's minimum is 0, yet
    // true is expected.
    bool Min, Enabled, AllowNull;
    double Width;
  };
  // The second row holds what a column gets when its description leaves these settings out: no
  // format, units or minimum, but enabled and open to null.
  const Expected expected[] = {{"Annual Evaporation", "Evaporation", InkWell::FloatingPoint, "0.00", "in", true, false, false, 1440},
                               {"Description", "Where", InkWell::Text, "", "", false, true, true, 2880}};
  for (int32_t c = 1; c <= 2; ++c) {
    // Grid columns count from 1, the array from 0.
    const Expected& e = expected[c - 1];
    SCOPED_TRACE(c);
    EXPECT_EQ(grid.ColumnDataField(c), e.Field);
    EXPECT_EQ(grid.ColumnCaption(c), e.Caption);
    EXPECT_EQ(grid.ColumnEntryType(c), e.Type);
    EXPECT_EQ(grid.ColumnDisplayFormat(c), e.Format);
    EXPECT_EQ(grid.ColumnUnits(c), e.Units);
    EXPECT_EQ(grid.ColumnMin(c), e.Min);
    EXPECT_EQ(grid.ColumnEnabled(c), e.Enabled);
    EXPECT_EQ(grid.ColumnAllowNull(c), e.AllowNull);
    EXPECT_EQ(grid.ColumnWidth(c), e.Width);
  }
  EXPECT_EQ(grid.ColumnMaxValue(1), 500);
  ASSERT_NE(editor->Frame().Add, nullptr);
  ASSERT_NE(editor->Frame().Delete, nullptr);
  // The button names end in the shape's ButtonNames, here "Pan".
  EXPECT_EQ(editor->Frame().Add->objectName(), "CBAddPan");
  EXPECT_EQ(editor->Frame().Add->text(), "Add");
  EXPECT_EQ(editor->Frame().Delete->objectName(), "CBDeletePan");
  EXPECT_EQ(editor->Frame().Delete->text(), "Delete");
  EXPECT_EQ(editor->Table().RecordCount(), 2);
}

// The rows come and go by the buttons and by the grid's menu alike, each marking the document changed.
TEST_F(GridFrameTest, AddAndDeleteByButtonOrRowMenuMarkTheDocumentChanged) {
  const auto editor = Open(Shape(Shell::GridRows::Buttons));
  ASSERT_TRUE(editor->Loaded());
  CellMat::EntryGrid& grid = *editor->Frame().Grid;
  // Answers the add dialog in code, so that adding a row does not wait for a user.
  grid.RunAddDialog = [](CellMat::FormAddRecord& form) {
    // Column 1 is the evaporation, which does not allow null, so it gets a value before Ok.
    form.EG().SetValue(1, 1, VariantValue(70.0));
    form.Ok();
  };
  const std::function<bool()> ways[] = {
      [&] { return editor->Frame().Add->click(), true; },
      [&] { return editor->Frame().Delete->click(), true; },
      [&] { return ChooseGridMenuItem(grid, 1, 1, "Add Row"); },
      [&] { return ChooseGridMenuItem(grid, 1, 0, "Delete Row"); },
  };
  // Starting from two rows, each add gives three and the delete after it returns to two.
  const int32_t counts[] = {3, 2, 3, 2};
  for (size_t k = 0; k < std::size(ways); ++k) {
    SCOPED_TRACE(k);
    ASSERT_FALSE(editor->Changed());
    ASSERT_TRUE(ways[k]());
    EXPECT_EQ(editor->Table().RecordCount(), counts[k]);
    EXPECT_TRUE(editor->Changed());
    // Saving clears the changed mark. Without it the next pass would stop at its first assertion,
    // and a mark left by one way could hide that the next sets none.
    ASSERT_TRUE(editor->SaveData());
  }
}

TEST_F(GridFrameTest, FixedRowsHaveNoButtonsAndTheRowMenuCannotAddOrDelete) {
  const auto editor = Open(Shape(Shell::GridRows::Fixed));
  ASSERT_TRUE(editor->Loaded());
  EXPECT_EQ(editor->Frame().Add, nullptr);
  EXPECT_EQ(editor->Frame().Buttons, nullptr);
  CellMat::EntryGrid& grid = *editor->Frame().Grid;
  // A dialog the menu should never open is counted and closed.
  int dialogs = 0;
  grid.RunAddDialog = [&](CellMat::FormAddRecord& form) {
    ++dialogs;
    form.Cancel();
  };
  // False means that the entry could not be chosen from the menu, so neither the dialog count nor
  // the two rows may change.
  EXPECT_FALSE(ChooseGridMenuItem(grid, 1, 1, "Add Row"));
  EXPECT_FALSE(ChooseGridMenuItem(grid, 1, 0, "Delete Row"));
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(editor->Table().RecordCount(), 2);
  EXPECT_FALSE(editor->Changed());
}

}  // namespace
