// The entry box's keyboard: typed characters (numeric filter, limits, the
// clipboard keys, list type-ahead, Enter and Escape), the editing and moving keys
// (Tab, arrows, Home, End, pages, Delete), the text part and button part of the
// focus, and input methods and the desktop's clipboard and selection.

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "inkwell/EntryBox.h"

namespace InkWell {

using Errors::Arg;

namespace {
// The editor keys of the desktop that a text takes before any menu shortcut:
// Ctrl+A selects all, Ctrl+Home and Ctrl+End go to the text's start and end
// (with Shift, selecting).
bool IsTextEndsKey(const QKeyEvent& key) {
  // Shift and the keypad flag are masked out first, so Ctrl+Shift+End and Home on the keypad still
  // count. What remains must be Ctrl alone, so Ctrl+Alt+Home is not taken.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers != Qt::ControlModifier) return false;
  return key.key() == Qt::Key_Home || key.key() == Qt::Key_End ||
         (key.key() == Qt::Key_A && !(key.modifiers() & Qt::ShiftModifier));
}

// Both ends of the range are tested, so a caller may pass -1 or the last index and gets false
// instead of a read outside the text. The moving and deleting keys rest on this to treat a line
// break as one character.
bool IsCrLfAt(const QString& t, int32_t i) {  // characters i and i + 1 (0-based) are CR LF
  return i >= 0 && i + 1 < t.size() && t[i] == u'\r' && t[i + 1] == u'\n';
}
}  // namespace

bool EntryBox::event(QEvent* e) {
  // Accepting the override makes Qt deliver the key as a normal key press, which keyPressEvent
  // handles, instead of firing a shortcut with the same keys.
  if (e->type() == QEvent::ShortcutOverride && HasTextPart() && IsTextEndsKey(*static_cast<QKeyEvent*>(e))) {
    e->accept();
    return true;
  }
  // Tab has to be caught here because QWidget::event uses it to change the focus before
  // keyPressEvent would see it.
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      // NavigationKey answers true when the box used the Tab: a tab typed, a refused value, or a
      // step between text and button. Otherwise the focus moves on. Either way the event counts as
      // handled.
      if (!NavigationKey(9, shift)) focusNextPrevChild(!shift);
      return true;
    }
  }
  return ControlFrame::event(e);
}

