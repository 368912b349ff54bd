#pragma once
// One list of a document type's files, as a file entry (or a grid's file
// column) drops it down: an entry list that fills itself from the type's
// folders (TypeFiles), brings one file's item up to date, rewrites its display
// texts after the file display options changed, and answers the list's own
// questions (a key it lacks, an item that lacks values).
//
// An item is keyed by the file's stored path (StoredPath) and shows its
// display text (ListDisplayText with the item's description). Before it reads
// a file, the list checks the open editor: an editor of the file with unsaved
// changes is offered to save first (the Check...FileChange questions of
// InterfaceGlobals.h), so that the item shows what the user will use; when the
// user chose to save and the file was not written, the item keeps what it
// showed and nothing is read.
//
// What an item holds beyond its description (a date range, a method) and what
// the window shows of the item it links are the window's: it gives a reader
// and an adopter. A list whose items carry more than one file's reading (the
// pond's run files) derives and reads its own items (RefreshFile).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "inkwell/EntryList.h"
#include "tabula/EventBlockers.h"

namespace Shell {

class TypeFileList : protected InkWell::EntryListEvents {
 public:
  // What an item holds besides its key and display text.
  struct Item {
    std::string Description;
    std::string LinkText;
    InkWell::ItemValue Value1, Value2;
    int32_t DisplayListID = 0;  // 1: offered by the entries; 0: not (a missing file)
  };
  // How the list names its work in error reports and what it tells of a file
  // it was asked for that cannot be used.
  struct Names {
    const char* Window;   // "FormClimate"
    const char* Refresh;  // the procedure of a refresh: "UpdateClimateDataFileInfo"
    const char* Missing;  // the first line of the "File Missing" message: "The selected crop file:"
  };
  // Reads the item of the file at `path` (absolute).
  using Reader = std::function<Item(const std::string& path)>;
  // Shows what the window takes of an item just read and stored under `key`.
  using Adopter = std::function<void(const std::string& key, const Item& item)>;

  // `guard`: the guard a refresh holds, when the window shares it with work of
  // its own (else the list's own).
  TypeFileList(std::string typeWord, Names names, ReentryGuard* guard = nullptr);
  ~TypeFileList() override;
  TypeFileList(const TypeFileList&) = delete;
  TypeFileList& operator=(const TypeFileList&) = delete;

  // The list the entries show; it may outlive this object in them.
  const std::shared_ptr<InkWell::EntryList>& List() const { return list_; }
  const std::string& TypeWord() const { return typeWord_; }
  // True while an item is being refreshed.
  bool Busy() const { return guard_->Busy(); }

  // The default reader: the description by the type's rule (ReadDescription),
  // offered while the file exists, no link text and no values.
  void SetReader(Reader reader) { reader_ = std::move(reader); }
  void SetAdopter(Adopter adopter) { adopter_ = std::move(adopter); }
  // Whether a lookup that finds an item lacking a value (MissingValues) reads
  // the item again; by default it is left as it is.
  void SetRefreshOnMissingValues(bool on) { refreshOnMissing_ = on; }
  // Whether a key asked for while an item is being refreshed (the refresh's
  // own redraw looks keys up) is left for the entry to ask again when it is
  // done, untold; by default the list tells about an unusable file at once.
  void SetQuietWhileBusy(bool on) { quietWhileBusy_ = on; }

  // Lists every file of the type in its folders anew.
  void Fill();
  // Adds or refreshes the item of the file at `path` (absolute) after the
  // check of the open editor. The item's number; 0 while another refresh
  // runs (or for an empty path).
  int32_t Refresh(const std::string& path);
  // The display texts after a change of the file display options, each item
  // with its own description; keys do not change.
  void RefreshDisplayTexts();

 protected:
  // The refresh of one file under the list's guard and error trap.
  virtual int32_t RefreshFile(const std::string& path);
  // A key the list lacks: the file's item is added (Refresh), and a file that
  // cannot be used is told.
  void ItemNotFound(int32_t& Add, const std::string& Key, std::string& Description, std::string& DisplayText,
                    std::string& LinkText, InkWell::ItemValue& Value1, InkWell::ItemValue& Value2,
                    int32_t& DisplayListID) override;
  void MissingValues(const std::string& Key, std::string& Description, std::string& DisplayText,
                     std::string& LinkText, InkWell::ItemValue& Value1, InkWell::ItemValue& Value2) override;
  const Names& ListNames() const { return names_; }

 private:
  std::string typeWord_;
  Names names_;
  std::shared_ptr<InkWell::EntryList> list_;
  ReentryGuard ownGuard_;
  ReentryGuard* guard_;
  Reader reader_;
  Adopter adopter_;
  bool refreshOnMissing_ = false;
  bool quietWhileBusy_ = false;
};

// Whether the file may be read now, after the question to an open, changed
// editor of the file (a type without an editor: always): false only when the
// user chose to save the editor and the file was not written.
bool CheckOpenEditor(const std::string& typeWord, const std::string& path);

}  // namespace Shell
