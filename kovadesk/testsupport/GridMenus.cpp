/*
 * Simulates a right click on a grid cell or row indicator and answers the resulting menu through
 * the grid's ShowMenu hook, which is swapped in for the click and put back afterwards.
 */
#include "kovadesk/testsupport/GridMenus.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "cellmat/EntryGrid.h"
#include "widgetpack/DisplayControl.h"

namespace DeskTest {

bool ChooseGridMenuItem(CellMat::EntryGrid& grid, int row, int column, const QString& caption) {
  QWidget* target = nullptr;
  if (column == 0) target = grid.RI(row);
  else if (CellMat::EntryRow* r = grid.R(row)) target = r->EB(column);
  if (!target) {
    ADD_FAILURE() << "no row " << row << " column " << column << " in grid " << grid.objectName().toStdString();
    return false;
  }
  // The chosen item's action may delete the grid, so the restore below checks this pointer first.
  QPointer<CellMat::EntryGrid> guard(&grid);
  const auto previous = grid.ShowMenu;
  bool shown = false, offered = false;
  grid.ShowMenu = [&](const std::vector<CellMat::MenuItem>& items) -> int32_t {
    shown = true;
    for (const CellMat::MenuItem& item : items)
      if (item.Caption == caption) {
        offered = item.Enabled;
        // The first caption match decides; 0 stands for no choice, so a greyed item runs nothing.
        return item.Enabled ? item.Id : 0;
      }
    return 0;
  };
  const QPoint at = target->rect().center();
  QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
  QApplication::processEvents();
  QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
  QApplication::processEvents();
  // The temporary hook refers to this call's locals and must not outlive it.
  if (guard) guard->ShowMenu = previous;
  // Tells a menu that never opened from one lacking the item, as both return false.
  EXPECT_TRUE(shown) << "no menu opened on row " << row << " column " << column;
  return offered;
}

}  // namespace DeskTest
