#pragma once
// EntryRow: one record shown as a row of entry boxes (cells) side by side, cell i
// editing column i. The row keeps three settings per column itself (width in
// twips, visible, enabled); every other column setting lives on its cell.
//
// Files: EntryRow.cpp (cells, row-wide members, events and focus, columns,
// record binding), EntryRowLayout.cpp (the placement of the cells from the
// widths and the row's size; pure, tested as a table) and EntryRowPersist.cpp
// (the property bag). The row draws only its own background.

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "cellmat/CellMatTypes.h"
#include "common/VariantValue.h"
#include "inkwell/EntryBox.h"
#include "widgetpack/ControlFrame.h"

class RecordSet;

namespace CellMat {

// Where the layout puts each column's cell: the input is the row's state and size.
struct RowLayoutInput {
  int32_t SurfaceWidth = 0;         // pixels
  int32_t TwipsPerPixel = 15;       // horizontal, whole
  int32_t StretchColumn = 0;
  std::vector<int32_t> Widths;      // twips per column (1..n as 0..n-1)
};
struct RowLayout {
  std::vector<int32_t> Lefts;   // pixels
  std::vector<int32_t> Widths;  // pixels
  int32_t Width = 0;            // the row's width in pixels (where the last column ends)
};
// The placement rule of the row: columns abut from 0; the stretch column takes the
// room the others leave when that is more than its own width; a column of width 0
// or less takes no room.
RowLayout ComputeRowLayout(const RowLayoutInput& input);

class EntryRow : public ControlFrame {
  Q_OBJECT
 public:
  explicit EntryRow(QWidget* parent = nullptr);
  ~EntryRow() override;

  // The most columns a row (and a grid) takes: each is a child window, and a
  // stored count is checked against this before anything is made.
  static constexpr int32_t MaxColumns = 1024;
  // The control sizes itself (whole rows, its columns): layouts keep that size.
  QSize sizeHint() const override { return size(); }

  // ---- Cells ----
  // Cell `index` (1-based), null outside 1..CellCount().
  InkWell::EntryBox* EB(int32_t index) const;
  int32_t CellCount() const { return static_cast<int32_t>(cells_.size()); }

