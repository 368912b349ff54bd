#include "common/OutputFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/Codepage.h"
#include "common/Errors.h"

namespace {
// Text in memory is UTF-8; the files are Windows-1252. The tables have no escape
// form, so a character without a Windows-1252 byte becomes "?".
std::string ToFileBytes(std::string_view Text) {
  return Codepage::FromUtf8(Text, [](char32_t) { return std::string("?"); });
}

}  // namespace

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

OutputFile::OutputFile(OutputFile&& Other) noexcept
    : file_(std::exchange(Other.file_, nullptr)), path_(std::move(Other.path_)) {}

OutputFile& OutputFile::operator=(OutputFile&& Other) noexcept {
  if (this != &Other) {
    if (file_) std::fclose(file_);
    file_ = std::exchange(Other.file_, nullptr);
    path_ = std::move(Other.path_);
  }
  return *this;
}

void OutputFile::Create(const std::string& Path) {
  if (file_) Close();
  // Binary: the line ends are written as CR LF by WriteLine, never translated.
  std::FILE* file = std::fopen(Path.c_str(), "wb");
  if (!file) throw Errors::ErrnoError(errno, Path);
  // A larger buffer than the C library's few kilobytes: a model writes tens of
  // megabytes in short lines, and each filled buffer costs a system call.
  std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
  file_ = file;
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

void OutputFile::WriteLine(std::string_view Text) {
  if (Codepage::IsAscii(Text)) {
    // Written as it is, without a converted copy.
    if (!file_) throw Errors::RuntimeError(Errors::BadFileName);
    if ((!Text.empty() && fwrite_unlocked(Text.data(), 1, Text.size(), file_) != Text.size()) ||
        fwrite_unlocked("\r\n", 1, 2, file_) != 2)
      throw Errors::ErrnoError(errno, path_);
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
  if (flushed != 0 || closed != 0) throw Errors::ErrnoError(flushed != 0 ? error : errno, path_);
}
