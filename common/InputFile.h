#pragma once
// A text file open for sequential reading, line by line: the input files of the
// models and the daily files they exchange. Lines are Windows-1252 bytes ended by
// CR LF, LF or a lone CR; they come back as UTF-8 without their ending. The file
// is read in blocks, so large daily files are not held whole in memory.
//
// Each open file carries a file number (the lowest number from 1 not held by
// another open InputFile), which error texts name.

#include <cstddef>
#include <cstdint>
#include <string>

class InputFile {
 public:
  InputFile() = default;
  // Opens Path; throws the numbered error of the failure (53 file not found,
  // 70 permission denied, 76 path not found, 75 for anything but a regular
  // file, which is refused without waiting: a pipe, a device, a folder, ...).
  explicit InputFile(const std::string& Path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;

  // Opens Path, closing the file open before. Throws as the constructor does.
  void Open(const std::string& Path);
  // An input file over bytes held in memory (tests, text already read).
  static InputFile FromBytes(std::string Bytes);
  void Close();

  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }
  int32_t FileNumber() const { return number_; }
  // Lines read so far.
  int64_t LineCount() const { return lines_; }

  // True when no byte is left to read (also when the file is not open).
  // Throws the numbered error of a failing read (57 device I/O error, ...).
  bool AtEnd();

  // The next line as UTF-8, without its ending. Throws error 62 (input past end
  // of file) at the end, 52 (bad file name or number) when not open, and the
  // numbered error of a failing read; after a read error the same line can be
  // read again.
  std::string ReadLine();

 private:
  bool Fill();  // reads the next block; false at the end of the file
  void Release();

  int fd_ = -1;
  bool open_ = false;
  bool eof_ = false;
  std::string path_;
  int32_t number_ = 0;
  int64_t lines_ = 0;
  std::string buffer_;
  std::size_t position_ = 0;
};
