#pragma once
// EntryBox: a self-drawn, typed entry field (check box, button, text, whole or
// floating-point number in bases 2..35, date, list, linked list item, label)
// that also serves as a multi-line text editor with split panes, scroll bars,
// text files, search and printing.
//
// The parts live in separate files: EntryBox.cpp (properties, events, focus,
// mouse), EntryBoxValue.cpp (the value pipeline and the record binding),
// EntryBoxKeys.cpp (characters and editing keys), EntryBoxLayout.cpp (lines,
// panes, caret and scroll positions from state and size; pure and tested as
// tables), EntryBoxPaint.cpp (drawing through platform/), EntryBoxFile.cpp
// (text files, search, printing), EntryBoxPersist.cpp (the property bag),
// EntryBoxMenu.cpp (the context menu and the drop-down list) and EntryBoxDrag.cpp
// (text drag and drop, and a selection dragged outside its pane).

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <array>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "common/FormatInfo.h"
#include "common/VariantValue.h"
#include "inkwell/EntryBoxLayout.h"
#include "inkwell/EntryList.h"
#include "inkwell/InkWellTypes.h"
#include "inkwell/LineIndex.h"
#include "platform/Fonts.h"
#include "tabula/RecordBinding.h"
#include "widgetpack/ControlFrame.h"

class QListWidget;
class QMimeData;
class QPrinter;
class RecordSet;
namespace InkWell { class FormDate; }
class QTimer;

namespace InkWell {

// True when `text` is a number typed in `base` (sign, digits of the base, one point;
// in base 10 also an exponent and group commas).
bool IsNumberInBase(const QString& text, int32_t base);

class EntryBox : public ControlFrame {
  Q_OBJECT
 public:
  explicit EntryBox(QWidget* parent = nullptr);
  ~EntryBox() override;

  // ---- Value (the value pipeline) ----
  VariantValue Value();
  void SetValue(const VariantValue& value);
  double ValueNumber();
  void SetValueNumber(double value);
  QString ValueString();
  void SetValueString(const QString& value);
  bool Validate();
  bool CanUndo() const { return canUndo_; }
  void Undo();
  // Nothing to undo from here on: the value held becomes the undo copy. A host
  // that reuses a box for other data (a grid's row emptied for a new record)
  // calls it so that Undo never brings back what the box held before.
  void ForgetUndo();

  // The height a text box needs for a line of its font, its padding, button and
  // border (0 for a check box, which takes the height it is given): a host that
  // places boxes in rows takes its row height from it.
  int32_t LeastHeight() const;
  // The width at which the box shows `text` whole on one line: the text, its
  // margins, padding and border, and the button when the box shows one. A
  // host that sizes a box to the longest value it holds takes it from here.
  int32_t WidthToShow(const QString& text) const;

  // ---- Record binding ----
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& value);
  std::shared_ptr<RecordSet> RecordSource() const { return binding_.Source(); }
  void SetRecordSource(const std::shared_ptr<RecordSet>& value);
  void RefreshControlData();
  bool RSEventResponse = true;
  int32_t BoundFieldIndex() const { return boundFieldIndex_; }

  // ---- Kind and conversion ----
  int32_t EntryType() const { return entryType_; }
  void SetEntryType(int32_t value);
  int32_t Base() const { return base_; }
  void SetBase(int32_t value);
  QString DisplayFormat() const { return QString::fromStdString(displayFormat_.FormatText); }
  void SetDisplayFormat(const QString& value);
  QString InternalFormat() const { return QString::fromStdString(internalFormat_.FormatText); }
  void SetInternalFormat(const QString& value);
  int32_t SignificantDigits() const { return significantDigits_; }
  void SetSignificantDigits(int32_t value);
  bool Min() const { return min_; }
  void SetMin(bool value);
  bool Max() const { return max_; }
  void SetMax(bool value);
  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  void Range(double Minimum, double Maximum);
  bool SetToLimit() const { return setToLimit_; }
  void SetSetToLimit(bool value);
  bool AllowNull() const { return allowNull_; }
  void SetAllowNull(bool value);
  bool AllowZeroLength() const { return allowZeroLength_; }
  void SetAllowZeroLength(bool value);
  int32_t MaxLength() const { return maxLength_; }
  void SetMaxLength(int32_t value);
  int32_t EffectiveMaxLength() const { return effectiveMaxLength_; }
  bool DisplayValidationPrompt() const { return displayValidationPrompt_; }
  void SetDisplayValidationPrompt(bool value);
  double DefaultDateSelectValue() const { return defaultDateSelectValue_; }
  void SetDefaultDateSelectValue(double value);

