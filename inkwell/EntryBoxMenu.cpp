// The entry box's context menu and its drop-down list.

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <cmath>

#include "common/DateTime.h"

#include "inkwell/EntryBox.h"
#include "inkwell/FormDate.h"
#include "widgetpack/DisplayControl.h"

namespace InkWell {

using Errors::Arg;

// ---- Context menu ----

bool EntryBox::MenuItemAvailable(int32_t id) const {
  // A locked box offers nothing that changes its text.
  switch (id) {
    case 1: return canUndo_ && !locked_;
    case 3: return view_.SelLength != 0 && !locked_;
    case 4: return view_.SelLength != 0;
    case 5: return !locked_ && !QGuiApplication::clipboard()->text().isEmpty();
    case 6: return view_.SelLength != 0 && !locked_;
    case 8: return !editText_.isEmpty();
    // The separator ids 2 and 7 land here with unknown ids, so MenuCommand ignores them as well.
    default: return false;
  }
}

void EntryBox::ShowContextMenu(const QPoint& globalPos) {
  QMenu menu(this);
  const std::pair<int, const char*> items[] = {{1, "&Undo"}, {2, nullptr}, {3, "Cu&t"},      {4, "&Copy"},
                                               {5, "&Paste"}, {6, "&Delete"}, {7, nullptr}, {8, "&Select All"}};
  for (const auto& [id, text] : items) {
    if (!text) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromLatin1(text));
    action->setData(id);
    action->setEnabled(MenuItemAvailable(id));
  }
  // exec blocks until the menu closes and returns null when it is dismissed without a choice. The
  // id travels in the action's data, so the order of the items can change without touching
  // MenuCommand.
  QAction* chosen = menu.exec(globalPos);
  if (chosen) MenuCommand(chosen->data().toInt());
}

void EntryBox::MenuCommand(int32_t id) {
  Trapped("MenuCommand", {Arg(id)}, [&] {
    // Tested again, because the clipboard may have changed while the menu was open and a caller
    // may pass an id that is not available.
    if (!MenuItemAvailable(id)) return;
    // SelLength is negative when the selection runs backwards: start 8 with length -3 gives 5.
    // Taken before the text is replaced, so the caret can return to where the removed part began.
    const int32_t a = std::min(view_.SelStart, view_.SelStart + view_.SelLength);
    switch (id) {
      case 1: Undo(); break;
      case 3:
        // Must come before the replacement, which removes the text to be copied.
        CopySelection();
        ReplaceSelection(QString());
        view_.SelStart = a;
        EditClose();
        break;
      case 4: CopySelection(); break;
      case 5: Paste(QGuiApplication::clipboard()->text()); break;
      case 6:
        ReplaceSelection(QString());
        view_.SelStart = a;
        EditClose();
        break;
      case 8:
        view_.SelStart = 0;
        view_.SelLength = static_cast<int32_t>(editText_.size());
        DrawControl(MTNone);
        PublishSelection();
        break;
      default: break;
    }
  });
}

// ---- Drop-down list ----

void EntryBox::ShowList() {
  Trapped("ShowList", {}, [&] {
    if (!(entryType_ & List)) return;
    // With any other button display the click belongs to the host, and no list opens.
    if (buttonDisplay_ != Default) {
      emit ButtonClick();
      return;
    }
    // Built on first use and then reused; as a child of the box it is destroyed with it. Later
    // openings show the rows as the last UpdateList left them.
    if (!listWindow_) {
      listWindow_ = new QListWidget(this);
      listWindow_->setWindowFlags(Qt::Popup);
      listWindow_->setFont(platform::ToQFont(look_.Font, logicalDpiY()));
      listWindow_->installEventFilter(this);
      connect(listWindow_, &QListWidget::itemClicked, this,
              [this](QListWidgetItem* item) { ItemSelected(listWindow_->row(item)); });
      UpdateList();
    }
    // sizeHintForRow gives -1 for an empty list, so the height is kept positive. With rows of 16
    // pixels the window gets 160, plus the scroll bar's height and 4.
    const int item = std::max(1, listWindow_->sizeHintForRow(0));
    listWindow_->setGeometry(QRect(mapToGlobal(QPoint(0, height())),
                                   QSize(width(), 10 * item + listWindow_->horizontalScrollBar()->sizeHint().height() + 4)));
    listDropped_ = true;
    buttonHasFocus_ = false;
    listWindow_->show();
  });
}

