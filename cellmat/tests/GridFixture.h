#pragma once
// A grid of three columns ("Day", "Rain", "Note") placed on the test container
// and bound to a weather table, with keys typed where the focus is.

#include <QFile>
#include <QTest>

#include "TestSupport.h"
#include "cellmat/EntryGrid.h"
#include "widgetpack/DisplayControl.h"
#include "tabula/Database.h"
#include "widgetpack/ScrollBar.h"

namespace CellMatTest {

class GridTest : public GuiTest {
 protected:
  // A grid showing `rows` rows of the table of `days` records.
  CellMat::EntryGrid& Place(int days, int rows = 6) {
    table = WeatherTable(days);
    auto* g = new CellMat::EntryGrid(container);
    g->InitProperties();
    g->SetNumberColumns(3);
    const char* fields[] = {"Day", "Rain", "Note"};
    const int32_t types[] = {InkWell::WholeNumber, InkWell::FloatingPoint, InkWell::Text};
    for (int i = 1; i <= 3; ++i) {
      g->SetColumnCaption(i, QString::fromLatin1(fields[i - 1]));
      g->SetColumnDataField(i, QString::fromLatin1(fields[i - 1]));
      g->SetColumnEntryType(i, types[i - 1]);
    }
    g->SetColumnUnits(2, QStringLiteral("in"));
    g->SetColumnWidth(3, 1500);
    g->setGeometry(10, 10, 400, 400);
    g->show();
    Show();
    const int rh = g->R(1)->height();
    g->resize(g->width(), g->Layout().HeaderPixels + rows * rh + 4);
    QApplication::processEvents();
    g->SetRecordSource(table);
    QApplication::processEvents();
    grid = g;
    return *g;
  }
  // Gives cell (column, row) the focus as a click would.
  void Click(int column, int row) {
    grid->SetEntryFocus(column, row);
    QApplication::processEvents();
  }
  void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    QApplication::processEvents();
  }
  // Row and column of the cell that has the focus (0, 0 outside the rows).
  std::pair<int, int> FocusCell() const {
    QWidget* focus = QApplication::focusWidget();
    for (int r = 1; r <= grid->RowCount(); ++r)
      for (int c = 1; c <= grid->R(r)->CellCount(); ++c)
        if (grid->R(r)->EB(c) == focus) return {r, c};
    return {0, 0};
  }
  int Day(int row) const { return static_cast<int>(grid->ValueNumber(1, row)); }

  // A table "Daily" of `days` records with the fields "Day" (whole number,
  // 1..days), "Rain" (double, in) and "Note" (text), standing on the first
  // record; the database saves it to "daily.dat".
  std::shared_ptr<RecordSet> WeatherTable(int days) {
    auto daily = db->AddTable("Daily");
    daily->SetTable(DataArrangement::Columns, "\t", false);
    daily->AddField("Day", DTLong);
    daily->AddField("Rain", DTDouble);
    daily->AddField("Note", DTString);
    daily->SetRaiseEvents(false);
    const std::vector<VariantValue> names{"Day", "Rain", "Note"};
    for (int d = 1; d <= days; ++d)
      daily->AddRecord(names, std::vector<VariantValue>{int32_t{d}, (d % 10) * 0.1, std::string()});
    daily->SetRaiseEvents(true);
    daily->MoveFirst();
    db->SetDataFile(File("daily.dat"));
    return daily;
  }
  // The bytes of the saved "daily.dat".
  std::string SavedText() const {
    QFile in(QString::fromStdString(File("daily.dat")));
    return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
  }

  std::shared_ptr<Database> db = std::make_shared<Database>();
  std::shared_ptr<RecordSet> table;
  CellMat::EntryGrid* grid = nullptr;
};

}  // namespace CellMatTest
