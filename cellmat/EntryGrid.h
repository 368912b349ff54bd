#pragma once
// EntryGrid: a scrolling data-entry grid over a record set. A header cell per
// column, one entry row per visible record (a window of records that the
// vertical scroll bar moves), a row indicator before each row and, after the
// last record, the "New Record" row. Only the row of the current record is bound
// to the record set; every other row holds a copy of its record's values, so the
// grid's size follows the rows on screen, not the records.
//
// Files: EntryGrid.cpp (members, record window and refresh, record-set events),
// EntryGridLayout.cpp (rectangles from state and size; pure, tested as a table,
// and the row factory), EntryGridPaint.cpp (background and border),
// EntryGridFocus.cpp (focus and the keyboard hook), EntryGridKeys.cpp (keyboard
// navigation), EntryGridMouse.cpp (mouse, popup menus, undo), EntryGridValues.cpp
// (cell values, adding records), EntryGridColumns.cpp (column and appearance
// members) and EntryGridPersist.cpp (the property bag).

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cellmat/CellMatTypes.h"
#include "cellmat/EntryRow.h"
#include "tabula/RecordBinding.h"
#include "widgetpack/ControlFrame.h"

namespace WidgetPack {
class DisplayControl;
class ScrollBar;
}  // namespace WidgetPack

namespace CellMat {

class FormAddRecord;

// Rectangles of one layout of the grid (pixels inside the grid).
struct GridLayoutInput {
  int32_t Width = 0, Height = 0;      // the grid's inner size
  int32_t Border = 0;                 // b: BorderWidth unless BorderStyle is None
  int32_t HeaderHeightTwips = 500;
  // The height the tallest header cell needs to show its caption lines and its
  // units line apart (pixels): a shown header band never ends above it.
  int32_t HeaderTextPixels = 0;
  int32_t TwipsPerPixelX = 15, TwipsPerPixelY = 15;
  int32_t ScrollWidth = 15;           // sw
  int32_t RowHeight = 19;             // rh, as the first row took it
  int32_t RowWidth = 0;               // the first row's width after its own layout
  bool RowIndicator = true, VScrollBar = true;
  int32_t StretchColumn = 0;
  std::vector<int32_t> ColumnWidths;  // twips, per header 1..
};
struct GridLayout {
  int32_t NumberRows = 1;
  int32_t HeaderPixels = 0;           // hp
  int32_t First = 0;                  // top of row 1
  int32_t Over = 0;                   // horizontal room not given to the rows
  int32_t Stretch = 0;                // pixels left for the stretch column
  int32_t OuterHeight = 0;            // snapped height, pixels
  int32_t OuterWidth = 0;             // width with AutoWidth, pixels
  QRect Corner, ScrollCorner, Scroll;  // Header(0), RI(0), SBVertical
  std::vector<QRect> Headers;         // Header(1..)
  int32_t RowLeft = 0;                // left of the rows
  int32_t LargeChange = 2;
};
// The rule of the grid's layout (without the rows' own layout, whose width it takes).
GridLayout ComputeGridLayout(const GridLayoutInput& input);

// One item of a popup menu (for the menu hook of tests and hosts).
struct MenuItem {
  int32_t Id = 0;
  QString Caption;  // empty: a separator
  bool Enabled = true;
};

class EntryGrid : public ControlFrame {
  Q_OBJECT
 public:
  explicit EntryGrid(QWidget* parent = nullptr);
  ~EntryGrid() override;
  // The control sizes itself (whole rows, its columns): layouts keep that size.
  QSize sizeHint() const override { return size(); }

  // ---- Constituent controls ----
  WidgetPack::DisplayControl* Header(int32_t index) const;
  int32_t HeaderCount() const { return static_cast<int32_t>(headers_.size()) - 1; }  // highest index
  WidgetPack::DisplayControl* RI(int32_t index) const;
  EntryRow* R(int32_t index) const;
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }  // highest row index
  WidgetPack::ScrollBar* SBVertical() const { return scroll_; }