// Turns Qt keys into the two sets of codes the box works with: key codes for NavigationKey and
// character codes for CharacterPress. The branches depend on their order, as the same key can
// match more than one. An event left ignored goes on to the parent widget.
void EntryBox::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool alt = e->modifiers() & Qt::AltModifier;
  int32_t vk = 0;
  switch (e->key()) {
    case Qt::Key_PageUp: vk = 33; break;
    case Qt::Key_PageDown: vk = 34; break;
    case Qt::Key_End: vk = 35; break;
    case Qt::Key_Home: vk = 36; break;
    case Qt::Key_Left: vk = 37; break;
    case Qt::Key_Up: vk = 38; break;
    case Qt::Key_Right: vk = 39; break;
    case Qt::Key_Down: vk = 40; break;
    case Qt::Key_Delete: vk = 46; break;
    default: break;
  }
  // Must come before the general branch for moving keys, which ignores any of them pressed with
  // Alt.
  if (vk == 40 && alt) {
    ShowList();
    return;
  }
  // Must also come before that branch: Ctrl+Home has a moving key's code as well, and would be
  // ignored there because of Ctrl.
  if (IsTextEndsKey(*e) && HasTextPart()) {
    if (e->key() == Qt::Key_A) {
      SelectAll();
    } else if (focusState_ == FocusEnum::HasFocus) {
      const bool toEnd = e->key() == Qt::Key_End;
      const int32_t end = toEnd ? static_cast<int32_t>(editText_.size()) : 0;
      // With Shift the selection keeps its anchor (SelStart) and reaches to the end.
      if (shift) view_.SelLength = end - view_.SelStart;
      else view_.SelStart = end, view_.SelLength = 0;
      // The line's own Home or End from there brings the caret's line into view.
      DrawControl((toEnd ? MTEnd : MTHome) | (shift ? MTShift : 0));
      PublishSelection();
    }
    return;
  }
  if (vk != 0) {
    // With Ctrl or Alt held NavigationKey is not called at all. A key it answers false for is
    // passed on too.
    if (ctrl || alt || !NavigationKey(vk, shift)) e->ignore();
    return;
  }
  if (ctrl) {
    // Each code is the letter's place in the alphabet, the classic control character: C is 3, V is
    // 22. They are sent with ctrl set, which leads CharacterPress to its clipboard branch.
    int32_t code = 0;
    switch (e->key()) {
      case Qt::Key_C: code = 3; break;
      case Qt::Key_V: code = 22; break;
      case Qt::Key_X: code = 24; break;
      case Qt::Key_Z: code = 26; break;
      default: break;
    }
    if (code == 0 && e->key() == Qt::Key_Insert) code = 3;
    if (code != 0) CharacterPress(code, true, shift);
    else e->ignore();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    if (HasButton() && buttonHasFocus_) {
      // This only shows the button as pressed, until keyReleaseEvent. The press itself follows
      // below, when the same key reaches CharacterPress as 13 or 32.
      buttonPressed_ = buttonDown_ = true;
      DrawControl(MTNone);
    }
  }
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && enterAction_ == KADefault && HasTextPart() && !(HasButton() && buttonHasFocus_)) {
    // Enter keeps the window's meaning (a dialog's default button) once the
    // value typed is taken; a value refused stays selected for correction.
    if (Validate()) {
      e->ignore();
    } else {
      // The event stays accepted here, so a dialog does not close on a value that was refused.
      view_.SelStart = 0;
      view_.SelLength = static_cast<int32_t>(editText_.size());
      DrawControl(MTNone);
    }
    return;
  }
  // These three have codes below 32, which the test on the typed text further down would turn
  // away, so they are sent on by name.
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: CharacterPress(13, false, shift); return;
    case Qt::Key_Escape: CharacterPress(27, false, shift); return;
    case Qt::Key_Backspace: CharacterPress(8, false, shift); return;
    default: break;
  }
  const QString text = e->text();
  if (text.isEmpty() || text[0].unicode() < 32) {
    e->ignore();
    return;
  }
  // The text of one key event can hold several characters, and each passes the length limit and
  // the numeric filter on its own.
  for (const QChar ch : text) CharacterPress(ch.unicode(), false, shift);
}

// Only ends the pressed look; the button's action has already run on the key press. Testing
// buttonDown_ leaves a release without such a press to the base class.
void EntryBox::keyReleaseEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && HasButton() &&
      buttonDown_) {
    buttonPressed_ = buttonDown_ = false;
    DrawControl(MTNone);
    return;
  }
  ControlFrame::keyReleaseEvent(e);
}

void EntryBox::inputMethodEvent(QInputMethodEvent* e) {
  // A composed character ("é" from a dead key or an input method) arrives as
  // committed text and is typed as one character.
  for (const QChar ch : e->commitString()) CharacterPress(ch.unicode());
  e->accept();
}

QVariant EntryBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return HasTextPart() && !locked_;
    case Qt::ImCursorRectangle:
      return QRect(geometry_.CaretX, geometry_.CaretY - 1, 1, Metrics().LineHeight);
    case Qt::ImSurroundingText: return editText_;
    // The cursor is the moving end of the selection and SelStart its anchor. With SelStart 5 and
    // SelLength -3 the cursor is at 2 and the anchor at 5.
    case Qt::ImCursorPosition: return view_.SelStart + view_.SelLength;
    case Qt::ImAnchorPosition: return view_.SelStart;
    default: return ControlFrame::inputMethodQuery(query);
  }
}

// ---- Characters ----

