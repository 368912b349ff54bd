#include "kovadesk/shell/EditorFrame.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "common/FileUtilities.h"
#include "commongui/FocusOrder.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"

namespace Shell {

namespace {

// Whether a noun takes "an": it starts with a vowel (the kinds' nouns are plain words).
bool TakesAn(const std::string& noun) {
  return !noun.empty() && std::string("aeiouAEIOU").find(noun[0]) != std::string::npos;
}

// The room of an editor's content. Given what the content asks for, it shows
// it all; given less (a small main window, a large font), the content scrolls
// in it while the description above and the buttons along the window's foot
// stay whole in view, rather than the window growing past the document area
// and its buttons being cut at its edge.
class ContentArea : public QScrollArea {
 public:
  explicit ContentArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName("ContentArea");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  // The window opens at the size its content asks for.
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
  }
  // What the content asks for changes after it has been laid out (a grid
  // takes its columns' widths once shown): the window holding it hears of it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
  // Less than the content's least: what is not shown then scrolls, with room
  // for the scroll bars.
  QSize minimumSizeHint() const override {
    const QSize wanted = sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {std::min(wanted.width(), fontMetrics().averageCharWidth() * 40 + bar),
            std::min(wanted.height(), fontMetrics().height() * 10 + bar)};
  }
};

}  // namespace