  // ---- Record window ----
  bool EdgeOnEntry() const { return edgeOnEntry_; }
  void SetEdgeOnEntry(bool value) { edgeOnEntry_ = value; }
  std::shared_ptr<RecordSet> RecordSource() const { return source_; }
  void SetRecordSource(const std::shared_ptr<RecordSet>& value);
  int32_t CurrentRow() const;  // -1 when no row of the window is current
  int32_t TopIndex() const { return topIndex_; }
  int32_t NumberRows() const { return numberRows_; }
  int32_t CurrentColumn() const { return currentColumn_; }
  bool OnNewRecordRow() const { return onNewRecordRow_; }
  bool MovePending() const { return movePending_; }
  bool GridHasFocus() const { return hasFocus_; }
  int32_t FocusSource() const { return focusSource_; }
  bool GridReady() const { return ready_; }
  void RefreshControlData(bool CurrentVisible = false, bool UpdateFocus = false);
  int32_t RecordlessEntries() const { return recordlessEntries_; }
  void SetRecordlessEntries(int32_t value);
  bool DisableEdgeRecords() const { return disableEdgeRecords_; }
  void SetDisableEdgeRecords(bool value);

  // ---- Layout ----
  bool AutoWidth() const { return autoWidth_; }
  void SetAutoWidth(bool value);
  int32_t RowHeight() const { return rowHeight_; }
  void SetRowHeight(int32_t value);
  bool RowIndicator() const { return rowIndicator_; }
  void SetRowIndicator(bool value);
  int32_t StretchColumn() const { return stretchColumn_; }
  void SetStretchColumn(int32_t value);
  bool VScrollBar() const { return vScrollBar_; }
  void SetVScrollBar(bool value);
  int32_t HeaderHeight() const { return headerHeight_; }
  void SetHeaderHeight(int32_t value);
  // Forwarded to every constituent control; turning one on replays what waited.
  void SetAllowRedraw(bool value);
  void SetAllowRefresh(bool value);

  // ---- Focus and keyboard ----
  int32_t Column() const { return column_; }
  void SetColumn(int32_t value);
  void SetEntryFocus(int32_t Column, int32_t Row);
  // The grid's keyboard entry (Windows key codes: Tab 9, Enter 13, PageUp 33 ...
  // Down 40); true when the key was used. `ctrl` and `shift` are the modifiers held.
  bool KeyPress(int32_t KeyCode, bool ctrl, bool shift);

  // ---- Mouse, menus, undo ----
  bool EnablePopupMenu() const { return enablePopupMenu_; }
  void SetEnablePopupMenu(bool value);
  void DeleteCurrent();
  void Undo(int32_t Column, int32_t Row);
  void Clear();
  // Shows a popup menu and returns the chosen item's id (0: dismissed). Default: a
  // QMenu at the cursor; tests and hosts may replace it.
  std::function<int32_t(const std::vector<MenuItem>&)> ShowMenu;
  // The menus' handlers (a right button release on a cell or a row indicator).
  void CellMenu(int32_t Index, int32_t ColumnIndex);
  void RowIndicatorMenu(int32_t Index);
  // Hands the menus' "Add Row" and "Delete Row" to the host's own Add and Delete
  // buttons, for a host whose rows follow rules of its own (rows kept per year
  // or per layer, a change to mark): each item is offered exactly while its
  // button is enabled, and choosing it clicks the button; "Delete Row" first
  // makes the clicked row's record current, as the grid's own does. A null
  // button greys its item. Until this is called the items run AddNew and
  // DeleteCurrent.
  void SetRowCommandButtons(QAbstractButton* add, QAbstractButton* del);

  // ---- Values ----
  VariantValue Value(int32_t Column, int32_t Row) const;
  void SetValue(int32_t Column, int32_t Row, const VariantValue& value);
  QString ValueString(int32_t Column, int32_t Row) const;
  void SetValueString(int32_t Column, int32_t Row, const QString& value);
  double ValueNumber(int32_t Column, int32_t Row) const;
  void SetValueNumber(int32_t Column, int32_t Row, double value);
  void GetValues(FieldValues& fields, int32_t& NumberFields);
  void SetValues(const FieldValues& fields, int32_t NumberFields);
  void ButtonClick(int32_t RowIndex, int32_t ColumnIndex, bool& SetValue, VariantValue& Value);

  // ---- Adding records ----
  bool AutoAddNew() const { return autoAddNew_; }
  void SetAutoAddNew(bool value);
  void AddNew();
  // Runs the add-record dialog (default: modal); tests replace it to fill and answer it.
  std::function<void(FormAddRecord& form)> RunAddDialog;

