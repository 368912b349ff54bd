/*
 * Turns path texts, written with either separator, into Linux paths and reads, copies, deletes or
 * renames what they name. The parent, name, extension and relative-path routines work on text
 * alone; those that look at the disk mostly go through NativePath and ResolvePath, which adopts
 * the letter case found there. Copy and Delete share CopyNamed and DeleteNamed with CopyItem and
 * DeleteItem, the difference being whether wildcards in the last component are expanded. Most
 * public routines run their body through TrapFileRoutine and hand it a fallback result. The
 * replaceable Confirm callbacks are the state they share, and an Errors-style failure value
 * differs by routine.
 */
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"

#include <dirent.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "common/DateTime.h"
#include "common/Errors.h"

namespace FileUtilities {

// Answers yes until a program installs its own question. CopyFileReplacing and DeleteNamed also
// take an empty callback as yes.
std::function<bool(const std::string&)> ConfirmReplace = [](const std::string&) { return true; };
std::function<bool(const std::string&)> ConfirmDelete = [](const std::string&) { return true; };
// While this is empty, DeleteNamed asks ConfirmDelete even for a move to the trash.
std::function<bool(const std::string&)> ConfirmTrash;
// Answers no by default, so an entry the trash cannot take stays where it is unless the caller
// passed NoConfirm. DeleteEntry reads an empty callback as no too, the reverse of the two
// callbacks above.
std::function<bool(const std::string&, const std::string&)> ConfirmPermanentDelete =
    [](const std::string&, const std::string&) { return false; };

std::string PermanentDeleteQuestion(const std::string& path) {
  return "\"" + path + "\" cannot be moved to the trash. It will be deleted for good.\n"
         "Delete it?";
}

namespace {

namespace fs = std::filesystem;
using Errors::Arg;

// The trap of every routine; the arguments are copied only when an error is reported.
template <class M, class F, class R>
R TrapFileRoutine(const char* routine, const M& makeArgs, F&& body, R fallback) {
  return Errors::Trap(CurrentLibrary(), "FileUtilities", routine, makeArgs, std::forward<F>(body),
                      fallback);
}

// Makes a lambda that holds its arguments by reference, so the vector is built only when the
// lambda is called. The arguments must therefore still be alive at that moment.
#define KOVA_ARGS(...) [&] { return std::vector<Arg>{__VA_ARGS__}; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Position of the last "\" or "/" in text[0, end), npos when none.
size_t LastSeparator(const std::string& text, size_t end) {
  // The counter stays one above the index tested, so the unsigned value can stop at 0 without
  // wrapping. For "a/b" with end 3 it tests "b", then "/", and returns 1.
  for (size_t i = std::min(end, text.size()); i > 0; --i)
    if (IsSeparator(text[i - 1])) return i - 1;
  return std::string::npos;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Length in bytes of the UTF-8 character that begins text.
size_t FirstCharLength(const std::string& text) {
  if (text.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(text[0]);
  // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 0xE,
  // so 3. A byte that cannot begin a character counts as 1, and the min below keeps a cut-off
  // character within the text.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, text.size());
}

bool IsDrivePath(const std::string& path) {
  // The drive may be any single UTF-8 character, but a colon and a backslash must follow: "C:\x"
  // is a drive path, while "C:/x" and "C:" are ordinary Linux names.
  size_t n = FirstCharLength(path);
  return n > 0 && path.size() >= n + 2 && path[n] == ':' && path[n + 1] == '\\';
}

bool IsNetworkPath(const std::string& path) { return StartsWith(path, "\\\\"); }
bool IsInternetPath(const std::string& path) {
  return StartsWith(path, "http://") || StartsWith(path, "ftp://");
}

// Folds A to Z only. Bytes of longer UTF-8 characters compare exactly, so accented capitals and
// small letters stay different.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// "*" any run of characters, "?" one character; letters without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // Only the last "*" is remembered: star is its place in the pattern, mark the end of the run it
  // covers. On a mismatch that run grows by one and matching resumes after the star. With "*.txt"
  // on "a.b.txt", the first point matches but "b" is not "t", so the run grows until it covers
  // "a.b" and ".txt" fits the rest.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left over match nothing, so "a*" accepts "a"; any other remainder of the pattern means
  // the name was too short.
  return p == pattern.size();
}

// Names in a folder (without "." and ".."), sorted by bytes.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  // An empty folder text stands for the current folder, as SplitNative produces it. A folder that
  // cannot be opened yields an empty list, which callers cannot tell from an empty folder.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(dir);
  // readdir promises no order. Sorting makes the choice of FindFirst and of ResolvePath the same
  // on each run.
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const std::string& native) {
  // lstat looks at a link itself, so a link whose target is gone still exists here and can be
  // found, deleted or trashed.
  struct stat st {};
  return !native.empty() && lstat(native.c_str(), &st) == 0;
}

bool StatPath(const std::string& native, struct stat& st) {
  // Unlike Exists, this follows links: type, permissions and times are those of the target, and a
  // dangling link fails.
  return !native.empty() && stat(native.c_str(), &st) == 0;
}

// Splits a Linux path into its folder ("" for the current one) and last name.
void SplitNative(const std::string& native, std::string& folder, std::string& name) {
  size_t slash = native.rfind('/');
  // "a/b/c" gives "a/b" and "c". "/c" gives "/" and "c", so the root is not mistaken for the
  // current folder. "a/" gives "a" and an empty name, which is why callers strip a trailing
  // separator first.
  if (slash == std::string::npos) {
    folder.clear();
    name = native;
  } else {
    folder = slash == 0 ? std::string("/") : native.substr(0, slash);
    name = native.substr(slash + 1);
  }
}

// The existing entries a path names: the path itself, or with wildcards in its
// last component every match in name order.
std::vector<std::string> Expand(const std::string& path) {
  std::vector<std::string> found;
  std::string native = NativePath(path);
  if (native.empty()) return found;
  std::string folder, name;
  SplitNative(native, folder, name);
  if (HasWildcards(name)) {
    // Only the folder needs its letter case resolved; the names come from the listing and already
    // have their true case.
    std::string resolvedFolder = folder.empty() ? std::string() : ResolvePath(folder);
    // The root is joined separately so that a match reads "/name" and not "//name", and a match in
    // the current folder stays a bare name.
    for (const std::string& entry : ListFolder(resolvedFolder))
      if (WildcardMatch(name, entry))
        found.push_back(resolvedFolder.empty() ? entry
                        : resolvedFolder == "/" ? "/" + entry
                                                : resolvedFolder + "/" + entry);
    return found;
  }
  std::string resolved = ResolvePath(path);
  if (Exists(resolved)) found.push_back(resolved);
  return found;
}

// Seconds since 1970 (UTC) as a local day number (day 0 = December 30, 1899).
double LocalDayNumber(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  DateTime::DateParts parts;
  // tm counts years from 1900 and months from 0, while DateParts is given the calendar numbers.
  parts.Year = local.tm_year + 1900;
  parts.Month = local.tm_mon + 1;
  parts.Day = local.tm_mday;
  parts.Hour = local.tm_hour;
  parts.Minute = local.tm_min;
  // tm_sec can be 60 for a leap second; it is held at 59 to stay an ordinary clock time.
  parts.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return DateTime::JoinDate(parts);
}

// The first entry a path (wildcards allowed) finds.
std::string FindFirst(const std::string& path) {
  // Matches come in byte order, so the first is well defined. With none the result is empty, which
  // StatPath rejects.
  std::vector<std::string> found = Expand(path);
  return found.empty() ? std::string() : found.front();
}

std::string StripOneTrailingSeparator(const std::string& path) {
  // The length test keeps a lone "/" from becoming empty. Only one separator goes: "a//" becomes
  // "a/".
  if (path.size() > 1 && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

// --- Trash (freedesktop.org layout) ---

std::string TrashFolder() {
  // Relative values of either variable are ignored. With neither usable the result is empty and
  // MoveToTrash gives up.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/Trash";
  return {};
}

std::string PercentEncode(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned, since a negative char shifted right would index outside the hex
  // digits. A space (0x20) becomes "%20"; "/" stays, so the path keeps its structure.
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
        c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// Moves an entry into the user's trash; false when that cannot be done (for
// example the trash lies on another file system), leaving the entry in place.
bool MoveToTrash(const std::string& native) {
  std::string trash = TrashFolder();
  if (trash.empty()) return false;
  std::error_code ec;
  // Failure here is not tested on the spot: without the info folder the open below fails, and
  // without the files folder the rename fails.
  fs::create_directories(trash + "/files", ec);
  fs::create_directories(trash + "/info", ec);
  // The info file records the full path. Making it absolute does not follow links, so a link is
  // moved itself and its target is left alone.
  fs::path absolute = fs::absolute(native, ec);
  if (ec) return false;
  std::string name = absolute.filename().string();
  if (name.empty()) return false;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string info = "[Trash Info]\nPath=" + PercentEncode(absolute.string()) +
                     "\nDeletionDate=" + std::to_string(local.tm_year + 1900) + "-" +
                     TwoDigits(local.tm_mon + 1) + "-" + TwoDigits(local.tm_mday) + "T" +
                     TwoDigits(local.tm_hour) + ":" + TwoDigits(local.tm_min) + ":" +
                     TwoDigits(local.tm_sec) + "\n";
  for (int n = 1; n < 10000; ++n) {
    // Tries "a.txt", then "a.txt.2", "a.txt.3" and so on, with the same name for the info file and
    // the moved entry.
    std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
    std::string infoPath = trash + "/info/" + candidate + ".trashinfo";
    // The info file comes first because O_EXCL makes its creation the claim on the name: of two
    // processes only one succeeds. A taken name leads to the next number; another error would
    // repeat, so it ends the attempt.
    int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
    close(fd);
    std::string target = trash + "/files/" + candidate;
    // rename would silently replace a file already there, so a leftover in the files folder
    // without an info file has to be noticed first.
    if (written && !Exists(target) && rename(absolute.c_str(), target.c_str()) == 0) return true;
    // The move failed, so the claim is withdrawn; otherwise the trash would list an entry that has
    // no content.
    unlink(infoPath.c_str());
    // An occupied target is worth another number. Other failures, such as a different file system,
    // would be the same under each name.
    if (written && Exists(target)) continue;
    return false;
  }
  return false;
}

bool DeleteEntry(const std::string& native, bool toRecycleBin, bool noConfirm) {
  std::error_code ec;
  // Resolving links and ".." first shows that "/home/.." is the root. The resolved form serves
  // only this test; the deletion below uses the path as given, so a link is removed and not what
  // it points to.
  fs::path canonical = fs::weakly_canonical(native, ec);
  if (ec || canonical == canonical.root_path()) return false;  // never the whole file system
  if (toRecycleBin) {
    if (MoveToTrash(native)) return true;
    // The user meant the item to be recoverable; deleting it instead cannot be
    // undone, so that takes a second yes (unless the caller silenced questions).
    if (!noConfirm &&
        !(ConfirmPermanentDelete && ConfirmPermanentDelete(native, PermanentDeleteQuestion(native))))
      return false;
  }
  fs::remove_all(native, ec);
  // remove_all does not count a missing entry as an error, so success here means the entry is
  // gone.
  return !ec && !Exists(native);
}

// --- Copy ---

bool CopyFileReplacing(const std::string& source, const std::string& target, bool noConfirm) {
  struct stat st {};
  // The question is asked only when something is already there. A folder is never replaced by a
  // file, and a refusal counts as success so that skipping one file does not make a whole folder
  // copy fail.
  if (lstat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    if (!noConfirm && ConfirmReplace && !ConfirmReplace(target)) return true;  // skipped
  }
  return ReplaceFileWithCopy(source, target);
}

bool CopyEntry(const std::string& source, const std::string& target, bool noConfirm) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return CopyFileReplacing(source, target, noConfirm);
  // An existing target folder is merged into: its other entries stay, and files of the same name
  // go through CopyFileReplacing. Something other than a folder in its place fails this branch.
  if (!fs::is_directory(target, ec)) {
    if (Exists(target) || !fs::create_directories(target, ec)) return false;
  }
  bool ok = true;
  // CopyEntry stands before "&& ok" so that it still runs after a failure; the remaining entries
  // are copied and the result is false.
  for (const std::string& name : ListFolder(source))
    ok = CopyEntry(source + "/" + name, target + "/" + name, noConfirm) && ok;
  return ok;
}

// True when `inner` is `outer` or lies inside it.
bool Inside(const std::string& inner, const std::string& outer) {
  std::error_code ec;
  // Comparing component by component keeps "/a/bc" out of "/a/b", which a plain prefix test would
  // let in. weakly_canonical accepts a path whose last parts do not exist yet, as a copy target
  // may not. If either path cannot be resolved the answer is false.
  fs::path a = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  fs::path b = fs::weakly_canonical(outer, ec);
  if (ec) return false;
  auto [end, ignored] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return end == b.end();
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// --- Path texts ---

bool IsAbsolutePath(const std::string& Path) {
  return StartsWith(Path, "/") || IsDrivePath(Path) || IsNetworkPath(Path) || IsInternetPath(Path);
}

std::string AbsolutePath(const std::string& Path, const std::string& Folder) {
  return TrapFileRoutine("AbsolutePath", KOVA_ARGS(Arg(Path), Arg(Folder)), [&]() -> std::string {
    if (Path.empty()) return {};
    if (IsAbsolutePath(Path)) {
      std::string result = Path;
      // Drive and network paths are written with "\", Linux and internet paths with "/".
      if (IsDrivePath(Path) || IsNetworkPath(Path))
        std::replace(result.begin(), result.end(), '/', '\\');
      else
        std::replace(result.begin(), result.end(), '\\', '/');
      return result;
    }
    std::string folder = Folder;
    // The added separator follows the folder's own style: "/" if it contains one, otherwise "\".
    if (!folder.empty() && !IsSeparator(folder.back()))
      folder += folder.find('/') != std::string::npos ? '/' : '\\';
    std::string rest = Path;
    // Paths starting with "/" or two backslashes have returned above, so this is a single leading
    // backslash, and the path is taken as relative to Folder.
    if (IsSeparator(rest.front())) rest.erase(0, 1);
    while (!rest.empty() && rest.front() == '.') {
      if (rest.size() >= 2 && IsSeparator(rest[1])) {
        rest.erase(0, 2);
      } else if (rest.size() >= 3 && rest[1] == '.' && IsSeparator(rest[2])) {
        // folder ends in a separator, so the search starts before it. For "/a/b" and "../c",
        // folder is "/a/b/", the cut falls at index 2, folder becomes "/a/" and the result is
        // "/a/c". When no level is left to drop, the ".." stays in the text. Only dots at the
        // start are handled; "x/../y" is left as written.
        size_t cut = folder.size() < 2 ? std::string::npos : LastSeparator(folder, folder.size() - 1);
        if (cut == std::string::npos) break;
        folder.erase(cut + 1);
        rest.erase(0, 3);
      } else {
        break;
      }
    }
    return folder + rest;
  }, std::string());
}

std::string RelativePath(const std::string& Path, const std::string& Folder) {
  return TrapFileRoutine("RelativePath", KOVA_ARGS(Arg(Path), Arg(Folder)), [&]() -> std::string {
    if (Folder.empty() || Path.size() < Folder.size()) return Path;
    // Letter case is ignored for A to Z, but separators must be the same in both texts.
    if (!EqualNoCase(Path.substr(0, Folder.size()), Folder)) return Path;
    if (Path.size() == Folder.size()) return {};
    std::string rest = Path.substr(Folder.size());
    if (IsSeparator(Folder.back())) {
      if (IsSeparator(rest.front())) rest.erase(0, 1);
      return rest;
    }
    // The match must end at a separator. For "/a/bc" and "/a/b" the rest is "c", so "/a/bc" is not
    // below the folder and comes back unchanged.
    if (IsSeparator(rest.front())) return rest.substr(1);
    return Path;
  }, Path);
}

std::string ParentFolder(const std::string& Path) {
  return TrapFileRoutine("ParentFolder", KOVA_ARGS(Arg(Path)), [&]() -> std::string {
    // A trailing separator counts as the last one: "a/b/" gives "a/b", while "a/b" gives "a".
    // AddFolder relies on "/" giving "/" to know where to stop climbing.
    size_t pos = LastSeparator(Path, Path.size());
    if (pos == std::string::npos) return {};
    if (pos == 0 && Path[0] == '/') return "/";  // the Linux root keeps its separator
    return Path.substr(0, pos);
  }, std::string());
}

std::string FileName(const std::string& Path) {
  return TrapFileRoutine("FileName", KOVA_ARGS(Arg(Path)), [&]() -> std::string {
    size_t pos = LastSeparator(Path, Path.size());
    return pos == std::string::npos ? Path : Path.substr(pos + 1);
  }, std::string());
}

// The extension point belongs to the file name: a point in a folder name
// ("/home/u/.local/share/kova/field", "C:\\tools.old\\readme") marks no extension.
std::string BaseFileName(const std::string& Path) {
  return TrapFileRoutine("BaseFileName", KOVA_ARGS(Arg(Path)), [&]() -> std::string {
    size_t sep = LastSeparator(Path, Path.size());
    std::string name = sep == std::string::npos ? Path : Path.substr(sep + 1);
    // Only the last point cuts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty text.
    size_t point = name.rfind('.');
    return point == std::string::npos ? name : name.substr(0, point);
  }, std::string());
}

std::string FileExtension(const std::string& Path) {
  return TrapFileRoutine("FileExtension", KOVA_ARGS(Arg(Path)), [&]() -> std::string {
    size_t sep = LastSeparator(Path, Path.size());
    size_t point = Path.rfind('.');
    // A point before the last separator belongs to a folder. The result has no point, so "a." and
    // "a" both give an empty text.
    if (point == std::string::npos || (sep != std::string::npos && point < sep)) return {};
    return Path.substr(point + 1);
  }, std::string());
}

std::string TempFileName(const std::string& Path) {
  return TrapFileRoutine("TempFileName", KOVA_ARGS(Arg(Path)), [&]() -> std::string {
    size_t pos = LastSeparator(Path, Path.size());
    std::string prefix;
    if (pos != std::string::npos) {
      std::string parent = Path.substr(0, pos);
      char separator = Path.find('/') != std::string::npos ? '/' : '\\';
      prefix = parent + separator;
    }
    std::string name = pos == std::string::npos ? Path : Path.substr(pos + 1);
    // Takes the first free number: "/a/b.txt" gives "/a/~Tmp1b.txt", or "~Tmp2b.txt" if that file
    // exists. Staying in the same folder keeps the name on the same file system. Nothing is
    // created here.
    for (int32_t n = 1; n < INT32_MAX; ++n) {
      std::string candidate = prefix + "~Tmp" + std::to_string(n) + name;
      if (!FileExists(candidate)) return candidate;
    }
    throw Errors::RuntimeError(Errors::Overflow, "FileUtilities");
  }, std::string());
}

// --- Linux form ---

std::string NativePath(const std::string& Path) {
  // An empty result means the path has no Linux form; the disk routines then treat it as naming
  // nothing.
  if (Path.empty() || IsDrivePath(Path) || IsNetworkPath(Path) || IsInternetPath(Path)) return {};
  std::string native = Path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::string ResolvePath(const std::string& Path) {
  std::string native = NativePath(Path);
  // A path that exists as written wins, even if another spelling exists beside it. Otherwise each
  // component is looked up: with "/Data/Log.txt" on disk, "/data/log.TXT" becomes "/Data/Log.txt".
  if (native.empty() || Exists(native)) return native;
  std::string current = native.front() == '/' ? "/" : "";
  bool matching = true;  // false once a component exists in no letter case
  size_t begin = 0;
  while (begin < native.size()) {
    size_t end = native.find('/', begin);
    if (end == std::string::npos) end = native.size();
    std::string component = native.substr(begin, end - begin);
    begin = end + 1;
    if (component.empty()) continue;
    std::string candidate = JoinNative(current, component);
    // After the first component that matches nothing, the rest is taken as written. A path for a
    // new file thus gets the true case of its existing folders and keeps the caller's case for the
    // new part.
    if (matching && component != "." && component != ".." && !Exists(candidate)) {
      std::string match;
      // The list is sorted by bytes, so capitals come first: asked for "log", "LOG" is taken
      // before "Log".
      for (const std::string& entry : ListFolder(current))
        if (EqualNoCase(entry, component)) {
          match = entry;
          break;
        }
      if (match.empty())
        matching = false;
      else
        candidate = JoinNative(current, match);
    }
    current = candidate;
  }
  // The loop drops empty components and with them a final slash, which is put back here.
  if (native.back() == '/' && !current.empty() && current.back() != '/') current += '/';
  return current;
}

// --- Existence and attributes ---

bool FileExists(const std::string& Path) {
  return TrapFileRoutine("FileExists", KOVA_ARGS(Arg(Path)), [&] {
    int32_t attributes = FileProperties(Path);
    // AttributesMissing is a marker, not a set of flags, so it is compared whole before a flag is
    // tested. Anything that is not a folder counts as a file, including devices and pipes.
    return attributes != AttributesMissing && !(attributes & AttributeFolder);
  }, false);
}

bool FolderExists(const std::string& Path) {
  return TrapFileRoutine("FolderExists", KOVA_ARGS(Arg(Path)), [&] {
    if (Path.empty()) return false;
    int32_t attributes = FileProperties(StripOneTrailingSeparator(Path));
    return attributes != AttributesMissing && (attributes & AttributeFolder) != 0;
  }, false);
}

bool IsRegularFile(const std::string& Path) {
  return TrapFileRoutine("IsRegularFile", KOVA_ARGS(Arg(Path)), [&] {
    struct stat st {};
    return StatPath(ResolvePath(Path), st) && S_ISREG(st.st_mode);
  }, false);
}

bool NotRegularFile(const std::string& Path) {
  return TrapFileRoutine("NotRegularFile", KOVA_ARGS(Arg(Path)), [&] {
    struct stat st {};
    // Not the opposite of IsRegularFile: for a missing path both are false.
    return StatPath(ResolvePath(Path), st) && !S_ISREG(st.st_mode);
  }, false);
}

namespace {

// The open of OpenRegularFile and OpenForWriting: only what `allowed` takes, never waiting.
int OpenWithoutWaiting(const std::string& native, int flags, unsigned mode, bool (*allowed)(mode_t)) {
  struct stat st {};
  // Tested before the open because merely opening a device or pipe can have effects. A missing
  // file may go on only when O_CREAT is set.
  if (::stat(native.c_str(), &st) == 0) {
    if (!allowed(st.st_mode)) {
      errno = Errors::NotRegularFileErrno;
      return -1;
    }
  } else if (errno != ENOENT || !(flags & O_CREAT)) {
    return -1;  // what the open would have said
  }
  int fd;
  do {
    // O_TRUNC is held back until the opened file has been checked. O_NONBLOCK keeps the open from
    // waiting for the other end of a pipe, and O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    fd = ::open(native.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // The path may name something else by now than at the stat, so the descriptor itself is checked.
  // Then a regular file is truncated if asked, and last O_NONBLOCK is cleared so that later reads
  // and writes wait as usual. The chain stops at the first step that fails.
  int error = 0;
  if (::fstat(fd, &st) != 0) error = errno;
  else if (!allowed(st.st_mode)) error = Errors::NotRegularFileErrno;
  else if ((flags & O_TRUNC) && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) error = errno;
  else if (const int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    ::close(fd);
    // Set after the close, which may change errno itself.
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenRegularFile(const std::string& native, int flags, unsigned mode) {
  return OpenWithoutWaiting(native, flags, mode, [](mode_t m) { return S_ISREG(m); });
}

int OpenForWriting(const std::string& native, int flags) {
  // Besides regular files, character devices and pipes are allowed, so output can go to /dev/null.
  // The mode 0666 is narrowed by the process umask.
  return OpenWithoutWaiting(native, flags | O_WRONLY | O_CREAT, 0666,
                            [](mode_t m) { return S_ISREG(m) || S_ISCHR(m) || S_ISFIFO(m); });
}

bool ReadOnly(const std::string& Path) {
  return TrapFileRoutine("ReadOnly", KOVA_ARGS(Arg(Path)), [&] {
    int32_t attributes = FileProperties(Path);
    return attributes != AttributesMissing && (attributes & AttributeReadOnly) != 0;
  }, false);
}

int32_t FileProperties(const std::string& Path) {
  return TrapFileRoutine("FileProperties", KOVA_ARGS(Arg(Path)), [&]() -> int32_t {
    struct stat st {};
    std::string native = ResolvePath(Path);
    if (!StatPath(native, st)) return AttributesMissing;
    int32_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= AttributeFolder;
    // Looks at the owner's write bit alone, not at whether this process may write.
    if (!(st.st_mode & S_IWUSR)) attributes |= AttributeReadOnly;
    std::string folder, name;
    // Without stripping, "/a/.b/" would give an empty name and the hidden test would miss ".b".
    SplitNative(StripOneTrailingSeparator(native), folder, name);
    if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= AttributeHidden;
    // AttributeNormal is reported only when no other flag applies.
    return attributes == 0 ? AttributeNormal : attributes;
  }, AttributesMissing);
}

int32_t SetFileProperties(const std::string& Path, int32_t Attributes) {
  return TrapFileRoutine("SetFileProperties", KOVA_ARGS(Arg(Path), Arg(Attributes)), [&]() -> int32_t {
    struct stat st {};
    std::string native = ResolvePath(Path);
    if (!StatPath(native, st)) return 0;
    // Keeps all permission and special bits, without the file type. Read-only clears the three
    // write bits, but lifting it returns only the owner's: 0664 becomes 0444 and then 0644. Other
    // attributes have no effect.
    mode_t mode = st.st_mode & 07777;
    if (Attributes != AttributesMissing && (Attributes & AttributeReadOnly))
      mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
      mode |= S_IWUSR;
    return chmod(native.c_str(), mode) == 0 ? 1 : 0;
  }, 0);
}

// --- File times ---

double LastModifiedDate(const std::string& Path) {
  return TrapFileRoutine("LastModifiedDate", KOVA_ARGS(Arg(Path)), [&]() -> double {
    struct stat st {};
    // With wildcards the date is that of the first match by name. Nothing found gives 0, the same
    // number as day 0.
    std::string found = FindFirst(Path);
    if (!StatPath(found, st)) return 0;
    return LocalDayNumber(st.st_mtim.tv_sec);
  }, 0.0);
}

double CreationDate(const std::string& Path) {
  return TrapFileRoutine("CreationDate", KOVA_ARGS(Arg(Path)), [&]() -> double {
    std::string found = FindFirst(Path);
    if (found.empty()) return 0;
    struct statx sx {};
    if (statx(AT_FDCWD, found.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return 0;
    // statx sets this bit only if the file system supplied a creation time; otherwise the
    // modification time stands in.
    if (sx.stx_mask & STATX_BTIME) return LocalDayNumber(sx.stx_btime.tv_sec);
    return LocalDayNumber(sx.stx_mtime.tv_sec);
  }, 0.0);
}

// --- Folders, copy and delete ---

int32_t AddFolder(const std::string& Path, bool Replace) {
  return TrapFileRoutine("AddFolder", KOVA_ARGS(Arg(Path), Arg(Replace)), [&]() -> int32_t {
    // Results: 0 when the folder was already there, 1 when it exists after this call, 2 on
    // failure.
    if (Path.empty()) return 2;
    std::string path = StripOneTrailingSeparator(Path);
    int32_t attributes = FileProperties(path);
    if (attributes != AttributesMissing) {
      if (!(attributes & AttributeFolder)) return 2;
      if (!Replace) return 0;
      // The old folder goes to the trash with its contents. No question is asked, so if the trash
      // cannot take it, DeleteEntry removes it for good.
      if (!Delete(path, true, true)) return 2;
    }
    // Taken from Path with its trailing separator: for "/a/b/" the parent is "/a/b", which the
    // recursive call creates. The comparison with Path ends the climb at "/".
    std::string parent = ParentFolder(Path);
    if (parent.empty()) return 2;
    if (parent != Path && !FolderExists(parent) && AddFolder(parent, false) == 2) return 2;
    // Resolved after the parents exist, so that their true letter case is used.
    std::string native = ResolvePath(path);
    if (native.empty()) return 2;
    // The result is not needed: the check below decides, and a folder that already came into being
    // meanwhile also counts.
    mkdir(native.c_str(), 0777);
    return FolderExists(path) ? 1 : 2;
  }, 2);
}

namespace {

// The entries a path names: with `pattern`, the last component may be a
// wildcard pattern; otherwise it is the one name as written.
std::vector<std::string> Named(const std::string& path, bool pattern) {
  if (pattern) return Expand(path);
  std::vector<std::string> found;
  std::string resolved = ResolvePath(path);
  if (Exists(resolved)) found.push_back(resolved);
  return found;
}

bool CopyNamed(const std::string& Source, const std::string& Destination, bool NoConfirm, bool pattern) {
  if (Source.empty() || Destination.empty() || Source == Destination) return false;
  std::vector<std::string> sources = Named(Source, pattern);
  std::string destination = ResolvePath(StripOneTrailingSeparator(Destination));
  if (sources.empty() || destination.empty()) return false;
  std::error_code ec;
  // A wildcard source makes the destination a folder even with one match: "*.txt" to "out" yields
  // "out/a.txt", not a file called "out".
  bool intoFolder = fs::is_directory(destination, ec) || sources.size() > 1 ||
                    (pattern && HasWildcards(FileName(Source)));
  if (intoFolder && !fs::is_directory(destination, ec)) {
    if (AddFolder(Destination, false) == 2) return false;
    destination = ResolvePath(StripOneTrailingSeparator(Destination));
  }
  bool ok = true;
  for (const std::string& source : sources) {
    std::string folder, name;
    SplitNative(source, folder, name);
    // Copying folder "a" to an existing "b" gives "b/a"; if "b" does not exist, "b" itself becomes
    // the copy.
    std::string target = intoFolder ? JoinNative(destination, name) : destination;
    // This also catches a file copied onto itself under another spelling. The other sources are
    // still copied.
    if (Inside(target, source)) {  // a folder into itself would never end
      ok = false;
      continue;
    }
    if (!intoFolder) {
      std::string targetFolder, targetName;
      SplitNative(target, targetFolder, targetName);
      if (!targetFolder.empty() && !fs::is_directory(targetFolder, ec))
        fs::create_directories(targetFolder, ec);
    }
    ok = CopyEntry(source, target, NoConfirm) && ok;
  }
  return ok;
}

bool DeleteNamed(const std::string& Path, bool NoConfirm, bool ToRecycleBin, bool pattern) {
  if (Path.empty()) return false;
  std::vector<std::string> entries = Named(StripOneTrailingSeparator(Path), pattern);
  if (entries.empty()) return false;
  // The question is asked once, with the path as the caller wrote it, however many entries a
  // pattern matches.
  const auto& confirm = ToRecycleBin && ConfirmTrash ? ConfirmTrash : ConfirmDelete;
  if (!NoConfirm && confirm && !confirm(Path)) return false;
  bool ok = true;
  for (const std::string& entry : entries) ok = DeleteEntry(entry, ToRecycleBin, NoConfirm) && ok;
  return ok;
}

}  // namespace

bool Copy(const std::string& Source, const std::string& Destination, bool NoConfirm) {
  return TrapFileRoutine("Copy", KOVA_ARGS(Arg(Source), Arg(Destination), Arg(NoConfirm)),
                 [&] { return CopyNamed(Source, Destination, NoConfirm, true); }, false);
}

bool Delete(const std::string& Path, bool NoConfirm, bool ToRecycleBin) {
  return TrapFileRoutine("Delete", KOVA_ARGS(Arg(Path), Arg(NoConfirm), Arg(ToRecycleBin)),
                 [&] { return DeleteNamed(Path, NoConfirm, ToRecycleBin, true); }, false);
}

// Wildcard characters stand for themselves here: a file really called "a*.txt" is copied alone,
// where Copy would take each match.
bool CopyItem(const std::string& Source, const std::string& Destination, bool NoConfirm) {
  return TrapFileRoutine("CopyItem", KOVA_ARGS(Arg(Source), Arg(Destination), Arg(NoConfirm)),
                 [&] { return CopyNamed(Source, Destination, NoConfirm, false); }, false);
}

bool DeleteItem(const std::string& Path, bool NoConfirm, bool ToRecycleBin) {
  return TrapFileRoutine("DeleteItem", KOVA_ARGS(Arg(Path), Arg(NoConfirm), Arg(ToRecycleBin)),
                 [&] { return DeleteNamed(Path, NoConfirm, ToRecycleBin, false); }, false);
}

// Returns 0 or an errno value. The paths go to the kernel as given, without ResolvePath, so letter
// case and separators must already be right.
int RenameItem(const std::string& From, const std::string& To) {
  if (From.empty() || To.empty()) return EINVAL;
  // The kernel refuses to replace: no window between a test and the rename.
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL can also mean a folder moved into itself; the plain rename below then reports that
  // error again.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that flag: test first, then rename.
  if (Exists(To)) return EEXIST;
  return ::rename(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}

bool IsInside(const std::string& Inner, const std::string& Outer) { return Inside(Inner, Outer); }

bool SameFile(const std::string& A, const std::string& B) {
  return TrapFileRoutine("SameFile", KOVA_ARGS(Arg(A), Arg(B)), [&] {
    if (A.empty() || B.empty()) return false;
    const std::string a = ResolvePath(A), b = ResolvePath(B);
    // Paths without a Linux form cannot be looked up, so they are the same only if their texts are
    // equal.
    if (a.empty() || b.empty()) return a.empty() && b.empty() && A == B;
    struct stat first {}, second {};
    const bool hasFirst = ::stat(a.c_str(), &first) == 0, hasSecond = ::stat(b.c_str(), &second) == 0;
    // Device and inode together identify a file, so a link and its target, or two hard links, are
    // the same file.
    if (hasFirst && hasSecond) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (hasFirst || hasSecond) return false;
    std::error_code ec;
    // Neither exists, so the resolved forms are compared: "/a/x/../n" and "/a/n" are equal. If
    // resolving fails, the texts decide.
    const fs::path made = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const fs::path other = fs::weakly_canonical(b, ec);
    if (ec) return a == b;
    return made == other;
  }, false);
}

#undef KOVA_ARGS

}  // namespace FileUtilities