  // ---- Row-wide members ----
  int32_t NumberColumns() const { return numberColumns_; }
  void SetNumberColumns(int32_t value);
  int32_t StretchColumn() const { return stretchColumn_; }
  void SetStretchColumn(int32_t value);
  int32_t Column() const { return column_; }
  void SetColumn(int32_t value);
  QString Columns();
  void SetColumns(const QString& value);
  platform::FontSpec Font() const;
  void SetFont(const platform::FontSpec& value);
  bool FontBold() const;
  void SetFontBold(bool value);
  bool FontItalic() const;
  void SetFontItalic(bool value);
  QString FontName() const;
  void SetFontName(const QString& value);
  float FontSize() const;
  void SetFontSize(float value);
  bool FontStrikethru() const;
  void SetFontStrikethru(bool value);
  bool FontUnderline() const;
  void SetFontUnderline(bool value);
  ColorValue ForeColor() const;
  void SetForeColor(ColorValue value);
  std::shared_ptr<QImage> ButtonPicture() const;
  void SetButtonPicture(std::shared_ptr<QImage> value);
  ColorValue ButtonBackColor() const;
  void SetButtonBackColor(ColorValue value);
  ColorValue BackColor() const;
  void SetBackColor(ColorValue value);
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  int32_t MousePointer() const { return look_.MousePointer; }
  void SetMousePointer(int32_t value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Forwarded to every cell; turning one on runs a pending layout.
  void SetAllowRedraw(bool value);
  void SetAllowRefresh(bool value);
  void ShowButtons(bool NewValue);

  // ---- Focus ----
  bool FocusResponse() const { return focusResponse_; }
  void SetFocusResponse(bool value);
  void SetColumnFocusResponse(int32_t Column);
  void SetColumnFocus(int32_t ColumnIndex);
  bool RowHasFocus() const { return rowHasFocus_; }

  // ---- Columns (an index outside 1..NumberColumns: gets give the empty value, lets nothing) ----
  ColorValue ColumnBackColor(int32_t Index) const;
  void SetColumnBackColor(int32_t Index, ColorValue value);
  VariantValue ColumnValue(int32_t Index) const;
  void SetColumnValue(int32_t Index, const VariantValue& value);
  double ColumnValueNumber(int32_t Index) const;
  void SetColumnValueNumber(int32_t Index, double value);
  QString ColumnValueString(int32_t Index) const;
  void SetColumnValueString(int32_t Index, const QString& value);
  void Clear();
  QString ColumnDataField(int32_t Index) const;
  void SetColumnDataField(int32_t Index, const QString& value);
  QString ColumnDisplayFormat(int32_t Index) const;
  void SetColumnDisplayFormat(int32_t Index, const QString& value);
  double ColumnDefaultDateSelectValue(int32_t Index) const;
  void SetColumnDefaultDateSelectValue(int32_t Index, double value);
  bool ColumnEnabled(int32_t Index) const;
  void SetColumnEnabled(int32_t Index, bool value);
  int32_t ColumnAlignment(int32_t Index) const;
  void SetColumnAlignment(int32_t Index, int32_t value);
  bool ColumnAllowNull(int32_t Index) const;
  void SetColumnAllowNull(int32_t Index, bool value);
  bool ColumnAllowZeroLength(int32_t Index) const;
  void SetColumnAllowZeroLength(int32_t Index, bool value);
  int32_t ColumnBase(int32_t Index) const;
  void SetColumnBase(int32_t Index, int32_t value);
  QString ColumnInternalFormat(int32_t Index) const;
  void SetColumnInternalFormat(int32_t Index, const QString& value);
  int32_t ColumnEntryType(int32_t Index) const;
  void SetColumnEntryType(int32_t Index, int32_t value);
  bool ColumnMax(int32_t Index) const;
  void SetColumnMax(int32_t Index, bool value);
  double ColumnMaxValue(int32_t Index) const;
  void SetColumnMaxValue(int32_t Index, double value);
  bool ColumnMin(int32_t Index) const;
  void SetColumnMin(int32_t Index, bool value);
  double ColumnMinValue(int32_t Index) const;
  void SetColumnMinValue(int32_t Index, double value);
  bool ColumnVisible(int32_t Index) const;
  void SetColumnVisible(int32_t Index, bool value);
  int32_t ColumnWidth(int32_t Index) const;
  void SetColumnWidth(int32_t Index, int32_t value);
  std::shared_ptr<InkWell::EntryList> ColumnListItems(int32_t Index) const;
  void SetColumnListItems(int32_t Index, const std::shared_ptr<InkWell::EntryList>& value);
  int32_t ColumnLeft(int32_t Index) const;
  void Undo(int32_t Index);
  std::shared_ptr<QImage> ColumnButtonPicture(int32_t Index) const;
  void SetColumnButtonPicture(int32_t Index, std::shared_ptr<QImage> value);
  ColorValue ColumnButtonBackColor(int32_t Index) const;
  void SetColumnButtonBackColor(int32_t Index, ColorValue value);
  int32_t ColumnButtonDisplay(int32_t Index) const;
  void SetColumnButtonDisplay(int32_t Index, int32_t value);
  QString ColumnButtonCaption(int32_t Index) const;
  void SetColumnButtonCaption(int32_t Index, const QString& value);
  int32_t ColumnButtonWidth(int32_t Index) const;
  void SetColumnButtonWidth(int32_t Index, int32_t value);
  bool ColumnButtonAutoWidth(int32_t Index) const;
  void SetColumnButtonAutoWidth(int32_t Index, bool value);
  bool ColumnButtonVisible(int32_t Index) const;
  void SetColumnButtonVisible(int32_t Index, bool value);
  bool ColumnShowButtonOnFocus(int32_t Index) const;
  void SetColumnShowButtonOnFocus(int32_t Index, bool value);
  bool ColumnButtonCanGetFocus(int32_t Index) const;
  void SetColumnButtonCanGetFocus(int32_t Index, bool value);
  QString ColumnSelText(int32_t Index) const;
  void SetColumnSelText(int32_t Index, const QString& value);
  bool ColumnCanUndo(int32_t Index) const;
  void ColumnSelectAll(int32_t Index);
  bool ColumnValidate(int32_t Index);
  bool Validate();
  QString ColumnToolTipText(int32_t Index) const;
  void SetColumnToolTipText(int32_t Index, const QString& value);

  // ---- Record binding ----
  std::shared_ptr<RecordSet> RecordSource() const;
  void SetRecordSource(const std::shared_ptr<RecordSet>& value);
  bool RSEventResponse() const;
  void SetRSEventResponse(bool value);
  bool SameFieldNameSync() const { return sameFieldNameSync_; }
  void SetSameFieldNameSync(bool value);
  // NumberFields below 1: lists every column (names and values); otherwise fills
  // the values of the named fields from the first column bound to each.
  void GetValues(FieldValues& fields, int32_t& NumberFields);
  // Sets the first column bound to each named field.
  void SetValues(const FieldValues& fields, int32_t NumberFields);

  // ---- Event log settings (the CellMat library's; the first cell is told too) ----
  void SetEventLogFile(const QString& value);
  void SetReportEMail(const QString& value);
  void SetAppName(const QString& value);
  void SetEventLogInformation(const QString& file = {}, const QString& mail = {}, const QString& app = {});

  // The width the row's layout gives it on a surface `surfaceWidth` pixels wide.
  int32_t LaidOutWidth(int32_t surfaceWidth) const;
  // The factor the layout puts on the columns' widths (WidthScale): the
  // desktop font's scale while the row's font follows the desktop, or while
  // the font a grid gave it does.
  double ColumnScale() const;
  // The width in twips the layout gives column `Index`: its stored width
  // (ColumnWidth) times ColumnScale.
  int32_t LaidOutColumnWidth(int32_t Index) const;
  // A grid gives its rows its font whole, saying whether that font follows the
  // desktop (the row's own would no longer, being set).
  void TakeGridFont(const platform::FontSpec& font, bool followsDesktop);
  // The least height of the row: its tallest cell's for a line of the row's font.
  int32_t LeastHeight() const;

  // ---- State for tests and the grid ----
  bool RowReady() const { return rowReady_; }
  bool RowSized() const { return Sized(); }

 signals:
  void Click();
  void ButtonClick(int32_t ColumnIndex, bool& SetValue, VariantValue& Value);
  void ValueChanged(int32_t ColumnIndex);
  void TextChanged(int32_t ColumnIndex);
  void ColumnLostFocus(int32_t ColumnIndex, int32_t RecordNumber, const VariantValue& Value);
  void ColumnGotFocus(int32_t ColumnIndex);
  void ColumnMouseDown(int32_t ColumnIndex, int16_t& Button, int16_t& Shift, float& X, float& Y);
  void ColumnMouseUp(int32_t ColumnIndex, int16_t& Button, int16_t& Shift, float& X, float& Y);
  void ColumnMouseMove(int32_t ColumnIndex, int16_t& Button, int16_t& Shift, float& X, float& Y);
  void ItemsChanged(int32_t ColumnIndex);
  void ForwardFocus(int32_t ColumnIndex, bool& Forward);
  // The container's focus events of the row: the focus entered or left the row.
  void GotFocus(Qt::FocusReason reason);
  void LostFocus();

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;
  void DesktopFontChanged() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool Has(int32_t index) const { return index >= 1 && index <= numberColumns_ && index <= CellCount(); }
  InkWell::EntryBox& Cell(int32_t index) const { return *cells_[static_cast<size_t>(index - 1)]; }
  InkWell::EntryBox* NewCell();
  // Gives every cell the row's font and lays the row out again.
  void PushFont();
  template <class T, class U>
  void SetFontShortcut(T platform::FontSpec::*part, U value, const char* name);
  RowLayoutInput LayoutInput(int32_t surfaceWidth) const;
  void ConnectCell(InkWell::EntryBox* cell);
  int32_t IndexOf(const QObject* cell) const;
  void ApplyCellEnabled(int32_t index);
  bool CanTakeFocus(int32_t index) const;
  void HandOver(int32_t target);
  void CellFocusIn(int32_t index, Qt::FocusReason reason);
  void CellFocusOut(int32_t index, Qt::FocusReason reason);
  bool RightButtonRelease(int32_t index, QMouseEvent* event);
  bool Deliver(QObject* cell, QEvent* event);
  void CellValueChanged(int32_t index);
  void CellButtonClick(int32_t index);
  void CopySameField(int32_t index);
  // Runs `write` with the row's readiness lowered (a value write of the row itself).
  template <class F>
  void RowWrite(int32_t index, F&& write);
  // Column getter and setter helpers.
  template <class R, class G>
  R Get(int32_t index, R outside, G&& get) const;
  template <class S>
  void Set(int32_t index, const char* name, S&& set, bool layout = false);

  std::vector<InkWell::EntryBox*> cells_;
  std::vector<int32_t> widthByColumn_;
  std::vector<bool> visibleByColumn_;
  std::vector<bool> enabledByColumn_;
  std::vector<QString> toolTips_;
  int32_t numberColumns_ = 0;
  int32_t stretchColumn_ = 0;
  int32_t column_ = 1;
  bool sameFieldNameSync_ = false;
  bool enabled_ = false;
  bool focusResponse_ = true;
  bool rowReady_ = false;
  bool rowHasFocus_ = false;
  bool skipMouseUp_ = false;
  bool passing_ = false;      // an event is being passed on to a cell  // the row relays a right button release itself
  Appearance look_;  // font (given to every cell) and mouse pointer (colours are the cells')
  // In a grid: whether the font the grid gave follows the desktop (none: the row's own font decides).
  std::optional<bool> gridFontFollows_;
  RowLayout layout_;
};

}  // namespace CellMat
