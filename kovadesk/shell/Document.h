#pragma once
// A document of the main program kept apart from its window: which file it is,
// whether that file may be written, whether it holds edits not yet written, and
// its tables, read with the template the file types file gives its type and
// written back through the replace-file writer. A document window holds one and
// keeps only its widgets and their state beside it, so that what a document does
// is tested without any widget.
//
// Reading a large file off the GUI thread: the window hands PrepareRead()'s
// database to the background worker (a Runs::TableRead with an empty Table reads
// the whole file) and gives the database the read handed back to TakeRead.
// Everything else runs on the GUI thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tabula/ReadFault.h"
#include "tabula/TabulaTypes.h"

class Database;

namespace Shell {

// The bounds of a document's file, so that opening a huge file never holds a
// window for long nor fills the memory: a file larger than kDocumentBytes is
// refused unread (its size looked up first), one with a line longer than
// kDocumentLineCharacters is read no further than that line. The largest real
// documents stay far inside: a climate data file of 800 years of days is
// 10.5 MB, a line of one is under 100 characters, and the longest lines of the
// other types (a description, a rotation) a few hundred.
inline constexpr uint64_t kDocumentBytes = uint64_t{64} << 20;      // 64 MiB
inline constexpr size_t kDocumentLineCharacters = size_t{64} << 10;  // 64 KiB

// What the user is told of a file refused at a bound: "\"pan.ked\" cannot be
// opened: " and the refusal (Document::Refusal), with a full stop; `shown` is
// the path as the user sees it.
std::string RefusedFileText(const std::string& shown, const std::string& refusal);

// How the document's tables came from its file.
enum class ReadOutcome {
  Whole,      // the whole file (or no file yet: a new document)
  Stopped,    // an error stopped the read part way (reported through the trap)
  Cancelled,  // the user cancelled the read part way
  Foreign,    // the file holds none of the type's tables: empty, binary or of another kind
  Refused,    // the file passes a bound (above): it is not the document's, and not opened
  PassedOver, // read to its end, but content of the file is in none of the tables (PassedOver says which)
  UnknownUnit,  // read whole, but a column's unit is none the unit table knows (UnknownUnit says which)
  Unopenable,   // the file's name cannot be followed to a file: a loop of links, or too many
};

// A unit of the file that the program's unit table does not know, nor the
// type's template gives: the window shows the values as they stand, in its
// own unit, which they are not.
struct UnknownUnit {
  std::string Table;
  std::string Field;
  std::string Unit;
};

class Document {
 public:
  // A document of the type `typeWord` (the "Type" of the file types file:
  // "Climate", "Evaporation Defaults", "Soil", ...), without a file yet.
  explicit Document(std::string typeWord);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::string& Type() const { return type_; }
  // The document's absolute path; empty while none is set.
  const std::string& Path() const { return path_; }
  // Names the document's file (made absolute against the data root) and looks
  // whether it may be written; reads nothing.
  void SetPath(const std::string& path);
  // True when the file exists and its owner may not write it, as last looked
  // (SetPath, Read, Save). A read-only document is saved only through SaveAs.
  bool ReadOnly() const { return readOnly_; }
  // Edits not yet written. The window marks them; a save that wrote clears them.
  bool Changed() const { return changed_; }
  void SetChanged(bool changed = true) { changed_ = changed; }

  // The document's tables (empty until a read).
  Database& Tables() { return *data_; }
  const Database& Tables() const { return *data_; }

  // Reads the file on the calling thread into new tables; true when the whole
  // file was read. False when it was read only in part (an error reported
  // through the trap) or holds none of the type's tables: the tables then hold
  // what was read, and the document is partly read. A file that does not
  // exist reads as empty tables, as a new document does. The document is then
  // unchanged.
  bool Read(FileReadEnum mode = Data, bool includeExtraFields = true);
  // A new database pointed at the file with the type's template, the event
  // log settings and the document bounds, not yet read: what a read elsewhere
  // (Runs::TableRead) reads into. The document keeps no reference to it.
  std::shared_ptr<Database> PrepareRead() const;
  // Takes the tables a read elsewhere handed back as the document's own; the
  // document is then unchanged. Whether they are the whole file the database
  // tells (its read result), or `cancelled` when the reader was stopped.
  void TakeRead(std::shared_ptr<Database> data, bool cancelled = false);

  // Whether the tables are the whole file at the path they were read from.
  ReadOutcome ReadState() const { return readState_; }
  bool PartlyRead() const { return readState_ != ReadOutcome::Whole; }
  // Why the file was refused (ReadOutcome::Refused), naming the bound it
  // passed: "it is larger than 64 MiB (67,108,864 bytes), the most a data file
  // may hold"; empty otherwise.
  const std::string& Refusal() const { return refusal_; }
  // Looks, before any read, whether the file is larger than kDocumentBytes:
  // then the document is refused (Refusal says why) and true returned.
  bool RefusedBySize();
  // For PassedOver: the first content the read passed over.
  const PassedOverContent& PassedOver() const { return passedOver_; }
  // For UnknownUnit: the first such unit.
  const Shell::UnknownUnit& UnknownUnit() const { return unknownUnit_; }
  // The first unit of `read` (tables read from this document's file, whole or
  // only some of their fields) for a field of the type that the unit table
  // does not know, where the template gives another: the units the program
  // writes itself stay as they are, known or not, and so do the columns of no
  // field of the type. Empty (Unit "") when there is none. What makes a read
  // of the window UnknownUnit, and what the project windows' checks ask of
  // the files they link.
  Shell::UnknownUnit FirstUnknownUnit(Database& read) const;
  // Whether a save may replace the document's file. Not while the tables hold
  // only part of the file they were read from: that save would drop the rest.
  // Another file (Save As) may be written, and from then on the document's own;
  // never the same file under another name (a link to it, a linked folder,
  // "./" or "../" on the way): files are compared by identity, not by path text.
  bool MayOverwrite() const;

  // Writes the tables to the document's file through the replace-file writer.
  // True when the file was written: the document is then unchanged. False when
  // it was not: no path, a read-only file or one read only in part (nothing is
  // reported: the window offers Save As), or a failed write (reported through the trap); the
  // document then stays changed and the file stays byte for byte as it was.
  // `keepExtraInfo` and `outputFields` are the database's write choices (the
  // lines outside the tables kept, which fields are written).
  bool Save(bool keepExtraInfo = true, FileWriteEnum outputFields = AllFields);
  // Writes the tables to `path` instead (not while the tables hold only part
  // of the file they were read from and `path` names that file). When written,
  // that path is the document's from then on (its template stays the one it
  // was read with) and the document is unchanged; when not, nothing about the
  // document changes.
  bool SaveAs(const std::string& path, bool keepExtraInfo = true, FileWriteEnum outputFields = AllFields);

 private:
  std::string type_;
  std::string path_;
  bool readOnly_ = false;
  bool changed_ = false;
  ReadOutcome readState_ = ReadOutcome::Whole;
  std::string refusal_;
  PassedOverContent passedOver_;
  Shell::UnknownUnit unknownUnit_;
  std::string readPath_;  // the file the tables were read from
  std::shared_ptr<Database> data_;
};

}  // namespace Shell
