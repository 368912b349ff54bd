#pragma once
// The file boundary of the text-table database: Windows-1252 bytes on disk,
// UTF-8 in memory, and a save that never damages the file it replaces.

#include <cstdint>
#include <string>
#include <string_view>

namespace TabulaFormat {

// The Unicode character of one byte of the file's code page.
uint32_t CodePageToUnicode(unsigned char byte);

// The whole file as UTF-8 text. Throws a numbered file error when it cannot be read.
std::string ReadFileText(const std::string& path);

// The file's bytes for a UTF-8 text; a character the code page lacks is written
// as a numeric escape "&#n;", never replaced.
std::string ToFileBytes(std::string&& text);

// Splits text into lines the way every reader of the format does: LF, CR and
// CR LF end a line; a final line end is followed by one more, empty, line.
class LineReader {
 public:
  LineReader() = default;
  explicit LineReader(std::string text);

  // True once the last line has been handed out (an empty file has no line).
  bool Exhausted() const { return exhausted_; }
  // The next line without its line end; valid until the reader is changed.
  std::string_view Next();
  // True when the line just handed out is the empty line that follows a final
  // line end: no content of the file.
  bool AtFinalEmptyLine() const { return finalEmpty_; }
  // Number of lines handed out so far.
  int64_t LineNumber() const { return lines_; }

 private:
  std::string text_;
  size_t pos_ = 0;
  bool exhausted_ = true;
  bool finalEmpty_ = false;
  int64_t lines_ = 0;
};

// Writes `bytes` as the new content of `path`: a temporary file in the same
// folder is written, flushed and renamed over the original, which is never
// truncated first. Throws a numbered file error (the temporary file removed).
// A successful save also removes the temporary files that an interrupted save
// of the same file left in its folder.
void SaveFileSafely(const std::string& path, std::string_view bytes);

// Whether SaveFileSafely waits until the data is on the disk (the default).
// Fuzzing turns it off: it rewrites a scratch file thousands of times.
void SetFlushToDisk(bool flush);

}  // namespace TabulaFormat
