#pragma once
// One output table of a model: created empty, written line by line in
// Windows-1252 with CR LF line ends, closed at the end of the run.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& Other) noexcept;
  OutputFile& operator=(OutputFile&& Other) noexcept;

  // Creates Path empty (replacing a file of that name). Throws NumberedError
  // (common/ErrorNumber.h) with the run-time number of the failure.
  void Create(const std::string& Path);
  // Writes Text (UTF-8 in memory, Windows-1252 on disk) and CR LF.
  void WriteLine(std::string_view Text);
  // WriteLine for a Text the caller knows to be ASCII (the same bytes on
  // disk), without looking through it again.
  void WriteAsciiLine(std::string_view Text);
  // Writes Text without a line end.
  void Write(std::string_view Text);
  // Flushes and closes; nothing when not open. Throws on a failed flush.
  void Close();

  bool IsOpen() const { return file_ != nullptr; }

  // The size of each open file's write buffer (bytes).
  static constexpr std::size_t BufferSize = 128 * 1024;
  const std::string& Path() const { return path_; }

 private:
  void WriteBytes(std::string_view Bytes);
  // Closes the stream without a check and hands its buffer back.
  void Release() noexcept;

  std::FILE* file_ = nullptr;
  // The stream's buffer, ours rather than the C library's (see Create).
  std::unique_ptr<char[]> buffer_;
  std::string path_;
};
