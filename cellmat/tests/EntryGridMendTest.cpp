// Faults the grid must not have: typed records lost by a key, page keys counting
// from no record, the focus parked on a corner cell, the wrong row deleted, an
// empty column overwriting a typed one, a grid destroyed by its own host inside
// its events, the record set's re-sorting left off, Cut losing its text, an
// abandoned operation leaving the grid deaf, a field the host appends to a new
// record dropped, a record the host refuses added all the same, the menu's row
// items going around the host's own buttons, a column width refused though it
// rounds to a 32-bit whole number, a new layout
// losing what was typed, Escape in a cell writing a value the cell showed
// before into the record, and the add dialog opening away from its grid, its
// title bar above the screen, deaf to Enter.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <optional>

#include "GridFixture.h"
#include "cellmat/FormAddRecord.h"
#include "tabula/EventBlockers.h"

using CellMat::EntryGrid;
using CellMat::FieldValues;

namespace CellMatTest {

class EntryGridMendTest : public GridTest {
 protected:
  // Types a day into the "New Record" row, as the first entry of a new record.
  void TypeNewRecord(const QString& day) {
    grid->SBVertical()->SetValue(grid->SBVertical()->MaxValue());
    for (int r = 1; r <= std::min(grid->NumberRows(), grid->RowCount()); ++r)
      if (grid->RI(r)->isVisible() && grid->RI(r)->toolTip() == QStringLiteral("New Record")) {
        Click(1, r);
        break;
      }
    ASSERT_TRUE(grid->OnNewRecordRow());
    Type(day);
  }
  // Opens the add dialog of `g` and runs `work` on it once it is shown; a
  // dialog that `work` leaves open is cancelled, so that the test ends.
  void WithAddDialog(EntryGrid& g, const std::function<void(CellMat::FormAddRecord&)>& work) {
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [] {
      if (auto* form = qobject_cast<CellMat::FormAddRecord*>(QApplication::activeModalWidget())) form->Cancel();
    });
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<CellMat::FormAddRecord*>(QApplication::activeModalWidget());
      if (!form) return;
      work(*form);
      rescue.start(2000);
    });
    g.AddNew();
  }
};

TEST_F(EntryGridMendTest, NavigationKeysKeepWhatWasTypedInTheNewRecordRow) {
  const struct {
    Qt::Key key;
    const char* name;
  } keys[] = {{Qt::Key_Home, "Ctrl+Home"}, {Qt::Key_End, "Ctrl+End"}, {Qt::Key_PageUp, "Ctrl+PageUp"},
              {Qt::Key_PageDown, "Ctrl+PageDown"}};
  int expected = 30;
  Place(30, 5);
  for (const auto& k : keys) {
    TypeNewRecord(QString::number(100 + expected));
    Key(k.key, Qt::ControlModifier);
    ++expected;
    EXPECT_EQ(table->RecordCount(), expected) << k.name;
    EXPECT_EQ(table->RecordValue(expected, "Day").ToDouble(), 100 + expected - 1) << k.name;
  }
}