EditorFrame::EditorFrame(EditorKind kind, QWidget* parent)
    : QWidget(parent), kind_(std::move(kind)), document_(kind_.TypeWord) {
  // The form and, in the same cell, the least room of the editor's window.
  auto* outer = new QGridLayout(this);
  form_ = new QWidget(this);
  form_->setObjectName("FForm");
  outer->addWidget(form_, 0, 0);
  leastRoom_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
  outer->addItem(leastRoom_, 0, 0);
  auto* column = new QVBoxLayout(form_);
  column->setContentsMargins(0, 0, 0, 0);

  auto* top = new QHBoxLayout;
  descriptionLabel_ = new QLabel(kind_.DescriptionLabel, form_);
  description_ = new QLineEdit(form_);
  description_->setObjectName("TBDescription");
  // A description is kept whole, however long: the line edit's own limit
  // (32,767 characters) would cut a longer one, and the save would keep the cut.
  description_->setMaxLength(std::numeric_limits<int>::max());
  descriptionLabel_->setBuddy(description_);
  top->addWidget(descriptionLabel_);
  top->addWidget(description_, 1);
  column->addLayout(top);
  connect(description_, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  // Enter moves on to the next control, as Tab does.
  connect(description_, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

  auto* contentArea = new ContentArea(form_);
  content_ = new QWidget(contentArea);
  content_->setObjectName("Content");
  contentArea->setWidget(content_);
  column->addWidget(contentArea, 1);

  buttons_ = new QHBoxLayout;
  buttons_->addStretch(1);
  saveExit_ = new QPushButton("Save && Exit", form_);
  saveExit_->setObjectName("CBOK");
  cancel_ = new QPushButton("Cancel", form_);
  cancel_->setObjectName("CBCancel");
  for (QPushButton* b : {saveExit_, cancel_}) {
    b->setAutoDefault(false);
    buttons_->addWidget(b);
  }
  column->addLayout(buttons_);
  connect(saveExit_, &QPushButton::clicked, this, [this] {
    Shell::Trapped(objectName().toStdString(), "CBOK_Click", {}, [&] {
      if (SaveExitAllowed() && SaveData()) CloseWindow();
    });
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    document_.SetChanged(false);
    CloseWindow();
  });
  form_->setEnabled(false);
}

EditorFrame::~EditorFrame() = default;

void EditorFrame::SetFileName(const std::string& fileName) {
  if (!document_.Path().empty() || fileName.empty()) return;
  document_.SetPath(fileName);
}

void EditorFrame::CloseForm() { CloseWindow(); }

void EditorFrame::CloseWindow() {
  // In the document area the frame around the window closes, and asks the window.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
  else close();
}

QString EditorFrame::Description() const { return description_->text(); }

void EditorFrame::SetDescription(const QString& text) {
  QSignalBlocker block(description_);
  description_->setText(text);
}

void EditorFrame::MarkChanged() {
  if (loaded_) document_.SetChanged(true);
}

int EditorFrame::Twips(int twips) const { return twips * logicalDpiX() / 1440; }

void EditorFrame::SetLeastClientArea(int widthTwips, int heightTwips) {
  leastRoom_->changeSize(Twips(widthTwips), Twips(heightTwips), QSizePolicy::Minimum, QSizePolicy::Minimum);
  layout()->invalidate();
}

void EditorFrame::UpdateCaption() {
  const int type = Shell::DocumentTypeIndex(kind_.TypeWord);
  const bool readOnly = document_.ReadOnly();
  std::string shown = Shell::DisplayPath(document_.Path(), type);
  if (kind_.CondensePath && Shell::Globals().CondenseFieldPondPath)
    shown = Shell::CondensedPath(shown);
  QString caption = Q(kind_.CaptionPrefix + shown);
  if (readOnly) caption += " (Read-Only)";
  // Only while the window names the file it read in part: saved under another
  // name, that file holds all the window shows.
  if (!document_.MayOverwrite()) caption += " (partly read)";
  setWindowTitle(caption);
  saveExit_->setEnabled(!readOnly);
}

void EditorFrame::UpdateFileOptions() {
  Shell::Trapped(objectName().toStdString(), "UpdateFileOptions", {}, [&] { UpdateCaption(); });
}

void EditorFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (loadStarted_) return;
  loadStarted_ = true;
  Load();
}

void EditorFrame::Load() {
  Shell::Trapped(objectName().toStdString(), "Form_Load", {}, [&] {
    UpdateCaption();
    // A file past the document bound is refused before anything of it is read.
    if (document_.RefusedBySize()) return CloseRefused();
    ReadDocument();
  });
}

void EditorFrame::CloseRefused() {
  const std::string shown = Shell::DisplayPath(document_.Path(), Shell::DocumentTypeIndex(kind_.TypeWord));
  Shell::Inform(windowTitle(), Q(Shell::RefusedFileText(shown, document_.Refusal())));
  QMetaObject::invokeMethod(this, [this] { CloseWindow(); }, Qt::QueuedConnection);
}

void EditorFrame::ReadDocument() {
  Shell::BusyCursor busy;
  std::shared_ptr<Database> data = document_.PrepareRead();
  // A window without a file (a new one being laid out) starts from the template.
  if (!document_.Path().empty()) data->OpenDatabase(Data, false);
  document_.TakeRead(data);
  LoadDocument(document_.Tables());
  FinishLoading();
}

void EditorFrame::FinishLoading() {
  if (document_.ReadState() == Shell::ReadOutcome::Refused) return CloseRefused();
  loaded_ = true;
  document_.SetChanged(false);
  form_->setEnabled(true);
  UpdateCaption();
  Refresh();
  FocusFirstField();
  // Read in the background, after its window was placed: placed again at the
  // room its contents now ask for.
  Shell::MDIFormMain::PlaceOnceRead(*this);
  // The window was made active before its file was read: what it offers in
  // the main window (a project's results on disk) is known only now.
  if (auto* toggling = dynamic_cast<Shell::MenuToggling*>(this)) {
    Shell::MDIFormMain* main = Shell::MainWindow();
    if (main && main->ActiveForm() == this) toggling->ToggleMenu();
  }
  const Shell::ReadOutcome state = document_.ReadState();
  if (state == Shell::ReadOutcome::Whole || state == Shell::ReadOutcome::Cancelled) return;
  const int type = Shell::DocumentTypeIndex(kind_.TypeWord);
  const std::string shown = "\"" + Shell::DisplayPath(document_.Path(), type) + "\"";
  std::string what;
  if (state == Shell::ReadOutcome::Stopped)
    what = "Only part of " + shown + " could be read: the read stopped at an error. The window shows what was read.";
  else if (state == Shell::ReadOutcome::Foreign)
    what = shown + " holds none of the tables of " + (TakesAn(kind_.Noun) ? "an " : "a ") + kind_.Noun +
           " file: it is empty, or a file of another kind. The window shows it empty.";
  else if (state == Shell::ReadOutcome::PassedOver)
    what = "Only part of " + shown + " could be read: the read passed over " +
           PassedOverText(document_.PassedOver()) + ". The window shows what was read.";
  else if (state == Shell::ReadOutcome::UnknownUnit) {
    const Shell::UnknownUnit& unit = document_.UnknownUnit();
    what = shown + " gives its column \"" + unit.Field + "\" of the table \"" + unit.Table + "\" in the unit \"" +
           unit.Unit + "\", which the unit table does not know. The window shows its values as they stand, in its own "
                       "unit, which they are not.";
  } else
    what = shown + " cannot be opened: its name leads through a loop of symbolic links, or through more of them "
                   "than the system follows. The window shows it empty.";
  Shell::Inform(windowTitle(), Q(what + "\r\nTo keep what you change, save it under another name; the file itself "
                                         "is not written over."));
}

void EditorFrame::FocusFirstField() {
  // The window the user is in: the active one of the document area, or a window
  // of its own that is active.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (!frame->mdiArea() || frame->mdiArea()->activeSubWindow() != frame) return;
  } else if (!isActiveWindow()) {
    return;
  }
  // Its window's focus, also while the main window is not the active one.
  const QWidget* focus = window()->focusWidget();
  if (focus && form_->isAncestorOf(focus) && focus->isEnabled()) return;
  CommonGui::FocusFirstTabStop(*form_);
}

