#pragma once
// The document of a data-file editor, apart from its widgets: the file's path,
// its read-only and changed state, and the text-table database read with the
// template of its type. Saving writes through the database's replace-file
// writer and says whether the file was written.

#include <memory>
#include <string>

#include "tabula/TabulaTypes.h"

class Database;
class RecordSet;

namespace Climate {

class EditorDocument {
 public:
  explicit EditorDocument(std::string typeWord);
  ~EditorDocument();
  EditorDocument(const EditorDocument&) = delete;
  EditorDocument& operator=(const EditorDocument&) = delete;

  const std::string& TypeWord() const { return typeWord_; }
  // The absolute path; empty until set.
  const std::string& Path() const { return path_; }
  // Takes the path (made absolute against the data root) and points the
  // database at it; the file is not read.
  void SetPath(const std::string& path);
  // The owner may not write the file.
  bool ReadOnly() const;
  bool Changed() const { return changed_; }
  void SetChanged(bool value) { changed_ = value; }

  // A fresh database for the document's path with its type's template (the
  // former one is released). The caller reads it, or hands it to a worker.
  std::shared_ptr<Database> Prepare();
  // The database the window edits (null before Prepare or while a worker reads it).
  const std::shared_ptr<Database>& Data() const { return data_; }
  void SetData(std::shared_ptr<Database> data) { data_ = std::move(data); }
  // Writes the database to the path; true when the file was written. A failed
  // write was reported through the error trap and leaves the changed state.
  bool Write(bool keepExtraInfo, FileWriteEnum outputFields);

 private:
  std::string typeWord_;
  std::string path_;
  bool changed_ = false;
  std::shared_ptr<Database> data_;
};

// A table of more than one record whose first record holds only empty values
// or "=" loses that first record (it stood for "as below" in older files).
void DropPlaceholderRecord(RecordSet& table);

}  // namespace Climate