  // ---- Columns ----
  int32_t NumberColumns() const { return numberColumns_; }
  void SetNumberColumns(int32_t value);
  QString Columns();
  void SetColumns(const QString& value);
  QString ColumnCaption(int32_t i) const;
  void SetColumnCaption(int32_t i, const QString& value);
  QString ColumnUnits(int32_t i) const;
  void SetColumnUnits(int32_t i, const QString& value);
  QString ColumnDataField(int32_t i) const;
  void SetColumnDataField(int32_t i, const QString& value);
  QString ColumnDisplayFormat(int32_t i) const;
  void SetColumnDisplayFormat(int32_t i, const QString& value);
  QString ColumnInternalFormat(int32_t i) const;
  void SetColumnInternalFormat(int32_t i, const QString& value);
  double ColumnDefaultDateSelectValue(int32_t i) const;
  void SetColumnDefaultDateSelectValue(int32_t i, double value);
  bool ColumnEnabled(int32_t i) const;
  void SetColumnEnabled(int32_t i, bool value);
  int32_t ColumnAlignment(int32_t i) const;
  void SetColumnAlignment(int32_t i, int32_t value);
  bool ColumnAllowNull(int32_t i) const;
  void SetColumnAllowNull(int32_t i, bool value);
  bool ColumnAllowZeroLength(int32_t i) const;
  void SetColumnAllowZeroLength(int32_t i, bool value);
  bool ColumnMax(int32_t i) const;
  void SetColumnMax(int32_t i, bool value);
  double ColumnMaxValue(int32_t i) const;
  void SetColumnMaxValue(int32_t i, double value);
  bool ColumnMin(int32_t i) const;
  void SetColumnMin(int32_t i, bool value);
  double ColumnMinValue(int32_t i) const;
  void SetColumnMinValue(int32_t i, double value);
  bool ColumnVisible(int32_t i) const;
  void SetColumnVisible(int32_t i, bool value);
  double ColumnWidth(int32_t i) const;
  void SetColumnWidth(int32_t i, double value);
  int32_t ColumnEntryType(int32_t i) const;
  void SetColumnEntryType(int32_t i, int32_t value);
  std::shared_ptr<InkWell::EntryList> ColumnListItems(int32_t i) const;
  void SetColumnListItems(int32_t i, const std::shared_ptr<InkWell::EntryList>& value);
  std::shared_ptr<QImage> ColumnButtonPicture(int32_t i) const;
  void SetColumnButtonPicture(int32_t i, std::shared_ptr<QImage> value);
  ColorValue ColumnButtonBackColor(int32_t i) const;
  void SetColumnButtonBackColor(int32_t i, ColorValue value);
  int32_t ColumnButtonDisplay(int32_t i) const;
  void SetColumnButtonDisplay(int32_t i, int32_t value);
  QString ColumnButtonCaption(int32_t i) const;
  void SetColumnButtonCaption(int32_t i, const QString& value);
  int32_t ColumnButtonWidth(int32_t i) const;
  void SetColumnButtonWidth(int32_t i, int32_t value);
  bool ColumnButtonAutoWidth(int32_t i) const;
  void SetColumnButtonAutoWidth(int32_t i, bool value);
  bool ColumnButtonVisible(int32_t i) const;
  void SetColumnButtonVisible(int32_t i, bool value);
  bool ColumnShowButtonOnFocus(int32_t i) const;
  void SetColumnShowButtonOnFocus(int32_t i, bool value);
  bool ColumnButtonCanGetFocus(int32_t i) const;
  void SetColumnButtonCanGetFocus(int32_t i, bool value);
  ColorValue ColumnBackColor(int32_t i) const;
  void SetColumnBackColor(int32_t i, ColorValue value);
  int32_t ColumnBase(int32_t i) const;
  void SetColumnBase(int32_t i, int32_t value);
  QString ColumnToolTipText(int32_t i) const;
  void SetColumnToolTipText(int32_t i, const QString& value);
  bool UpdateDateSelect(int32_t ColumnIndex) const;
  void SetUpdateDateSelect(int32_t ColumnIndex, bool value);

  // ---- Appearance ----
  ColorValue BackColor() const { return look_.BackColor; }
  void SetBackColor(ColorValue value);
  ColorValue BorderColor() const { return borderColor_; }
  void SetBorderColor(ColorValue value);
  BorderStyleEnum BorderStyle() const { return look_.BorderStyle; }
  void SetBorderStyle(BorderStyleEnum value);
  int32_t BorderWidth() const { return look_.BorderWidth; }
  void SetBorderWidth(int32_t value);
  bool CausesValidation() const { return causesValidation_; }
  void SetCausesValidation(bool value) { causesValidation_ = value; }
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
  int32_t MousePointer() const { return look_.MousePointer; }
  void SetMousePointer(int32_t value);
  // The picture shown as the grid surface's pointer while MousePointer is 99 (custom).
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  std::shared_ptr<QImage> ButtonPicture() const;
  void SetButtonPicture(std::shared_ptr<QImage> value);
  ColorValue ButtonBackColor() const;
  void SetButtonBackColor(ColorValue value);
  ColorValue EntryBackColor() const;
  void SetEntryBackColor(ColorValue value);
  bool ShowButtonsAlways() const { return showButtonsAlways_; }
  void SetShowButtonsAlways(bool value);
  bool SameFieldNameSync() const { return sameFieldNameSync_; }
  void SetSameFieldNameSync(bool value);
  void SetEventLogFile(const QString& value);
  void SetReportEMail(const QString& value);
  void SetAppName(const QString& value);
  void SetEventLogInformation(const QString& file = {}, const QString& mail = {}, const QString& app = {});