void EntryBox::UpdateList() {
  if (!listWindow_) return;
  listWindow_->clear();
  if (!listItems_) return;
  for (int32_t i = 1; i <= listItems_->NumberEntries(); ++i) {
    // An entry needs all the bits of listId_: with 6, an entry of 7 passes and one of 4 does not.
    // A listId_ of 0 admits every entry.
    if ((listItems_->DisplayListID(i) & listId_) != listId_) continue;
    auto* entry = new QListWidgetItem(QString::fromStdString(listItems_->DisplayText(i)), listWindow_);
    // Rows and entry numbers drift apart once an entry is skipped: without entry 2, row 1 holds
    // entry 3. Later lookups therefore go through this number, which counts from 1.
    entry->setData(Qt::UserRole, i);
    if (QString::fromStdString(listItems_->Key(i)) == valueString_) listWindow_->setCurrentItem(entry);
  }
}

void EntryBox::SelectListEntry() {
  if (!(entryType_ & List) || !listWindow_ || !listItems_) return;
  const int32_t k = listItems_->FindKey(valueString_.toStdString());
  for (int row = 0; row < listWindow_->count(); ++row) {
    if (listWindow_->item(row)->data(Qt::UserRole).toInt() == k) {
      listWindow_->setCurrentRow(row);
      return;
    }
  }
  // The value's key has no row, perhaps because the filter left it out, so no old row may stay
  // marked.
  listWindow_->setCurrentRow(-1);
}

void EntryBox::ItemSelected(int row) {
  Trapped("ItemSelected", {Arg(row)}, [&] {
    // Enter without a current row arrives here as -1 and leaves the list open.
    if (!listWindow_ || !listItems_ || row < 0 || row >= listWindow_->count()) return;
    const int32_t i = listWindow_->item(row)->data(Qt::UserRole).toInt();
    CloseList();
    SetValueCore(VariantValue(listItems_->Key(i)), true, true);
  });
}

void EntryBox::CloseList() {
  if (listWindow_ && listWindow_->isVisible()) listWindow_->hide();
  listDropped_ = false;
}

bool EntryBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == listWindow_) {
    // A popup can also be hidden by a click outside it, without CloseList, so the flag is cleared
    // here too.
    if (event->type() == QEvent::Hide) listDropped_ = false;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
          NavigationKey(key->key() == Qt::Key_Up ? 38 : 40);
          // Returning true keeps the key from the list, which would otherwise move its current row
          // itself.
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: ItemSelected(listWindow_->currentRow()); return true;
        case Qt::Key_Escape:
        case Qt::Key_Tab: CloseList(); return true;
        default: break;
      }
    }
  }
  return ControlFrame::eventFilter(watched, event);
}

// ---- Date pop-up ----

void EntryBox::OpenDateForm() {
  Trapped("OpenDateForm", {}, [&] {
    FormDate form(this);
    form.DayButton(1)->SetEventLogInformation(EventLogFile(), ReportEMail(), AppName());
    const FormatInfoType& f = displayFormat_;
    form.SetShowYear(f.FormatText.empty() || f.YearOrder > 0);
    auto inRange = [](double d) { return d >= -657434.0 && d <= 2958465.0; };
    // The starting date is the current value, else the default, else today without its time of
    // day. A null value is passed over only where null is allowed.
    if (!(valueNull_ && allowNull_) && inRange(valueNumber_)) form.SetDateValue(valueNumber_);
    else if (inRange(defaultDateSelectValue_)) form.SetDateValue(defaultDateSelectValue_);
    else form.SetDateValue(std::floor(::DateTime::Now()));
    // Set before the form runs, so that closing it without a choice leaves the value alone.
    form.Cancel = true;
    // A host's handler replaces exec and must finish with the form before it returns, since the
    // result is read straight afterwards.
    if (OpenDateDialog) OpenDateDialog(form);
    else form.exec();
    if (!form.Cancel && form.DateValue() != valueNumber_) SetValueCore(VariantValue::Date(form.DateValue()), true, false);
  });
}

}  // namespace InkWell