void EntryBox::CharacterPress(int32_t keyAscii, bool ctrl, bool shift) {
  // Every kind of box takes its characters here, and each test returns once it has dealt with the
  // key. So a check box or a focused button gets the character before Enter, Escape or the text
  // can, and a list never reaches the text editing below.
  Trapped("UserControl_KeyPress", {Arg(keyAscii)}, [&] {
    if (entryType_ == Check) {
      // Enter and Space change a check box as a click does.
      if ((keyAscii == 13 || keyAscii == 32) && !locked_) ToggleCheck();
      return;
    }
    if (HasButton() && buttonHasFocus_) {
      if (keyAscii == 13 || keyAscii == 32) PressButtonPart();
      return;
    }
    if (keyAscii == 13) {
      if (enterAction_ == KAExitControl) {
        // The value must be accepted before the focus may leave; a refused one is selected whole
        // instead. After that Shift goes back, and forward the box's own button comes before the
        // next control.
        if (!Validate()) {
          view_.SelStart = 0;
          view_.SelLength = static_cast<int32_t>(editText_.size());
          DrawControl(MTNone);
        } else if (shift) {
          focusNextPrevChild(false);
        } else if (HasButton() && buttonCanGetFocus_) {
          buttonHasFocus_ = true;
          DrawControl(MTNone);
        } else {
          focusNextPrevChild(true);
        }
      } else if (enterAction_ == KACharacter && !locked_ && multiLine_) {
        // A line break is stored as the pair CR LF, the form IsCrLfAt looks for when the caret
        // moves or text is deleted.
        ReplaceSelection(QStringLiteral("\r\n"));
        EditClose();
      }
      return;
    }
    if (keyAscii == 27) {
      if (locked_) return;
      // In a box bound to a record Escape first cancels the typing, the record
      // left as it is; with nothing typed it undoes the last change.
      if (textModified_ && binding_.Source() && boundFieldIndex_ > 0) DropTyping();
      else Undo();
      return;
    }
    if (entryType_ == List || entryType_ == ListAndButton) {
      if (!locked_) TypeAhead(keyAscii);
      return;
    }
    if ((entryType_ & TextTypeMask) == 0) return;
    if (keyAscii == 8) {
      Backspace();
      return;
    }
    if (ctrl) {
      switch (keyAscii) {
        // Copying is open to a locked box; the commands that change the text each test locked_
        // first.
        case 3: CopySelection(); break;
        case 22:
          if (!locked_) Paste(QGuiApplication::clipboard()->text());
          break;
        case 24:
          // The test is for nonzero because a selection made backwards has a negative length. The
          // copy has to come first, since ReplaceSelection clears the selection.
          if (!locked_ && view_.SelLength != 0) {
            CopySelection();
            ReplaceSelection(QString());
            EditClose();
          }
          break;
        case 26:
          if (!locked_) Undo();
          break;
        default: break;
      }
      return;
    }
    // A full box still takes a character while something is selected, because the character
    // replaces it. A limit of 0 means no limit.
    if (effectiveMaxLength_ > 0 && editText_.size() >= effectiveMaxLength_ && view_.SelLength == 0) return;
    if (locked_) return;
    const int kind = TextKind();
    if (kind == WholeNumber || kind == FloatingPoint) {
      // The filter may change the character as well as refuse it: a typed e goes into the text as
      // E.
      if (!NumericFilter(keyAscii) || keyAscii <= 0) return;
    }
    ReplaceSelection(QString(QChar(static_cast<char16_t>(keyAscii))));
    EditClose();
  });
}