bool EditorFrame::focusNextPrevChild(bool next) {
  return CommonGui::MoveFocusAlongTabStops(*form_, next) || QWidget::focusNextPrevChild(next);
}

bool EditorFrame::RefusedAsPartlyRead() {
  if (MayOverwrite()) return false;
  Shell::Inform("Data Error", "Only part of this file was read, so it cannot be run: saving it first would drop the "
                              "rest. Save it under another name, then begin the simulation.");
  return true;
}

QString EditorFrame::SaveQuestion() const {
  const int type = Shell::DocumentTypeIndex(kind_.TypeWord);
  return Q("Save changes to " + kind_.Noun + ": \"" + Shell::DisplayPath(document_.Path(), type) + "\"?");
}

bool EditorFrame::WriteDocument(const std::string& saveAsPath) {
  if (saveAsPath.empty()) return document_.Save(kind_.KeepExtraInfo, kind_.OutputFields);
  return document_.SaveAs(saveAsPath, kind_.KeepExtraInfo, kind_.OutputFields);
}

bool EditorFrame::SaveData() {
  bool written = false;
  Shell::Trapped(objectName().toStdString(), "SaveData", {}, [&] {
    if (!loaded_) return;
    document_.SetPath(document_.Path());  // looks again whether the file may be written
    if (document_.ReadOnly() || !MayOverwrite()) {
      written = SaveDataAs();
      return;
    }
    written = Write({});
  });
  return written;
}

bool EditorFrame::Write(const std::string& saveAsPath) {
  Shell::BusyCursor busy;
  // Moving the focus commits an entry still being typed.
  if (saveExit_->isEnabled()) saveExit_->setFocus();
  else cancel_->setFocus();
  StoreDocument(document_.Tables());
  if (!WriteDocument(saveAsPath)) return false;
  // Only a write that succeeded clears the changes and tells the other windows.
  document_.SetChanged(false);
  UpdateCaption();
  Broadcast(document_.Path());
  return true;
}

bool EditorFrame::SaveDataAs() {
  bool written = false;
  Shell::Trapped(objectName().toStdString(), "SaveDataAs", {}, [&] {
    if (!loaded_) return;
    const std::string chosen = Shell::FileSelection(kind_.TypeWord, Shell::FOESaveAs, document_.Path());
    if (chosen.empty()) return;
    const std::string path =
        Shell::DocumentPath(FileUtilities::AbsolutePath(chosen, FileUtilities::ParentFolder(document_.Path())));
    if (!MayOverwrite() && FileUtilities::SameFile(path, document_.Path())) {
      Shell::Inform(Q(Shell::Globals().AppName),
                    "Only part of this file was read. Save it under another name, so that the part not read "
                    "stays in its file.");
      return;
    }
    // A name that may not be written either asks again.
    if (FileUtilities::FileExists(path) && FileUtilities::ReadOnly(path)) {
      written = SaveDataAs();
      return;
    }
    written = Write(path);
  });
  return written;
}

void EditorFrame::closeEvent(QCloseEvent* event) {
  if (document_.Changed() && loaded_) {
    bool allowed = true;
    Shell::Trapped(objectName().toStdString(), "Form_Unload", {}, [&] {
      allowed = Shell::SaveQuestionAllowsClose(SaveQuestion(), [this] { return SaveData(); });
    });
    if (!allowed) {
      event->ignore();
      return;
    }
  }
  closing_ = true;
  Closing();
  Shell::Deactivate();
  event->accept();
}

bool EditorFrame::event(QEvent* event) { return Shell::HelpKey(event, kind_.HelpTopic) || QWidget::event(event); }

}  // namespace Shell
