#pragma once
// Replacing a file whole, the one way every writer of a user's file does it:
// the new content goes into a temporary file in the target's folder (so the
// rename never crosses file systems), is flushed to disk, and is renamed over
// the target. The target is never truncated first; a failure at any step
// removes the temporary file and leaves the target byte for byte as it was.
//
// The temporary file is named "." + the target's name + ".saving-" and six
// letters or digits. A successful replace also removes such files that an
// interrupted save of the same target left behind. A link is followed, so that
// the file it names is replaced and the link stays. Only a regular file is
// replaced: a target that exists (after the links) as anything else, a device,
// a pipe, a socket or a folder, is refused with Errors::NotRegularFileErrno
// before anything is written, and looked at again before the rename. The
// replaced file keeps its permissions, and its owner and group where the saver
// may set them (root, or a group the saver belongs to; else the saver's own,
// and the save goes on); a new file gets rw-r--r--.
//
// Nothing here throws: each step reports whether it worked and keeps the
// errno of the first failure, so callers decide how to report it (the table
// files throw a numbered file error, FileUtilities::Copy answers False).

#include <string>
#include <string_view>

namespace FileUtilities {

class ReplacingFile {
 public:
  // Creates the temporary file beside `path` (a Linux path; see NativePath).
  explicit ReplacingFile(const std::string& path);
  // Removes the temporary file unless Commit has replaced the target.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Appends bytes to the new content; false (and nothing more is written) once a step failed.
  bool Write(std::string_view bytes);
  // Flushes, closes and renames the temporary file over the target; true when
  // the target was replaced. After a failure the temporary file is gone.
  bool Commit();
  // Drops the new content: the temporary file is removed, the target untouched.
  void Abandon();
  // The permission bits the new file gets (instead of the replaced file's).
  void SetPermissions(unsigned mode) { mode_ = mode & 07777; }

  bool Replaced() const { return replaced_; }
  // The errno of the first failed step; 0 while none failed.
  int Error() const { return error_; }
  // The file that is (or was) replaced: for a link, the file it names.
  const std::string& Target() const { return path_; }

 private:
  bool Fail(int error);

  std::string path_, folder_, base_, tempPath_;
  int fd_ = -1;
  unsigned mode_ = 0644;
  unsigned owner_ = 0, group_ = 0;  // the replaced file's, kept when keepOwner_
  bool keepOwner_ = false;
  int error_ = 0;
  bool replaced_ = false;
};

// Writes `bytes` as the whole new content of `path`; true when the target was
// replaced. On false the target is unchanged and `error` (when given) holds the errno.
bool ReplaceFile(const std::string& path, std::string_view bytes, int* error = nullptr);

// Replaces `target` with a copy of the file `source` (read in blocks, so any
// size passes), with the source's permission bits, as a copy keeps them; true
// when the target was replaced. A source that is not a regular file is refused
// unread (Errors::NotRegularFileErrno).
bool ReplaceFileWithCopy(const std::string& source, const std::string& target, int* error = nullptr);

// Whether Commit flushes the file and its folder to disk (on by default);
// benchmarks and fuzzing switch it off.
void SetReplaceFlushToDisk(bool flush);

// For tests: makes the next replaces fail at one step with `error`, as a full
// disk or a refused rename would; Step::None (or error 0) ends it.
enum class ReplaceStep { None, CreateTemporary, Write, Flush, Rename };
void FailReplaceStepForTests(ReplaceStep step, int error);

}  // namespace FileUtilities
