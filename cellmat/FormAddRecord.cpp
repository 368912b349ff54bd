#include "cellmat/FormAddRecord.h"

#include <QStyle>
#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <cmath>

#include "cellmat/CommandButton.h"
#include "cellmat/EntryGrid.h"
#include "inkwell/EntryBox.h"
#include "panekit/WindowExtender.h"
#include "platform/PropertyBag.h"
#include "platform/Screen.h"
#include "widgetpack/DisplayControl.h"

using Errors::Arg;
using WidgetPack::DisplayControl;

namespace CellMat {

FormAddRecord::FormAddRecord(QWidget* parent) : QDialog(parent) {
  Errors::Trap(CellMatContext(), "FormAddRecord", "Form_Load", {}, [&] {
    setWindowTitle(QStringLiteral("Add Record"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resizeReady_ = false;
    eg_ = new EntryGrid(this);
    // The dialog's grid as designed: one unbound row, no indicators, no scroll bar.
    platform::PropertyBag design;
    design.WriteBool(QStringLiteral("RowIndicator"), false, true);
    design.WriteBool(QStringLiteral("VScrollBar"), false, true);
    design.WriteLong(QStringLiteral("RecordlessEntries"), 1, 0);
    design.WriteDouble(QStringLiteral("FontSize"), 8.25, 8.0);
    design.WriteString(QStringLiteral("AppName"), QStringLiteral("CellMat"), {});
    eg_->ReadProperties(design);
    eg_->setGeometry(0, 0, platform::TwipsToPixelsX(1050), platform::TwipsToPixelsY(840));
    ok_ = NewCommandButton(this, QStringLiteral("OK"));
    cancel_ = NewCommandButton(this, QStringLiteral("Cancel"));
    for (DisplayControl* button : {ok_, cancel_}) button->setFocusPolicy(Qt::StrongFocus);
    SizeButtons();
    connect(ok_, &DisplayControl::Click, this, [this] { Ok(); });
    connect(cancel_, &DisplayControl::Click, this, [this] { Cancel(); });
    // A shortcut sees Enter before the grid, which would move on to the next cell.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
      auto* enter = new QShortcut(QKeySequence(key), this);
      enter->setContext(Qt::WindowShortcut);
      connect(enter, &QShortcut::activated, this, [this] { EnterPressed(); });
    }
    connect(eg_, &EntryGrid::ButtonClicked, this, [this](int32_t column, int32_t row, bool& set, VariantValue& v) {
      Errors::Trap(CellMatContext(), "FormAddRecord", "EG_ButtonClick", {Arg(column), Arg(row)}, [&] {
        if (ParentEG) ParentEG->ButtonClick(row, column, set, v);
      });
    });
    // The grid's rows follow the desktop's font, so it may change its height while open.
    connect(eg_, &ControlFrame::Resized, this, [this] {
      if (resizeReady_) Rearrange();
    });
    sizeLimiter_ = std::make_unique<WindowExtender>();
    const EventLogSettings& log = CellMatContext().EventLog;
    sizeLimiter_->SetEventLogInformation(log.EventLogFile, log.ReportEMail, log.AppName);
    sizeLimiter_->SetScaleMode(MappingModeEnum::Pixels);
    sizeLimiter_->Hook(this);
    resizeReady_ = true;
    Arrange();
  });
}

FormAddRecord::~FormAddRecord() {
  resizeReady_ = false;
  ParentEG = nullptr;
  if (sizeLimiter_) sizeLimiter_->Unhook();
}

void FormAddRecord::Ok() {
  Errors::Trap(CellMatContext(), "FormAddRecord", "CBOK_Click", {}, [&] {
    Cancelled = false;
    hide();
    done(QDialog::Accepted);
  });
}

void FormAddRecord::Cancel() {
  Errors::Trap(CellMatContext(), "FormAddRecord", "CBCancel_Click", {}, [&] {
    Cancelled = true;
    hide();
    done(QDialog::Rejected);
  });
}

void FormAddRecord::closeEvent(QCloseEvent* event) {
  Cancelled = true;
  QDialog::closeEvent(event);
}

void FormAddRecord::FitToGrid(int widthPixels) {
  eg_->resize(widthPixels, eg_->height());
  Arrange();
}

void FormAddRecord::Arrange() {
  Errors::Trap(CellMatContext(), "FormAddRecord", "Form_Resize", {}, [&] {
    if (!resizeReady_) return;
    LoweredFlag busy(resizeReady_);
    if (eg_->StretchColumn() > 0) eg_->resize(width(), eg_->height());
    // OK and Cancel stand apart by the style's spacing, centred under the grid,
    // with the style's margin below them.
    const int gap = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this);
    const int content = std::max(ok_->width() + gap + cancel_->width() + 2 * margin, eg_->width());
    const int height = eg_->height() + gap + ok_->height() + margin;
    if (size() != QSize(content, height)) {
      // The middle stays where it is. The position is the frame's, as x() and
      // y() are: the window's inside at y() would push the title bar up.
      move(x() + (width() - content) / 2, y());
      resize(content, height);
    }
    ok_->move(width() / 2 - gap / 2 - ok_->width(), eg_->height() + gap);
    cancel_->move(width() / 2 - gap / 2 + gap, eg_->height() + gap);
    eg_->move((width() - eg_->width()) / 2, 0);
  });
}

void FormAddRecord::PlaceOnGrid() {
  Errors::Trap(CellMatContext(), "FormAddRecord", "PlaceOnGrid", {}, [&] {
    if (!ParentEG || !ParentEG->isVisible()) return;
    const QRect grid(ParentEG->mapToGlobal(QPoint(0, 0)), ParentEG->size());
    QScreen* screen = ParentEG->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // The frame: its own once the window manager has framed the window; before
    // that, the one of the grid's window (the same window manager frames both).
    QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frame.isNull()) {
      const QWidget& owner = *ParentEG->window();
      frame = QMargins(owner.geometry().left() - owner.frameGeometry().left(),
                       owner.geometry().top() - owner.frameGeometry().top(),
                       owner.frameGeometry().right() - owner.geometry().right(),
                       owner.frameGeometry().bottom() - owner.geometry().bottom());
    }
    const QSize outer = size().grownBy(frame);
    QPoint place = grid.center() - QPoint(outer.width() / 2, outer.height() / 2);
    place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - outer.width())));
    place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - outer.height())));
    // move() places a window by its frame.
    if (place != pos()) move(place);
  });
}

