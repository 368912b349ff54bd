#include "kovadesk/viewers/FormViewText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "common/FileUtilities.h"
#include "inkwell/EntryBox.h"
#include "inkwell/InkWellTypes.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"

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
}  // namespace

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
  // Scroll bars only while the text is wider or taller than its pane, at the
  // desktop's font size of the moment.
  EB->SetScrollBarsAsNeeded(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(EB);
  connect(EB, &InkWell::EntryBox::TextChanged, this, [this] {
    if (loaded_) changed_ = true;
  });
  resize(sizeHint());
  SetCaption(FileUtilities::ReadOnly(fileName_));
  loaded_ = true;
  changed_ = false;
}

void FormViewText::FollowDesktopFontSize() {
  // In points also where the desktop gives its font in pixels.
  const QFont desktop = QApplication::font();
  const double points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : QFontInfo(desktop).pointSizeF();
  EB->SetFontSize(static_cast<float>(points));
}

void FormViewText::changeEvent(QEvent* event) {
  ResultViewer::changeEvent(event);
  if (event->type() == QEvent::FontChange && EB) FollowDesktopFontSize();
}

QSize FormViewText::sizeHint() const {
  return {Shell::TwipsToPixels(9000, this), Shell::TwipsToPixels(5000, this)};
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
    fileName_ = path;
    SetCaption(false);
    EB->SetFileName(Q(path));
    if (!FileUtilities::FileExists(path)) return;
    loaded_ = false;
    EB->OpenFile(Q(path));
    loaded_ = true;
    changed_ = false;
  });
}

std::string FormViewText::Text() const { return EB->ValueString().toStdString(); }

void FormViewText::SetText(const std::string& text) {
  Trapped(kTextClass, "Text", {Arg(text)}, [&] {
    EB->SetValueString(Q(text));
    if (loaded_) changed_ = true;
  });
}

bool FormViewText::SaveData() {
  bool written = false;
  Trapped(kTextClass, "SaveData", {}, [&] {
    if (fileName_.empty() || FileUtilities::ReadOnly(fileName_)) {
      written = SaveDataAs();
      return;
    }
    setEnabled(false);
    {
      Shell::BusyCursor busy;
      written = EB->SaveFile(Q(fileName_));
    }
    setEnabled(true);
    if (written) changed_ = false;
  });
  return written;
}

bool FormViewText::SaveDataAs() {
  bool written = false;
  Trapped(kTextClass, "SaveDataAs", {}, [&] {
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
