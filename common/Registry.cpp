/*
 * Keeps named settings in one sectioned text file and answers value lookups, sub-key listings,
 * content type queries and the start of a system tool from it. Lookups and changes parse the whole
 * file afresh through ReadStore, so no settings are cached between calls; a change edits the
 * parsed sections and writes them all back. One mutex guards these passes. It is not recursive, so
 * FindValue, SetRaw and EnumRegKey take it and the helpers they call under it must not. The
 * reading calls run inside Errors::Trap with a fallback result, while the two setters throw on a
 * forbidden character.
 */
#include "common/Registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/RegularFileStream.h"
#include "common/ReplaceFile.h"

namespace Registry {

std::function<void(const std::string&)> ShowMessage = [](const std::string& text) {
  std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
};

namespace {

using Errors::Arg;

// A static inside a function is made on first use, so the store also works when called during
// another file's static initialisation.
std::mutex& StoreMutex() {
  static std::mutex m;
  return m;
}
// Empty means no override: StoreFile then works the path out from the environment.
std::string& StoreOverride() {
  static std::string path;
  return path;
}
std::string& MimeTypesPath() {
  static std::string path = "/etc/mime.types";
  return path;
}

// Independent of the locale, and the bytes of UTF-8 letters outside ASCII pass unchanged, so names
// compare the same on each machine.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Null marks an unknown root. FullKey turns it into an empty string, which its callers take as a
// failure.
const char* RootName(int32_t root) {
  switch (root) {
    case HKeyClassesRoot: return "HKEY_CLASSES_ROOT";
    case HKeyCurrentUser: return "HKEY_CURRENT_USER";
    case HKeyLocalMachine: return "HKEY_LOCAL_MACHINE";
    case HKeyUsers: return "HKEY_USERS";
    default: return nullptr;
  }
}

// "ROOT\key\sub" with separators made uniform and without leading or trailing ones.
std::string FullKey(int32_t root, const std::string& key) {
  // With HKeyCurrentUser, "/Software/App/" becomes "HKEY_CURRENT_USER\Software\App". Doubled
  // separators inside the key are kept.
  const char* rootName = RootName(root);
  if (!rootName) return {};
  std::string name = key;
  std::replace(name.begin(), name.end(), '/', '\\');
  while (!name.empty() && name.front() == '\\') name.erase(0, 1);
  while (!name.empty() && name.back() == '\\') name.pop_back();
  return name.empty() ? std::string(rootName) : std::string(rootName) + "\\" + name;
}

// Names keep the spelling and order of the file, and raw text keeps its type prefix, so that a
// rewrite gives untouched values back as they were.
struct Section {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;  // name, raw text after "="
};

std::vector<Section> ReadStore() {
  std::vector<Section> sections;
  // Only a regular file: a pipe in its place would hold every setting read.
  FileUtilities::RegularFileStream in(StoreFile());
  std::string line;
  while (std::getline(in, line)) {
    // In a file with CRLF line ends getline leaves the "\r", which would become part of the value,
    // since value text is not trimmed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      sections.push_back({trimmed.substr(1, trimmed.size() - 2), {}});
      continue;
    }
    // Only the first "=" splits, so "a=b=c" gives the name "a" and the text "b=c". A value line
    // before the first section header belongs to no key and is dropped.
    size_t equals = line.find('=');
    if (equals == std::string::npos || sections.empty()) continue;
    sections.back().Values.emplace_back(Trim(line.substr(0, equals)), line.substr(equals + 1));
  }
  return sections;
}

// Through the replace-file writer, as every settings file: a kill or a full
// disk in the middle leaves the store as it was.
bool WriteStore(const std::vector<Section>& sections) {
  namespace fs = std::filesystem;
  std::string path = StoreFile();
  if (path.empty()) return false;
  std::error_code ec;
  // The error is not looked at here: without the folder ReplaceFile cannot make its temporary file
  // and returns false.
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string text;
  for (const Section& section : sections) {
    text += '[' + section.Name + "]\n";
    for (const auto& [name, raw] : section.Values) text += name + '=' + raw + '\n';
    text += '\n';
  }
  return FileUtilities::ReplaceFile(path, text);
}

// When the file repeats a section, the first one wins, for reads and writes alike. The pointer
// leads into the caller's vector and is no longer good once that vector grows.
const Section* FindSection(const std::vector<Section>& sections, const std::string& fullKey) {
  for (const Section& section : sections)
    if (EqualNoCase(section.Name, fullKey)) return &section;
  return nullptr;
}

std::string ValueKey(const std::string& valueName) { return valueName.empty() ? "@" : valueName; }

// The raw text of a value, false when absent.
bool FindValue(int32_t root, const std::string& key, const std::string& valueName, std::string& raw) {
  std::string full = FullKey(root, key);
  if (full.empty()) return false;
  std::lock_guard<std::mutex> lock(StoreMutex());
  std::vector<Section> sections = ReadStore();
  const Section* section = FindSection(sections, full);
  if (!section) return false;
  for (const auto& [name, text] : section->Values)
    if (EqualNoCase(name, ValueKey(valueName))) {
      raw = text;
      return true;
    }
  return false;
}

// The lock is held from the read to the write, so that two threads setting different values do not
// undo each other's change.
bool SetRaw(int32_t root, const std::string& key, const std::string& valueName, const std::string& raw) {
  std::string full = FullKey(root, key);
  if (full.empty()) return false;
  std::lock_guard<std::mutex> lock(StoreMutex());
  std::vector<Section> sections = ReadStore();
  Section* section = const_cast<Section*>(FindSection(sections, full));
  if (!section) {
    sections.push_back({full, {}});
    // Taken after the push_back, which may move the sections to new memory.
    section = &sections.back();
  }
  bool replaced = false;
  // No stop at the first match: repeated names all get the new text.
  for (auto& [name, text] : section->Values)
    if (EqualNoCase(name, ValueKey(valueName))) {
      text = raw;
      replaced = true;
    }
  if (!replaced) section->Values.emplace_back(ValueKey(valueName), raw);
  return WriteStore(sections);
}

// The content type of an extension (without its point) from a mime.types file.
std::string MimeTypeFromFile(const std::string& extension) {
  const std::string& path = MimeTypesPath();
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Each line holds a type and then its extensions: for "text/html html htm" the wanted "htm"
  // returns "text/html". The first line that lists the extension wins.
  std::string wanted = Lower(extension);
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string type, word;
    if (!(words >> type)) continue;
    while (words >> word)
      if (Lower(word) == wanted) return type;
  }
  return {};
}

