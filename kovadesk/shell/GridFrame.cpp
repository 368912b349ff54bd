/*
 * Turns a GridShape table into a working entry grid. BuildGridFrame calls BuildGrid, which creates
 * the grid in its hint box and passes each column through ShapeColumn; a column's Fit, usually
 * made by FitTo, then measures its width. BuildGridFrame adds the change marking and, for
 * GridRows::Buttons, the Add and Delete buttons. The shape is needed only during the build: what
 * the handlers use later is copied into them.
 */
#include "kovadesk/shell/GridFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>

#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "kovadesk/shell/EditorFrame.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/ShellTrap.h"
#include "platform/Fonts.h"

namespace Shell {

namespace {

void ShapeColumn(CellMat::EntryGrid& grid, int32_t c, const GridColumn& col) {
  if (col.Field) grid.SetColumnDataField(c, col.Field);
  if (col.Caption) grid.SetColumnCaption(c, col.Caption);
  if (col.Type) grid.SetColumnEntryType(c, *col.Type);
  if (col.Format) grid.SetColumnDisplayFormat(c, col.Format);
  if (col.InternalFormat) grid.SetColumnInternalFormat(c, col.InternalFormat);
  if (col.Units) grid.SetColumnUnits(c, col.Units);
  // The limit needs both its switch and its value. The optional tells a limit of 0 from no limit,
  // so .Min = 0 does set one.
  if (col.Min) {
    grid.SetColumnMin(c, true);
    grid.SetColumnMinValue(c, *col.Min);
  }
  if (col.Max) {
    grid.SetColumnMax(c, true);
    grid.SetColumnMaxValue(c, *col.Max);
  }
  if (col.AllowNull) grid.SetColumnAllowNull(c, *col.AllowNull);
  if (col.Enabled) grid.SetColumnEnabled(c, *col.Enabled);
  if (col.Alignment) grid.SetColumnAlignment(c, *col.Alignment);
  if (col.BackColor) grid.SetColumnBackColor(c, *col.BackColor);
  if (col.ButtonCaption) grid.SetColumnButtonCaption(c, col.ButtonCaption);
  if (col.ButtonCanGetFocus) grid.SetColumnButtonCanGetFocus(c, true);
  if (col.UpdateDateSelect) grid.SetUpdateDateSelect(c, true);
  if (col.DefaultDateSelect) grid.SetColumnDefaultDateSelectValue(c, *col.DefaultDateSelect);
  if (col.Width > 0) grid.SetColumnWidth(c, col.Width);
  // Comes after Width, so a column that gives both ends with the width Fit sets.
  if (col.Fit) col.Fit(grid, c);
}

}  // namespace

// A twip is 1/1440 inch. At 96 DPI and a desktop font scale of 1.5, 96 pixels are 1440 twips,
// divided by 1.5 to 960. The max keeps a DPI of 0 from dividing by zero.
double ClassicTwips(const QWidget& widget, double pixels) {
  return pixels * 1440.0 / std::max(1, widget.logicalDpiX()) / platform::DesktopFontScale();
}

void FitGridColumn(CellMat::EntryGrid& grid, int32_t c, const QString& widest) {
  const QFontMetrics metrics = grid.fontMetrics();
  // Measured in row 1's cell of the column, so the grid must already have its columns and that
  // row.
  int pixels = grid.R(1)->EB(c)->WidthToShow(widest);
  QStringList words = grid.ColumnCaption(c).split(' ', Qt::SkipEmptyParts);
  // The units are measured whole, unlike the caption: "Applied Depth" with "lb per ac" measures
  // "Applied", "Depth" and "lb per ac".
  words << grid.ColumnUnits(c);
  for (const QString& word : words)
    pixels = std::max(pixels, metrics.horizontalAdvance(word) + metrics.averageCharWidth());
  // A pixel more than measured: the grid rounds its columns' twips down to whole pixels.
  grid.SetColumnWidth(c, std::ceil(ClassicTwips(grid, pixels + 1)));
}

// Holds its own copy of the text, so the function may outlive the caller's string.
std::function<void(CellMat::EntryGrid&, int32_t)> FitTo(const QString& widest) {
  return [widest](CellMat::EntryGrid& grid, int32_t c) { FitGridColumn(grid, c, widest); };
}

CellMat::EntryGrid* BuildGrid(QWidget* parent, const GridShape& shape) {
  auto* box = new HintBox(parent);
  auto* grid = new CellMat::EntryGrid(box);
  grid->setObjectName(shape.Name);
  grid->InitProperties();
  // The columns must exist before ShapeColumn sets their properties.
  grid->SetNumberColumns(static_cast<int32_t>(shape.Columns.size()));
  if (shape.AutoAddNew) grid->SetAutoAddNew(*shape.AutoAddNew);
  grid->SetHeaderHeight(shape.HeaderHeight);
  if (shape.BorderWidth) grid->SetBorderWidth(*shape.BorderWidth);
  if (shape.SameFieldNameSync) grid->SetSameFieldNameSync(true);
  // The grid counts columns from 1, the vector from 0.
  for (int32_t c = 1; c <= static_cast<int32_t>(shape.Columns.size()); ++c)
    ShapeColumn(*grid, c, shape.Columns[static_cast<size_t>(c - 1)]);
  // As wide as its columns, a few rows high; taller rows come with the room.
  box->Hold(grid, [grid, rows = shape.Rows] {
    // The header height is in twips and the row height in pixels: 660 twips at 96 DPI are 44
    // pixels, and four rows of 20 make 124. Worked out anew at each request, so it follows the
    // grid's present size and font.
    return QSize(grid->width(), grid->HeaderHeight() * grid->logicalDpiY() / 1440 + rows * grid->RowHeight());
  });
  box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  return grid;
}

GridFrame EditorFrame::BuildGridFrame(QWidget* parent, const GridShape& shape) {
  GridFrame frame;
  frame.Grid = BuildGrid(parent, shape);
  frame.Box = frame.Grid->parentWidget();
  CellMat::EntryGrid* grid = frame.Grid;
  connect(grid, &CellMat::EntryGrid::TextChanged, this, [this](int32_t, int32_t) { MarkChanged(); });
  if (shape.RowCommands == GridRows::Fixed) grid->SetRowCommandButtons(nullptr, nullptr);
  // Fixed and Own stop here, with Add, Delete and Buttons left null; callers must check before
  // using them.
  if (shape.RowCommands != GridRows::Buttons) return frame;

  frame.Add = new QPushButton("Add", parent);
  frame.Delete = new QPushButton("Delete", parent);
  frame.Buttons = new QHBoxLayout;
  const std::string suffix = shape.ButtonNames ? shape.ButtonNames : "";
  for (auto [button, name] : {std::pair{frame.Add, "CBAdd" + suffix}, std::pair{frame.Delete, "CBDelete" + suffix}}) {
    if (!suffix.empty()) button->setObjectName(QString::fromStdString(name));
    button->setAutoDefault(false);
    frame.Buttons->addWidget(button);
  }
  frame.Buttons->addStretch(1);
  std::vector<Errors::Arg> args;
  if (shape.TrapArg) args.emplace_back(shape.TrapArg);
  // Everything is captured by value, since the click comes long after `shape` may be gone.
  // objectName() is read at the click, so a name the window gets after this build still counts.
  connect(frame.Add, &QPushButton::clicked, this,
          [this, grid, args, proc = "CBAdd" + suffix + "_Click"] {
            Trapped(objectName().toStdString(), proc.c_str(), args, [&] {
              grid->AddNew();
              MarkChanged();
            });
          });
  connect(frame.Delete, &QPushButton::clicked, this,
          [this, grid, args, proc = "CBDelete" + suffix + "_Click", focus = shape.FocusAfterDelete] {
            Trapped(objectName().toStdString(), proc.c_str(), args, [&] {
              grid->DeleteCurrent();
              if (focus) grid->setFocus();
              MarkChanged();
            });
          });
  // The grid's menu adds and deletes rows as these buttons do (the change
  // marked), and not while they cannot.
  grid->SetRowCommandButtons(frame.Add, frame.Delete);
  return frame;
}

}  // namespace Shell
