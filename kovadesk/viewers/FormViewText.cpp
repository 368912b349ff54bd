#include "kovadesk/viewers/FormViewText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "common/FileUtilities.h"
#include "inkwell/EntryBox.h"
#include "inkwell/InkWellTypes.h"
#include "inkwell/TextFiles.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/ProgressRelay.h"
#include "platform/Fonts.h"
#include "widgetpack/ProgressDisplay.h"

namespace Viewers {

using Errors::Arg;
using Shell::Q;
using Shell::Trapped;

namespace {
constexpr const char* kTextClass = "FormViewText";

// The tables' columns stand under their headings only in a fixed-pitch face:
// "Courier New" where the desktop has it or a face that stands in for it, else
// the desktop's own fixed-pitch face.
QString FixedPitchFace() {
  const QString courier = QStringLiteral("Courier New");
  if (QFontInfo(QFont(courier)).fixedPitch()) return courier;
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// 4 MB: a smaller file opens at once, in a tenth of a second or two; a larger
// one (a long run's daily tables) shows its progress.
int64_t backgroundBytes = 4 * 1024 * 1024;

// The progress of a read or a save on the display: the megabytes done as its
// text, the share done as its bar, posted only when the share moves.
bool ShowTextStep(Runs::JobControl& control, const char* verb, int64_t done, int64_t total, int& shown) {
  const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
  if (percent != shown) {
    shown = percent;
    control.Step(QStringLiteral("%1 %2 of %3 MB")
                     .arg(QLatin1String(verb))
                     .arg(static_cast<double>(done) / 1e6, 0, 'f', 0)
                     .arg(static_cast<double>(total) / 1e6, 0, 'f', 0),
                 percent);
  }
  return !control.Cancelled();
}
}  // namespace

int64_t FormViewText::BackgroundBytes() { return backgroundBytes; }

void FormViewText::SetBackgroundBytes(int64_t bytes) { backgroundBytes = std::max<int64_t>(0, bytes); }

FormViewText::FormViewText(QWidget* parent) : ResultViewer(parent) {
  setObjectName("FormViewText");
  EB = new InkWell::EntryBox(this);
  EB->setObjectName("EB");
  EB->InitProperties();
  const Shell::ProgramState& g = Shell::Globals();
  EB->SetEventLogInformation(Q(g.LogFile), Q(g.ReportEMail), Q(g.AppName));
  EB->SetEntryType(InkWell::Text);
  EB->SetMultiLine(true);
  EB->SetFontName(FixedPitchFace());
  FollowDesktopFontSize();
  EB->SetAlignment(0);
  EB->SetAllowNull(false);
  EB->SetEnterAction(InkWell::KACharacter);
  EB->SetTabAction(InkWell::KACharacter);
  EB->SetEnterSelectAll(false);
  // A match found from the find dialog shows while the dialog keeps the focus.
  EB->SetHideSelection(false);
  // Scroll bars only while the text is wider or taller than its pane, at the
  // desktop's font size of the moment.
  EB->SetScrollBarsAsNeeded(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(EB);
  connect(EB, &InkWell::EntryBox::TextChanged, this, [this] {
    if (!loaded_) return;
    changed_ = true;
    ++edits_;
  });
  PD = new WidgetPack::ProgressDisplay(this);
  PD->setObjectName("PD");
  PD->InitProperties();
  PD->SetButtonText("Cancel");
  PD->SetStartText("");
  PD->SetStartFormat(" ");
  PD->SetStartValue(0);
  PD->SetEndText("");
  PD->SetEndFormat(" ");
  PD->SetEndValue(100);
  PD->SetCurrentFormat(" ");
  PD->hide();
  ConnectProgress(worker_, *PD);
  connect(&worker_, &Runs::RunWorker::Finished, this, [this](const Runs::JobOutcome& outcome) { JobFinished(outcome); });
  resize(sizeHint());
  SetCaption(FileUtilities::ReadOnly(fileName_));
  loaded_ = true;
  changed_ = false;
}

FormViewText::~FormViewText() {
  // A read or save still running is stopped and unwound before the window goes.
  worker_.CloseJob();
}

void FormViewText::FollowDesktopFontSize() {
  // In points also where the desktop gives its font in pixels.
  const QFont desktop = QApplication::font();
  const double points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : QFontInfo(desktop).pointSizeF();
  EB->SetFontSize(static_cast<float>(points));
}

void FormViewText::resizeEvent(QResizeEvent* event) {
  ResultViewer::resizeEvent(event);
  if (PD && PD->isVisible()) CentreDisplay(*this, *PD, 3600, 1275);
}

void FormViewText::ShowProgress(const QString& caption) {
  {
    QSignalBlocker block(PD);
    PD->SetCaption(caption);
    PD->SetCurrent(QString(), 0);
  }
  EB->setEnabled(false);
  CentreDisplay(*this, *PD, 3600, 1275);
  PD->show();
  PD->raise();
}

void FormViewText::HideProgress() {
  PD->hide();
  EB->setEnabled(true);
}

void FormViewText::changeEvent(QEvent* event) {
  ResultViewer::changeEvent(event);
  if (event->type() == QEvent::FontChange && EB) FollowDesktopFontSize();
}

// The classic 9000 by 5000 twips at the classic font, larger with a larger
// desktop font, so that it shows as many lines and columns of text as at the
// classic font (its text follows the desktop's size).
QSize FormViewText::sizeHint() const {
  const double points = platform::ApplicationFontPoints();
  return {platform::GrowWithFont(Shell::TwipsToPixels(9000, this), points),
          platform::GrowWithFont(Shell::TwipsToPixels(5000, this), points)};
}

std::string FormViewText::DisplayName() const { return Shell::DisplayPath(fileName_, -1); }

void FormViewText::SetCaption(bool markReadOnly) {
  setWindowTitle(Q("View: " + DisplayName() + (markReadOnly && !fileName_.empty() ? " (Read-Only)" : "")));
}

void FormViewText::SetFileName(const std::string& fileName) {
  Trapped(kTextClass, "FileName", {Arg(fileName)}, [&] {
    Shell::BusyCursor busy;
    const std::string path = Shell::DocumentPath(fileName);
    // The path already shown keeps the text and its changes.
    if (path == fileName_) return;
    // A save under way ends first, so that the text it writes goes to its own
    // file; the read of another file stops, its text is not wanted.
    if (job_ == Job::Saving) WaitForJob();
    StopRead();
    fileName_ = path;
    SetCaption(false);
    EB->SetFileName(Q(path));
    if (!FileUtilities::FileExists(path)) return;
    std::error_code error;
    const auto size = std::filesystem::file_size(FileUtilities::ResolvePath(path), error);
    if (!error && static_cast<int64_t>(size) >= backgroundBytes) {
      StartRead(path);
      return;
    }
    loaded_ = false;
    EB->OpenFile(Q(path));
    loaded_ = true;
    changed_ = false;
  });
}

void FormViewText::StartRead(const std::string& path) {
  auto read = std::make_shared<ReadText>();
  Runs::Task task;
  task.Name = path;
  // The lines are indexed and the widest found here too, in the box's present
  // font: the GUI thread then only takes the text over.
  task.Work = [read, file = FileUtilities::ResolvePath(path), hook = BlockHook,
               measure = EB->LineMeasure()](Runs::JobControl& control) {
    int shown = -1;
    read->Text = InkWell::ReadTextFile(file, [&](int64_t done, int64_t total) {
      if (hook) hook(done);
      return ShowTextStep(control, "Read", done, total, shown);
    });
    if (read->Text && !control.Cancelled()) read->Index = InkWell::IndexText(*read->Text, measure);
  };
  ShowProgress("Reading Text");
  job_ = Job::Reading;
  reading_ = read;
  if (!worker_.Begin(std::move(task))) {
    job_ = Job::None;
    reading_.reset();
    HideProgress();
  }
}

void FormViewText::StopRead() {
  if (job_ != Job::Reading) return;
  worker_.CloseJob();
  job_ = Job::None;
  reading_.reset();
  HideProgress();
}

void FormViewText::JobFinished(const Runs::JobOutcome& outcome) {
  const Job job = job_;
  // A job stopped by the window itself (a new file, a text set, the close) has
  // been dealt with there.
  if (outcome.OwnerClosing || job == Job::None) return;
  job_ = Job::None;
  // A save's end is taken by the save itself, which waits for it.
  if (job != Job::Reading) return;
  Trapped(kTextClass, "FileName", {Arg(fileName_)}, [&] {
    HideProgress();
    std::shared_ptr<ReadText> read = std::move(reading_);
    if (outcome.Cancelled) {
      // The user stopped the open: the window goes, with nothing half shown.
      fileName_.clear();
      EB->SetFileName(QString());
      CloseWindow();
      return;
    }
    // A read that failed (reported on the way) leaves the text empty, as the
    // entry box's own open does.
    loaded_ = false;
    if (read && read->Text) EB->TakeFileText(std::move(*read->Text), std::move(read->Index));
    else EB->TakeFileText(QString());
    loaded_ = true;
    changed_ = false;
  });
}

std::string FormViewText::Text() {
  WaitForJob();
  return EB->ValueString().toStdString();
}

void FormViewText::WaitForJob() {
  if (job_ == Job::None) return;
  QEventLoop wait;
  connect(&worker_, &Runs::RunWorker::Finished, &wait, &QEventLoop::quit);
  wait.exec();
}

void FormViewText::SetText(const std::string& text) {
  Trapped(kTextClass, "Text", {Arg(text)}, [&] {
    // The text set replaces the file's that was still being read.
    StopRead();
    EB->SetValueString(Q(text));
    if (loaded_) changed_ = true;
  });
}

bool FormViewText::SaveData() {
  bool written = false;
  Trapped(kTextClass, "SaveData", {}, [&] {
    // One save at a time; and the text of a file still being read is not there to save.
    if (job_ != Job::None) return;
    if (fileName_.empty() || FileUtilities::ReadOnly(fileName_)) {
      written = SaveDataAs();
      return;
    }
    const uint64_t edits = edits_;
    const QString text = EB->TextToSave();
    if (text.size() >= backgroundBytes) {
      EB->SetFileName(Q(fileName_));
      written = SaveInBackground(text);
    } else {
      setEnabled(false);
      {
        Shell::BusyCursor busy;
        written = EB->SaveFile(Q(fileName_));
      }
      setEnabled(true);
    }
    // A text set while it was saved is still to be saved.
    if (written && edits == edits_) changed_ = false;
  });
  return written;
}

bool FormViewText::SaveInBackground(const QString& text) {
  auto written = std::make_shared<bool>(false);
  Runs::Task task;
  task.Name = fileName_;
  task.Work = [written, text, file = FileUtilities::ResolvePath(fileName_), hook = BlockHook](Runs::JobControl& control) {
    int shown = -1;
    *written = InkWell::WriteTextFile(file, text, [&](int64_t done, int64_t total) {
      if (hook) hook(done);
      return ShowTextStep(control, "Saved", done, total, shown);
    });
  };
  ShowProgress("Saving Text");
  job_ = Job::Saving;
  // The window keeps painting and the display's Cancel answers while the
  // worker writes; the caller goes on once the file is written or left alone.
  QEventLoop wait;
  connect(&worker_, &Runs::RunWorker::Finished, &wait, &QEventLoop::quit);
  if (worker_.Begin(std::move(task))) wait.exec();
  // A read begun once the save had ended (a new file given meanwhile) keeps
  // its display.
  if (job_ == Job::Saving) job_ = Job::None;
  if (job_ == Job::None) HideProgress();
  return *written;
}

bool FormViewText::SaveDataAs() {
  bool written = false;
  Trapped(kTextClass, "SaveDataAs", {}, [&] {
    // Nothing to save while a file is read or a text saved.
    if (job_ != Job::None) return;
    std::string chosen = Shell::FileSelection("Text", Shell::FOESaveAs, fileName_);
    if (chosen.empty()) return;
    if (!fileName_.empty()) chosen = FileUtilities::AbsolutePath(chosen, FileUtilities::ParentFolder(fileName_));
    const std::string before = fileName_;
    fileName_ = Shell::DocumentPath(chosen);
    SetCaption(FileUtilities::ReadOnly(fileName_));
    written = SaveData();
    if (!written) {
      // Nothing was written there: the window keeps showing the file it had.
      fileName_ = before;
      EB->SetFileName(Q(before));
      SetCaption(false);
    }
  });
  return written;
}

void FormViewText::PrintData() {
  Trapped(kTextClass, "PrintData", {Arg(0), Arg(false)}, [&] {
    QPrinter& printer = Shell::SharedPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, EB->SelLength() != 0);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintData(printer, dialog.printRange() == QAbstractPrintDialog::Selection);
  });
}

void FormViewText::PrintData(QPrinter& printer, bool selectionOnly) {
  Trapped(kTextClass, "PrintData", {Arg::Type("Printer"), Arg(selectionOnly)}, [&] {
    Shell::BusyCursor busy;
    EB->PrintData(&printer, selectionOnly && EB->SelLength() != 0);
  });
}

void FormViewText::Find(std::string& findWhat, bool matchCase, bool wholeWordOnly) {
  Trapped(kTextClass, "Find", {Arg(findWhat), Arg(matchCase), Arg(wholeWordOnly)}, [&] {
    if (EB->Find(Q(findWhat), matchCase, wholeWordOnly) < 1) Shell::Inform("Find Text", "Text not found.");
  });
}

bool FormViewText::Split() const { return EB->HorSplit(); }

void FormViewText::SetSplit(bool split) {
  Trapped(kTextClass, "Split", {Arg(split)}, [&] {
    EB->SetHorSplit(split);
    EB->SetVerSplit(split);
    EB->CenterSplits();
    EB->SyncScroll(InkWell::SSBottom + InkWell::SSRight);
  });
}

bool FormViewText::CheckSave() {
  return Shell::SaveQuestionAllowsClose(Q("Save changes to: " + DisplayName() + "?"), [this] { return SaveData(); });
}

void FormViewText::closeEvent(QCloseEvent* event) {
  // A save under way ends first (written, or stopped by its Cancel).
  if (job_ == Job::Saving) {
    event->ignore();
    return;
  }
  StopRead();
  bool close = true;
  Trapped(kTextClass, "Form_Unload", {Arg::Type("Integer")}, [&] {
    if (changed_) close = CheckSave();
  });
  if (!close) {
    event->ignore();
    return;
  }
  loaded_ = false;
  RaiseClosing();
  event->accept();
}


}  // namespace Viewers
