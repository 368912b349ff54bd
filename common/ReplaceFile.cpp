#include "common/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/Errors.h"
#include "common/FileUtilities.h"

namespace FileUtilities {

namespace {

std::atomic<bool> flushToDisk{true};
std::atomic<ReplaceStep> failingStep{ReplaceStep::None};
std::atomic<int> failingError{0};

// True when a test asked this step to fail; `error` then holds its errno.
bool Injected(ReplaceStep step, int& error) {
  if (failingStep.load() != step || failingError.load() == 0) return false;
  error = failingError.load();
  return true;
}

std::string TemporaryPrefix(const std::string& base) { return "." + base + ".saving-"; }

// Removes the temporary files of `base` that an interrupted save left behind
// (regular files of this user, named by the pattern above).
void RemoveLeftTemporaries(const std::string& folder, const std::string& base) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = TemporaryPrefix(base);
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string_view random = name.substr(prefix.size());
    if (!std::all_of(random.begin(), random.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }))
      continue;
    std::string full = folder + "/" + std::string(name);
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(full.c_str());
  }
  ::closedir(dir);
}

}  // namespace

void SetReplaceFlushToDisk(bool flush) { flushToDisk = flush; }

void FailReplaceStepForTests(ReplaceStep step, int error) {
  failingStep = step;
  failingError = step == ReplaceStep::None ? 0 : error;
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
  // A link is followed, so that the file it names is replaced, not the link.
  struct stat linkInfo {};
  if (::lstat(path_.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    if (char* target = ::realpath(path_.c_str(), nullptr)) {
      path_ = target;
      std::free(target);
    }
  }
  folder_ = ".";
  size_t slash = path_.find_last_of('/');
  if (slash != std::string::npos) folder_ = slash == 0 ? "/" : path_.substr(0, slash);
  base_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);

  // Only a regular file is replaced: a save through a link to a device must not
  // put a plain file in the device's place. Keep the permissions of the file
  // being replaced.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      Fail(Errors::NotRegularFileErrno);
      return;
    }
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
    keepOwner_ = true;
  }

  int injected = 0;
  if (Injected(ReplaceStep::CreateTemporary, injected)) {
    Fail(injected);
    return;
  }
  std::string tempPath = folder_ + "/" + TemporaryPrefix(base_) + "XXXXXX";
  std::vector<char> name(tempPath.begin(), tempPath.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    Fail(errno);
    return;
  }
  tempPath_.assign(name.data());
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!replaced_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

bool ReplacingFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  Abandon();
  return false;
}

bool ReplacingFile::Write(std::string_view bytes) {
  if (fd_ < 0) return Fail(error_ != 0 ? error_ : EBADF);
  int injected = 0;
  if (Injected(ReplaceStep::Write, injected)) return Fail(injected);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReplacingFile::Commit() {
  if (replaced_) return true;
  if (fd_ < 0) return Fail(error_ != 0 ? error_ : EBADF);
  int injected = 0;
  // The replaced file's owner and group, as far as the saver may give them (as
  // root both, else perhaps a group of the saver's own); a saver who may not
  // keeps the file as its own, as before. Set before the permissions: a change
  // of owner clears the set-user and set-group bits.
  if (keepOwner_ && ::fchown(fd_, owner_, group_) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), group_);
  if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) return Fail(errno);
  if (Injected(ReplaceStep::Flush, injected)) return Fail(injected);
  if (flushToDisk && ::fsync(fd_) != 0) return Fail(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail(errno);
  if (Injected(ReplaceStep::Rename, injected)) return Fail(injected);
  // Looked at again just before the rename: the target may have been replaced
  // by something else while the new content was being written.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(Errors::NotRegularFileErrno);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) return Fail(errno);
  replaced_ = true;
  tempPath_.clear();
  RemoveLeftTemporaries(folder_, base_);
  int dfd = flushToDisk ? ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, int* error) {
  ReplacingFile file(path);
  bool replaced = file.Write(bytes) && file.Commit();
  if (error) *error = file.Error();
  return replaced;
}

bool ReplaceFileWithCopy(const std::string& source, const std::string& target, int* error) {
  // A pipe or a device as the source would never end the copy.
  int in = OpenRegularFile(source, O_RDONLY);
  if (in < 0) {
    if (error) *error = errno;
    return false;
  }
  ReplacingFile file(target);
  struct stat st {};
  if (::fstat(in, &st) == 0) file.SetPermissions(st.st_mode);
  std::vector<char> buffer(1 << 16);
  int readError = 0;
  while (file.Error() == 0) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      readError = errno;
      break;
    }
    if (n == 0) break;
    file.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  ::close(in);
  if (readError != 0) {
    file.Abandon();
    if (error) *error = readError;
    return false;
  }
  bool replaced = file.Commit();
  if (error) *error = file.Error();
  return replaced;
}

}  // namespace FileUtilities
