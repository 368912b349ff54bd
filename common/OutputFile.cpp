#include "common/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"

namespace {
// Text in memory is UTF-8; the files are Windows-1252. The tables have no escape
// form, so a character without a Windows-1252 byte becomes "?".
std::string ToFileBytes(std::string_view Text) {
  return Codepage::FromUtf8(Text, [](char32_t) { return std::string("?"); });
}

// A model writes tens of megabytes in short lines, and each filled buffer
// costs a system call: a write of a few kilobytes costs several times the
// bytes' own copying. The C library's buffer is that small, so a file
// collects its bytes in a larger one of ours, in which the model rows are
// also built in place.
constexpr std::size_t kBufferSize = OutputFile::BufferSize;

// Buffers of closed files wait for the next file. The first use of each page
// of a fresh buffer costs a page fault, which a model opening a dozen files
// on every run would pay again each time; enough are kept for the files of
// two runs at once.
constexpr std::size_t kKeptBuffers = 24;

struct BufferPool {
  std::mutex Lock;
  std::vector<std::unique_ptr<char[]>> Free;
};

BufferPool& Pool() {
  // Never destroyed: files closed during the program's exit still hand back.
  static BufferPool* pool = [] {
    auto* created = new BufferPool;
    created->Free.reserve(kKeptBuffers);
    return created;
  }();
  return *pool;
}

std::unique_ptr<char[]> TakeBuffer() {
  BufferPool& pool = Pool();
  {
    std::lock_guard<std::mutex> hold(pool.Lock);
    if (!pool.Free.empty()) {
      std::unique_ptr<char[]> buffer = std::move(pool.Free.back());
      pool.Free.pop_back();
      return buffer;
    }
  }
  return std::unique_ptr<char[]>(new char[kBufferSize]);
}

void GiveBack(std::unique_ptr<char[]> Buffer) noexcept {
  if (!Buffer) return;
  BufferPool& pool = Pool();
  std::lock_guard<std::mutex> hold(pool.Lock);
  // Reserved for kKeptBuffers, so the push does not allocate.
  if (pool.Free.size() < kKeptBuffers) pool.Free.push_back(std::move(Buffer));
}

}  // namespace

OutputFile::~OutputFile() { Release(); }

OutputFile::OutputFile(OutputFile&& Other) noexcept
    : file_(std::exchange(Other.file_, nullptr)),
      buffer_(std::move(Other.buffer_)),
      capacity_(std::exchange(Other.capacity_, 0)),
      filled_(std::exchange(Other.filled_, 0)),
      lineOpen_(std::exchange(Other.lineOpen_, false)),
      shared_(std::exchange(Other.shared_, nullptr)),
      path_(std::move(Other.path_)) {}

OutputFile& OutputFile::operator=(OutputFile&& Other) noexcept {
  if (this != &Other) {
    Release();
    file_ = std::exchange(Other.file_, nullptr);
    buffer_ = std::move(Other.buffer_);
    capacity_ = std::exchange(Other.capacity_, 0);
    filled_ = std::exchange(Other.filled_, 0);
    lineOpen_ = std::exchange(Other.lineOpen_, false);
    shared_ = std::exchange(Other.shared_, nullptr);
    path_ = std::move(Other.path_);
  }
  return *this;
}

void OutputFile::Release() noexcept {
  if (file_) {
    // A file dropped without Close keeps what was written to it.
    if (filled_ > 0) fwrite_unlocked(buffer_.get(), 1, filled_, file_);
    std::fclose(std::exchange(file_, nullptr));
  }
  filled_ = 0;
  lineOpen_ = false;
  // A buffer grown for a very long line is not kept: the pool's are all one size.
  if (capacity_ == kBufferSize) GiveBack(std::move(buffer_));
  buffer_.reset();
  capacity_ = 0;
}

namespace {
thread_local bool regularOnly = false;  // a RegularOutputsOnly lives on this thread
}  // namespace

RegularOutputsOnly::RegularOutputsOnly() : before_(std::exchange(regularOnly, true)) {}

RegularOutputsOnly::~RegularOutputsOnly() { regularOnly = before_; }

void OutputFile::Create(const std::string& Path) {
  if (file_) Close();
  std::unique_ptr<char[]> buffer = TakeBuffer();
  // Binary: the line ends are written as CR LF by WriteLine, never translated.
  // A pipe without a reader fails at once: it would hold the run for ever.
  const int fd = regularOnly ? FileUtilities::OpenRegularFile(Path, O_WRONLY | O_CREAT | O_TRUNC)
                             : FileUtilities::OpenForWriting(Path, O_TRUNC);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    GiveBack(std::move(buffer));
    throw Errors::ErrnoError(error, Path);
  }
  // The stream gets whole buffers of ours, which its own buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  file_ = file;
  buffer_ = std::move(buffer);
  capacity_ = kBufferSize;
  filled_ = 0;
  lineOpen_ = false;
  path_ = Path;
}