// Decides whether a character may enter a number at the current caret, given the text, the number
// base and the minimum. The character is passed by reference, so the caller inserts what the
// filter leaves in it.
bool EntryBox::NumericFilter(int32_t& keyAscii) {
  const QString& t = editText_;
  // The exponent letter's position counted from 1, or 0 without one, so index e is the character
  // just after it. In 12E5 e is 3 and t[3] is the 5.
  const int32_t e = [&] {
    for (int i = 0; i < t.size(); ++i)
      if (t[i] == u'E' || t[i] == u'e') return i + 1;
    return 0;
  }();
  const int32_t len = static_cast<int32_t>(t.size());
  const int32_t s = std::clamp(std::min(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  const int kind = TextKind();
  if (keyAscii < 32) {
    int16_t code = static_cast<int16_t>(keyAscii);
    emit KeyPress(code);
    // The code is read back after the signal, and a result of zero or less drops the character.
    keyAscii = code;
    return keyAscii > 0;
  }
  // Digits must lie below the base: in base 8 the 7 passes and the 8 does not.
  if (keyAscii >= '0' && keyAscii <= '9') return keyAscii - '0' < base_;
  if (keyAscii == '-') {
    // Right behind the exponent letter a minus belongs to the exponent. In 12E5 with the caret at
    // 3 it is taken, but in 12E-5 it is refused unless something is selected.
    if (e > 0 && s == e && base_ == 10) return !(e < len && t[e] == u'-') || view_.SelLength != 0;
    // Elsewhere a minus may only lead the number, and only where the minimum is absent or
    // negative.
    return s == 0 && (!min_ || minValue_ < 0) && (!t.startsWith(u'-') || view_.SelLength != 0);
  }
  if (keyAscii == '.') {
    if (kind != FloatingPoint) return false;
    // An empty text and one selected whole from its start both have SelLength equal to len, so
    // there the point is accepted whatever the text holds.
    return view_.SelLength == len || (!t.contains(u'.') && !(e > 0 && view_.SelStart > e));
  }
  if (keyAscii >= 'a' && keyAscii <= 'z') keyAscii -= 32;
  if (keyAscii >= 'A' && keyAscii <= 'Z') {
    if (kind == FloatingPoint && base_ == 10) {
      // Also counted from 1, with 0 for no point, so E is refused in front of the point. In 1.5
      // point is 2: the caret at 1 is too early, at 2 it is accepted.
      const int32_t point = static_cast<int32_t>(t.indexOf(u'.')) + 1;
      return keyAscii == 'E' && e == 0 && point <= view_.SelStart;
    }
    // A is 65 and so stands for 10. Base 16 takes A to F (10 to 15) and refuses G; base 10 refuses
    // every letter here.
    return keyAscii - 55 < base_;
  }
  return false;
}

// Puts the text in place of the selection, whichever way it was made, and leaves the caret behind
// it. With SelStart 5 and SelLength -3, characters 2 to 4 go, and a one-letter text leaves the
// caret at 3. It neither marks the text as modified nor signals; callers finish with EditClose or
// do the same themselves, so a move by dragging can replace twice and signal once.
void EntryBox::ReplaceSelection(const QString& text) {
  const int32_t len = static_cast<int32_t>(editText_.size());
  const int32_t s = std::clamp(std::min(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  const int32_t e = std::clamp(std::max(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  EditTextRange(s, e - s, text);
  view_.SelStart = s + static_cast<int32_t>(text.size());
  view_.SelLength = 0;
}

// Ends an edit after the text and SelStart are set. The textModified_ mark is what later lets
// Escape drop the typing in a bound box and makes MoveToButton store the value.
void EntryBox::EditClose() {
  view_.SelLength = 0;
  textModified_ = true;
  DrawControl(MTUnknown);
  emit TextChanged();
}

void EntryBox::Backspace() {
  const int32_t len = static_cast<int32_t>(editText_.size());
  // A selection anchored at 0 can only run forward, so testing for a positive length is enough
  // here.
  if (locked_ || len == 0 || !(view_.SelStart > 0 || view_.SelLength > 0)) return;
  int32_t s = std::clamp(std::min(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  int32_t e = std::clamp(std::max(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  if (s == 0 && e >= len) {
    EditTextRange(0, len, QString());
    view_.SelStart = 0;
  } else if (s == e) {
    // A line break goes as a whole: behind the LF of "ab", CR, LF the caret is 4, two characters
    // are removed and the caret lands at 2.
    const int32_t n = (s > 1 && IsCrLfAt(editText_, s - 2)) ? 2 : 1;
    EditTextRange(s - n, n, QString());
    view_.SelStart = s - n;
  } else {
    // A selection edge between CR and LF is moved outward, so that no half of a line break stays
    // behind.
    if (s > 0 && IsCrLfAt(editText_, s - 1)) --s;
    if (e < len && IsCrLfAt(editText_, e - 1)) ++e;
    EditTextRange(s, e - s, QString());
    view_.SelStart = s;
  }
  EditClose();
}

// Does not test locked_ or for an empty text itself: NavigationKey has turned both away before
// calling it.
void EntryBox::DeleteForward() {
  const int32_t len = static_cast<int32_t>(editText_.size());
  int32_t from = std::clamp(std::min(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  int32_t to = std::clamp(std::max(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  if (to >= len && from <= 0) {
    EditTextRange(0, len, QString());
    view_.SelStart = 0;
  } else {
    if (from == to) {
      // With nothing selected, a caret before a line break or inside it removes both characters.
      // In "a", CR, LF, "b" the carets 1 and 2 both give the range 1 to 3.
      if (IsCrLfAt(editText_, from)) to = from + 2;
      else if (from > 0 && IsCrLfAt(editText_, from - 1)) from -= 1, to = from + 2;
    } else {
      if (from > 0 && IsCrLfAt(editText_, from - 1)) --from;
      if (to < len && IsCrLfAt(editText_, to - 1)) ++to;
    }
    if (from == to) {
      if (from < len) EditTextRange(from, 1, QString());
    } else {
      EditTextRange(from, to - from, QString());
      view_.SelStart = std::max(0, from);
    }
  }
  view_.SelLength = 0;
  textModified_ = true;
  emit TextChanged();
  DrawControl(MTUnknown);
}

void EntryBox::CopySelection() const {
  if (view_.SelLength != 0) QGuiApplication::clipboard()->setText(SelText());
}

void EntryBox::PublishSelection() const {
  // The X11 primary selection follows the selected text, for middle-button pastes elsewhere.
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Without a selection the earlier primary selection is left as it was, so moving the caret does
  // not empty it.
  if (view_.SelLength != 0 && clipboard->supportsSelection()) clipboard->setText(SelText(), QClipboard::Selection);
}

void EntryBox::Paste(const QString& text) {
  // Without this test a clipboard holding no text would delete the selection, since replacing it
  // with nothing is how a cut works.
  if (text.isEmpty()) return;
  ReplaceSelection(text);
  EditClose();
}

void EntryBox::ToggleCheck() {
  SetValueCore(VariantValue(!checkValue_), true, false);
  emit Click();
}

// Chooses a list entry by the first letter of its display text. A point or Backspace skips the
// search, leaving the key empty, and so clears the value.
void EntryBox::TypeAhead(int32_t keyAscii) {
  std::string key;
  if (keyAscii != '.' && keyAscii != 8) {
    if (keyAscii >= 'a' && keyAscii <= 'z') keyAscii -= 32;
    auto list = ListItems();
    const int32_t c = list->FindKey(valueString_.toStdString());
    auto startsWith = [&](int32_t i) {
      const QString d = QString::fromStdString(list->DisplayText(i));
      return !d.isEmpty() && d[0].toUpper().unicode() == keyAscii;
    };
    int32_t chosen = 0;
    // Pressing the same letter again steps to the next entry while that one also starts with it,
    // otherwise back to the first match. With Pear, Plum, Quince, P goes from Pear to Plum and
    // then to Pear again. The test against the number of entries keeps c + 1 inside the list.
    if (c > 0 && c < list->NumberEntries() && startsWith(c) && startsWith(c + 1)) {
      chosen = c + 1;
    } else {
      for (int32_t i = 1; i <= list->NumberEntries() && chosen == 0; ++i)
        if (startsWith(i)) chosen = i;
    }
    if (chosen == 0) return;
    key = list->Key(chosen);
  }
  // The chosen item's key becomes the value at once (with its event and
  // write-back); only its display text is shown.
  if (QString::fromStdString(key) != valueString_) SetValueCore(VariantValue(key), true, true);
}

// ---- Moving and editing keys ----

bool EntryBox::NavigationKey(int32_t KeyCode, bool shift) {
  // Answers whether the box used the key; on false the caller passes it on or moves the focus.
  return Trapped(
      "KeyPress", {Arg(KeyCode)},
      [&]() -> bool {
        // A locked box gives up Tab here as well, so the focus can still leave it.
        if (focusState_ != FocusEnum::HasFocus || !showFocus_ || locked_ || entryType_ == Check) return false;
        if (KeyCode == 9) return TabKey(shift);
        if (listDropped_ && listItems_ && (KeyCode == 38 || KeyCode == 40)) {
          const int32_t n = listItems_->NumberEntries();
          const int32_t found = listItems_->FindKey(valueString_.toStdString());
          int32_t i;
          if (KeyCode == 38) {
            // Both directions wrap round: with 5 entries Up from 1 gives 5 and Down from 5 gives
            // 1. A value not in the list starts at the last entry for Up and the first for Down.
            i = found - 1;
            if (i <= 0) i = n;
          } else {
            i = found + 1;
            if (found <= 0 || i > n) i = 1;
          }
          SetValueCore(VariantValue(listItems_->Key(i)), true, true);
          return true;
        }
        if (!HasTextPart()) return false;
        const int32_t len = static_cast<int32_t>(editText_.size());
        const int32_t caret = view_.SelStart + view_.SelLength;
        switch (KeyCode) {
          case 46:
            if (editText_.isEmpty()) return false;
            DeleteForward();
            return true;
          case 37:
            if (shift) {
              // Only the moving end shifts, so SelLength can pass through 0 and turn negative. It
              // stops at the text's start and steps once more if it would stand between CR and LF.
              view_.SelLength -= 1;
              const int32_t c = view_.SelStart + view_.SelLength;
              if (c < 0) view_.SelLength = -view_.SelStart;
              else if (c > 0 && IsCrLfAt(editText_, c - 1)) view_.SelLength -= 1;
            } else {
              view_.SelStart = caret - 1;
              view_.SelLength = 0;
              if (view_.SelStart <= 0) view_.SelStart = 0;
              else if (IsCrLfAt(editText_, view_.SelStart - 1)) view_.SelStart -= 1;
            }
            DrawControl(MTLeft);
            PublishSelection();
            return true;
          case 39:
            if (shift) {
              view_.SelLength += 1;
              const int32_t c = view_.SelStart + view_.SelLength;
              if (c > len) view_.SelLength = len - view_.SelStart;
              else if (c > 0 && IsCrLfAt(editText_, c - 1)) view_.SelLength += 1;
            } else {
              // Starts from the moving end and drops the selection. In "a", CR, LF, "b" the caret
              // goes from 1 to 3, over the whole line break.
              view_.SelStart = caret + 1;
              view_.SelLength = 0;
              if (view_.SelStart > len) view_.SelStart = len;
              else if (IsCrLfAt(editText_, view_.SelStart - 1)) view_.SelStart += 1;
            }
            DrawControl(MTRight);
            PublishSelection();
            return true;
          case 38:
            // Moves by line or page depend on how the text is laid out, so DrawControl is given
            // the motion, with MTShift to extend the selection, instead of a new position. On the
            // first line Up is still used up, so it does not reach the parent.
            if (view_.CaretLine > 1) DrawControl(MTUp | (shift ? MTShift : 0));
            return true;
          case 40: DrawControl(MTDown | (shift ? MTShift : 0)); return true;
          case 36: DrawControl(MTHome | (shift ? MTShift : 0)); return true;
          case 35: DrawControl(MTEnd | (shift ? MTShift : 0)); return true;
          case 33:
            if (view_.CaretLine > 1) DrawControl(MTPageUp | (shift ? MTShift : 0));
            return true;
          case 34: DrawControl(MTPageDown | (shift ? MTShift : 0)); return true;
          default: return false;
        }
      },
      false);
}

// True means the focus stays in this box, on its text or its button; false lets the caller move it
// to another control.
bool EntryBox::TabKey(bool shift) {
  if (buttonHasFocus_) {
    if ((entryType_ & TextBoxMask) != 0 && shift) {
      buttonHasFocus_ = false;
      if (enterSelectAll_) view_.SelStart = 0, view_.SelLength = static_cast<int32_t>(editText_.size());
      DrawControl(MTNone);
      return true;
    }
    return false;
  }
  if (tabAction_ == KACharacter) {
    ReplaceSelection(QStringLiteral("\t"));
    view_.SelLength = 0;
    textModified_ = true;
    DrawControl(MTUnknown);
    emit TextChanged();
    return true;
  }
  if (tabAction_ == KANothing) return true;
  // Stands before the test for Shift, so a refused value holds the focus in both directions.
  if (!Validate()) {
    view_.SelStart = 0;
    view_.SelLength = static_cast<int32_t>(editText_.size());
    DrawControl(MTUnknown);
    return true;
  }
  if (shift) return false;
  if (HasButton() && buttonCanGetFocus_) {
    // True is returned even when MoveToButton gives the focus back to the text, so a refused value
    // does not let the Tab leave the box.
    MoveToButton();
    return true;
  }
  return false;
}

// Gives the button the focus first and then stores typed text. When the value is refused and
// focusResponse_ is set, the focus returns to the text, for the kinds DisplayedTextOfKind accepts.
// The answer tells where the focus ended up.
bool EntryBox::MoveToButton() {
  buttonHasFocus_ = true;
  if (textModified_) {
    const bool r = SetValueCore(VariantValue(editText_.toStdString()), true, false);
    if (focusResponse_ && !r && DisplayedTextOfKind()) {
      if (displayValidationPrompt_) ShowMessage(QStringLiteral("Value out of Range"), OutOfRangeMessage());
      buttonHasFocus_ = false;
    }
  }
  DrawControl(MTNone);
  return buttonHasFocus_;
}

}  // namespace InkWell