  // ---- Lists ----
  std::shared_ptr<EntryList> ListItems();
  void SetListItems(const std::shared_ptr<EntryList>& value);
  int32_t ListID() const { return listId_; }
  void SetListID(int32_t value);
  void ShowList();
  bool ListDropped() const { return listDropped_; }
  // The drop-down list (for tests): null before the first ShowList.
  QListWidget* DropDownList() const { return listWindow_; }
  void OpenDateForm();

  // ---- Editing ----
  bool Locked() const { return locked_; }
  void SetLocked(bool value);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value);
  int32_t TabSpacing() const { return tabSpacing_; }
  void SetTabSpacing(int32_t value);
  int32_t EnterAction() const { return enterAction_; }
  void SetEnterAction(int32_t value);
  int32_t TabAction() const { return tabAction_; }
  void SetTabAction(int32_t value);
  bool EnterSelectAll() const { return enterSelectAll_; }
  void SetEnterSelectAll(bool value);
  int32_t SelStart() const { return view_.SelStart; }
  void SetSelStart(int32_t value);
  int32_t SelLength() const { return view_.SelLength; }
  void SetSelLength(int32_t value);
  QString SelText() const;
  void SetSelText(const QString& value);
  void SelectAll();
  // The displayed (edited) text and whether typing is pending.
  const QString& EditText() const { return editText_; }
  bool TextPending() const { return textModified_; }
  // Typing not yet made the value, with its selection: a host that shows the
  // same entry in another box (a grid laying its rows out again) takes it from
  // one box, which shows its value again and stores nothing, and resumes it in
  // the other, where it is pending as it was.
  struct Typing {
    QString Text;
    int32_t SelStart = 0, SelLength = 0;
  };
  std::optional<Typing> TakeTyping();
  void ResumeTyping(const Typing& typing);
  bool CheckValue() const { return checkValue_; }
  bool ValueNull() const { return valueNull_; }

  // ---- Appearance ----
  int32_t Alignment() const { return alignment_; }
  void SetAlignment(int32_t value);
  ColorValue BackColor() const { return look_.BackColor; }
  void SetBackColor(ColorValue value);
  ColorValue ForeColor() const { return look_.ForeColor; }
  void SetForeColor(ColorValue value);
  ColorValue BorderColor() const { return borderColor_; }
  void SetBorderColor(ColorValue value);
  BorderStyleEnum BorderStyle() const { return look_.BorderStyle; }
  void SetBorderStyle(BorderStyleEnum value);
  int32_t BorderWidth() const { return look_.BorderWidth; }
  void SetBorderWidth(int32_t value);
  bool AutoResize() const { return autoResize_; }
  void SetAutoResize(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  int32_t TextPadding() const { return textPadding_; }
  void SetTextPadding(int32_t value);
  platform::FontSpec Font() const { return look_.Font; }
  void SetFont(const platform::FontSpec& value);
  bool FontBold() const { return look_.Font.Bold; }
  void SetFontBold(bool value);
  bool FontItalic() const { return look_.Font.Italic; }
  void SetFontItalic(bool value);
  QString FontName() const { return look_.Font.Name; }
  void SetFontName(const QString& value);
  float FontSize() const { return static_cast<float>(look_.Font.Size); }
  void SetFontSize(float value);
  bool FontStrikethru() const { return look_.Font.Strikethrough; }
  void SetFontStrikethru(bool value);
  bool FontUnderline() const { return look_.Font.Underline; }
  void SetFontUnderline(bool value);
  int16_t MousePointer() const { return static_cast<int16_t>(look_.MousePointer); }
  void SetMousePointer(int16_t value);
  // The picture shown as the pointer while MousePointer is 99 (custom).
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  bool FocusResponse() const { return focusResponse_; }
  void SetFocusResponse(bool value);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool value);
  // True (the default): the selection is drawn only while the box has the
  // focus. False: also without it, as a text viewer shows the match its find
  // dialog found while the dialog keeps the focus. A host's choice at run time,
  // not stored with the properties.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value);

  // ---- Button ----
  int32_t ButtonDisplay() const { return buttonDisplay_; }
  void SetButtonDisplay(int32_t value);
  QString ButtonCaption() const { return buttonCaption_; }
  void SetButtonCaption(const QString& value);
  std::shared_ptr<QImage> ButtonPicture() const { return buttonPicture_; }
  void SetButtonPicture(std::shared_ptr<QImage> value);
  ColorValue ButtonBackColor() const { return buttonBackColor_; }
  void SetButtonBackColor(ColorValue value);
  int32_t ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int32_t value);
  bool ButtonAutoWidth() const { return buttonAutoWidth_; }
  void SetButtonAutoWidth(bool value);
  bool ButtonVisible() const { return buttonVisible_; }
  void SetButtonVisible(bool value);
  bool ShowButtonOnFocus() const { return showButtonOnFocus_; }
  void SetShowButtonOnFocus(bool value);
  bool ButtonCanGetFocus() const { return buttonCanGetFocus_; }
  void SetButtonCanGetFocus(bool value);
  bool ButtonHasFocus() const { return buttonHasFocus_; }

  // ---- Split panes and scrolling ----
  bool HorSplit() const { return view_.HorSplit; }
  void SetHorSplit(bool value);
  int32_t HorSplitPos() const { return view_.HorSplitPos; }
  void SetHorSplitPos(int32_t value);
  bool HorScroll() const { return view_.HorScroll; }
  void SetHorScroll(bool value);
  int32_t HorScrollPosLeft() const { return view_.HorScrollPosLeft; }
  void SetHorScrollPosLeft(int32_t value);
  int32_t HorScrollPosRight() const { return view_.HorScrollPosRight; }
  void SetHorScrollPosRight(int32_t value);
  bool VerSplit() const { return view_.VerSplit; }
  void SetVerSplit(bool value);
  int32_t VerSplitPos() const { return view_.VerSplitPos; }
  void SetVerSplitPos(int32_t value);
  bool VerScroll() const { return view_.VerScroll; }
  void SetVerScroll(bool value);
  int32_t VerScrollPosTop() const { return view_.VerScrollPosTop; }
  void SetVerScrollPosTop(int32_t value);
  int32_t VerScrollPosBottom() const { return view_.VerScrollPosBottom; }
  void SetVerScrollPosBottom(int32_t value);
  // When on, each layout sets HorScroll and VerScroll itself: a bar shows only
  // while the text is wider or taller than its pane (a viewer's text area, as
  // Qt's ScrollBarAsNeeded). Off, the two switches stay as the host set them.
  bool ScrollBarsAsNeeded() const { return scrollBarsAsNeeded_; }
  void SetScrollBarsAsNeeded(bool value);
  // Puts the split bars in the middle of the text area.
  void CenterSplits();
  // Makes the named panes (SyncScrollEnum bits) scroll to the active pane's positions.
  void SyncScroll(int32_t panes);
  int32_t ActivePane() const { return view_.ActivePane; }

  // ---- Text files, search, printing ----
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& value);
  void OpenFile(const QString& NewValue = {});
  // Takes a file's text that the host read itself (ReadTextFile, on a worker)
  // as OpenFile takes the text it reads: the new value, with the text before
  // kept for Undo. FileName is the host's to set. `Index`, when the host made
  // it on the worker too (IndexText with LineIndexMeasure, for this text), is
  // taken over instead of indexing the text here; one that does not fit the
  // text or the present font is ignored.
  void TakeFileText(QString Text, std::optional<LineIndex> Index = std::nullopt);
  // The box's character advances and tab stops as they are now, for IndexText
  // on another thread. Call on the GUI thread.
  LineIndexMeasure LineMeasure() const;
  // The text a save writes: typing made the value first (Validate), as
  // SaveFile does; shares the value's characters (no copy).
  QString TextToSave();
  // Writes the text (Windows-1252, through a temporary file); true when the file
  // was written, false when there is no file name or the write failed (the
  // error was reported through the trap).
  bool SaveFile(const QString& NewValue = {});
  // Selects the next match after the caret or the selection, continuing once
  // from the start; its 1-based position, or 0. With WholeWordOnly a match
  // counts only when no letter, digit or "_" touches it on either side.
  int32_t Find(const QString& FindWhat, bool MatchCase, bool WholeWordOnly);
  // Prints the text (or the selection) on `printer` (a QPrinter) or, without one,
  // after the Print dialog.
  void PrintData(QPrinter* printer = nullptr, bool Selection = false);

  // ---- Layout and focus state (tests, hosts) ----
  const EntryView& View() const { return view_; }
  const EntryLines& Lines() const { return lines_; }
  const EntryGeometry& Geometry() const { return geometry_; }
  // The size, border, padding and button the layout starts from.
  EntryFrame Frame() const;
  FocusEnum FocusState() const { return focusState_; }
  // The library's keyboard entry for the navigation keys (Windows virtual-key
  // codes: Tab 9, PageUp 33 ... Down 40, Delete 46); true when the key was used.
  bool NavigationKey(int32_t KeyCode, bool shift = false);
  // The character handler (typed characters, Backspace 8, Enter 13, Escape 27, Ctrl codes).
  void CharacterPress(int32_t KeyAscii, bool ctrl = false, bool shift = false);
  // The context menu's command (1 Undo, 3 Cut, 4 Copy, 5 Paste, 6 Delete, 8 Select All).
  void MenuCommand(int32_t id);
  // Whether the context menu offers an item now.
  bool MenuItemAvailable(int32_t id) const;
  // The out-of-range message text of the current limits (empty when no limit is on).
  QString OutOfRangeMessage() const;
  // Whether an out-of-range prompt is scheduled.
  bool PromptPending() const { return promptPending_; }
  // Draws the control into an image now (tests and the gallery).
  QImage Snapshot() { return RenderImage(1.0); }

  // The event log settings of InkWell.
  void SetEventLogInformation(const QString& file = {}, const QString& mail = {}, const QString& app = {});

  // Hook for tests: the out-of-range prompt (default: a warning message box).
  std::function<void(const QString& title, const QString& text)> ShowMessage;
  // Hook for tests: shows the date form instead of running it modally.
  std::function<void(FormDate& form)> OpenDateDialog;
  // Hook for tests: carries the dragged text instead of the desktop's drag and
  // drop, returning the action of the drop (Qt::IgnoreAction when none).
  std::function<Qt::DropAction(const QMimeData& data, Qt::DropActions allowed)> DragText;
  // Whether a text is being dragged from the box (the drop caret shows in a box dragged over).
  bool DraggingText() const { return textDrag_.Active; }
  // The offset where a text dragged over the box would be dropped; -1 when none.
  int32_t DropPosition() const { return dropPos_; }

 signals:
  void TextChanged();
  void ValueChanged();
  void Click();
  void ButtonClick();
  void DblClick();
  void KeyPress(int16_t& KeyAscii);
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void ItemsChanged();
  void ForwardFocus(bool& Forward);

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }

 private:
  friend class EntryBoxTestAccess;
  // Who gives a value: the host (or the user), a record read afresh (a new
  // binding, another record, a requery) or the same record read again after
  // its values changed.
  enum class Source { Host, Record, RecordAgain };

  // Value pipeline.
  bool SetValueCore(const std::optional<VariantValue>& newValue, bool writeRecord, bool forceDisplay,
                    Source source = Source::Host);
  // A text box's value from a text (a file's, or the typed text); the number
  // and null state beside it are read as SetValueCore reads them from the
  // UTF-8 form, without a copy of a long text that can be neither a number nor
  // a date. Not for the numeric kinds, which read the text itself.
  bool SetTextValue(QString text, bool forceDisplay = true);
  // The number beside a text and whether it stands for no value, as the kind of
  // the box reads `text` (its UTF-8 form, or the same text as single bytes where
  // the kind is not numeric); `shown` is the text itself.
  void ReadTextSide(const std::string& text, const QString& shown, double& n, bool& isNull) const;
  using ValueReader = std::function<void(double& n, QString& s, bool& isNull)>;
  bool StoreValue(const ValueReader& read, bool writeRecord, bool forceDisplay, Source source);
  void DisplayValue();
  void WriteRecordValue();
  bool DisplayedTextOfKind() const;
  void ReapplyValue();
  void TakeUndoSnapshot();
  void ReadBoundField(Source source = Source::Record);
  // Typing not yet taken as the value is dropped: the value is shown again.
  void DropTyping();
  int TextKind() const { return entryType_ & TextTypeMask; }
  bool NumericKind() const { int k = TextKind(); return k == 4 || k == 8 || k == 16; }
  bool ValueReady() const { return Ready() && busy_ == 0; }
  void SchedulePrompt();
  void ShowOutOfRange();
  void RecomputeMaxLength();

  // Editing.
  void ReplaceSelection(const QString& text);
  void EditClose();
  bool NumericFilter(int32_t& keyAscii);
  void Backspace();
  void DeleteForward();
  void CopySelection() const;
  void PublishSelection() const;
  void Paste(const QString& text);
  void TypeAhead(int32_t keyAscii);
  void ToggleCheck();
  bool MoveToButton();
  bool TabKey(bool shift);
  void PressButtonPart();
  bool HasButton() const { return (entryType_ & Button) != 0; }
  bool HasTextPart() const { return (entryType_ & TextTypeMask) != 0; }

  // Layout and drawing.
  void DrawControl(int32_t movement);
  void RelayOut(int32_t movement);
  void Resize();
  void ShowPointer();
  template <class T>
  bool Store(T& field, const T& value, const char* name, const std::function<void()>& effect);
  template <class T, class U>
  void SetFontShortcut(T platform::FontSpec::*part, U value, const char* name);
  void RecheckNull(const char* name);
  void SetViewProperty(int32_t EntryView::*field, int32_t value, const char* name);
  void SetViewSwitch(bool EntryView::*field, bool value, const char* name);
  bool FocusLook() const;
  void Forward(bool backwards);
  int SplitHit(int x, int y) const;
  bool OnButton(int x) const;
  bool StartScroll(int x, int y);
  void ScrollStep();
  EntryMetrics Metrics() const;
  void DrawTabbed(platform::DeviceContext& dc, int32_t x, int32_t y, const QString& text) const;
  void DrawLongLine(platform::DeviceContext& dc, int32_t x, int32_t y, const QString& text, int32_t left,
                    int32_t right) const;
  void DrawJustified(platform::DeviceContext& dc, int32_t x, int32_t y, const QString& text,
                     const LineJustification& j) const;
  void PaintText(platform::DeviceContext& dc) const;
  void PaintScrollBars(platform::DeviceContext& dc) const;
  void PaintSplitBars(platform::DeviceContext& dc) const;
  void PaintButton(platform::DeviceContext& dc, int32_t border) const;
  int32_t TextWidth(const QString& text) const;
  // The side of a check box's box: 13 pixels at the classic font, growing with
  // the box's font as far as the control leaves room (never under 13), or
  // wholly when `fitControl` is false (the size an auto-sized box takes).
  int32_t CheckSide(bool fitControl = true) const;
  // The button's width as the layout gives it in the font measured by `fm`.
  int32_t ButtonPixelWidth(const QFontMetricsF& fm) const;
  double TabbedAdvance(const QString& text, const std::function<void(int tab, double x)>& atTab) const;
  // The width of the character that tab stops count in: the average of the
  // letters as they are set, unrounded, which in a fixed-pitch face is its
  // character width itself (the font's own "average width" may differ from it).
  static double TabCharacterWidth(const QFontMetricsF& metrics);
  // Where a TAB at `x` takes the text: the next stop after it (a text that
  // ends on a stop goes on to the next one); `x` itself where there are no stops.
  static double NextTabStop(double x, double stop) { return NextTabStopAfter(x, stop); }
  int32_t EstimatedMaxLineWidth(const EntryLines& lines) const;
  // The width of a text from its characters' own advances, tabs expanded,
  // without shaping: what TextWidth gives a text longer than this.
  // `exact`, when given, is cleared unless the sum is exact and can be corrected
  // by adding and taking away advances (ExactSums: no tab, no character beyond
  // the table).
  double AdvanceSum(QStringView text, bool* exact = nullptr) const;
  // The displayed text changes only through these two: a whole new text, or a
  // range replaced (which keeps the line index up to date).
  void SetEditText(const QString& text);
  void EditTextRange(int32_t at, int32_t removed, const QString& inserted);
  void ShowContextMenu(const QPoint& globalPos);
  void ItemSelected(int row);
  void UpdateList();
  void CloseList();
  int HitPane(int x, int y) const;
  int PositionAt(int pane, int x, int y) const;
  // Text drag and drop, and the selection that scrolls while dragged outside its pane.
  bool InSelection(int pos) const;
  void StartTextDrag();
  bool AcceptsDrop(const QMimeData* data) const;
  int DropAt(const QPointF& point, int& pane) const;
  void ExtendSelectionTo(QPoint point);
  void SelectScrollTick();
  void PaintDropCaret(platform::DeviceContext& dc) const;

  // Record set and list events.
  void MoveComplete(int32_t position);
  void RecordChangeComplete(int32_t reason);
  void RecordsetChangeComplete(int32_t reason);
  void ValueChangeComplete(const std::string& fieldName);
  void ListItemsChanged();
  QString MakeDisplayText();
  void SelectListEntry();
  void TimerEvent();

  // State: value.
  double valueNumber_ = 0;
  QString valueString_;
  bool checkValue_ = false;
  bool valueNull_ = true;
  double undoNumber_ = 0;
  QString undoString_;
  bool undoCheck_ = false;
  bool undoNull_ = false;
  bool canUndo_ = false;
  QString editText_;
  // The copy of a large text that its first edit takes, made on a thread of
  // its own while the text is shown (SetEditText).
  std::future<QString> editCopy_;
  bool textModified_ = false;
  int busy_ = 0;

  // State: settings.
  int32_t entryType_ = Text;
  int32_t base_ = 10;
  FormatInfoType displayFormat_, internalFormat_;
  int32_t significantDigits_ = 0;
  bool min_ = false, max_ = false;
  double minValue_ = 0, maxValue_ = 0;
  bool setToLimit_ = false;
  bool allowNull_ = true, allowZeroLength_ = true;
  int32_t maxLength_ = 0, effectiveMaxLength_ = 0;
  bool displayValidationPrompt_ = false;
  double defaultDateSelectValue_ = NoDate;
  bool locked_ = false, multiLine_ = false;
  int32_t tabSpacing_ = 8;
  int32_t enterAction_ = KAExitControl, tabAction_ = KAExitControl;
  bool enterSelectAll_ = true;
  int32_t alignment_ = 34;
  // Font, window colours, a sunken border two pixels wide, mouse pointer.
  Appearance look_{platform::FontSpec{}, 0x80000008u, 0x80000005u, BorderStyleEnum::Sunken, 2, 0, nullptr};
  ColorValue borderColor_ = 0x8000000Fu;
  bool autoResize_ = false;
  bool enabled_ = true;
  int32_t textPadding_ = 0;
  bool focusResponse_ = true, showFocus_ = true;
  bool hideSelection_ = true;
  int32_t buttonDisplay_ = Default;
  QString buttonCaption_;
  std::shared_ptr<QImage> buttonPicture_;
  ColorValue buttonBackColor_ = 0x8000000Fu;
  int32_t buttonWidth_ = 16;
  bool buttonAutoWidth_ = true, buttonVisible_ = true, showButtonOnFocus_ = false, buttonCanGetFocus_ = true;
  int32_t listId_ = 1;
  QString fileName_;

  // State: binding and list.
  QString fieldName_;
  RecordBinding binding_;
  int32_t boundFieldIndex_ = 0;
  std::shared_ptr<EntryList> listItems_;
  struct ListListener : EntryListEvents {
    EntryBox* Box = nullptr;
    void ItemsChanged() override { Box->ListItemsChanged(); }
  } listListener_;
  QListWidget* listWindow_ = nullptr;
  bool listDropped_ = false;

  // State: focus, button, mouse, timers.
  FocusEnum focusState_ = NoFocus;
  bool buttonHasFocus_ = false;
  bool buttonPressed_ = false, buttonDown_ = false;
  bool mousePressed_ = false;
  int lastMouseButton_ = 0;
  int dragMode_ = 0;  // 0 none, 1 text selection, 2 horizontal split, 3 vertical split, 4 both, 5 scroll bar,
                      // 6 a press in the selection that may start a text drag
  int scrollPart_ = 0;
  int32_t scrollPane_ = 4, scrollTarget_ = 1;
  int32_t buttonPixelWidth_ = 0;
  QTimer* timer_ = nullptr;
  bool promptPending_ = false;
  // A left press inside the selection: a drag of its text once the mouse moves far enough.
  QPoint pressPoint_;
  int32_t pressPos_ = 0;
  struct TextDrag {
    bool Active = false;
    int32_t From = 0, To = 0;  // the dragged text (offsets from 0)
    bool DroppedHere = false;  // dropped into this box, which placed it itself
  } textDrag_;
  int32_t dropPos_ = -1;
  int dropPane_ = 4;
  // Repeats the selection drag while the mouse is held outside the pane.
  QTimer* selectScroll_ = nullptr;
  QPoint selectPoint_;

  // Layout.
  EntryView view_;
  EntryLines lines_;
  EntryGeometry geometry_;
  // The line index: a text of more than kMeasuredLines lines has its widest line
  // estimated instead of every line measured.
  struct LinesKey {
    platform::FontSpec Font;
    double Dpi = 0;
    int32_t TabSpacing = 0;
    bool operator==(const LinesKey&) const = default;
  };
  LinesKey linesKey_;
  bool linesStale_ = true;
  // An index of the text being taken over, made by the host (TakeFileText).
  std::optional<LineIndex> handedLines_;
  // Makes the line index of the displayed text afresh, or takes the handed one.
  void IndexEditText();
  bool AdoptHandedLines();
  TextWidthFn WidthMeasure() const;
  // The exact sum of the advances of one long line of the text (the one last
  // measured whole), so that an edit inside it costs the characters it removes
  // and inserts, not a walk over the whole line (one line of a file may be
  // hundreds of megabytes). Start -1: none kept.
  struct LongLineSum {
    qsizetype Start = -1;  // from 0
    qsizetype Length = 0;
    double Sum = 0;
    platform::FontSpec Font;
    double Dpi = 0;
  };
  mutable LongLineSum longLineSum_;
  // The offset of `part` in the displayed text when it is a whole line of it, else -1.
  qsizetype WholeLineOffset(const QString& part) const;
  // Corrects or forgets the long line's sum before an edit of the text.
  void FollowLongLineSum(int32_t at, int32_t removed, const QString& inserted);
  bool scrollBarsAsNeeded_ = false;
  struct FontMeasure {
    platform::FontSpec Font;
    double Dpi = 0;
    QFontMetricsF Metrics;
    EntryMetrics Entry;
    std::array<double, 256> Advance{};  // of the characters below 256
    // Every advance of the table a whole number of 64ths of a pixel (as a font
    // gives them): sums of them, far below 2^47 pixels, are then exact in any order.
    bool ExactSums = false;
    // TabCharacterWidth: tab stops are whole counts of it, so that in a
    // fixed-pitch face they fall on character columns at every size.
    double TabWidth = 0;
  };
  mutable std::optional<FontMeasure> measure_;
  const FontMeasure& Measure() const;
};

}  // namespace InkWell
