#pragma once
// Path arithmetic, existence and attribute tests, file times, folder creation,
// copy and delete.
//
// Paths are texts in which both "\" and "/" are separators, because project and
// settings files made on Windows store names such as "Climate\a.cli" or
// "C:\Study\soil.ini". A path is absolute when it
//   - begins with "/" (a Linux path),
//   - begins with one character and ":\" (a drive path made on Windows),
//   - begins with "\\" (a network path), or with "http://" or "ftp://".
// Every other path is relative, "\soil.ini" and "D:/x" included: a leading "\"
// is dropped and the rest joined to the folder, as stored files expect. Only a
// leading "/" differs from the Windows rules, since on Linux it roots a real path.
//
// The path arithmetic works on the texts alone. Routines that touch the disk
// first turn the text into a Linux path (NativePath: "\" becomes "/") and look it
// up without regard to letter case when the exact name is absent (ResolvePath),
// because stored names often differ in case from the files on disk. Drive,
// network and internet paths name no Linux file: they never exist here.

#include <cstdint>
#include <functional>
#include <string>

namespace FileUtilities {

// Attribute bits as the rest of the system tests them.
inline constexpr int32_t AttributeReadOnly = 1;
inline constexpr int32_t AttributeHidden = 2;    // a name beginning with "."
inline constexpr int32_t AttributeFolder = 16;
inline constexpr int32_t AttributeNormal = 128;  // a file without other bits
inline constexpr int32_t AttributesMissing = -1;

// --- Path texts ---

bool IsAbsolutePath(const std::string& Path);
std::string AbsolutePath(const std::string& Path, const std::string& Folder);
std::string RelativePath(const std::string& Path, const std::string& Folder);
std::string ParentFolder(const std::string& Path);
// A path without any separator gives the whole path.
std::string FileName(const std::string& Path);
// The file name without its extension, and the extension without its point: the
// text after the last "." of the file name, empty when the name holds none. A
// point in a folder name never counts ("/home/u/.local/share/kova/abc" has the
// base name "abc" and no extension).
std::string BaseFileName(const std::string& Path);
std::string FileExtension(const std::string& Path);
// The first free "~Tmp<n><file name>" beside Path; joined with "/" when Path holds
// a "/", else with "\"; a bare file name gives a bare candidate. Not created.
// Open it through ResolvePath (or NativePath), as every stored path.
std::string TempFileName(const std::string& Path);

// --- Linux form of a path ---

// "\" as "/"; empty for drive, network and internet paths (no Linux file).
std::string NativePath(const std::string& Path);
// The existing file or folder that Path names, matched component by component
// without regard to ASCII letter case where the exact name is absent (an exact
// match wins; of several case variants the first in byte order). Components that
// exist in no case are kept as written, so the result also serves to create a
// file. Empty for paths that name no Linux file.
std::string ResolvePath(const std::string& Path);

// --- Existence and attributes ---

// True for anything at Path but a folder: a device, a pipe or a socket too, so
// that a name is never taken for free while something holds it. Whether a path
// may be read or written as a file is IsRegularFile's question.
bool FileExists(const std::string& Path);
bool FolderExists(const std::string& Path);
// True when the owner may not write the file (no owner write permission).
bool ReadOnly(const std::string& Path);
// Folder 16; read-only 1 when the owner write permission is missing; hidden 2 for
// a name beginning with "."; a file without any of these 128; -1 when missing.
int32_t FileProperties(const std::string& Path);
// Read-only set removes every write permission; cleared, it gives the owner write
// permission. The other bits cannot be set on Linux and are ignored. Non-zero on success.
int32_t SetFileProperties(const std::string& Path, int32_t Attributes);

// --- Regular files ---
// Only a regular file is ever read as a document, a data file or a model input,
// or replaced by a save: reading a device such as /dev/zero never ends, opening a
// pipe waits for a writer for ever, and a save would put a plain file in place
// of the device. A symbolic link to a regular file counts as that file.

// True when Path (found as FileExists finds it, links followed) is a regular file.
bool IsRegularFile(const std::string& Path);
// True when something exists at Path (links followed) that is not a regular
// file: a folder, a device, a pipe or a socket. A path that names nothing (a
// new document, a dangling link) is not one.
bool NotRegularFile(const std::string& Path);

// Opens the Linux path `native` with the open(2) flags `flags` (O_CLOEXEC is
// added; `mode` is used with O_CREAT) only when it is a regular file or, with
// O_CREAT, names nothing yet, and never waits: the path is looked at first, so
// that a device or a pipe is not even opened; then it is opened without waiting
// (O_NONBLOCK, O_NOCTTY) and looked at again through the descriptor, since the
// path may have been replaced in between; only then does O_TRUNC empty it, and
// O_NONBLOCK is cleared. The descriptor, or -1 with errno set
// (Errors::NotRegularFileErrno for anything but a regular file).
int OpenRegularFile(const std::string& native, int flags, unsigned mode = 0666);
// Opens the Linux path `native` to write in place (a model's output table, an
// event log), created when missing, with the open(2) flags `flags` besides
// (O_TRUNC empties a regular file, O_APPEND appends). It takes a regular file,
// or where the user linked it, a character device (/dev/null drops what is
// written) or a pipe that a reader holds open; it never waits: a pipe without
// a reader fails at once (ENXIO). A disk (a block device), a socket or a folder
// is refused unopened (Errors::NotRegularFileErrno). The descriptor, or -1
// with errno set.
int OpenForWriting(const std::string& native, int flags);

// --- File times (local day numbers, whole seconds; 0 when nothing is found) ---
// The last path component may hold the wildcards "*" and "?": the first matching
// entry in name order is used.
double LastModifiedDate(const std::string& Path);
// The birth time where the file system records it, else the last-modified time.
double CreationDate(const std::string& Path);

// True when the Linux path Inner is Outer or lies inside it, links and ".." resolved.
bool IsInside(const std::string& Inner, const std::string& Outer);

// True when the paths A and B name one file, however they spell it: a link to
// it, a linked folder on the way, "./", "../" and doubled separators, a hard
// link, letter case found as ResolvePath finds it. Two files that exist are the
// same when they are one file (device and inode); one that exists and one that
// does not are different; two that do not exist are the same when they would be
// made at one place (links and ".." of the folders that exist resolved). Paths
// that name no Linux file (drive, network) compare as texts; an empty path is no file.
bool SameFile(const std::string& A, const std::string& B);

// --- Folders, copy and delete ---

// 0 the folder existed, 1 created (with every missing parent), 2 failed.
int32_t AddFolder(const std::string& Path, bool Replace = false);

// Copies a file or a folder with its content. A destination that is an existing
// folder receives the source inside it; otherwise the destination is the copy's
// name, and its missing folders are created. The last component of Source may hold
// wildcards. Files are written beside their final name and renamed over it.
// Existing files are replaced when NoConfirm is True, else when ConfirmReplace
// agrees. False when both texts are empty, equal, or nothing could be copied.
bool Copy(const std::string& Source, const std::string& Destination, bool NoConfirm = false);

// Deletes a file or a folder with its content (wildcards allowed in the last
// component). ToRecycleBin moves the items into the user's trash
// ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash). Without NoConfirm,
// ConfirmDelete (ConfirmTrash for the trash) is asked first, and an item the trash cannot take (it lies on
// another file system, or there is no trash folder) is deleted for good only
// when ConfirmPermanentDelete agrees; otherwise it stays in place and the result
// is False. With NoConfirm such an item is deleted without a question.
bool Delete(const std::string& Path, bool NoConfirm = false, bool ToRecycleBin = false);

// Copy and Delete of one item as it is listed (the file selector's entries):
// the last component is a name even when it holds "*" or "?" (a name made
// outside Kova, or unpacked from an archive), never a pattern, so that "a?.ksl"
// is that one file. Otherwise as Copy and Delete.
bool CopyItem(const std::string& Source, const std::string& Destination, bool NoConfirm = false);
bool DeleteItem(const std::string& Path, bool NoConfirm = false, bool ToRecycleBin = false);

// Renames the item `From` to `To` (Linux paths, each name literal), never over
// something: when `To` exists the rename is refused with EEXIST. 0 on success,
// else the errno of the failure; nothing has moved then.
int RenameItem(const std::string& From, const std::string& To);

// How the shell's flags map here: folders are always created as needed; "allow
// undo" is the trash for Delete and means nothing for Copy; "silent, no
// confirmation" skips the two questions below. There are no progress dialogs.
//
// The questions the shell would ask without NoConfirm. The GUI installs dialogs;
// headless runs answer yes to the first two and no to ConfirmPermanentDelete, so
// that nothing sent to the trash is lost for good without a person's yes. An
// empty function counts as that answer.
extern std::function<bool(const std::string& path)> ConfirmReplace;
extern std::function<bool(const std::string& path)> ConfirmDelete;
// Asked instead of ConfirmDelete when the items go to the trash, so that the
// question can say where they go; when empty, ConfirmDelete is asked.
extern std::function<bool(const std::string& path)> ConfirmTrash;
// Asked for an item the trash cannot take; `question` is the text to show
// (PermanentDeleteQuestion). True deletes the item for good.
extern std::function<bool(const std::string& path, const std::string& question)>
    ConfirmPermanentDelete;
// "<path> cannot be moved to the trash. It will be deleted for good. Delete it?"
std::string PermanentDeleteQuestion(const std::string& path);

}  // namespace FileUtilities