  // The layout of the last layout pass (tests).
  const GridLayout& Layout() const { return layout_; }

 signals:
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void ActiveRowChanged(int32_t RowNumber);
  void RecordChanged(const std::shared_ptr<RecordSet>& RS);
  void RowAdded(const std::shared_ptr<RecordSet>& RS);
  // Before a record is added (in place or through the add-record dialog): the
  // host may change or add to the fields, or set Cancel to refuse the record
  // (it then tells the user why); nothing is added, and a row typed in place
  // stays for the user to mend.
  void WillAddRecord(FieldValues& Fields, int32_t NumberFields, bool& Cancel);
  void WillDeleteRecord(bool& Cancel);
  void ExitRow(bool& NextLine);
  void ColumnLostFocus(int32_t Index, int32_t ColumnIndex, const VariantValue& Value, int32_t RecordNumber);
  void TextChanged(int32_t Column, int32_t Row);
  void ValueChanged(int32_t Column, int32_t Row);
  void ButtonClicked(int32_t Column, int32_t Row, bool& SetValue, VariantValue& Value);

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;
  void DesktopFontChanged() override;
  void DesktopColorsChanged() override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend struct GridHook;

  // Record window (EntryGrid.cpp).
  bool InWindow(int32_t row) const { return row >= 1 && row <= numberRows_; }
  void ReleaseRow(int32_t row);
  void RowActive(int32_t RowIndex);
  void ScrollChanged();
  void WillMove(int32_t position);
  void MoveComplete(int32_t position);
  void WillChangeRecordset(int32_t reason);
  void RecordsetChangeComplete(int32_t reason);
  void RecordChangeComplete(int32_t reason);
  void RefreshCore(bool CurrentVisible, bool UpdateFocus);
  void FocusCurrentRow();

  // Layout (EntryGridLayout.cpp).
  // What was typed into the current row and is not stored yet: the values of
  // the "New Record" row (held nowhere else), the typing pending in its cells
  // and the column being edited.
  struct RowEdit {
    bool Active = false;
    bool NewRecord = false;
    int32_t Column = 1;
    std::vector<VariantValue> Values;
    std::vector<std::optional<InkWell::EntryBox::Typing>> Typing;
  };
  // Takes it from the current row, which then shows its record or nothing and
  // stores nothing, and gives it back to the row current after a new layout.
  RowEdit TakeRowEdit();
  void ResumeRowEdit(const RowEdit& edit);
  void AddRows(int32_t ExtraRows);
  EntryRow* NewRow(int32_t n);
  WidgetPack::DisplayControl* NewCell(bool header);
  void ConnectRow(EntryRow* row);
  void ConnectIndicator(WidgetPack::DisplayControl* cell);
  void ConnectHeader(WidgetPack::DisplayControl* cell);
  int32_t BorderPixels() const;
  // The height the tallest header cell needs at its width in layout `l` (0 without texts).
  int32_t HeaderTextHeight(const GridLayout& l) const;
  // Lays the grid out again when a header's text has come to need more than its band.
  void FitHeaderBand();

  // Focus (EntryGridFocus.cpp).
  void VerifyFocus();
  void EnterFocus(Qt::FocusReason reason);
  void ExitFocus();
  void RowGotFocus(int32_t Index, Qt::FocusReason reason);
  void RowLostFocus(int32_t Index);
  void RowColumnGotFocus(int32_t Index, int32_t ColumnIndex);
  void RowColumnLostFocus(int32_t Index, int32_t ColumnIndex, int32_t RecordNumber, const VariantValue& Value);
  void RowForwardFocus(int32_t Index, int32_t ColumnIndex, bool& Forward);
  void HeaderGotFocus(int32_t Index);
  void IndicatorGotFocus(int32_t Index);
  int32_t InnerRow(int32_t Index) const;
  void ApplyColumnVisible(int32_t row);
  void FocusNextControl(bool next);
  void FocusChanged(QWidget* old, QWidget* now);