TEST_F(EntryGridMendTest, AnInvalidNewRecordIsValidatedOnceAndNotAdded) {
  EntryGrid& g = Place(5, 8);
  g.SetColumnMax(1, true);
  g.SetColumnMaxValue(1, 1000);
  int prompts = 0;
  for (int r = 1; r <= g.RowCount(); ++r)
    for (int c = 1; c <= 3; ++c)
      g.R(r)->EB(c)->ShowMessage = [&](const QString&, const QString&) { ++prompts; };
  TypeNewRecord(QStringLiteral("5000"));
  EXPECT_TRUE(g.R(6)->EB(1)->TextPending());
  Key(Qt::Key_Home, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(table->RecordCount(), 5);
  EXPECT_LE(prompts, 1);
  EXPECT_TRUE(g.OnNewRecordRow());
}

TEST_F(EntryGridMendTest, PageKeysOnTheNewRecordRowCountFromTheLastRecord) {
  EntryGrid& g = Place(40, 5);
  g.SBVertical()->SetValue(g.SBVertical()->MaxValue());
  Click(2, 5);
  ASSERT_TRUE(g.OnNewRecordRow());
  const int page = g.SBVertical()->LargeChange();
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(table->AbsolutePosition(), 40 - page);
  EXPECT_EQ(Day(g.CurrentRow()), 40 - page);
  EXPECT_EQ(FocusCell().first, g.CurrentRow());
}

TEST_F(EntryGridMendTest, ScrollingTheCurrentRecordAwayKeepsTheFocusInACell) {
  EntryGrid& g = Place(50, 5);
  Click(2, 2);
  ASSERT_EQ(table->AbsolutePosition(), 2);
  g.SBVertical()->SetValue(20);
  QApplication::processEvents();
  const auto [row, column] = FocusCell();
  ASSERT_GE(row, 1);
  EXPECT_TRUE(g.R(row)->isVisible());
  EXPECT_TRUE(g.R(row)->EB(column)->Enabled());
  EXPECT_NE(QApplication::focusWidget(), g.Header(0));
  // The row that took the focus is current and bound, so typing edits its record.
  EXPECT_EQ(g.CurrentRow(), row);
  EXPECT_EQ(table->AbsolutePosition(), 20 + row - 1);
}

TEST_F(EntryGridMendTest, DeleteRowDeletesTheRecordOfTheRowClicked) {
  EntryGrid& g = Place(8, 6);
  table->SetAbsolutePosition(1);
  g.ShowMenu = [](const std::vector<CellMat::MenuItem>& items) {
    EXPECT_EQ(items[1].Caption, QStringLiteral("Delete Row"));
    return 2;
  };
  g.RowIndicatorMenu(3);
  EXPECT_EQ(table->RecordCount(), 7);
  EXPECT_EQ(table->RecordValue(1, "Day").ToDouble(), 1);
  EXPECT_EQ(table->RecordValue(3, "Day").ToDouble(), 4);
  g.CellMenu(5, 2);
  EXPECT_EQ(table->RecordCount(), 6);
  EXPECT_EQ(table->RecordValue(5, "Day").ToDouble(), 7);
  // The "New Record" row holds no record: nothing is deleted.
  g.RowIndicatorMenu(7);
  EXPECT_EQ(table->RecordCount(), 6);
}

// A host that routes the row items to its buttons: the items follow the
// buttons' state, choosing one clicks its button and never the grid's own
// AddNew or delete; "Delete Row" first makes the clicked row's record current.
TEST_F(EntryGridMendTest, RowItemsRoutedToTheHostsButtonsClickThem) {
  EntryGrid& g = Place(8, 6);
  table->SetAbsolutePosition(1);
  auto* add = new QPushButton(QStringLiteral("Add"), container);
  auto* del = new QPushButton(QStringLiteral("Delete"), container);
  int adds = 0;
  std::vector<int32_t> deletedAt;
  QObject::connect(add, &QPushButton::clicked, [&] { ++adds; });
  QObject::connect(del, &QPushButton::clicked, [&] { deletedAt.push_back(table->AbsolutePosition()); });
  g.RunAddDialog = [](CellMat::FormAddRecord&) { ADD_FAILURE() << "the grid's own add dialog"; };
  g.SetRowCommandButtons(add, del);
  int32_t choice = 0;
  std::vector<CellMat::MenuItem> shown;
  g.ShowMenu = [&](const std::vector<CellMat::MenuItem>& items) {
    shown = items;
    return choice;
  };
  choice = 2;
  g.RowIndicatorMenu(3);
  g.CellMenu(5, 2);
  EXPECT_EQ(deletedAt, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(table->RecordCount(), 8);
  // The "New Record" row holds no record: nothing to delete.
  g.RowIndicatorMenu(9 - g.TopIndex() + 1);
  EXPECT_EQ(deletedAt.size(), 2u);
  choice = 1;
  g.CellMenu(1, 1);
  EXPECT_EQ(adds, 1);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_TRUE(shown[0].Enabled);
  EXPECT_TRUE(shown[1].Enabled);
  // A disabled button greys its item, in both menus; a null one too.
  del->setEnabled(false);
  choice = 2;
  g.RowIndicatorMenu(2);
  EXPECT_TRUE(shown[0].Enabled);
  EXPECT_FALSE(shown[1].Enabled);
  g.CellMenu(2, 1);
  EXPECT_FALSE(shown[1].Enabled);
  EXPECT_EQ(deletedAt.size(), 2u);
  g.SetRowCommandButtons(nullptr, del);
  g.RowIndicatorMenu(2);
  EXPECT_FALSE(shown[0].Enabled);
  EXPECT_EQ(table->RecordCount(), 8);
  EXPECT_EQ(adds, 1);
}

// Fields that a WillAddRecord handler appends are stored with the others,
// whether the record comes from the add dialog or the "New Record" row.
TEST_F(EntryGridMendTest, FieldsTheHostAppendsToANewRecordAreStored) {
  EntryGrid& g = Place(3, 6);
  g.SetNumberColumns(2);
  QObject::connect(&g, &EntryGrid::WillAddRecord, [&](FieldValues& f, int32_t) {
    f.Names.push_back(QStringLiteral("Note"));
    f.Values.push_back(VariantValue("kept"));
  });
  g.RunAddDialog = [](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue(int32_t{40}));
    form.Ok();
  };
  g.AddNew();
  ASSERT_EQ(table->RecordCount(), 4);
  EXPECT_EQ(table->RecordValueString(4, "Note"), "kept");
  TypeNewRecord(QStringLiteral("41"));
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  ASSERT_EQ(table->RecordCount(), 5);
  EXPECT_EQ(table->RecordValueString(5, "Note"), "kept");
}

// A host that filters the bound records quietly (without their events) and then
// binds the grid elsewhere, or moves the focus away, leaves the grid's rows as
// they were: a row that showed a record is not the "New Record" row, though it
// now stands where that row would, and it is never stored as a new record.
// What the user typed into the "New Record" row is stored when the grid is bound
// elsewhere.
TEST_F(EntryGridMendTest, ARowNobodyTypedIntoIsNeverStoredByARebindOrAFilterChange) {
  const struct Case {
    const char* name;
    int current;      // the record current before the filter, 0 none clicked
    int passing;      // the last day the quiet filter lets through
    bool focusLeaves;  // the focus leaves the grid, else the grid is unbound
  } cases[] = {
      {"no record passes, the grid is unbound", 0, 0, false},
      {"the current row's record filtered out, the grid is unbound", 3, 2, false},
      {"no record passes, the focus leaves the clicked row", 1, 0, true},
      {"the clicked row's record filtered out, the focus leaves", 3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete grid;
    db = std::make_shared<Database>();
    EntryGrid& g = Place(8, 6);
    auto* elsewhere = new QLineEdit(container);
    elsewhere->setGeometry(450, 10, 100, 24);
    elsewhere->show();
    if (c.current > 0) Click(2, c.current);
    ASSERT_EQ(table->AbsolutePosition(), std::max(c.current, 1));
    {
      const RecordSetEventBlocker quiet(*table);
      table->AddFilter("Day", CompareEnum::LessOrEqual, VariantValue(int32_t{c.passing}), true);
    }
    if (c.focusLeaves) {
      elsewhere->setFocus();
      QApplication::processEvents();
    } else {
      g.SetRecordSource(nullptr);
    }
    table->RemoveFilter();
    EXPECT_EQ(table->RecordCount(), 8);
  }
  delete grid;
  db = std::make_shared<Database>();
  EntryGrid& g = Place(8, 6);
  TypeNewRecord(QStringLiteral("40"));
  g.SetRecordSource(nullptr);
  ASSERT_EQ(table->RecordCount(), 9);
  EXPECT_EQ(table->RecordValue(9, "Day").ToDouble(), 40);
}

// A host that refuses a new record (a row its data needs a value in) keeps
// it out, from the add dialog and from the "New Record" row, which keeps what
// was typed; a record it takes is added as before.
TEST_F(EntryGridMendTest, ARecordTheHostRefusesIsNotAdded) {
  EntryGrid& g = Place(3, 6);
  g.SetNumberColumns(2);
  int refused = 0;
  QObject::connect(&g, &EntryGrid::WillAddRecord, [&](FieldValues& f, int32_t, bool& cancel) {
    cancel = f.Values[0].IsMissing() || f.Values[0].ToDouble() < 0;
    refused += cancel ? 1 : 0;
  });
  for (const int32_t typed : {-1, 40}) {
    g.RunAddDialog = [typed](CellMat::FormAddRecord& form) {
      form.EG().SetValue(1, 1, VariantValue(typed));
      form.Ok();
    };
    g.AddNew();
  }
  EXPECT_EQ(refused, 1);
  ASSERT_EQ(table->RecordCount(), 4);
  EXPECT_EQ(table->RecordValue(4, g.ColumnDataField(1).toStdString()).ToDouble(), 40);
  TypeNewRecord(QStringLiteral("-5"));
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(table->RecordCount(), 4);
  EXPECT_TRUE(g.OnNewRecordRow());
}

TEST_F(EntryGridMendTest, AnEmptyColumnNeverOverwritesATypedOneOfTheSameField) {
  EntryGrid& g = Place(3, 6);
  g.SetColumnDataField(3, QStringLiteral("Rain"));
  g.SetColumnEntryType(3, InkWell::FloatingPoint);
  // The dialog: column 2 left empty, column 3 (the same field) typed.
  g.RunAddDialog = [](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue(int32_t{77}));
    form.EG().SetValue(3, 1, VariantValue(0.5));
    form.Ok();
  };
  int adds = 0;
  QObject::connect(&g, &EntryGrid::WillAddRecord, [&](FieldValues& f, int32_t n) {
    ++adds;
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(f.Names[1].isEmpty());
    EXPECT_EQ(f.Names[2], QStringLiteral("Rain"));
  });
  g.AddNew();
  EXPECT_EQ(adds, 1);
  ASSERT_EQ(table->RecordCount(), 4);
  EXPECT_DOUBLE_EQ(table->RecordValue(4, "Rain").ToDouble(), 0.5);
  // Cancel adds nothing.
  g.RunAddDialog = [](CellMat::FormAddRecord& form) { form.Cancel(); };
  g.AddNew();
  EXPECT_EQ(table->RecordCount(), 4);
  // In place the same rule holds.
  TypeNewRecord(QStringLiteral("78"));
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  Type(QStringLiteral("0.75"));
  Key(Qt::Key_Tab);
  ASSERT_EQ(table->RecordCount(), 5);
  EXPECT_DOUBLE_EQ(table->RecordValue(5, "Rain").ToDouble(), 0.75);
}

TEST_F(EntryGridMendTest, AHostClosingTheWindowInsideAnEventDoesNotCrash) {
  struct Case {
    const char* name;
    bool deleteNow;
  } cases[] = {{"deleted at once", true}, {"closed with deleteLater", false}};
  for (const Case& c : cases) {
    auto* window = new QWidget(container);
    window->resize(500, 300);
    EntryGrid& g = Place(6, 4);
    g.setParent(window);
    g.move(0, 0);
    window->show();
    g.show();
    QApplication::processEvents();
    QPointer<EntryGrid> alive(&g);
    QObject::connect(&g, &EntryGrid::ExitRow, [window, c](bool&) {
      if (c.deleteNow)
        delete window;
      else
        window->deleteLater();
    });
    Click(3, 1);
    Key(Qt::Key_Tab);  // leaves the row: ExitRow
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << c.name;
    // The keyboard still works for other widgets once the grid is gone.
    QTest::keyClick(container, Qt::Key_Tab);
  }
}

TEST_F(EntryGridMendTest, RefreshRestoresTheRecordSetsResorting) {
  for (bool resort : {false, true}) {
    EntryGrid& g = Place(12, 4);
    table->SetAutoResort(resort);
    g.SBVertical()->SetValue(5);
    g.RefreshControlData(true, true);
    EXPECT_EQ(table->AutoResort(), resort);
    delete &g;
  }
}

TEST_F(EntryGridMendTest, CutCopiesBeforeItClears) {
  EntryGrid& g = Place(3, 5);
  g.SetValueString(3, 1, QStringLiteral("frost"));
  Click(3, 1);
  g.R(1)->ColumnSelectAll(3);
  QGuiApplication::clipboard()->setText(QStringLiteral("old"));
  g.ShowMenu = [](const std::vector<CellMat::MenuItem>& items) {
    EXPECT_TRUE(items[5].Enabled);   // Cut
    EXPECT_TRUE(items[7].Enabled);   // Paste
    return 6;
  };
  g.CellMenu(1, 3);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("frost"));
  EXPECT_TRUE(g.ValueString(3, 1).isEmpty());
}

