// The columns property page: the working copy from the first selected control,
// edits, Add, Insert and Delete, and applying to every selected control.
#include <gmock/gmock.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QTimer>
#include <functional>
#include <QLineEdit>
#include <QTest>

#include "TestSupport.h"
#include "cellmat/ColumnsPage.h"
#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "common/DateTime.h"
#include "inkwell/EntryBox.h"
#include "inkwell/FormDate.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ScrollBar.h"

using CellMat::ColumnsPage;

namespace CellMatTest {

class ColumnsPageTest : public GuiTest {
 protected:
  // A new page, shown, and its controls.
  QList<QWidget*> ShowPage() {
    page = new ColumnsPage(container);
    Show();
    return page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  }
  ColumnsPage* page = nullptr;
};

namespace {
// Chooses the entry type list's item `text` as the user does.
void ChooseEntryType(ColumnsPage& page, const QString& text) {
  QComboBox* list = page.CBEntryType();
  const int i = list->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  list->setCurrentIndex(i);
  emit list->activated(i);
}

// Clicks an entry box at `x` from its left (negative: from its right), halfway down.
void ClickBox(InkWell::EntryBox* box, int x) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x < 0 ? box->width() + x : x, box->height() / 2));
}

// Runs `answer` on the colour dialog once it is open.
void WhenColorDialogOpens(std::function<void(QColorDialog&)> answer) {
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("ChooseColor"));
    answer(*dialog);
  });
}
}  // namespace

// The value limits follow the column's entry type and base; the colours come
// from the colour dialog, whose custom colours the page keeps; the default date
// from the date form.
TEST_F(ColumnsPageTest, FieldsThatOpenDialogsOrShapeTheLimits) {
  auto* row = new CellMat::EntryRow(container);
  row->InitProperties();
  row->SetNumberColumns(1);
  ShowPage();
  page->SetSelectedControls({row});
  page->SelectionChanged();
  ASSERT_GE(page->ColumnCount(), 1);
  const auto& column = page->WorkingColumns()[0];

  struct Case {
    const char* type;
    int32_t entryType;
    const char* format;
  } cases[] = {{"DateTimeLabel", 144, "mmm dd, yyyy hh:mm:ss"}, {"FloatingPoint", 8, ""}, {"DateTime", 16, "mmm dd, yyyy hh:mm:ss"},
               {"WholeNumber", 4, ""}};
  for (const Case& c : cases) {
    ChooseEntryType(*page, QString::fromLatin1(c.type));
    for (InkWell::EntryBox* limit : {page->EBColumnMin(), page->EBColumnMax()}) {
      EXPECT_EQ(limit->EntryType(), c.entryType) << c.type;
      EXPECT_EQ(limit->DisplayFormat(), QString::fromLatin1(c.format)) << c.type;
    }
    EXPECT_EQ(column.EntryType, c.entryType);
  }
  // A limit shows its value again in the new kind's format.
  ChooseEntryType(*page, QStringLiteral("DateTime"));
  EXPECT_EQ(page->EBColumnMax()->EditText(), QStringLiteral("Dec 30, 1899 00:00:00"));
  page->EBBase()->SetValueNumber(16);
  EXPECT_EQ(page->EBColumnMin()->Base(), 16);
  EXPECT_EQ(page->EBColumnMax()->Base(), 16);
  EXPECT_EQ(column.Base, 16);

  // The back colour's button opens the dialog; a custom colour defined there is offered again.
  const QColor custom(10, 20, 30);
  WhenColorDialogOpens([&](QColorDialog& dialog) {
    QColorDialog::setCustomColor(3, custom);
    dialog.setCurrentColor(QColor(255, 0, 0));
    dialog.accept();
  });
  ClickBox(page->EBBackColor(), -4);
  EXPECT_EQ(column.BackColor, 0x0000FFu);
  EXPECT_EQ(page->CustomColors()[3], platform::FromQColor(custom));
  EXPECT_EQ(page->CustomColors()[0], 0xFFFFFFu);  // the others white
  // Another dialog changes the program's custom colours; this page's come back, and cancelling keeps the colour.
  QColorDialog::setCustomColor(3, Qt::green);
  QColor offered;
  WhenColorDialogOpens([&](QColorDialog& dialog) {
    offered = QColorDialog::customColor(3);
    dialog.reject();
  });
  ClickBox(page->EBBackColor(), -4);
  EXPECT_EQ(offered, custom);
  EXPECT_EQ(column.BackColor, 0x0000FFu);
  // The button's back colour opens the dialog from a click on its text as well.
  WhenColorDialogOpens([&](QColorDialog& dialog) {
    dialog.setCurrentColor(QColor(0, 0, 255));
    dialog.accept();
  });
  ClickBox(page->EBButtonBackColor(), 6);
  EXPECT_EQ(column.ButtonBackColor, 0xFF0000u);

  // The default date's button opens the date form.
  const double day = ::DateTime::DateSerial(2026, 7, 4);
  page->EBDefaultDateSelect()->OpenDateDialog = [&](InkWell::FormDate& form) {
    form.SetDateValue(day);
    form.Cancel = false;
  };
  ClickBox(page->EBDefaultDateSelect(), -4);
  EXPECT_EQ(column.DefaultDateSelectValue, day);
  EXPECT_TRUE(page->Changed());
}

