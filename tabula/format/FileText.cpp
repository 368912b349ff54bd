#include "tabula/format/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "tabula/format/Cells.h"

namespace TabulaFormat {

namespace {

[[noreturn]] void ThrowFileError(int err, const std::string& path) {
  throw Errors::ErrnoError(err, path, "Tabula");
}

}  // namespace

uint32_t CodePageToUnicode(unsigned char byte) { return static_cast<uint32_t>(Codepage::ByteToCodePoint(byte)); }

std::string ReadFileText(const std::string& path) {
  int fd = FileUtilities::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) ThrowFileError(errno, path);
  // Read straight into the text: the size the file has now, grown when it
  // turns out longer (a file being appended to), cut to what was read.
  std::string bytes;
  struct stat st {};
  size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  bytes.resize(size + 1);
  size_t done = 0;
  while (true) {
    if (done == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ThrowFileError(err, path);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  if (!Codepage::IsAscii(bytes)) return Codepage::ToUtf8(bytes);
  return bytes;  // plain ASCII is already UTF-8
}

namespace {

// The file's bytes for a UTF-8 text that is not pure ASCII.
std::string ConvertedFileBytes(std::string_view text) {
  std::string out;
  if (Codepage::FromUtf8(text, out)) return out;
  // A character the code page lacks is kept as a numeric escape, which every
  // reader of the format turns back into that character.
  return Codepage::FromUtf8(text, [](char32_t codePoint) {
    std::string escape;
    AppendCharacterEscape(escape, static_cast<uint32_t>(codePoint));
    return escape;
  });
}

}  // namespace

std::string ToFileBytes(std::string&& text) {
  if (Codepage::IsAscii(text)) return std::move(text);
  return ConvertedFileBytes(text);
}

LineReader::LineReader(std::string text) : exhausted_(text.empty()), anyText_(!text.empty()) {
  Reserve(text.size());
  std::memcpy(text_.get(), text.data(), text.size());
  size_ = text.size();
  Seal();
}

LineReader::LineReader(FileSource source)
    : end_(false), path_(std::move(source.Path)), blockSize_(std::max<size_t>(source.BlockSize, 1)) {
  Reserve(blockSize_);
  Seal();
  // Only a regular file is a table file: a pipe would wait for a writer for
  // ever, a device such as /dev/zero would never end.
  fd_ = FileUtilities::OpenRegularFile(path_, O_RDONLY);
  if (fd_ < 0) ThrowFileError(errno, path_);
  while (size_ == 0 && !end_) ReadBlock();
  exhausted_ = size_ == 0;
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

void LineReader::Reserve(size_t size) {
  if (text_ && size + kLinePadding <= capacity_) return;
  size_t capacity = std::max(size + kLinePadding, capacity_ * 2);
  auto text = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(text.get(), text_.get(), size_);
  text_ = std::move(text);
  capacity_ = capacity;
}

void LineReader::Seal() { std::memset(text_.get() + size_, 0, kLinePadding); }

void LineReader::ReadBlock() {
  // The lines handed out are dropped; the start of a line not yet ended moves to the front.
  if (pos_ > 0) {
    std::memmove(text_.get(), text_.get() + pos_, size_ - pos_);
    size_ -= pos_;
    pos_ = 0;
  }
  const size_t kept = size_;
  Reserve(kept + blockSize_);
  ssize_t n;
  do {
    n = ::read(fd_, text_.get() + kept, blockSize_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int err = errno;
    Seal();
    ThrowFileError(err, path_);
  }
  if (n == 0) {
    // With nothing kept there is nothing to pad, and the bytes stay as they
    // were: the line handed out before the final empty line is still there.
    if (size_ > 0) Seal();
    end_ = true;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  anyText_ = true;
  // One byte of the code page is one character: a block converts on its own.
  std::string_view block(text_.get() + kept, static_cast<size_t>(n));
  if (Codepage::IsAscii(block)) {
    size_ = kept + block.size();
  } else {
    std::string converted = Codepage::ToUtf8(block);
    Reserve(kept + converted.size());
    std::memcpy(text_.get() + kept, converted.data(), converted.size());
    size_ = kept + converted.size();
  }
  Seal();
}

namespace {
// The first CR or LF in [from, to), or `to`. The padding after the text lets
// the last step of 16 bytes run past `to`.
size_t FindLineEnd(const char* data, size_t from, size_t to) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (size_t at = from; at < to; at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (hits != 0) return std::min(to, at + static_cast<size_t>(std::countr_zero(hits)));
  }
  return to;
#else
  for (size_t at = from; at < to; ++at) {
    if (data[at] == '\r' || data[at] == '\n') return at;
  }
  return to;
#endif
}
}  // namespace

std::string_view LineReader::Next() {
  if (exhausted_) return {};
  ++lines_;
  size_t p;
  size_t from = pos_;
  while (true) {
    const char* data = text_.get();
    p = FindLineEnd(data, from, size_);
    // A line whose end is not in the text yet, or a CR whose LF may follow in
    // the next block, waits for more of the file. The search goes on where it
    // stopped (the block read moves the line to the front): a long line is
    // looked at once, not again with every block.
    if (end_ || (p < size_ && !(data[p] == '\r' && p + 1 == size_))) break;
    // A line past the bound is read no further: a file of one endless line
    // would otherwise be held whole.
    if (Overlong(p)) return Refuse();
    from = p - pos_;
    ReadBlock();
  }
  if (Overlong(p)) return Refuse();
  const char* data = text_.get();
  std::string_view line(data + pos_, p - pos_);
  if (p >= size_) {
    finalEmpty_ = p == pos_ && anyText_;
    exhausted_ = true;
    pos_ = size_;
  } else {
    pos_ = p + ((data[p] == '\r' && p + 1 < size_ && data[p + 1] == '\n') ? 2 : 1);
  }
  return line;
}

bool LineReader::Overlong(size_t end) const {
  if (lineLimit_ == 0 || end - pos_ <= lineLimit_) return false;
  // Each byte of the file is one character, held as one to three bytes of
  // UTF-8: the characters are the bytes that start one.
  size_t characters = 0;
  for (size_t at = pos_; at < end; ++at)
    if ((static_cast<unsigned char>(text_[at]) & 0xC0) != 0x80) ++characters;
  return characters > lineLimit_;
}

std::string_view LineReader::Refuse() {
  refusedLine_ = lines_;
  exhausted_ = true;
  finalEmpty_ = false;
  end_ = true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The text stays (a line handed out before may still be looked at); it holds
  // no more than the bound and a block.
  return {};
}

void SetFlushToDisk(bool flush) { FileUtilities::SetReplaceFlushToDisk(flush); }

// The temporary file, the flush and the rename are the common replace-file
// writer's; a failed step becomes the numbered file error of the table files.
SafeFileWriter::SafeFileWriter(const std::string& path) : file_(path) {
  if (file_.Error() != 0) ThrowFileError(file_.Error(), file_.Target());
}

SafeFileWriter::~SafeFileWriter() = default;

void SafeFileWriter::Write(std::string_view bytes) {
  if (!file_.Write(bytes)) ThrowFileError(file_.Error(), file_.Target());
}

void SafeFileWriter::Commit() {
  if (!file_.Commit()) ThrowFileError(file_.Error(), file_.Target());
}

void SaveFileSafely(const std::string& path, std::string_view bytes) {
  SafeFileWriter file(path);
  file.Write(bytes);
  file.Commit();
}

TextOut::TextOut() = default;

TextOut::TextOut(SafeFileWriter& file)
    : file_(&file), data_(std::make_unique_for_overwrite<char[]>(2 * kChunk)), capacity_(2 * kChunk) {}

void TextOut::Grow(size_t count) {
  size_t capacity = std::max<size_t>({capacity_ * 2, size_ + count, 4096});
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void TextOut::HandOn() {
  std::string_view text = Text();
  // Pure ASCII (nearly every chunk) is the same in UTF-8 and in the code page.
  if (Codepage::IsAscii(text)) file_->Write(text);
  else file_->Write(ConvertedFileBytes(text));
  handedOn_ += size_;
  size_ = 0;
}

}  // namespace TabulaFormat