TEST_F(EntryGridMendTest, AnAbandonedOperationLeavesTheGridWorking) {
  EntryGrid& g = Place(4, 6);
  expectErrors = true;
  prompt.Answer = Errors::ErrorAnswer::Exit;
  bool thrown = false;
  QObject::connect(&g, &EntryGrid::WillAddRecord, [&](FieldValues&, int32_t) {
    if (!thrown) {
      thrown = true;
      throw Errors::RuntimeError(Errors::InvalidArgument);
    }
  });
  TypeNewRecord(QStringLiteral("9"));
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(prompt.Reports.empty());
  EXPECT_TRUE(g.GridReady());
  // The grid still follows its record set.
  table->SetAbsolutePosition(1);
  EXPECT_EQ(g.CurrentRow(), 1);
  prompt.Answer = Errors::ErrorAnswer::Ignore;
}

TEST_F(EntryGridMendTest, AColumnWidthThatRoundsIntoLongRangeIsTakenAndOneBeyondIsAnOverflow) {
  EntryGrid& g = Place(3, 3);
  g.SetColumnVisible(3, false);  // a hidden column is not laid out at its huge width
  expectErrors = true;
  const struct {
    double width;
    double taken;  // the stored width; when out of range, the width before
    bool overflow;
  } cases[] = {
      {2147483647.3, 2147483647, false}, {-2147483648.0, -2147483648.0, false}, {-2147483648.4, -2147483648.0, false},
      {2147483647.5, 1500, true},        {-2147483648.6, 1500, true},           {2147483648.0, 1500, true},
      {std::nan(""), 1500, true},        {1234.5, 1234, false},
  };
  for (const auto& c : cases) {
    g.SetColumnWidth(3, 1500);
    prompt.Reports.clear();
    g.SetColumnWidth(3, c.width);
    EXPECT_EQ(g.ColumnWidth(3), c.taken) << c.width;
    ASSERT_EQ(prompt.Reports.size(), c.overflow ? 1u : 0u) << c.width;
    if (c.overflow) {
      EXPECT_NE(prompt.Reports[0].find("Overflow"), std::string::npos) << prompt.Reports[0];
    }
  }
}

