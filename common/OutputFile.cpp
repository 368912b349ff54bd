#include "common/OutputFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/Codepage.h"
#include "common/Errors.h"

namespace {
// Text in memory is UTF-8; the files are Windows-1252. The tables have no escape
// form, so a character without a Windows-1252 byte becomes "?".
std::string ToFileBytes(std::string_view Text) {
  return Codepage::FromUtf8(Text, [](char32_t) { return std::string("?"); });
}

// A model writes tens of megabytes in short lines, and each filled buffer
// costs a system call: a write of a few kilobytes costs several times the
// bytes' own copying. The C library's buffer is that small (and setvbuf
// without a buffer of the caller's keeps it so), so a stream gets one of ours.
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
    : file_(std::exchange(Other.file_, nullptr)), buffer_(std::move(Other.buffer_)), path_(std::move(Other.path_)) {}

OutputFile& OutputFile::operator=(OutputFile&& Other) noexcept {
  if (this != &Other) {
    Release();
    file_ = std::exchange(Other.file_, nullptr);
    buffer_ = std::move(Other.buffer_);
    path_ = std::move(Other.path_);
  }
  return *this;
}

void OutputFile::Release() noexcept {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  // After the stream is closed: it writes from the buffer until then.
  GiveBack(std::move(buffer_));
}

void OutputFile::Create(const std::string& Path) {
  if (file_) Close();
  std::unique_ptr<char[]> buffer = TakeBuffer();
  // Binary: the line ends are written as CR LF by WriteLine, never translated.
  std::FILE* file = std::fopen(Path.c_str(), "wb");
  if (!file) {
    const int error = errno;
    GiveBack(std::move(buffer));
    throw Errors::ErrnoError(error, Path);
  }
  // Where the stream refuses it, it keeps its own buffer.
  if (std::setvbuf(file, buffer.get(), _IOFBF, kBufferSize) != 0) GiveBack(std::move(buffer));
  file_ = file;
  buffer_ = std::move(buffer);
  path_ = Path;
}

void OutputFile::WriteBytes(std::string_view Bytes) {
  if (!file_) throw Errors::RuntimeError(Errors::BadFileName);
  // The file belongs to this object alone: no stream lock is needed.
  if (!Bytes.empty() && fwrite_unlocked(Bytes.data(), 1, Bytes.size(), file_) != Bytes.size())
    throw Errors::ErrnoError(errno, path_);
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
  // The line end byte by byte: two stores into the buffer, not a call.
  if ((!Text.empty() && fwrite_unlocked(Text.data(), 1, Text.size(), file_) != Text.size()) ||
      putc_unlocked('\r', file_) == EOF || putc_unlocked('\n', file_) == EOF)
    throw Errors::ErrnoError(errno, path_);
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

void OutputFile::Close() {
  if (!file_) return;
  std::FILE* file = file_;
  file_ = nullptr;
  int flushed = std::fflush(file);
  int error = errno;
  int closed = std::fclose(file);
  GiveBack(std::move(buffer_));
  if (flushed != 0 || closed != 0) throw Errors::ErrnoError(flushed != 0 ? error : errno, path_);
}
