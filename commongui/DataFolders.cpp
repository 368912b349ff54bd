/*
 * Works out folder paths as text, per-user ones from the environment and shipped data from the
 * program's location, without creating any folder.
 */
#include "commongui/DataFolders.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace CommonGui {

std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // An empty value fails this test too and falls back to HOME.
  if (value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/" + fallback;
}

std::string DefaultDataRoot() { return XdgFolder("XDG_DATA_HOME", ".local/share") + "/kova"; }

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config") + "/kova"; }

std::string UserStateFolder() { return XdgFolder("XDG_STATE_HOME", ".local/state") + "/kova"; }

std::string InstalledDataCandidate() {
  // applicationDirPath needs the application object; the empty result makes ShippedDataFolder skip
  // its directory check.
  if (!QCoreApplication::instance()) return {};
  return (QCoreApplication::applicationDirPath() + "/../share/kova").toStdString();
}

std::string ShippedDataFolder(const std::string& installedCandidate) {
  std::error_code error;
  // With the error argument a failed lookup counts as "no folder" instead of throwing.
  if (!installedCandidate.empty() && fs::is_directory(fs::path(installedCandidate) / "System", error))
    return fs::weakly_canonical(installedCandidate, error).string();
#ifdef KOVA_STAGED_DATA_DIR
  return KOVA_STAGED_DATA_DIR;
#else
  return installedCandidate;
#endif
}

std::string ShippedDataFolder() { return ShippedDataFolder(InstalledDataCandidate()); }

}  // namespace CommonGui
