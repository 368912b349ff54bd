#include "marshsim/PondOutputFile.h"

#include <cerrno>

#include "common/Codepage.h"
#include "common/Errors.h"

PondOutputFile::~PondOutputFile() {
  if (file_) std::fclose(file_);
}

void PondOutputFile::Create(const std::string& Path) {
  if (file_) Close();
  // Binary: line ends are written as CR LF by WriteLine, never translated.
  std::FILE* file = std::fopen(Path.c_str(), "wb");
  if (!file) throw Errors::ErrnoError(errno, Path);
  file_ = file;
  path_ = Path;
}

void PondOutputFile::WriteLine(std::string_view Text) {
  if (!file_) throw Errors::RuntimeError(Errors::BadFileName);
  // The tables have no escape form: a character without a Windows-1252 byte becomes "?".
  std::string bytes = Codepage::FromUtf8(Text, [](char32_t) { return std::string("?"); });
  bytes += "\r\n";
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) throw Errors::ErrnoError(errno, path_);
}

void PondOutputFile::Close() {
  if (!file_) return;
  std::FILE* file = file_;
  file_ = nullptr;
  int flushed = std::fflush(file);
  int error = errno;
  int closed = std::fclose(file);
  if (flushed != 0 || closed != 0) throw Errors::ErrnoError(flushed != 0 ? error : errno, path_);
}