TEST_F(ColumnsPageTest, EditsAWorkingCopyAndAppliesIt) {
  auto* grid = new CellMat::EntryGrid(container);
  grid->InitProperties();
  grid->SetNumberColumns(2);
  grid->SetColumnCaption(2, QStringLiteral("Rain"));
  grid->SetColumnDataField(2, QStringLiteral("Rain"));
  grid->SetColumnWidth(2, 1500);
  auto* row = new CellMat::EntryRow(container);
  row->InitProperties();
  auto* page = new ColumnsPage(container);
  Show();
  page->SetSelectedControls({grid, row});
  page->SelectionChanged();
  ASSERT_EQ(page->ColumnCount(), 2);
  EXPECT_EQ(page->CurrentColumn(), 1);
  EXPECT_TRUE(page->TBCaption()->isEnabled());
  page->ShowColumn(2);
  EXPECT_EQ(page->CurrentColumn(), 2);
  EXPECT_EQ(page->TBFieldName()->text(), QStringLiteral("Rain"));
  EXPECT_EQ(page->TBCaption()->text(), QStringLiteral("Rain"));
  EXPECT_FALSE(page->Changed());
  // A user's edit goes into the copy, not into the controls.
  page->TBFieldName()->setFocus();
  page->TBFieldName()->selectAll();
  QTest::keyClicks(page->TBFieldName(), QStringLiteral("Precip"));
  EXPECT_EQ(page->WorkingColumns()[1].DataField, QStringLiteral("Precip"));
  EXPECT_EQ(grid->ColumnDataField(2), QStringLiteral("Rain"));
  EXPECT_TRUE(page->Changed());
  // Insert in front of column 2, then Add at the end, then Delete the inserted one.
  page->Insert();
  EXPECT_EQ(page->ColumnCount(), 3);
  EXPECT_EQ(page->CurrentColumn(), 2);
  EXPECT_EQ(page->WorkingColumns()[1].Width, 1000);
  EXPECT_EQ(page->WorkingColumns()[2].DataField, QStringLiteral("Precip"));
  page->Add();
  EXPECT_EQ(page->ColumnCount(), 4);
  EXPECT_EQ(page->CurrentColumn(), 4);
  page->ShowColumn(2);
  page->Delete();
  EXPECT_EQ(page->ColumnCount(), 3);
  EXPECT_EQ(page->CurrentColumn(), 2);
  EXPECT_EQ(page->TBFieldName()->text(), QStringLiteral("Precip"));
  // Delete of the last column makes the new last one current.
  page->ShowColumn(3);
  page->Delete();
  EXPECT_EQ(page->ColumnCount(), 2);
  EXPECT_EQ(page->CurrentColumn(), 2);
  // Applying writes the same columns to every selected control.
  page->ApplyChanges();
  EXPECT_EQ(grid->ColumnDataField(2), QStringLiteral("Precip"));
  EXPECT_EQ(grid->ColumnWidth(2), 1500);
  EXPECT_EQ(grid->ColumnCaption(2), QStringLiteral("Rain"));
  EXPECT_EQ(row->NumberColumns(), 2);
  EXPECT_EQ(row->ColumnDataField(2), QStringLiteral("Precip"));
  EXPECT_EQ(row->ColumnWidth(2), 1500);
  Save(platform::guitest::Grab(*page), QStringLiteral("ColumnsPage"));
  // Deleting every column leaves an empty copy and the fields disabled.
  page->Delete();
  page->Delete();
  EXPECT_EQ(page->ColumnCount(), 0);
  EXPECT_FALSE(page->TBFieldName()->isEnabled());
}

// In the test font, wider than the one the twip layout was made for, every
// caption (a label or a check box's text) ends before the next control of its
// row, and the page holds every control.
TEST_F(ColumnsPageTest, CaptionsStayClearOfTheBoxes) {
  ShowPage();
  EXPECT_THAT(platform::guitest::CoveredCaptions(*page), ::testing::IsEmpty());
}

// Every check box shows its whole square: the square lies inside the box and no
// other control of the page covers any of it. The rows of check boxes are 14
// pixels apart, and the test style's square is 14 pixels tall.
TEST_F(ColumnsPageTest, CheckBoxSquaresAreWholeAndUncovered) {
  ShowPage();
  EXPECT_THAT(platform::guitest::HiddenCheckBoxSquares(*page), ::testing::IsEmpty());
}

// The Button frame's top line runs above the fields it holds (through its
// caption), not across its first row of fields.
TEST_F(ColumnsPageTest, ButtonFrameLineRunsAboveItsFields) {
  ShowPage();
  auto* frame = page->findChild<QGroupBox*>();
  ASSERT_TRUE(frame);
  const QImage image = platform::guitest::Grab(*frame);
  // The top line: the first row drawn across the frame's middle half, which its
  // caption (at the left) leaves as the page's background in the top row.
  const int from = image.width() / 4, to = image.width() * 3 / 4;
  const QColor background = image.pixelColor(from, 0);
  int line = -1;
  for (int y = 0; y < image.height() && line < 0; ++y) {
    int drawn = 0;
    for (int x = from; x < to; ++x) drawn += image.pixelColor(x, y) != background;
    if (drawn == to - from) line = y;
  }
  ASSERT_GE(line, 0);
  int fields = 0;
  for (QWidget* child : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible()) continue;
    ++fields;
    EXPECT_GT(child->y(), line) << child->metaObject()->className();
  }
  EXPECT_EQ(fields, 12);
}

}  // namespace CellMatTest
