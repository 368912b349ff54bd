#pragma once
// One output table of a model: created empty, written line by line in
// Windows-1252 with CR LF line ends, closed at the end of the run.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class OutputFile;

// The failed write of the output files of one run that was reported, shared by
// them (ShareFailure): while it stands, a later failure of any of them is not
// reported again (its bytes are dropped), so that a full disk gives a run one
// error, not one for every file and every flush; the run stops on it.
struct OutputFailure {
  int Error = 0;  // the errno of the reported failure; 0 while none stands
  std::string Path;
  const OutputFile* File = nullptr;  // its file: a write of it that goes (a retry) ends it
};

// While one lives, the output tables created on its thread open only a regular
// file or make a new one: a run of the program's windows never writes into a
// pipe or a device, where a reader that does not read would hold the run, and
// the window waiting for it, for good. The command-line runners have none: they
// write where their user names, /dev/null or a pipe included.
class RegularOutputsOnly {
 public:
  RegularOutputsOnly();
  ~RegularOutputsOnly();
  RegularOutputsOnly(const RegularOutputsOnly&) = delete;
  RegularOutputsOnly& operator=(const RegularOutputsOnly&) = delete;

 private:
  bool before_;
};

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& Other) noexcept;
  OutputFile& operator=(OutputFile&& Other) noexcept;

  // Creates Path empty (replacing a file of that name). Throws NumberedError
  // (common/ErrorNumber.h) with the run-time number of the failure. Path (after
  // its links) may also be a character device (/dev/null drops the table) or a
  // pipe that a reader holds open; the open never waits: a pipe without a
  // reader fails at once (68), and a disk, a socket or a folder is refused (75).
  // While a RegularOutputsOnly lives on the calling thread, only a regular file
  // (or a new one) is taken: anything else is refused (75).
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

  // The run's shared record of a reported failure (null: every failure throws).
  void ShareFailure(OutputFailure* Shared) { shared_ = Shared; }

  // A line built in place, straight in the file's buffer, by a writer that
  // knows its bytes are ASCII (the model rows): no copy, no check. Between
  // OpenLine and CommitLine or DropLine, nothing else is written to the file
  // (another write or line throws).
  // OpenLine returns where the line begins and sets `Room` to the bytes
  // free from there. A line of `Used` bytes that needs `Count` more moves
  // through LineRoom, which may flush the lines before it: it returns the
  // line's new start and sets `Room` again. CommitLine ends the line of
  // `Size` bytes with CR LF; a line that is dropped leaves no byte.
  char* OpenLine(std::size_t& Room);
  char* LineRoom(std::size_t Used, std::size_t Count, std::size_t& Room);
  void CommitLine(std::size_t Size) {
    std::size_t room = 0;
    char* const line = capacity_ - filled_ - Size >= 2 ? buffer_.get() + filled_ : LineRoom(Size, 2, room);
    line[Size] = '\r';
    line[Size + 1] = '\n';
    filled_ += Size + 2;
    lineOpen_ = false;
  }
  void DropLine() noexcept { lineOpen_ = false; }

  // The size of each open file's write buffer (bytes).
  static constexpr std::size_t BufferSize = 128 * 1024;
  const std::string& Path() const { return path_; }

 private:
  void WriteBytes(std::string_view Bytes);
  // Throws when a line is open: nothing else may be written meanwhile.
  void RequireNoOpenLine() const;
  // Writes the buffer's bytes to the file and empties it; throws on a failure.
  void Flush();
  // A failed write: throws it, unless the run's record holds one already.
  void Fail(int Error);
  // Closes the stream without a check and hands its buffer back.
  void Release() noexcept;

  std::FILE* file_ = nullptr;
  // The bytes not yet written: the first filled_ of the buffer, which is
  // ours rather than the C library's (the stream writes unbuffered).
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t filled_ = 0;
  bool lineOpen_ = false;
  OutputFailure* shared_ = nullptr;
  std::string path_;
};
