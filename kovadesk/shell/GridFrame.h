#pragma once
// One way to build an editor's entry grid: a table of its columns, what the
// grid shows around them, and how its rows are added and deleted. The editor
// frame (`EditorFrame::BuildGridFrame`) builds the grid in a hint box, its Add
// and Delete buttons in a row of their own, and wires them: a click adds or deletes a row
// and marks the document changed, a typed value marks it changed, and the
// grid's own row menu offers and clicks the same buttons. What a grid does
// beyond that (rows kept per year, a filtered table, a column of files with
// its list) stays in the window that owns it.
//
// A column is filled by name; what it does not name keeps the grid's default:
//   {.Field = "Depth", .Caption = "Depth", .Type = InkWell::FloatingPoint, .Format = "0.00", .Min = 0, .Width = 1080}

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QWidget;
namespace CellMat {
class EntryGrid;
}

namespace Shell {

struct GridColumn {
  const char* Field = nullptr;    // the record set's field it shows
  const char* Caption = nullptr;  // the header's text
  std::optional<int32_t> Type{};    // its InkWell entry type
  const char* Format = nullptr;   // display format
  const char* InternalFormat = nullptr;
  const char* Units = nullptr;    // the header's units line
  std::optional<double> Min{}, Max{};  // the least and greatest value typed
  std::optional<bool> AllowNull{};
  std::optional<bool> Enabled{};
  std::optional<int32_t> Alignment{};
  std::optional<uint32_t> BackColor{};  // a WidgetPack colour value
  const char* ButtonCaption = nullptr;
  bool ButtonCanGetFocus = false;
  bool UpdateDateSelect = false;    // a date's selector opens on the date shown
  std::optional<double> DefaultDateSelect{};
  double Width = 0;  // in twips at the classic font size; 0 keeps the grid's
  // A width from what the column shows at the grid's font, after every other
  // property of the column is set: it sets the column's width itself.
  std::function<void(CellMat::EntryGrid& grid, int32_t column)> Fit{};
};

// How the grid's rows come and go.
enum class GridRows {
  Buttons,  // Add and Delete buttons under the grid; the row menu clicks them
  Fixed,    // no buttons, and the row menu's Add Row and Delete Row greyed: the window keeps the rows
  Own,      // no buttons; the grid's own row menu (the window watches the grid's events)
};

struct GridShape {
  const char* Name = nullptr;  // the grid's object name
  std::vector<GridColumn> Columns{};
  int32_t HeaderHeight = 660;  // twips
  int Rows = 4;                // the rows its least height shows below the header
  std::optional<bool> AutoAddNew{};
  std::optional<int32_t> BorderWidth{};
  bool SameFieldNameSync = false;  // columns of one field show one value
  GridRows RowCommands = GridRows::Buttons;
  // What names the buttons: "IrrigTiming" names them "CBAddIrrigTiming" and
  // "CBDeleteIrrigTiming", and their clicks are trapped as
  // "CBAddIrrigTiming_Click" and "CBDeleteIrrigTiming_Click". Without it the
  // buttons have no names and their clicks are "CBAdd_Click" and
  // "CBDelete_Click" with `TrapArg`.
  const char* ButtonNames = nullptr;
  const char* TrapArg = nullptr;
  bool FocusAfterDelete = false;  // the grid takes the focus back from Delete
};

// What BuildGridFrame built. `Box` (the grid's hint box) and `Buttons` (Add,
// Delete and a stretch; null without buttons) go into the window's layouts.
struct GridFrame {
  CellMat::EntryGrid* Grid = nullptr;
  QWidget* Box = nullptr;
  QPushButton* Add = nullptr;
  QPushButton* Delete = nullptr;
  QHBoxLayout* Buttons = nullptr;
};

// Sets column `column`'s width to what it shows at the grid's font: `widest`
// in its own cell (with the cell's button), its caption's longest word (the
// header wraps the caption at its spaces) or its units, whichever is widest.
void FitGridColumn(CellMat::EntryGrid& grid, int32_t column, const QString& widest);
// A column's Fit to `widest`, as FitGridColumn.
std::function<void(CellMat::EntryGrid&, int32_t)> FitTo(const QString& widest);
// Twips at the classic size of `pixels` measured at `widget`'s font: the grid
// grows its columns with the desktop font, and would grow a measured width twice.
double ClassicTwips(const QWidget& widget, double pixels);

// Builds the grid and its columns in a hint box of `parent`, without buttons
// or connections; EditorFrame::BuildGridFrame adds those.
CellMat::EntryGrid* BuildGrid(QWidget* parent, const GridShape& shape);

}  // namespace Shell
