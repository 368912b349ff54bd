#pragma once
// The registry routines in their Linux form.
//
// There is no registry on Linux. Values that the system stores for itself live in
// a small per-user settings store, a text file with one section per key:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO]
//   PATH=/usr/bin/hardinfo
//   Count=dword:261
//
// Key and value names compare without regard to ASCII letter case, as registry
// names do; "@" names a key's default value. A line "name=dword:<decimal>" is a
// number value, "name=hex:..." binary data (neither text nor number), and
// "name=<text>" a text value ("name=sz:<text>" for a text that begins with one of
// these prefixes). The store is
// $XDG_CONFIG_HOME/kova/registry.ini (else ~/.config/kova/registry.ini).
//
// Content types come from the store's HKEY_CLASSES_ROOT\<.ext> "Content Type"
// value, else /etc/mime.types, else a built-in table of common types.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Registry {

// Root keys.
inline constexpr int32_t HKeyClassesRoot = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t HKeyCurrentUser = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t HKeyLocalMachine = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t HKeyUsers = static_cast<int32_t>(0x80000003u);

// The content type of the file's extension (the text after the last "."), else `Default`.
std::string GetContentType(const std::string& FileName, const std::string& Default);

// True when a text or number value was read into Value (numbers as decimal
// digits); otherwise Value is left as it was.
bool GetRegistryValue(int32_t RootKey, const std::string& KeyName, const std::string& ValueName,
                      std::string& Value);

// The names of the key's sub-keys (sorted without regard to case) into Names;
// returns the index of the last one, or -1 (Names untouched) when there are none.
int32_t EnumRegKey(int32_t RootKey, const std::string& KeyName, std::vector<std::string>& Names);

// Starts the system information tool: the store's MSINFO path, else the
// "MSINFO" folder's MSINFO32.EXE, else the first of the Linux tools hardinfo2,
// hardinfo, kinfocenter found on the PATH; otherwise shows "System Information
// Is Unavailable At This Time" through ShowMessage.
void StartSysInfo();

// --- Writing the store (programs keep their settings file and template names there) ---

// False when the store cannot be written. Text values may not hold line breaks.
bool SetRegistryValue(int32_t RootKey, const std::string& KeyName, const std::string& ValueName,
                      const std::string& Value);
bool SetRegistryNumber(int32_t RootKey, const std::string& KeyName, const std::string& ValueName,
                       int32_t Value);

// The store file in use; SetStoreFile replaces it (empty: the default place).
std::string StoreFile();
void SetStoreFile(const std::string& path);
// The mime.types file read by GetContentType (default /etc/mime.types; empty: none).
void SetMimeTypesFile(const std::string& path);

// Shows a message with an OK button; the GUI installs a message box, the
// default writes the text to standard error.
extern std::function<void(const std::string& text)> ShowMessage;

}  // namespace Registry
