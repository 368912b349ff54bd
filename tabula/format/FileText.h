#pragma once
// The file boundary of the text-table database: Windows-1252 bytes on disk,
// UTF-8 in memory, and a save that never damages the file it replaces.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/ReplaceFile.h"

namespace TabulaFormat {

// The Unicode character of one byte of the file's code page.
uint32_t CodePageToUnicode(unsigned char byte);

// The whole file as UTF-8 text. Throws a numbered file error when it cannot be
// read, or is anything but a regular file (refused unread, without waiting).
std::string ReadFileText(const std::string& path);

// The file's bytes for a UTF-8 text; a character the code page lacks is written
// as a numeric escape "&#n;", never replaced.
std::string ToFileBytes(std::string&& text);

// Where a LineReader takes a file's lines from: the file at `path`, read a
// block of `blockSize` bytes at a time (the size is for tests; every size reads
// the same lines).
struct FileSource {
  std::string Path;
  size_t BlockSize = 128 * 1024;
};

// Splits text into lines the way every reader of the format does: LF, CR and
// CR LF end a line; a final line end is followed by one more, empty, line.
// Over a FileSource the file is read block by block as the lines are asked
// for, each block turned from the code page into UTF-8 as ReadFileText turns
// the whole file: a large file is read through a small buffer that stays in
// the processor's cache, and never held whole. A line handed out is followed
// in memory by at least kLinePadding readable bytes (its line end, later
// lines, or zero bytes), so that a reader may load a few bytes past a cell
// at once and mask them off instead of asking where the line ends.
class LineReader {
 public:
  static constexpr size_t kLinePadding = 16;

  LineReader() = default;
  explicit LineReader(std::string text);
  // Opens the file; throws a numbered file error when it cannot be opened or
  // read (later reads throw the same way from Next), or is anything but a
  // regular file (refused unread, without waiting).
  explicit LineReader(FileSource source);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True once the last line has been handed out (an empty file has no line).
  bool Exhausted() const { return exhausted_; }
  // The next line without its line end; valid until the next call, except
  // that the final empty line leaves the line before it valid too.
  std::string_view Next();
  // True when the line just handed out is the empty line that follows a final
  // line end: no content of the file.
  bool AtFinalEmptyLine() const { return finalEmpty_; }
  // Number of lines handed out so far.
  int64_t LineNumber() const { return lines_; }
  // The most characters (bytes of the file) a line may hold; 0, the default:
  // no bound. The reader never gathers more of a longer line than that (and a
  // block): it stops there as at the end of the file, handing out an empty
  // line, and RefusedLine names the line.
  void SetLineLimit(size_t characters) { lineLimit_ = characters; }
  // The number of the line that passed the bound (from 1); 0 while none did.
  int64_t RefusedLine() const { return refusedLine_; }

 private:
  // Drops the lines handed out and appends the next block of the file; sets
  // end_ at the end of the file.
  void ReadBlock();

  // Makes room for `size` bytes of text and the padding; the text kept.
  void Reserve(size_t size);
  // Zeroes the padding after the text.
  void Seal();
  // Whether the line from pos_ to `end` holds more characters than the bound.
  bool Overlong(size_t end) const;
  // Stops the read at a line past the bound: the reader is exhausted.
  std::string_view Refuse();

  // The text: size_ bytes, then the padding. Not a std::string, which would
  // fill every block with zeros before it is read into.
  std::unique_ptr<char[]> text_;
  size_t capacity_ = 0;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool exhausted_ = true;
  bool finalEmpty_ = false;
  // Whether the text had any byte at all (the final empty line needs one).
  bool anyText_ = false;
  // The file being read; end_ once all of it is in text_ (always for a text).
  int fd_ = -1;
  bool end_ = true;
  std::string path_;
  size_t blockSize_ = 0;
  int64_t lines_ = 0;
  size_t lineLimit_ = 0;
  int64_t refusedLine_ = 0;
};

// A save in the making: the new content of `path` goes into a temporary file
// in the same folder (a link is followed, so that the file it names is
// replaced), which Commit flushes and renames over the original; the original
// is never truncated. Until Commit has succeeded the destructor removes the
// temporary file, so that an error (or an exception while the content is being
// made) leaves the original as it was. Errors throw a numbered file error.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(const std::string& path);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Appends bytes to the new content.
  void Write(std::string_view bytes);
  // Keeps the permissions of the file replaced, flushes (see SetFlushToDisk),
  // renames the temporary file over the original, and removes the temporary
  // files that an interrupted save of the same file left in its folder.
  void Commit();

 private:
  FileUtilities::ReplacingFile file_;
};

// Writes `bytes` as the new content of `path` through a SafeFileWriter.
void SaveFileSafely(const std::string& path, std::string_view bytes);

// The text of a file being written, UTF-8 as held in memory. It gathers in a
// buffer; with a file attached, the buffer is handed on as the file's bytes
// (the rule of ToFileBytes) each time it has grown past a chunk at the end of a
// line, so that a file of any size passes through one small buffer that stays
// in the cache, and a character is never cut in two. Without a file the whole
// text stays in the buffer.
class TextOut {
 public:
  TextOut();
  explicit TextOut(SafeFileWriter& file);
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  // True when nothing has been written, neither handed on nor held.
  bool Empty() const { return handedOn_ == 0 && size_ == 0; }
  // The text held in the buffer (all of it without a file).
  std::string_view Text() const { return std::string_view(data_.get(), size_); }
  // Size of the text held; a position to go back to with Truncate.
  size_t Size() const { return size_; }

  void Append(std::string_view text) {
    char* w = Room(text.size());
    if (!text.empty()) std::memcpy(w, text.data(), text.size());
    size_ += text.size();
  }
  void Append(char c) {
    char* w = Room(1);
    *w = c;
    ++size_;
  }
  void AppendFill(size_t count) {
    if (count == 0) return;  // a buffer not yet made has no data to fill
    char* w = Room(count);
    std::memset(w, ' ', count);
    size_ += count;
  }
  // Room for `count` more bytes at the end of the text: write them at the
  // pointer returned, then mark the new end with SetEnd.
  char* Room(size_t count) {
    if (capacity_ - size_ < count) Grow(count);
    return data_.get() + size_;
  }
  void SetEnd(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }
  // Takes back the text written after `size` (a Size() read since the last line end).
  void Truncate(size_t size) { size_ = size; }
  // Called with whole lines held: hands the text on when it has grown past a chunk.
  void LineEnded() {
    if (file_ && size_ >= kChunk) HandOn();
  }
  // Hands on whatever is held.
  void Finish() {
    if (file_) HandOn();
  }

  // The size past which the text is handed on to the file: about the size of
  // each write to it.
  static constexpr size_t kChunk = 256 * 1024;

 private:
  void Grow(size_t count);
  void HandOn();

  SafeFileWriter* file_ = nullptr;
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t handedOn_ = 0;
};

// Whether SaveFileSafely waits until the data is on the disk (the default).
// Fuzzing turns it off: it rewrites a scratch file thousands of times.
void SetFlushToDisk(bool flush);

}  // namespace TabulaFormat
