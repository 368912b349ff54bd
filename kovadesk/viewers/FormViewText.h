#pragma once
// The text viewer: one text file (a run's output table, its model input file,
// the event log, a data check report) in an entry box used as a multi-line
// editor. The file is read and written as Windows-1252 bytes with its line ends
// as they are (CR LF kept), so an edited ".kvf" or ".pnd" still runs. The user
// edits, saves, saves under another name, prints the text or the selection,
// searches (through the find dialog) and splits the view into four panes.

#include <QSize>
#include <string>

#include "kovadesk/viewers/ResultViewer.h"

class QPrinter;

namespace InkWell {
class EntryBox;
}

namespace Viewers {

class FormViewText : public ResultViewer,
                     public Shell::ChangeTracking,
                     public Shell::DataSaving,
                     public Shell::DataPrinting,
                     public Shell::TextFinding {
  Q_OBJECT
 public:
  explicit FormViewText(QWidget* parent = nullptr);

  std::string FileName() const override { return fileName_; }
  // Made absolute against the data root; a new path is read at once. Every
  // call ends with the text unchanged from the file.
  void SetFileName(const std::string& fileName) override;
  std::string Text() const;
  void SetText(const std::string& text);
  bool Changed() const override { return changed_; }

  // Writes the text to the file (Save As instead for a read-only file); true
  // when it was written. Changed is cleared only then.
  bool SaveData() override;
  // Asks for a new path (the common dialog of the "Text" type) and saves there;
  // false when the user cancelled or the write failed, with the path as it was.
  bool SaveDataAs() override;
  // Prints on the shared printer after the print dialog (a printer or a PDF file).
  void PrintData() override;
  // Prints the text, or the selection, on `printer` as it is set up.
  void PrintData(QPrinter& printer, bool selectionOnly);

  void Find(std::string& findWhat, bool matchCase, bool wholeWordOnly) override;
  bool Split() const override;
  void SetSplit(bool split) override;

  InkWell::EntryBox* EB = nullptr;

 protected:
  QSize sizeHint() const override;
  std::string HelpTopic() const override { return "::/ViewText.htm"; }
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The text's size is the desktop font's, now and after each change of it.
  void FollowDesktopFontSize();
  void SetCaption(bool markReadOnly);
  std::string DisplayName() const;
  // The save question; true when the window may close.
  bool CheckSave();

  std::string fileName_;
  bool loaded_ = false;
  bool changed_ = false;
};

}  // namespace Viewers
