#pragma once
// A grid of three columns ("Day", "Rain", "Note") placed on the test container
// and bound to a weather table, with keys typed where the focus is.

#include <QTest>

#include "RecordFixture.h"
#include "TestSupport.h"
#include "cellmat/EntryGrid.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"

namespace CellMatTest {

class GridTest : public GuiTest {
 protected:
  // A grid showing `rows` rows of the table of `days` records.
  CellMat::EntryGrid& Place(int days, int rows = 6) {
    table = std::make_unique<WeatherTable>(File("daily.dat"), days);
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
    g->SetRecordSource(table->Records());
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

  std::unique_ptr<WeatherTable> table;
  CellMat::EntryGrid* grid = nullptr;
};

}  // namespace CellMatTest