std::string BuiltInContentType(const std::string& extension) {
  static const std::pair<const char*, const char*> table[] = {
      {"txt", "text/plain"},        {"log", "text/plain"},
      {"csv", "text/csv"},          {"htm", "text/html"},
      {"html", "text/html"},        {"xml", "text/xml"},
      {"css", "text/css"},          {"rtf", "application/rtf"},
      {"pdf", "application/pdf"},   {"zip", "application/zip"},
      {"gz", "application/gzip"},   {"json", "application/json"},
      {"doc", "application/msword"}, {"xls", "application/vnd.ms-excel"},
      {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
      {"png", "image/png"},         {"gif", "image/gif"},
      {"bmp", "image/bmp"},         {"tif", "image/tiff"},
      {"tiff", "image/tiff"},       {"wav", "audio/wav"},
  };
  std::string wanted = Lower(extension);
  for (const auto& [ext, type] : table)
    if (wanted == ext) return type;
  return {};
}

bool IsExecutable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string folders = path;
  size_t begin = 0;
  // "/bin:/usr/bin" has 13 characters: begin goes 0, 5, 14, and 14 ends the loop. Empty entries,
  // which a shell takes as the current folder, are skipped.
  while (begin <= folders.size()) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(begin, end - begin);
    if (!folder.empty()) {
      std::string candidate = folder + "/" + program;
      if (IsExecutable(candidate)) return candidate;
    }
    begin = end + 1;
  }
  return {};
}

