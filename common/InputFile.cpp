/*
 * Serves lines from a byte buffer that is refilled in blocks from a descriptor, or filled once
 * from memory by FromBytes. ReadLine asks AtEnd for unread bytes, scans for a line ending and
 * calls Fill when the buffer runs out. The offset position_ marks the first unread byte, and Fill
 * may move it to 0, so offsets kept across a Fill must be relative to it. Release puts the object
 * back into its closed state and frees its file number, which comes from a mutex-guarded set
 * shared by the open objects.
 */
#include "common/InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

#include "common/Codepage.h"
#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"

namespace {

constexpr std::size_t BlockSize = 1 << 16;

std::mutex numbersMutex;
std::set<int32_t>& NumbersInUse() {
  static std::set<int32_t> numbers;
  return numbers;
}

// The set is ordered, so the walk stops at the first gap: with 1, 2 and 4 held it gives 3.
int32_t TakeNumber() {
  std::lock_guard<std::mutex> lock(numbersMutex);
  std::set<int32_t>& used = NumbersInUse();
  int32_t number = 1;
  for (int32_t held : used) {
    if (held != number) break;
    ++number;
  }
  used.insert(number);
  return number;
}

void GiveBackNumber(int32_t number) {
  // 0 means that no number is held, so Release may run repeatedly or on an object that was never
  // opened.
  if (number == 0) return;
  std::lock_guard<std::mutex> lock(numbersMutex);
  NumbersInUse().erase(number);
}

}  // namespace

InputFile::InputFile(const std::string& Path) { Open(Path); }

InputFile::~InputFile() { Release(); }

// The source keeps neither descriptor nor number, so its destructor cannot close the file or give
// back the number now owned here.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), open_(std::exchange(other.open_, false)),
      eof_(std::exchange(other.eof_, false)), path_(std::move(other.path_)),
      number_(std::exchange(other.number_, 0)), lines_(std::exchange(other.lines_, 0)),
      buffer_(std::move(other.buffer_)), position_(std::exchange(other.position_, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    open_ = std::exchange(other.open_, false);
    eof_ = std::exchange(other.eof_, false);
    path_ = std::move(other.path_);
    number_ = std::exchange(other.number_, 0);
    lines_ = std::exchange(other.lines_, 0);
    buffer_ = std::move(other.buffer_);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

void InputFile::Open(const std::string& Path) {
  Release();
  // Only a regular file: a pipe would hold the run waiting for a writer, a
  // device such as /dev/zero would never end.
  const int fd = FileUtilities::OpenRegularFile(Path, O_RDONLY);
  if (fd < 0) throw Errors::ErrnoError(errno, Path);
  fd_ = fd;
  open_ = true;
  path_ = Path;
  number_ = TakeNumber();
}

InputFile InputFile::FromBytes(std::string Bytes) {
  InputFile file;
  file.open_ = true;
  file.eof_ = true;  // nothing more to read beyond the bytes given
  file.buffer_ = std::move(Bytes);
  file.number_ = TakeNumber();
  return file;
}

void InputFile::Close() { Release(); }

void InputFile::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  GiveBackNumber(number_);
  number_ = 0;
  open_ = false;
  eof_ = false;
  lines_ = 0;
  buffer_.clear();
  position_ = 0;
  path_.clear();
}

bool InputFile::Fill() {
  if (eof_ || fd_ < 0) return false;
  // Drop what was consumed before growing the buffer.
  if (position_ > 0) {
    buffer_.erase(0, position_);
    position_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.resize(old + BlockSize);
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data() + old, BlockSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // The errno is saved before other calls can change it, and the buffer returns to its old size
    // so that the unread bytes survive for another try.
    const int error = errno;
    buffer_.resize(old);
    throw Errors::ErrnoError(error, path_);
  }
  buffer_.resize(old + static_cast<std::size_t>(got));
  if (got == 0) eof_ = true;
  return got > 0;
}

bool InputFile::AtEnd() {
  if (!open_) return true;
  while (position_ >= buffer_.size()) {
    if (!Fill()) return true;
  }
  return false;
}

std::string InputFile::ReadLine() {
  if (!open_) throw Errors::RuntimeError(Errors::BadFileName);
  if (AtEnd()) throw Errors::RuntimeError(Errors::InputPastEndOfFile);
  std::size_t end = position_;
  for (;;) {
    while (end < buffer_.size() && buffer_[end] != '\n' && buffer_[end] != '\r') ++end;
    if (end < buffer_.size()) break;
    // No line ending in the buffer yet: read on (Fill keeps the offsets relative
    // to position_, which it may move to 0).
    const std::size_t consumed = end - position_;
    // At the end of the file Fill may have dropped consumed bytes while end keeps its old value.
    // It then lies at or beyond the buffer size, and substr stops at the last byte, so a last line
    // without an ending comes back whole.
    if (!Fill()) break;
    end = position_ + consumed;
  }
  if (end < buffer_.size() && buffer_[end] == '\r') {
    // A CR may be followed by its LF in the next block.
    const std::size_t offset = end - position_;
    if (end + 1 >= buffer_.size()) {
      // The result is ignored because a CR as the very last byte is a complete ending.
      Fill();
      end = position_ + offset;
    }
  }
  std::string line = Codepage::ToUtf8(std::string_view(buffer_).substr(position_, end - position_));
  if (end < buffer_.size()) {
    if (buffer_[end] == '\r' && end + 1 < buffer_.size() && buffer_[end + 1] == '\n') ++end;
    ++end;
  }
  // The position and count advance only once the line is converted, so a failed read before this
  // consumes nothing.
  position_ = end;
  ++lines_;
  return line;
}
