/*
 * Reads a file through a buffer over a plain descriptor, which the stream closes itself; a failed
 * or refused open leaves the stream failed with the errno kept.
 */
#include "common/RegularFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/FileUtilities.h"

namespace FileUtilities {

RegularFileStream::RegularFileStream(const std::string& native) : std::istream(nullptr) {
  // The base starts without a buffer because buffer_ is not built yet. rdbuf also clears the error
  // state, so setstate must come after it.
  rdbuf(&buffer_);
  buffer_.fd = OpenRegularFile(native, O_RDONLY);
  if (buffer_.fd < 0) {
    error_ = errno;
    setstate(std::ios::failbit);
  }
}

RegularFileStream::~RegularFileStream() {
  if (buffer_.fd >= 0) ::close(buffer_.fd);
}

RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd < 0) return traits_type::eof();
  ssize_t n;
  do {
    n = ::read(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return traits_type::eof();  // a failed read ends the stream as its end does
  setg(bytes.data(), bytes.data(), bytes.data() + n);
  return traits_type::to_int_type(*gptr());
}

}  // namespace FileUtilities
