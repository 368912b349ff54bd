#pragma once
// Where Kova's programs find their files on Linux: the per-user folders by the
// XDG base directory rules, and the shipped read-only data (installed beside the
// program as ../share/kova, or staged in the build tree). Both programs use these,
// so the main program and the soil water program agree on every folder.

#include <string>

namespace CommonGui {

// The folder an XDG variable names when it holds an absolute path, else
// $HOME/`fallback` ("XDG_STATE_HOME", ".local/state" gives ~/.local/state).
std::string XdgFolder(const char* variable, const char* fallback);

// $XDG_DATA_HOME/kova, else ~/.local/share/kova: the data root of the documents.
std::string DefaultDataRoot();
// $XDG_CONFIG_HOME/kova, else ~/.config/kova: window geometry and the settings store.
std::string UserConfigFolder();
// $XDG_STATE_HOME/kova, else ~/.local/state/kova: event logs.
std::string UserStateFolder();

// The running program's ../share/kova (it may not exist).
std::string InstalledDataCandidate();
// The shipped data: `installedCandidate` when it holds a System folder, else the
// data staged in the build tree.
std::string ShippedDataFolder(const std::string& installedCandidate);
// The shipped data of the running program.
std::string ShippedDataFolder();

}  // namespace CommonGui
