/*
 * Asks the user for a file to open, select or save as, and returns its path, or an empty string
 * when none was chosen. A request is planned first from the type's rows in the file locations and
 * file extensions tables: start folder, name, filters and the road, meaning which window asks.
 * FileSelection then follows that road through a replaceable hook, and falls back to the common
 * dialog when the road's hook is not set. Planning shows no window, so PlanFileSelection can be
 * called by itself to see what would be asked.
 */
#include "kovadesk/shell/FileSelection.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <cctype>

#include "common/FileUtilities.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/RecordSet.h"

namespace Shell {

namespace {

// The hook is built on first use, so it can be set at any time; an empty hook means that none is
// installed.
FileSelectorHook& Selector() {
  static FileSelectorHook hook;
  return hook;
}
NewNamePromptHook& NewNamePrompt() {
  static NewNamePromptHook hook;
  return hook;
}
CommonDialogHook& CommonDialog() {
  static CommonDialogHook hook;
  return hook;
}

// The folder part and the name part of a caller's current file: a full path, a
// stored path with "\", a bare name or nothing.
size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }
std::string FolderPart(const std::string& path) {
  size_t cut = LastSeparator(path);
  // A separator at position 0 is kept: "/a.txt" gives "/", since an empty result would read as no
  // folder at all.
  return cut == std::string::npos ? std::string() : path.substr(0, cut == 0 ? 1 : cut);
}
std::string NamePart(const std::string& path) {
  size_t cut = LastSeparator(path);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}
// The extension of the name part only: a point in a folder name never counts.
std::string NameExtension(const std::string& path) {
  // "a.b/c" gives an empty extension and "c.tar.gz" gives "gz".
  std::string name = NamePart(path);
  size_t point = name.rfind('.');
  return point == std::string::npos ? std::string() : name.substr(point + 1);
}

std::string PrimaryExtension(RecordSet* extensions) {
  if (!extensions) return {};
  // The search relies on the type filter that Plan has already put on the table; without it the
  // row of another type could answer.
  if (extensions->Find("Primary", CompareEnum::Equal, VariantValue(true), SearchDirectionEnum::Auto, true) < 1)
    return {};
  return extensions->ValueString("Extension");
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char outside ASCII may have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Join(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

// The Qt filter of an entry: its text, then the case-free patterns in the last
// parentheses, which the dialog hides (HideNameFilterDetails) and matches with.
QString QtFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& extension : filter.Extensions) patterns << QString::fromStdString(CaseFreePattern(extension));
  // An entry without extensions, such as "All Files", matches every name.
  if (patterns.isEmpty()) patterns << "*";
  return QString::fromStdString(filter.Text) + " (" + patterns.join(' ') + ")";
}

std::string DesktopDialog(const FileRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.Title),
                     QString::fromStdString(request.Folder));
  // The desktop's own dialog cannot match extensions without regard to case.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  // Saving must accept a name that does not exist yet, while opening takes only an existing file.
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  for (const FileFilter& filter : request.Filters) filters << QtFilter(filter);
  dialog.setNameFilters(filters);
  if (request.SelectedFilter >= 0 && request.SelectedFilter < filters.size())
    dialog.selectNameFilter(filters[request.SelectedFilter]);
  dialog.setDefaultSuffix(QString::fromStdString(request.DefaultSuffix));
  // The entry chosen gives the extension of a name typed without one.
  if (request.Save)
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
      int index = filters.indexOf(chosen);
      // Only an entry with exactly one extension can settle the suffix; "All Files" or an entry of
      // several goes back to the default of the request.
      if (index >= 0 && request.Filters[index].Extensions.size() == 1)
        dialog.setDefaultSuffix(QString::fromStdString(request.Filters[index].Extensions.front()));
      else
        dialog.setDefaultSuffix(QString::fromStdString(request.DefaultSuffix));
    });
  if (!request.Name.empty()) dialog.selectFile(QString::fromStdString(request.Name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  std::string chosen = dialog.selectedFiles().front().toStdString();
  // One Qt filter was made for each request entry in the same order, so an index into `filters`
  // also fits request.Filters.
  int index = filters.indexOf(dialog.selectedNameFilter());
  return index >= 0 ? WithFilterExtension(chosen, request.Filters[index]) : chosen;
}

}  // namespace