  // Keyboard (EntryGridKeys.cpp).
  bool UsableRow(int32_t k) const;
  bool UsableColumn(int32_t k, int32_t i) const;
  void FocusCell(int32_t k, int32_t i);
  bool CommitNewRecordRow();
  bool NextRecord(bool& used);
  bool PreviousRecord(bool& used);
  bool RowEdgeColumn(bool first);
  bool Reposition(int32_t kind);
  bool NextCell(bool wrap);
  bool PreviousCell(bool wrap);

  // Values and adding (EntryGridValues.cpp).
  void RowValueChanged(int32_t Index, int32_t ColumnIndex);
  // Adds the "New Record" row as a record when it holds data; false when its
  // data is not valid (nothing is added then and the row keeps it).
  bool AddNewRecord(int32_t RowIndex);

  // Columns (EntryGridColumns.cpp).
  template <class F>
  void ForRows(F&& f);
  template <class F>
  void ForHeaders(F&& f);
  // Gives every row, header and indicator the grid's font and lays the grid out again.
  void PushFont();
  template <class T, class U>
  void SetFontShortcut(T platform::FontSpec::*part, U value, const char* name);

  // Mouse (EntryGridMouse.cpp).
  void PutClipboardText(const QString& text);
  // Makes the record of row `Index` current; false when the row holds none.
  bool MakeRowCurrent(int32_t Index);
  void DeleteRowRecord(int32_t Index);
  int32_t RunMenu(const std::vector<MenuItem>& items);
  // The row items ("Add Row", "Delete Row") as the host routed them, and their work.
  bool RowCommandEnabled(int32_t command) const;
  void RunRowCommand(int32_t command, int32_t Index);

  // The width of the scroll bar and of the row indicators at the classic font.
  static constexpr int32_t ScrollBarTwips = 225;

  // Constituent controls.
  std::vector<WidgetPack::DisplayControl*> headers_;    // 0..
  std::vector<WidgetPack::DisplayControl*> indicators_;  // 0..
  std::vector<EntryRow*> rows_;                          // 1.. as 0..
  WidgetPack::ScrollBar* scroll_ = nullptr;
  std::shared_ptr<QImage> currentMarker_, newMarker_;

  // Record source and its listener.
  std::shared_ptr<RecordSet> source_;
  std::unique_ptr<RecordBinding> binding_;

  // Instance members.
  bool edgeOnEntry_ = true;
  int32_t numberColumns_ = 1;
  int32_t numberRows_ = 1;
  int32_t topIndex_ = 1;
  int32_t currentRow_ = 0;
  int32_t currentColumn_ = 1;
  int32_t column_ = 1;
  int32_t numberRecords_ = 0;
  int wheelRest_ = 0;  // the part of a notch the wheel turned so far (high-resolution wheels)
  int32_t recordlessEntries_ = 0;
  bool autoAddNew_ = true;
  bool disableEdgeRecords_ = false;
  bool showButtonsAlways_ = true;
  bool rowIndicator_ = true;
  bool vScrollBar_ = true;
  bool autoWidth_ = true;
  int32_t stretchColumn_ = 0;
  int32_t rowHeight_ = 19;
  int32_t headerHeight_ = 500;
  // Back colour, a sunken border two pixels wide, mouse pointer (font and fore
  // colour are the cells' and the headers').
  Appearance look_{platform::FontSpec{}, ButtonTextColor, ButtonFaceColor, BorderStyleEnum::Sunken, 2, 0, nullptr};
  ColorValue borderColor_ = ButtonFaceColor;
  bool causesValidation_ = true;
  bool enablePopupMenu_ = true;
  bool rowCommandButtons_ = false;  // the row items click the host's buttons
  QPointer<QAbstractButton> addButton_, deleteButton_;
  bool sameFieldNameSync_ = false;
  std::vector<int32_t> columnEntryType_;
  std::vector<bool> columnVisible_;
  std::vector<bool> updateDateSelect_;
  bool ready_ = false;
  bool layoutWaiting_ = false;  // a layout asked for while the grid was busy
  bool onNewRecordRow_ = false;
  bool movePending_ = false;
  bool hasFocus_ = false;
  int32_t focusSource_ = 0;
  GridLayout layout_;
  QMetaObject::Connection focusConnection_;
};

}  // namespace CellMat
