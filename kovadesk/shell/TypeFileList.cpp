/*
 * Every read of an item, whether from a full fill, a direct call or a question the list raises,
 * passes through Refresh, which takes the guard and the error trap and then calls the virtual
 * RefreshFile. The object listens to its own list, so list work done during a refresh can call
 * back in here; the guard answers such a nested refresh with 0.
 */
#include "kovadesk/shell/TypeFileList.h"

#include <string_view>

#include "common/FileUtilities.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/shell/TypeFileLists.h"

namespace Shell {

bool CheckOpenEditor(const std::string& typeWord, const std::string& path) {
  static const struct {
    std::string_view TypeWord;
    bool (*Check)(const std::string&);
  } kEditors[] = {
      {"Climate", &CheckClimateFileChange},
      {"Climate Data", &CheckClimateDataFileChange},
      {"Evaporation Defaults", &CheckEvapDefaultsFileChange},
      {"Crop", &CheckCropFileChange},
      {"Management", &CheckManagementFileChange},
      {"Soil", &CheckSoilFileChange},
  };
  // Words are compared whole, so "Climate Data" never falls to the "Climate" check.
  for (const auto& editor : kEditors)
    if (editor.TypeWord == typeWord) return editor.Check(path);
  return true;
}

TypeFileList::TypeFileList(std::string typeWord, Names names, ReentryGuard* guard)
    : typeWord_(std::move(typeWord)),
      names_(names),
      list_(std::make_shared<InkWell::EntryList>()),
      guard_(guard ? guard : &ownGuard_) {
  list_->AddListener(this);
}

// The entries may still hold the list, which would otherwise call a destroyed listener.
TypeFileList::~TypeFileList() { list_->RemoveListener(this); }

// Call it only while the guard is free: the list is cleared first, and under a held guard each
// Refresh adds nothing.
void TypeFileList::Fill() {
  list_->Clear();
  for (const std::string& path : TypeFiles(typeWord_)) Refresh(path);
}

int32_t TypeFileList::Refresh(const std::string& path) {
  const ReentryGuard::Entry pass(*guard_);
  if (!pass.Admitted() || path.empty()) return 0;
  // Stays 0 when the body fails and is left.
  int32_t index = 0;
  Trapped(names_.Window, names_.Refresh, {Errors::Arg(path)}, [&] { index = RefreshFile(path); });
  return index;
}

int32_t TypeFileList::RefreshFile(const std::string& path) {
  const std::string key = StoredPath(path);
  // An editor of the file that the user chose to save and could not: the
  // item keeps what it showed.
  if (!CheckOpenEditor(typeWord_, path)) {
    // Held-off events keep a lacking key from raising ItemNotFound in mid-refresh.
    const EventSwitchBlocker quiet(list_->RaiseEvents);
    return list_->FindKey(key);
  }
  Item item;
  if (reader_) {
    item = reader_(path);
  } else {
    item.Description = ReadDescription(typeWord_, path);
    item.DisplayListID = FileUtilities::FileExists(path) ? 1 : 0;
  }
  const int32_t index = list_->AddItem(key, item.Description, ListDisplayText(path, typeWord_, item.Description),
                                       item.LinkText, item.Value1, item.Value2, item.DisplayListID);
  // Runs with the item stored but the guard still held, so a Refresh from the adopter returns 0.
  if (adopter_) adopter_(key, item);
  return index;
}

void TypeFileList::RefreshDisplayTexts() { Shell::RefreshDisplayTexts(*list_, typeWord_); }

void TypeFileList::ItemNotFound(int32_t& Add, const std::string& Key, std::string&, std::string&, std::string&,
                                InkWell::ItemValue&, InkWell::ItemValue&, int32_t&) {
  // Without this, the nested Refresh would give 0 and the message below could still appear.
  if (quietWhileBusy_ && Busy()) return;
  const std::string path = DocumentPath(Key);
  Add = Refresh(path);
  InformUnusableFile(names_.Missing, path);
}

void TypeFileList::MissingValues(const std::string& Key, std::string& Description, std::string& DisplayText,
                                 std::string& LinkText, InkWell::ItemValue& Value1, InkWell::ItemValue& Value2) {
  if (!refreshOnMissing_) return;
  // The list stores what is given back here over the item: the item read
  // again, or it would keep lacking its values and be read at every lookup.
  const int32_t index = Refresh(DocumentPath(Key));
  // A key that differs means another item was refreshed; its values must not overwrite this one.
  if (index < 1 || list_->Key(index) != Key) return;
  Description = list_->Description(index);
  DisplayText = list_->DisplayText(index);
  LinkText = list_->LinkText(index);
  Value1 = list_->Value1(index);
  Value2 = list_->Value2(index);
}

}  // namespace Shell