// Whatever makes the grid lay itself out again (a larger font, another palette,
// a height that fits fewer rows, and back) keeps what was typed into the current
// row and not yet stored: the cells' texts, the cell being edited and its
// pending typing, in the "New Record" row and in a record's row. Leaving the row
// then stores it.
TEST_F(EntryGridMendTest, LayingOutAgainKeepsWhatWasTypedInTheCurrentRow) {
  enum class Trigger { LargeFont, Dark, Shorter };
  const struct {
    Trigger trigger;
    const char* name;
  } triggers[] = {{Trigger::LargeFont, "larger font"}, {Trigger::Dark, "dark palette"}, {Trigger::Shorter, "shorter"}};
  for (const auto& t : triggers)
    for (bool newRecord : {true, false}) {
      const std::string name = std::string(t.name) + (newRecord ? ", new record row" : ", record row");
      db = std::make_shared<Database>();
      EntryGrid& g = Place(8, 6);
      g.SBVertical()->SetValue(g.SBVertical()->MaxValue());
      const int32_t column = newRecord ? 2 : 3;
      const QString pending = newRecord ? QStringLiteral("0.4") : QStringLiteral("wet");
      if (newRecord) {
        Click(1, g.NumberRows());
        Type(QStringLiteral("12"));
        Key(Qt::Key_Tab);
      } else {
        Click(3, g.NumberRows() - 1);
      }
      Type(pending);
      ASSERT_EQ(g.OnNewRecordRow(), newRecord) << name;
      auto kept = [&](const char* when) {
        const std::string what = name + ", " + when;
        const int32_t row = g.CurrentRow();
        ASSERT_GE(row, 1) << what;
        EXPECT_EQ(FocusCell(), std::make_pair(static_cast<int>(row), static_cast<int>(column))) << what;
        EXPECT_EQ(g.CurrentColumn(), column) << what;
        EXPECT_EQ(g.R(row)->EB(column)->EditText(), pending) << what;
        EXPECT_TRUE(g.R(row)->EB(column)->TextPending()) << what;
        EXPECT_EQ(g.OnNewRecordRow(), newRecord) << what;
        if (newRecord) {
          EXPECT_EQ(g.R(row)->ColumnValueString(1), QStringLiteral("12")) << what;
          EXPECT_EQ(g.RI(row)->toolTip(), QStringLiteral("New Record")) << what;
        } else {
          EXPECT_EQ(Day(row), 8) << what;
          EXPECT_EQ(table->RecordValueString(8, "Note"), "") << what << ": stored early";
        }
        EXPECT_EQ(table->RecordCount(), 8) << what;
      };
      {
        std::optional<platform::guitest::LookScope> look;
        const int height = g.height();
        if (t.trigger == Trigger::LargeFont) look.emplace(platform::guitest::Look::LargeFont);
        if (t.trigger == Trigger::Dark) look.emplace(platform::guitest::Look::Dark);
        if (t.trigger == Trigger::Shorter) g.resize(g.width(), height - 3 * g.R(1)->height());
        QApplication::processEvents();
        if (t.trigger != Trigger::Dark) {
          EXPECT_LT(g.NumberRows(), 6) << name;
        }
        kept("laid out again");
        if (t.trigger == Trigger::Shorter) g.resize(g.width(), height);
        QApplication::processEvents();
      }
      QApplication::processEvents();
      kept("and back");
      // Leaving the row stores what it holds.
      if (newRecord) {
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        EXPECT_EQ(table->RecordCount(), 9) << name;
        EXPECT_EQ(table->RecordValue(9, "Day").ToDouble(), 12) << name;
        EXPECT_DOUBLE_EQ(table->RecordValue(9, "Rain").ToDouble(), 0.4) << name;
      } else {
        Key(Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(table->RecordCount(), 8) << name;
        EXPECT_EQ(table->RecordValueString(8, "Note"), "wet") << name;
      }
      delete &g;
    }
}

// Escape in a cell drops what was typed there and shows the value stored
// again; with nothing typed it changes nothing either. The record keeps its
// value, whichever record the row's cells showed before (the grid scrolled or
// not), and the "New Record" row keeps what was entered into it.
TEST_F(EntryGridMendTest, EscapeInACellNeverChangesTheRecord) {
  const struct {
    int scroll;  // the grid's top record before the click, 0 for the "New Record" row
    int row, column;
    const char* typed;
    const char* name;
  } cases[] = {{1, 3, 2, "9", "Rain, not scrolled"},       {3, 2, 2, "9", "Rain, scrolled"},
               {4, 1, 1, "77", "Day, scrolled to the end"}, {1, 5, 3, "dry", "Note, not scrolled"},
               {2, 4, 3, "dry", "Note, scrolled"},         {0, 0, 2, "9", "Rain, new record row"}};
  for (const auto& c : cases)
    for (bool typedFirst : {true, false}) {
      const std::string name = std::string(c.name) + (typedFirst ? ", typed first" : ", Escape first");
      db = std::make_shared<Database>();
      EntryGrid& g = Place(8, 6);
      for (int d = 1; d <= 8; d += 2) table->SetRecordValueString(d, "note " + std::to_string(d), "Note");
      g.RefreshControlData(false, false);
      int row = c.row;
      if (c.scroll == 0) {
        TypeNewRecord(QStringLiteral("12"));
        Key(Qt::Key_Tab);
        row = g.CurrentRow();
      } else {
        // A cell of the first row shows a record first: the rows' cells then show others.
        Click(c.column, 1);
        g.SBVertical()->SetValue(c.scroll);
        QApplication::processEvents();
        Click(c.column, row);
      }
      ASSERT_GE(row, 1) << name;
      const int record = c.scroll == 0 ? 0 : c.scroll + row - 1;
      auto value = [&] {
        const VariantValue v = table->RecordValue(record, g.ColumnDataField(c.column).toStdString());
        return v.IsMissing() ? std::string("(empty)") : v.ToText();
      };
      const std::string stored = record > 0 ? value() : std::string();
      InkWell::EntryBox* cell = g.R(row)->EB(c.column);
      const QString shown = cell->EditText();
      auto unchanged = [&](const char* when) {
        const std::string what = name + ", " + when;
        EXPECT_EQ(cell->EditText(), shown) << what;
        EXPECT_FALSE(cell->TextPending()) << what;
        EXPECT_EQ(table->RecordCount(), 8) << what;
        if (record > 0) {
          EXPECT_EQ(value(), stored) << what;
          EXPECT_EQ(Day(row), record) << what;
        } else {
          EXPECT_TRUE(g.OnNewRecordRow()) << what;
          EXPECT_EQ(g.R(row)->ColumnValueString(1), QStringLiteral("12")) << what;
        }
      };
      if (!typedFirst) {
        Key(Qt::Key_Escape);
        unchanged("Escape with nothing typed");
      }
      Type(QString::fromLatin1(c.typed));
      ASSERT_TRUE(cell->TextPending()) << name;
      Key(Qt::Key_Escape);
      unchanged("Escape after typing");
      Key(Qt::Key_Escape);
      unchanged("Escape again");
      // Leaving the row stores nothing else.
      if (record > 0) {
        Key(Qt::Key_Down);
        EXPECT_EQ(value(), stored) << name;
        EXPECT_EQ(table->RecordCount(), 8) << name;
      } else {
        for (int i = c.column; i <= 3; ++i) Key(Qt::Key_Tab);
        ASSERT_EQ(table->RecordCount(), 9) << name;
        EXPECT_EQ(table->RecordValue(9, "Day").ToDouble(), 12) << name;
        EXPECT_TRUE(table->RecordValue(9, "Rain").IsMissing()) << name;
      }
      delete &g;
    }
}

// A change stored in a cell can be undone while the row stays on its record:
// Escape first cancels new typing, then brings the value before back.
TEST_F(EntryGridMendTest, EscapeCancelsTypingBeforeItUndoesTheCellsLastChange) {
  EntryGrid& g = Place(8, 6);
  Click(2, 3);
  Type(QStringLiteral("9"));
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(FocusCell(), std::make_pair(3, 2));
  InkWell::EntryBox* rain = g.R(3)->EB(2);
  Type(QStringLiteral("5"));
  Key(Qt::Key_Escape);
  EXPECT_EQ(table->RecordValue(3, "Rain").ToDouble(), 9);
  EXPECT_EQ(rain->EditText(), QStringLiteral("9"));
  EXPECT_FALSE(rain->TextPending());
  Key(Qt::Key_Escape);
  EXPECT_DOUBLE_EQ(table->RecordValue(3, "Rain").ToDouble(), 0.3);
  EXPECT_EQ(rain->EditText(), QStringLiteral("0.3"));
}

// The add dialog opens centred on the grid that opened it, with its title bar
// (its whole frame) on the screen, also for a grid at the screen's edges; Enter
// presses OK, the typed value becoming the new record, and on Cancel presses
// Cancel.
TEST_F(EntryGridMendTest, TheAddDialogOpensOnItsGridAndEnterPressesOk) {
  struct Case {
    const char* name;
    Qt::Alignment at;  // where on the screen the grid's window stands
    bool onCancel;     // Enter pressed with the focus on Cancel
  } cases[] = {
      {"in the middle of the screen", Qt::AlignCenter, false},
      {"at the screen's top edge", Qt::AlignTop | Qt::AlignHCenter, false},
      {"at the screen's lower right corner", Qt::AlignBottom | Qt::AlignRight, false},
      {"with the focus on Cancel", Qt::AlignCenter, true},
  };
  EntryGrid& g = Place(3, 2);
  const QRect screen = container->screen()->availableGeometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRect window(QPoint(), container->frameGeometry().size());
    window.moveCenter(screen.center());
    if (c.at & Qt::AlignTop) window.moveTop(screen.top());
    if (c.at & Qt::AlignBottom) window.moveBottom(screen.bottom());
    if (c.at & Qt::AlignRight) window.moveRight(screen.right());
    container->move(window.topLeft());
    // The grid in the window's corner at that edge.
    g.move(c.at & Qt::AlignRight ? container->width() - g.width() : 0, c.at & Qt::AlignBottom ? container->height() - g.height() : 0);
    QApplication::processEvents();
    const int before = table->RecordCount();
    std::optional<QRect> frame;
    WithAddDialog(g, [&](CellMat::FormAddRecord& dialog) {
      CellMat::FormAddRecord* form = &dialog;
      QApplication::processEvents();  // the dialog arranged around its grid once shown
      frame = form->frameGeometry();
      if (c.at == (Qt::AlignTop | Qt::AlignHCenter)) {
        // The screen as the user sees it: the grid's window and the dialog over it.
        QImage picture(screen.size(), QImage::Format_ARGB32);
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        painter.drawImage(container->geometry().topLeft() - screen.topLeft(), platform::guitest::Grab(*container));
        painter.drawImage(form->geometry().topLeft() - screen.topLeft(), platform::guitest::Grab(*form));
        // Outlined: the grid (blue, under the dialog) and the dialog's frame (red).
        painter.setPen(Qt::blue);
        painter.drawRect(QRect(g.mapToGlobal(QPoint(0, 0)) - screen.topLeft(), g.size() - QSize(1, 1)));
        painter.setPen(Qt::red);
        painter.drawRect(form->frameGeometry().translated(-screen.topLeft()).adjusted(0, 0, -1, -1));
        painter.end();
        Save(picture, QStringLiteral("add-record-dialog-on-its-grid-at-the-screen-top"));
      }
      form->EG().SetEntryFocus(1, 1);
      QApplication::processEvents();
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("40"));
      QWidget* cancel = &form->CBCancel();
      if (c.onCancel) cancel->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(frame.has_value()) << "the dialog did not open";
    const QRect grid(g.mapToGlobal(QPoint(0, 0)), g.size());
    EXPECT_TRUE(screen.contains(*frame)) << frame->x() << ", " << frame->y() << " " << frame->width() << " x "
                                        << frame->height();
    if (c.at == Qt::AlignCenter) {
      EXPECT_LE(std::abs(frame->center().x() - grid.center().x()), 1) << frame->x() << " over " << grid.x();
      EXPECT_LE(std::abs(frame->center().y() - grid.center().y()), 1) << frame->y() << " over " << grid.y();
    } else {
      // As near the grid's middle as the screen allows.
      EXPECT_TRUE(frame->intersects(grid)) << frame->x() << ", " << frame->y() << " over " << grid.x() << ", " << grid.y();
    }
    if (c.onCancel) {
      EXPECT_EQ(table->RecordCount(), before);
    } else {
      EXPECT_EQ(table->RecordCount(), before + 1) << "Enter did not add the record";
      if (table->RecordCount() == before + 1) {
        EXPECT_EQ(table->RecordValue(before + 1, "Day").ToDouble(), 40);
      }
    }
  }
}

// The wheel moves the grid's rows through the records as a desktop's scrolling
// controls do, over the rows as over the scroll bar: a notch the desktop's
// number of lines, a notch with Ctrl or Shift a page; at the end it is left to
// the window around the grid. (A wheel turned over a cell reaches the grid as
// the cells leave it; Qt passes on only the wheel events the desktop sends, so
// the test sends them to the grid.)
TEST_F(EntryGridMendTest, TheWheelScrollsTheRowsOverTheCellsAndTheScrollBar) {
  EntryGrid& g = Place(7305, 6);
  const int lines = QApplication::wheelScrollLines();
  const int page = g.NumberRows();
  auto wheel = [&](QWidget* over, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
    QApplication::processEvents();
    return event.isAccepted();
  };
  const struct Step {
    const char* name;
    QWidget* over;
    int notches;
    Qt::KeyboardModifiers mods;
    int top;  // the record in the first row afterwards
  } steps[] = {
      {"a notch down over the rows", &g, 1, Qt::NoModifier, 1 + lines},
      {"two notches down over the scroll bar", g.SBVertical(), 2, Qt::NoModifier, 1 + 3 * lines},
      {"a notch up over the rows", &g, -1, Qt::NoModifier, 1 + 2 * lines},
      {"a notch down with Ctrl", &g, 1, Qt::ControlModifier, 1 + 2 * lines + page},
      {"a notch up with Shift over the scroll bar", g.SBVertical(), -1, Qt::ShiftModifier, 1 + 2 * lines},
      {"far up", &g, -1000, Qt::NoModifier, 1},
  };
  for (const Step& s : steps) {
    wheel(s.over, s.notches, s.mods);
    EXPECT_EQ(g.TopIndex(), s.top) << s.name;
    EXPECT_EQ(g.SBVertical()->Value(), s.top) << s.name;
    EXPECT_EQ(Day(1), s.top) << s.name;
  }
  EXPECT_FALSE(wheel(&g, -1)) << "a wheel at the first record is taken";
  EXPECT_TRUE(wheel(g.SBVertical(), 7305 / lines + 1));
  EXPECT_EQ(g.TopIndex(), g.SBVertical()->MaxValue());
  EXPECT_EQ(table->RecordCount(), 7305);
}

// In the add dialog Escape undoes what the cell has to undo (the typing first),
// and with nothing left to undo it closes the dialog, adding nothing.
TEST_F(EntryGridMendTest, EscapeWithNothingToUndoClosesTheAddDialog) {
  const struct Case {
    const char* name;
    const char* typed;  // typed into the first cell first
    int escapes;        // Escape presses that leave the dialog open
  } cases[] = {{"nothing typed", "", 0}, {"a value typed", "40", 1}};
  EntryGrid& g = Place(3, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int openAfter = -1;  // Escape presses after which the dialog still stood open
    WithAddDialog(g, [&](CellMat::FormAddRecord& form) {
      QPointer<CellMat::FormAddRecord> alive(&form);
      form.EG().SetEntryFocus(1, 1);
      QApplication::processEvents();
      QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
      openAfter = 0;
      for (int k = 1; k <= c.escapes + 1 && alive && alive->isVisible(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        if (alive && alive->isVisible()) openAfter = k;
      }
    });
    EXPECT_EQ(openAfter, c.escapes);
    EXPECT_EQ(table->RecordCount(), 3);
  }
}

}  // namespace CellMatTest
