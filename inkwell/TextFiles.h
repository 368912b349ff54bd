#pragma once
// A text box's files read and written as plain functions, so that a host can
// run them off the GUI thread with progress and a way to stop (a large text in
// the text viewer) and hand the text to the box when it is complete. The file
// is Windows-1252 bytes, one character a byte, kept exactly: no byte-order mark,
// no change of line ends. Both touch no widget and are safe on any thread.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace InkWell {

// Called after each block with the bytes (or characters) done and their total;
// false stops the work.
using TextFileProgress = std::function<bool(int64_t Done, int64_t Total)>;

// The text of the file at `path`, read a block at a time and decoded straight
// into the text, so that nothing but the text (two bytes a character) is held
// besides one block. nullopt when `progress` stopped the read. Throws a
// numbered file error (not found, denied, I/O) when the file cannot be read, and
// 75 at once for anything but a regular file (a pipe, a device, a folder).
std::optional<QString> ReadTextFile(const std::string& path, const TextFileProgress& progress = {});

// Writes `text` as the whole new content of `path` in Windows-1252 ("?" for a
// character that has no byte there), a block at a time through the
// replace-file writer: a write that fails or is stopped leaves the file as it
// was. True when the file was replaced, false when `progress` stopped it;
// throws a numbered file error when the write failed.
bool WriteTextFile(const std::string& path, const QString& text, const TextFileProgress& progress = {});

}  // namespace InkWell