void OutputFile::Flush() {
  const std::size_t count = std::exchange(filled_, 0);
  // Bytes that failed to go are not tried again: a second try could repeat
  // those that went before the failure.
  if (count == 0) return;
  if (fwrite_unlocked(buffer_.get(), 1, count, file_) != count) Fail(errno);
  // A write of the file whose failure stands went through: the failure is over.
  if (shared_ && shared_->File == this) *shared_ = OutputFailure();
}

void OutputFile::Fail(int Error) {
  if (Error == 0) Error = EIO;
  if (shared_) {
    if (shared_->Error != 0) return;  // the run has reported one; these bytes are dropped
    *shared_ = OutputFailure{Error, path_, this};
  }
  throw Errors::ErrnoError(Error, path_);
}

void OutputFile::RequireNoOpenLine() const {
  // Bytes written now would land inside the open line (a writer's mistake).
  if (lineOpen_) throw Errors::RuntimeError(Errors::InternalError, {}, "A line is being built in " + path_);
}

void OutputFile::WriteBytes(std::string_view Bytes) {
  if (!file_) throw Errors::RuntimeError(Errors::BadFileName);
  RequireNoOpenLine();
  if (Bytes.size() > capacity_ - filled_) {
    Flush();
    // More than a buffer goes to the file at once.
    if (Bytes.size() > capacity_) {
      if (fwrite_unlocked(Bytes.data(), 1, Bytes.size(), file_) != Bytes.size()) Fail(errno);
      return;
    }
  }
  if (!Bytes.empty()) std::memcpy(buffer_.get() + filled_, Bytes.data(), Bytes.size());
  filled_ += Bytes.size();
}

void OutputFile::Write(std::string_view Text) {
  if (Codepage::IsAscii(Text))
    WriteBytes(Text);
  else
    WriteBytes(ToFileBytes(Text));
}

void OutputFile::WriteAsciiLine(std::string_view Text) {
  // Written as it is, without a converted copy.
  if (!file_) throw Errors::RuntimeError(Errors::BadFileName);
  RequireNoOpenLine();
  if (Text.size() + 2 <= capacity_ - filled_) {
    char* const at = buffer_.get() + filled_;
    if (!Text.empty()) std::memcpy(at, Text.data(), Text.size());
    at[Text.size()] = '\r';
    at[Text.size() + 1] = '\n';
    filled_ += Text.size() + 2;
    return;
  }
  WriteBytes(Text);
  WriteBytes("\r\n");
}

void OutputFile::WriteLine(std::string_view Text) {
  if (Codepage::IsAscii(Text)) {
    WriteAsciiLine(Text);
    return;
  }
  std::string bytes = ToFileBytes(Text);
  bytes += "\r\n";
  WriteBytes(bytes);
}

char* OutputFile::OpenLine(std::size_t& Room) {
  if (!file_) throw Errors::RuntimeError(Errors::BadFileName);
  RequireNoOpenLine();
  lineOpen_ = true;
  Room = capacity_ - filled_;
  return buffer_.get() + filled_;
}

char* OutputFile::LineRoom(std::size_t Used, std::size_t Count, std::size_t& Room) {
  if (Used + Count > capacity_ - filled_) {
    // The lines before go to the file, and the open line to the buffer's start.
    // The line moves even when the flush fails, so that it can still be
    // ended (a retried write) or dropped.
    if (filled_ > 0) {
      const std::size_t before = filled_;
      try {
        Flush();
      } catch (...) {
        std::memmove(buffer_.get(), buffer_.get() + before, Used);
        throw;
      }
      std::memmove(buffer_.get(), buffer_.get() + before, Used);
    }
    if (Used + Count > capacity_) {
      const std::size_t grown = std::max(2 * capacity_, Used + Count);
      std::unique_ptr<char[]> larger(new char[grown]);
      std::memcpy(larger.get(), buffer_.get(), Used);
      if (capacity_ == kBufferSize) GiveBack(std::move(buffer_));
      buffer_ = std::move(larger);
      capacity_ = grown;
    }
  }
  Room = capacity_ - filled_;
  return buffer_.get() + filled_;
}

void OutputFile::Close() {
  if (!file_) return;
  int error = 0;
  if (filled_ > 0 && fwrite_unlocked(buffer_.get(), 1, filled_, file_) != filled_) error = errno;
  filled_ = 0;
  lineOpen_ = false;
  std::FILE* file = std::exchange(file_, nullptr);
  const int closed = std::fclose(file);
  if (error == 0 && closed != 0) error = errno;
  if (capacity_ == kBufferSize) GiveBack(std::move(buffer_));
  buffer_.reset();
  capacity_ = 0;
  if (error != 0) Fail(error);
}
