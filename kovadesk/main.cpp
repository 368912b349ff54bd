// kovadesk [--data-root DIR] [--no-splash] [FILE], kovadesk --help | --version
// The main program: the options are taken off, the rest of the command line is
// the one document to open.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <string>

#include "common/LibraryContext.h"
#include "commongui/ProgramArguments.h"
#include "kovadesk/WindowAreas.h"
#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/shell/DataRoot.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/SingleInstance.h"
#include "platform/IndicatorStyle.h"

namespace {

const CommonGui::ProgramUse Use{
    "kovadesk", "[--data-root DIR] [--no-splash] [FILE]",
    "  --data-root DIR  the folder of the documents (default $XDG_DATA_HOME/kova)\n"
    "  --no-splash      start without the splash window\n"
    "  FILE             a document to open; a running Kova on the same data root opens it\n"};

int Usage(const std::string& problem) { return CommonGui::RefuseOption(Use, problem); }

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = CommonGui::AnswerInformationOptions(argc, argv, Use)) return *answered;
  QApplication application(argc, argv);
  QApplication::setApplicationName("kovadesk");
  QApplication::setOrganizationName("kova");
  QApplication::setDesktopFileName("kovadesk");
  // Unchecked check boxes and option buttons stay visible on a dark palette.
  platform::UseOutlinedIndicators();
  Shell::InitShellResources();
  QApplication::setWindowIcon(QIcon(":/kova/icons/kova.svg"));

  Shell::StartOptions options;
  std::string commandLine;
  const QStringList arguments = QApplication::arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == "--data-root") {
      if (++i >= arguments.size()) return Usage("--data-root needs a folder");
      options.DataRoot = QDir(arguments[i]).absolutePath().toStdString();
    } else if (argument.startsWith("--data-root=")) {
      options.DataRoot = QDir(argument.mid(12)).absolutePath().toStdString();
    } else if (argument == "--no-splash") {
      options.ShowSplash = false;
    } else if (argument.startsWith("-") && argument.size() > 1 && !QFileInfo::exists(argument)) {
      return Usage("unknown option " + argument.toStdString());
    } else {
      if (!commandLine.empty()) commandLine += ' ';
      commandLine += argument.toStdString();
    }
  }
  if (options.DataRoot.empty()) options.DataRoot = Shell::DefaultDataRoot();
  options.ShippedData = Shell::ShippedDataFolder();

  LibraryContext& program = ProgramContext();
  program.FileName = "KOVA";
  program.Folder = options.DataRoot;
  program.VersionMajor = KOVA_VERSION_MAJOR;
  program.VersionMinor = KOVA_VERSION_MINOR;
  program.VersionRevision = KOVA_VERSION_PATCH;

  // A document named relative to the current folder is made absolute here: the
  // program resolves relative names against its data root.
  if (!commandLine.empty()) {
    std::string path = commandLine.size() >= 2 && commandLine.front() == '"' && commandLine.back() == '"'
                           ? commandLine.substr(1, commandLine.size() - 2)
                           : commandLine;
    QFileInfo file(QString::fromStdString(path));
    if (file.isFile()) commandLine = file.absoluteFilePath().toStdString();
  }

  // A program already running on this data root takes the document instead;
  // a busy one is waited for, never started beside.
  Shell::SingleInstance instance(options.DataRoot);
  auto open = [](const std::string& fileName) {
    if (Shell::MDIFormMain* window = Shell::MainWindow()) {
      window->OpenAdditional(fileName);
      window->raise();
      window->activateWindow();
    }
  };
  for (int attempt = 0;; ++attempt) {
    const Shell::SingleInstance::Handover handover = instance.HandTo(commandLine);
    if (handover == Shell::SingleInstance::Handover::Taken) return 0;
    if (handover == Shell::SingleInstance::Handover::NoAnswer) {
      Shell::Inform("KOVA", "KOVA is already running on the data folder " + QString::fromStdString(options.DataRoot) +
                                ", but it did not answer in time. Try again when it is no longer busy.");
      return 1;
    }
    const Shell::SingleInstance::ListenResult listen = instance.Listen(open);
    if (listen == Shell::SingleInstance::ListenResult::Listening) break;
    if (listen == Shell::SingleInstance::ListenResult::Unavailable) {
      fprintf(stderr, "kovadesk: no private folder for the single-instance socket; running without one\n");
      break;
    }
    // Another program began listening in the meantime: hand over to it once more.
    if (attempt == 1) return 1;
  }

  options.CommandLine = commandLine;
  KovaDesk::RegisterWindowAreas();
  Shell::Main(options);
  // The models' event log, once, before any run (the run windows never set it).
  const Shell::ProgramState& g = Shell::Globals();
  Runs::SetModelEventLog(g.LogFile, g.ReportEMail, g.AppName);
  return QApplication::exec();
}
