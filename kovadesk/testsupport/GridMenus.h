#pragma once
// The entry grids' popup menus as a user meets them: a right click on a grid
// row's cell or its row indicator, and an item chosen from the menu it opens.

#include <QString>

namespace CellMat {
class EntryGrid;
}

namespace DeskTest {

// Right-clicks row `row` of `grid` (1 = the top row shown) in cell `column`, or
// on its row indicator for column 0, and chooses the item captioned `caption`
// from the menu that opens. Returns whether the menu offered the item enabled;
// a greyed or missing item is not chosen (the menu is dismissed).
bool ChooseGridMenuItem(CellMat::EntryGrid& grid, int row, int column, const QString& caption);

}  // namespace DeskTest