// Starts a program detached from this process (no child is left to reap).
bool StartDetached(const std::string& program) {
  // Copied before the fork, as execv wants writable text and a forked child of a threaded process
  // should not allocate memory.
  std::string copy = program;
  char* argv[] = {copy.data(), nullptr};
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // A session of its own keeps the program clear of this process's terminal and its hangup
    // signal.
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execv(argv[0], argv);
      // _exit, not exit: the child holds a copy of this process's exit handlers and unwritten
      // stdio buffers, which must not run or be flushed twice.
      _exit(127);
    }
    // The middle child ends at once and reports only whether the second fork worked, so a failed
    // execv in the grandchild does not show in the result.
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string StoreFile() {
  // An override comes first, then XDG_CONFIG_HOME, then HOME. Relative paths are passed over, as
  // they would depend on the working folder. An empty result makes WriteStore refuse.
  if (!StoreOverride().empty()) return StoreOverride();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/kova/registry.ini";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.config/kova/registry.ini";
  return {};
}

// Set the path before other threads use the store, as this assignment takes no lock.
void SetStoreFile(const std::string& path) { StoreOverride() = path; }
void SetMimeTypesFile(const std::string& path) { MimeTypesPath() = path; }

std::string GetContentType(const std::string& FileName, const std::string& Default) {
  // A lambda, so that the argument list is built only if Trap calls for it.
  auto args = [&] { return std::vector<Arg>{Arg(FileName), Arg(Default)}; };
  return Errors::Trap(CurrentLibrary(), "Registry", "GetContentType", args, [&]() -> std::string {
    size_t point = FileName.rfind('.');
    if (point == std::string::npos) return Default;
    std::string extension = FileName.substr(point + 1);
    std::string type;
    // The store is asked with the point, the tables below without it: for "report.PDF" the key is
    // ".PDF" and the extension "PDF".
    if (GetRegistryValue(HKeyClassesRoot, FileName.substr(point), "Content Type", type) && !type.empty())
      return type;
    // The last point may stand in a folder name: "/data.d/readme" gives "d/readme", which is no
    // extension.
    if (extension.empty() || extension.find_first_of("\\/") != std::string::npos) return Default;
    type = MimeTypeFromFile(extension);
    if (type.empty()) type = BuiltInContentType(extension);
    return type.empty() ? Default : type;
  }, Default);
}

bool GetRegistryValue(int32_t RootKey, const std::string& KeyName, const std::string& ValueName,
                      std::string& Value) {
  auto args = [&] {
    return std::vector<Arg>{Arg(RootKey), Arg(KeyName), Arg(ValueName), Arg(Value)};
  };
  return Errors::Trap(CurrentLibrary(), "Registry", "GetRegistryValue", args, [&] {
    std::string raw;
    if (!FindValue(RootKey, KeyName, ValueName, raw)) return false;
    // Text ends at its first NUL byte; without one, find returns npos and the whole text stays.
    raw = raw.substr(0, raw.find('\0'));
    if (raw.rfind("dword:", 0) == 0) {
      std::string digits = Trim(raw.substr(6));
      int64_t number = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // The number must fill the text: "dword:12x" is refused, not read as 12.
      if (ec != std::errc() || end != digits.data() + digits.size()) return false;
      // Both signed and unsigned spellings of 32 bits pass, from -2147483648 to 4294967295.
      if (number < INT32_MIN || number > UINT32_MAX) return false;
      // A 32-bit value read into a signed Long: 4294967295 is -1.
      Value = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(number)));
      return true;
    }
    if (raw.rfind("hex:", 0) == 0) return false;  // binary data: neither text nor number
    Value = raw.rfind("sz:", 0) == 0 ? raw.substr(3) : raw;
    return true;
  }, false);
}