void FormAddRecord::EnterPressed() {
  Errors::Trap(CellMatContext(), "FormAddRecord", "Form_KeyDown", {Arg(int32_t{13})}, [&] {
    QWidget* focus = QApplication::focusWidget();
    if (focus == cancel_) {
      Cancel();
      return;
    }
    if (focus != ok_) {
      // Leaving the cell makes what was typed its value, as a click on OK does.
      ok_->setFocus(Qt::OtherFocusReason);
      if (!ok_->hasFocus()) return;
    }
    Ok();
  });
}

void FormAddRecord::SizeButtons() {
  // Both as wide as the wider, so that they meet the middle alike.
  const QSize size = CommandButtonSize(font(), ok_->Caption()).expandedTo(CommandButtonSize(font(), cancel_->Caption()));
  ok_->resize(size);
  cancel_->resize(size);
}

void FormAddRecord::ApplyLimits() {
  Errors::Trap(CellMatContext(), "FormAddRecord", "Form_Activate", {}, [&] {
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    sizeLimiter_->SetMinWidth(eg_->width() + frameWidth);
    sizeLimiter_->SetMaxHeight(height() + frameHeight);
    sizeLimiter_->SetMinHeight(height() + frameHeight);
  });
}

void FormAddRecord::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Arrange();
}

void FormAddRecord::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The buttons' captions follow the desktop's font: so do their sizes.
  if (event->type() != QEvent::FontChange || !ok_) return;
  Errors::Trap(CellMatContext(), "FormAddRecord", "Form_FontChanged", {}, [&] {
    SizeButtons();
    Rearrange();
  });
}

void FormAddRecord::Rearrange() {
  const bool shown = isVisible();
  if (shown) {
    sizeLimiter_->SetMinHeight(0);
    sizeLimiter_->SetMaxHeight(0);
  }
  Arrange();
  if (shown) ApplyLimits();
}

// A cell takes Escape as Undo: the typing first, then its last change. With
// nothing left to undo, Escape closes the dialog as a dialog's Escape does,
// adding nothing.
bool FormAddRecord::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* cell = qobject_cast<InkWell::EntryBox*>(watched);
    if (cell && key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !cell->TextPending() && !cell->CanUndo()) {
      Cancel();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FormAddRecord::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The cells' keys pass here first (their columns are set by now).
  for (int32_t r = 1; r <= eg_->RowCount(); ++r)
    for (int32_t c = 1; c <= eg_->R(r)->CellCount(); ++c) eg_->R(r)->EB(c)->installEventFilter(this);
  // A dialog of the grid's window for the window manager: kept above it, and
  // placed by us, not by the window manager's rule for unrelated windows.
  if (ParentEG && windowHandle())
    if (QWindow* owner = ParentEG->window()->windowHandle()) windowHandle()->setTransientParent(owner);
  PlaceOnGrid();
  // The grid snaps its own size when it is first shown: arrange around it then.
  QMetaObject::invokeMethod(
      this,
      [this] {
        Arrange();
        ApplyLimits();
        PlaceOnGrid();
      },
      Qt::QueuedConnection);
}

}  // namespace CellMat
