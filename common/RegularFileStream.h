#pragma once
// A file read as a std::istream, opened only when it is a regular file (see
// FileUtilities::OpenRegularFile): the readers that take a file's head line by
// line (a description, a table name, a run's dates) open it this way, so that a
// pipe or a device at the path is refused at once instead of holding the window
// waiting for a writer, or never ending.

#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace FileUtilities {

class RegularFileStream : public std::istream {
 public:
  // Opens the Linux path `native`. When it cannot be opened, or is anything
  // but a regular file, the stream is failed from the start (as an ifstream
  // whose open failed) and Error() says why.
  explicit RegularFileStream(const std::string& native);
  ~RegularFileStream() override;
  RegularFileStream(const RegularFileStream&) = delete;
  RegularFileStream& operator=(const RegularFileStream&) = delete;

  bool IsOpen() const { return buffer_.fd >= 0; }
  // The errno of a failed open (Errors::NotRegularFileErrno for anything but a
  // regular file); 0 when open.
  int Error() const { return error_; }

 private:
  struct Buffer : std::streambuf {
    int fd = -1;
    std::vector<char> bytes = std::vector<char>(1 << 16);
    int_type underflow() override;
  };
  Buffer buffer_;
  int error_ = 0;
};

}  // namespace FileUtilities
