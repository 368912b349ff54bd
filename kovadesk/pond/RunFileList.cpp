/*
 * Keeps a list of field or pond run files with their descriptions, existence marks and simulated
 * dates. Items are made or renewed without dates; MissingValues later reads the output table,
 * giving the dates to the item and the table's state to tableRead_, and Info joins the two. A file
 * may be stored under several forms of its path, so files are matched by Shell::DocumentPath while
 * items and tableRead_ go by the stored key.
 */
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

// A missing or non-numeric value gives no day, so an item without simulated dates is not taken for
// one dated day 0.
std::optional<double> Day(const InkWell::ItemValue& value) {
  const VariantValue& v = value.Value();
  if (v.IsMissing() || !v.IsNumeric()) return std::nullopt;
  return v.ToDouble();
}

}  // namespace

// The base class is built before kind_ is set, so its texts must come from the parameter.
RunFileList::RunFileList(RunFileKind kind)
    : TypeFileList(Texts(kind).TypeWord,
                   {"FormPondProject", kind == RunFileKind::Field ? "UpdateFieldFileInfo" : "UpdatePondFileInfo",
                    Texts(kind).Missing}),
      kind_(kind) {}

const char* RunFileList::OutputTable() const { return Texts(kind_).OutputTable; }

// The remembered table states are dropped first; otherwise Info could answer for a file that has
// changed since from its earlier read.
void RunFileList::Scan() {
  tableRead_.clear();
  Fill();
}

int32_t RunFileList::RefreshFile(const std::string& path) {
  std::string file = Shell::DocumentPath(path);
  const std::string extension = Texts(kind_).Extension;
  // A run may hand over its base path: for a field, "north" becomes "north.fpin", while
  // "north.fpin" stays as it is. The length test comes first because a shorter name would make the
  // substr start wrap around.
  if (file.size() < extension.size() ||
      Text::CompareText(file.substr(file.size() - extension.size()), extension, true) != 0)
    file += extension;
  const RunFileInfo info = ReadRunFileInfo(file, OutputTable(), false);
  const std::string shown = Shell::ListDisplayText(file, TypeWord(), info.Description);
  InkWell::EntryList& list = *List();
  // Every item that names this file, whatever form its key was stored in.
  std::vector<std::string> keys{KeyOf(file)};
  for (int32_t n = 1; n <= list.NumberEntries(); ++n)
    if (list.Key(n) != keys.front() && Shell::DocumentPath(list.Key(n)) == file) keys.push_back(list.Key(n));
  int32_t index = 0;
  // Counts down so that keys[0], the item KeyOf chose, is added last and its index is the one
  // returned.
  for (size_t k = keys.size(); k-- > 0;) {
    tableRead_.erase(keys[k]);  // read again with the dates
    index = list.AddItem(keys[k], info.Description, shown, {}, {}, {}, info.Exists ? 1 : 0);
  }
  return index;
}

// Expects a path already passed through Shell::DocumentPath, as the comparison is exact. Reusing
// the key of an item that names the file avoids a second item for it; the stored form is made only
// when no item matches.
std::string RunFileList::KeyOf(const std::string& file) const {
  for (int32_t n = 1; n <= List()->NumberEntries(); ++n)
    if (Shell::DocumentPath(List()->Key(n)) == file) return List()->Key(n);
  return Shell::StoredPath(file);
}

RunFileInfo RunFileList::Info(const std::string& path) {
  RunFileInfo info;
  const std::string file = path.empty() ? std::string() : Shell::DocumentPath(path);
  // A missing file is not looked up: the caller says what it lacks.
  if (file.empty() || !FileUtilities::FileExists(file)) return info;
  info.Exists = true;
  const int32_t i = List()->FindKey(KeyOf(file));
  // A file on disk that has no item is reported as existing but undated, and CommonPeriod then
  // finds no period.
  if (i < 1) return info;
  info.Description = List()->Description(i);
  // The dates are asked for before tableRead_ is searched: where the list fills them through
  // MissingValues, that same read records the table state needed below.
  info.First = Day(List()->Value1(i));
  info.Last = Day(List()->Value2(i));
  auto read = tableRead_.find(List()->Key(i));
  if (read == tableRead_.end()) {
    // Dates the list was given without a read of its own: the table is read now.
    const RunFileInfo now = ReadRunFileInfo(file, OutputTable(), true);
    read = tableRead_.insert_or_assign(List()->Key(i), std::pair{now.NoTable, now.StoppedAt}).first;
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
  // Set for a missing file too, so its item is still made, marked 0, before the user is warned.
  Add = -1;
  if (!info.Exists)
    Shell::Inform("File Missing", Shell::Q(std::string(ListNames().Missing) + "\r\n'" + Shell::ShownPath(file) +
                                           "'\r\ndoes not exist."));
}

void RunFileList::MissingValues(const std::string& Key, std::string&, std::string&, std::string& LinkText,
                                InkWell::ItemValue& Value1, InkWell::ItemValue& Value2) {
  // Read once per item: a file without simulated days keeps empty (not null) values.
  if (!Value1.IsNull() || !Value2.IsNull()) return;
  const std::string file = Shell::DocumentPath(Key);
  // Leaves the values null, so a file that appears later can still be read on the next call.
  if (!FileUtilities::FileExists(file)) return;
  const RunFileInfo info = ReadRunFileInfo(file, OutputTable(), true);
  // Recorded even when the table gives no dates, because Info reports NoTable and StoppedAt from
  // here.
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
