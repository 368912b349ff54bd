#include "kovadesk/pond/RunFileList.h"

#include <vector>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/Text.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/shell/TypeFileLists.h"

namespace Pond {

namespace {

struct KindTexts {
  const char* TypeWord;
  const char* OutputTable;
  const char* Extension;  // what the model writes beside its input
  const char* Missing;    // the first line of the warning for a missing file
};

const KindTexts& Texts(RunFileKind kind) {
  static const KindTexts field{"Field Pond Input", "Field Output", ".fpin", "The selected field file:"};
  static const KindTexts pond{"Pond Pond Input", "Pond Output", ".ppin", "The selected pond file:"};
  return kind == RunFileKind::Field ? field : pond;
}

// "Jan 01, 1990 - Dec 31, 2001".
std::string RangeText(double first, double last) {
  return DateTime::FormatDatePicture(first, "MMM dd, yyyy") + " - " + DateTime::FormatDatePicture(last, "MMM dd, yyyy");
}

std::optional<double> Day(const InkWell::ItemValue& value) {
  const VariantValue& v = value.Value();
  if (v.IsMissing() || !v.IsNumeric()) return std::nullopt;
  return v.ToDouble();
}

}  // namespace

RunFileList::RunFileList(RunFileKind kind) : kind_(kind), list_(std::make_shared<InkWell::EntryList>()) {
  list_->AddListener(this);
}

RunFileList::~RunFileList() { list_->RemoveListener(this); }

const char* RunFileList::TypeWord() const { return Texts(kind_).TypeWord; }
const char* RunFileList::OutputTable() const { return Texts(kind_).OutputTable; }

void RunFileList::Scan() {
  list_->Clear();
  tableRead_.clear();
  for (const std::string& path : Shell::TypeFiles(TypeWord())) Update(path);
}

int32_t RunFileList::Update(const std::string& path) {
  if (updating_ || path.empty()) return 0;
  updating_ = true;
  int32_t index = 0;
  Shell::Trapped("FormPondProject", kind_ == RunFileKind::Field ? "UpdateFieldFileInfo" : "UpdatePondFileInfo",
                 {Errors::Arg(path)}, [&] {
                   std::string file = Shell::DocumentPath(path);
                   const std::string extension = Texts(kind_).Extension;
                   if (file.size() < extension.size() ||
                       Text::CompareText(file.substr(file.size() - extension.size()), extension, true) != 0)
                     file += extension;
                   const RunFileInfo info = ReadRunFileInfo(file, OutputTable(), false);
                   const std::string shown = Shell::ListDisplayText(file, TypeWord(), info.Description);
                   // Every item that names this file, whatever form its key was stored in.
                   std::vector<std::string> keys{KeyOf(file)};
                   for (int32_t n = 1; n <= list_->NumberEntries(); ++n)
                     if (list_->Key(n) != keys.front() && Shell::DocumentPath(list_->Key(n)) == file)
                       keys.push_back(list_->Key(n));
                   for (size_t k = keys.size(); k-- > 0;) {
                     tableRead_.erase(keys[k]);  // read again with the dates
                     index = list_->AddItem(keys[k], info.Description, shown, {}, {}, {}, info.Exists ? 1 : 0);
                   }
                 });
  updating_ = false;
  return index;
}

void RunFileList::RefreshDisplayTexts() { Shell::RefreshDisplayTexts(*list_, TypeWord()); }

std::string RunFileList::KeyOf(const std::string& file) const {
  for (int32_t n = 1; n <= list_->NumberEntries(); ++n)
    if (Shell::DocumentPath(list_->Key(n)) == file) return list_->Key(n);
  return Shell::StoredPath(file);
}

RunFileInfo RunFileList::Info(const std::string& path) {
  RunFileInfo info;
  const std::string file = path.empty() ? std::string() : Shell::DocumentPath(path);
  // A missing file is not looked up: the caller says what it lacks.
  if (file.empty() || !FileUtilities::FileExists(file)) return info;
  info.Exists = true;
  const int32_t i = list_->FindKey(KeyOf(file));
  if (i < 1) return info;
  info.Description = list_->Description(i);
  info.First = Day(list_->Value1(i));
  info.Last = Day(list_->Value2(i));
  auto read = tableRead_.find(list_->Key(i));
  if (read == tableRead_.end()) {
    // Dates the list was given without a read of its own: the table is read now.
    const RunFileInfo now = ReadRunFileInfo(file, OutputTable(), true);
    read = tableRead_.insert_or_assign(list_->Key(i), std::pair{now.NoTable, now.StoppedAt}).first;
  }
  info.NoTable = read->second.first;
  info.StoppedAt = read->second.second;
  return info;
}

void RunFileList::ItemNotFound(int32_t& Add, const std::string& Key, std::string& Description,
                               std::string& DisplayText, std::string&, InkWell::ItemValue&, InkWell::ItemValue&,
                               int32_t& DisplayListID) {
  // The item is made under the key asked for, in whatever form it was stored.
  const std::string file = Shell::DocumentPath(Key);
  const RunFileInfo info = ReadRunFileInfo(file, OutputTable(), false);
  Description = info.Description;
  DisplayText = Shell::ListDisplayText(file, TypeWord(), info.Description);
  DisplayListID = info.Exists ? 1 : 0;
  Add = -1;
  if (!info.Exists)
    Shell::Inform("File Missing", Shell::Q(std::string(Texts(kind_).Missing) + "\r\n'" + Shell::ShownPath(file) +
                                           "'\r\ndoes not exist."));
}

void RunFileList::MissingValues(const std::string& Key, std::string&, std::string&, std::string& LinkText,
                                InkWell::ItemValue& Value1, InkWell::ItemValue& Value2) {
  // Read once per item: a file without simulated days keeps empty (not null) values.
  if (!Value1.IsNull() || !Value2.IsNull()) return;
  const std::string file = Shell::DocumentPath(Key);
  if (!FileUtilities::FileExists(file)) return;
  const RunFileInfo info = ReadRunFileInfo(file, OutputTable(), true);
  tableRead_.insert_or_assign(Key, std::pair{info.NoTable, info.StoppedAt});
  if (info.First && info.Last) {
    Value1 = VariantValue::Date(*info.First);
    Value2 = VariantValue::Date(*info.Last);
    LinkText = RangeText(*info.First, *info.Last);
  } else {
    Value1 = VariantValue();
    Value2 = VariantValue();
  }
}

}  // namespace Pond