std::string CaseFreePattern(const std::string& extension) {
  // "fpin" becomes "*.[fF][pP][iI][nN]"; digits stay as they are, so "a1" becomes "*.[aA]1".
  std::string pattern = "*.";
  for (char c : extension) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      // A wildcard character in brackets stands for itself instead of acting as a wildcard.
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::string WithFilterExtension(const std::string& path, const FileFilter& chosen) {
  // With the single extension "txt", "Field/a" becomes "Field/a.txt", while "Field/a.dat" keeps
  // the extension that was typed.
  if (path.empty() || chosen.Extensions.size() != 1 || !NameExtension(path).empty()) return path;
  return path + "." + chosen.Extensions.front();
}

namespace {

// Narrows both tables to the type, settles the folder and name, then picks the road.
// `commonDialogOnly` rules out the other two roads, which FileSelection uses when their hook is
// not set.
FileRequest Plan(const std::string& typeWord, int operation, const std::string& currentFile, bool commonDialogOnly) {
  ProgramState& g = Globals();
  FileRequest request;
  request.Type = typeWord;
  request.Operation = operation;
  request.CurrentFile = currentFile;
  // These point to the program's own tables, not to copies, so the filters and moves below act on
  // shared state. Either may be null.
  RecordSet* locations = g.FileLocationsRS.get();
  RecordSet* extensions = g.FileExtensionsRS.get();
  // The type word is compared exactly, as the tables spell it.
  if (locations) locations->AddFilter("Type", CompareEnum::Equal, VariantValue(typeWord), true);
  if (extensions) extensions->AddFilter("Type", CompareEnum::Equal, VariantValue(typeWord), true);

  // The initial folder: the current file's, else the type's primary location,
  // else (none, or it does not exist) the data root.
  std::string folder = FolderPart(currentFile);
  if (folder.empty() && locations &&
      locations->Find("Primary", CompareEnum::Equal, VariantValue(true), SearchDirectionEnum::Auto, true) > 0)
    folder = locations->ValueString("Base Directory");
  // The folder is resolved before the existence test, so a stored relative folder is not tested
  // against the working directory.
  if (!folder.empty()) folder = DocumentPath(folder);
  if (folder.empty() || !FileUtilities::FolderExists(folder)) folder = g.AppPath;
  request.Folder = folder;
  request.Name = NamePart(currentFile);

  // The null tests come first because the record counts are read through the same pointers. The
  // counts are taken after filtering, so they count the rows of this type.
  const bool standardFolders = locations && extensions && locations->RecordCount() > 0 &&
                               g.DirectoryAccess != 2 && extensions->RecordCount() > 0;
  const bool pictureOrText = typeWord == "Bitmap" || typeWord == "Text";
  if (standardFolders && !commonDialogOnly && !(operation == FOESaveAs && pictureOrText)) {
    // Open and Select take the selector for every type that gets here; Save As takes it only for
    // the four project and manual run types, and the rest are asked for a new name.
    if (operation != FOESaveAs || typeWord == "Field Project" || typeWord == "Pond Project" ||
        typeWord == "Field Manual Run" || typeWord == "Pond Manual Run") {
      request.Road = FileRoad::Selector;
    } else {
      request.Road = FileRoad::NewName;
      // The extension of the current file wins, then the type's primary one, then "txt", so the
      // prompt is always given an extension.
      request.Extension = NameExtension(currentFile);
      if (request.Extension.empty()) request.Extension = PrimaryExtension(extensions);
      if (request.Extension.empty()) request.Extension = "txt";
    }
    return request;
  }

  // The common dialog.
  request.Road = FileRoad::CommonDialog;
  request.Save = operation == FOESaveAs;
  request.Title = operation == FOEOpen     ? "Open " + typeWord + " File"
                  : operation == FOESelect ? "Select " + typeWord + " File"
                                           : "Save " + typeWord + " File As";
  std::vector<std::string> listed;
  std::string primary;
  if (extensions)
    for (extensions->MoveFirst(); extensions->AbsolutePosition() > 0; extensions->MoveNext()) {
      std::string extension = extensions->ValueString("Extension");
      listed.push_back(extension);
      // If several rows are marked primary, the last one read counts.
      if (extensions->ValueNumber("Primary") != 0) primary = extension;
    }
  request.DefaultSuffix = primary;
  // "All Files" is always entry 0, so a SelectedFilter still at 0 further down means that no
  // primary extension was met.
  request.Filters.push_back({"All Files", {}});
  if (request.Save && pictureOrText) {
    // One entry per extension, so the entry chosen decides the kind of picture.
    for (const std::string& extension : listed) {
      // The size is read before the entry is added, so it is that entry's index: with "bmp" and
      // "jpg" listed and "jpg" primary, "bmp" is entry 1 and SelectedFilter becomes 2.
      if (extension == primary) request.SelectedFilter = static_cast<int>(request.Filters.size());
      request.Filters.push_back({Upper(extension) + " Files (*." + extension + ")", {extension}});
    }
    if (request.SelectedFilter == 0 && request.Filters.size() > 1) request.SelectedFilter = 1;
    return request;
  }
  if (!listed.empty()) {
    std::vector<std::string> patterns;
    // These patterns are only the text of the entry, as in "*.a;*.b"; the matching is done from
    // the extensions in `listed`.
    for (const std::string& extension : listed) patterns.push_back("*." + extension);
    request.Filters.push_back({typeWord + " Files (" + Join(patterns, ";") + ")", listed});
  }
  if (typeWord != "Bitmap") request.Filters.push_back({"Text Files (*.txt)", {"txt"}});
  // Entry 1 is the type's own when it has extensions, else the text files. A "Bitmap" without
  // extensions has only "All Files" and stays at 0.
  request.SelectedFilter = request.Filters.size() > 1 ? 1 : 0;
  return request;
}

}  // namespace

FileRequest PlanFileSelection(const std::string& typeWord, int operation, const std::string& currentFile) {
  return Plan(typeWord, operation, currentFile, false);
}

std::string FileSelection(const std::string& typeWord, int operation, const std::string& currentFile) {
  std::string chosen;
  Trapped("InterfaceGlobals", "FileSelection", {Errors::Arg(typeWord), Errors::Arg::Type("FileOperationEnum"), Errors::Arg(currentFile)},
          [&] {
            // A missing hook calls for a whole new plan, not just another road, because title,
            // filters and suffix are filled in only for the common dialog.
            FileRequest request = PlanFileSelection(typeWord, operation, currentFile);
            // A road whose window is not installed takes the common dialog.
            if ((request.Road == FileRoad::Selector && !Selector()) ||
                (request.Road == FileRoad::NewName && !NewNamePrompt()))
              request = Plan(typeWord, operation, currentFile, true);
            switch (request.Road) {
              case FileRoad::Selector:
                chosen = Selector()(typeWord, operation, currentFile);
                break;
              case FileRoad::NewName: {
                std::string name = NewNamePrompt()(request.Folder, request.Extension, typeWord, true, request.Name, true);
                // A bare name is placed in the planned folder; an empty one stays empty, so that a
                // cancelled prompt does not turn into the folder itself.
                chosen = name.empty() ? std::string() : FileUtilities::AbsolutePath(name, request.Folder);
                break;
              }
              case FileRoad::CommonDialog:
                chosen = CommonDialog() ? CommonDialog()(request) : DesktopDialog(request);
                break;
            }
            // The result of each road is resolved here in one place, and the empty string is left
            // alone as the sign that nothing was chosen.
            if (!chosen.empty()) chosen = DocumentPath(chosen);
          });
  return chosen;
}

// Setting an empty selector or name prompt sends its road back to the common dialog, and an empty
// common dialog hook brings back the Qt dialog.
void SetFileSelector(FileSelectorHook selector) { Selector() = std::move(selector); }
void SetNewNamePrompt(NewNamePromptHook prompt) { NewNamePrompt() = std::move(prompt); }
void SetCommonDialog(CommonDialogHook dialog) { CommonDialog() = std::move(dialog); }

}  // namespace Shell