int32_t EnumRegKey(int32_t RootKey, const std::string& KeyName, std::vector<std::string>& Names) {
  auto args = [&] {
    return std::vector<Arg>{Arg(RootKey), Arg(KeyName), Arg::Type("String()")};
  };
  return Errors::Trap(CurrentLibrary(), "Registry", "EnumRegKey", args, [&]() -> int32_t {
    std::string full = FullKey(RootKey, KeyName);
    if (full.empty()) return -1;
    // The closing separator keeps "Soft" from matching "Software".
    std::string prefix = Lower(full) + "\\";
    std::vector<Section> sections;
    {
      // Only the read needs the lock; the rest works on this call's own copy.
      std::lock_guard<std::mutex> lock(StoreMutex());
      sections = ReadStore();
    }
    std::vector<std::string> found;
    for (const Section& section : sections) {
      std::string name = Lower(section.Name);
      if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
      // Lower changes no lengths, so the prefix's size also cuts the name in its original
      // spelling.
      std::string sub = section.Name.substr(prefix.size());
      // Only the next level counts: under "A", the section "A\B\C" yields "B", even when "A\B" has
      // no section of its own.
      sub = sub.substr(0, sub.find('\\'));
      bool known = std::any_of(found.begin(), found.end(),
                               [&](const std::string& f) { return EqualNoCase(f, sub); });
      if (!known && !sub.empty()) found.push_back(sub);
    }
    if (found.empty()) return -1;
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    Names = found;
    return static_cast<int32_t>(found.size()) - 1;
  }, -1);
}

void StartSysInfo() {
  Errors::Trap(CurrentLibrary(), "Registry", "StartSysInfo", std::vector<Arg>{}, [&] {
    std::string path;
    if (!GetRegistryValue(HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", path))
      path.clear();
    if (path.empty()) {
      std::string folder;
      if (GetRegistryValue(HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                           folder) &&
          FileUtilities::FileExists(folder + "\\MSINFO32.EXE"))
        path = FileUtilities::ResolvePath(folder + "\\MSINFO32.EXE");
    } else {
      path = FileUtilities::ResolvePath(path);
    }
    if (path.empty()) {
      // Tried in this order, and only when the store gave no path.
      for (const char* tool : {"hardinfo2", "hardinfo", "kinfocenter"}) {
        path = FindOnPath(tool);
        if (!path.empty()) break;
      }
    }
    if (path.empty() || !IsExecutable(path)) {
      // Calling an empty std::function would throw, so a cleared ShowMessage means silence.
      if (ShowMessage) ShowMessage("System Information Is Unavailable At This Time");
      return;
    }
    if (!StartDetached(path)) throw Errors::ErrnoError(errno, path, "Registry");
  });
}

bool SetRegistryValue(int32_t RootKey, const std::string& KeyName, const std::string& ValueName,
                      const std::string& Value) {
  // The file is read line by line, so a line break would start a new entry, and "=" in a name
  // would move the split. Brackets are barred because the name "[x" with the value "y]" would read
  // back as a section header.
  if (Value.find_first_of("\r\n") != std::string::npos ||
      ValueName.find_first_of("=\r\n[]") != std::string::npos)
    throw Errors::RuntimeError(Errors::InvalidArgument, "Registry");
  // Text that looks typed gets one "sz:" in front, which GetRegistryValue takes off again:
  // "dword:5" is stored as "sz:dword:5" and read as the text "dword:5". Text that begins with
  // "sz:" needs the same.
  bool looksTyped = Value.rfind("dword:", 0) == 0 || Value.rfind("hex:", 0) == 0 ||
                    Value.rfind("sz:", 0) == 0;
  return SetRaw(RootKey, KeyName, ValueName, looksTyped ? "sz:" + Value : Value);
}

bool SetRegistryNumber(int32_t RootKey, const std::string& KeyName, const std::string& ValueName,
                       int32_t Value) {
  if (ValueName.find_first_of("=\r\n[]") != std::string::npos)
    throw Errors::RuntimeError(Errors::InvalidArgument, "Registry");
  // Written as signed decimal, so -1 is stored as "dword:-1", which the reader's range check
  // accepts.
  return SetRaw(RootKey, KeyName, ValueName, "dword:" + std::to_string(Value));
}

}  // namespace Registry
