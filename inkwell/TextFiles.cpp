#include "inkwell/TextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"

namespace InkWell {

namespace {

// The bytes handled between two progress calls: a few milliseconds of work.
constexpr size_t kTextFileBlock = 1 << 20;

}  // namespace

std::optional<QString> ReadTextFile(const std::string& path, const TextFileProgress& progress) {
  // Only a regular file: a pipe would hold the reader waiting for a writer, a
  // device such as /dev/zero would never end.
  const int fd = FileUtilities::OpenRegularFile(path, O_RDONLY);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw Errors::ErrnoError(error, path);
  }
  struct Closer {
    std::FILE* File;
    ~Closer() { std::fclose(File); }
  } closer{file};
  struct stat info {};
  const int64_t expected =
      fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
  // The text is made at the file's size and each block decoded into its place:
  // the file's bytes are never held whole beside it.
  QString text(static_cast<qsizetype>(expected), Qt::Uninitialized);
  std::vector<char> block(kTextFileBlock);
  int64_t done = 0;
  while (true) {
    const size_t n = std::fread(block.data(), 1, block.size(), file);
    if (n == 0) break;
    const std::string_view bytes(block.data(), n);
    if (done + static_cast<int64_t>(n) <= expected) {
      Codepage::ToUtf16(bytes, reinterpret_cast<char16_t*>(text.data()) + done);
    } else {
      // The file grew while it was read: the rest is read on to its end.
      text.resize(static_cast<qsizetype>(done));
      QString more(static_cast<qsizetype>(n), Qt::Uninitialized);
      Codepage::ToUtf16(bytes, reinterpret_cast<char16_t*>(more.data()));
      text.append(more);
    }
    done += static_cast<int64_t>(n);
    if (progress && !progress(done, std::max(done, expected))) return std::nullopt;
  }
  if (std::ferror(file)) throw Errors::ErrnoError(EIO, path);
  // A file that shrank while it was read ends where its bytes did.
  if (done < text.size()) text.resize(static_cast<qsizetype>(done));
  return text;
}

bool WriteTextFile(const std::string& path, const QString& text, const TextFileProgress& progress) {
  FileUtilities::ReplacingFile out(path);
  const auto* units = reinterpret_cast<const char16_t*>(text.constData());
  const auto count = static_cast<int64_t>(text.size());
  // Each unit gives at most one byte: a block's bytes are placed by index.
  std::string block(kTextFileBlock, '\0');
  int64_t i = 0;
  do {
    size_t n = 0;
    const int64_t end = std::min(count, i + static_cast<int64_t>(kTextFileBlock));
    while (i < end) {
      const char16_t u = units[i];
      if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        block[n++] = static_cast<char>(u);
        ++i;
      } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        // A character beyond the first 65,536 (a pair of units) is one "?".
        block[n++] = '?';
        i += 2;
      } else {
        const int byte = Codepage::CodePointToByte(u);
        block[n++] = byte >= 0 ? static_cast<char>(byte) : '?';
        ++i;
      }
    }
    if (!out.Write(std::string_view(block.data(), n))) throw Errors::ErrnoError(out.Error(), path);
    if (progress && !progress(i, count)) {
      out.Abandon();
      return false;
    }
  } while (i < count);
  if (!out.Commit()) throw Errors::ErrnoError(out.Error(), path);
  return true;
}

}  // namespace InkWell
