#pragma once
// The text viewer: one text file (a run's output table, its model input file,
// the event log, a data check report) in an entry box used as a multi-line
// editor. The file is read and written as Windows-1252 bytes with its line ends
// as they are (CR LF kept), so an edited ".kvf" or ".pnd" still runs. The user
// edits, saves, saves under another name, prints the text or the selection,
// searches (through the find dialog) and splits the view into four panes.
//
// A large file is read, and a large text saved, on the background worker
// while the progress display shows how far it has come, with Cancel: the
// window keeps painting, and the text reaches the entry box only once it has
// been read whole. Cancel of a read closes the window (nothing is left half
// open); Cancel of a save leaves the file as it was and the text unsaved.

#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "inkwell/LineIndex.h"
#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/viewers/ResultViewer.h"

class QPrinter;

namespace InkWell {
class EntryBox;
}
namespace WidgetPack {
class ProgressDisplay;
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
  ~FormViewText() override;

  std::string FileName() const override { return fileName_; }
  // Made absolute against the data root; a new path is read at once. Every
  // call ends with the text unchanged from the file.
  void SetFileName(const std::string& fileName) override;
  // The text; the file's whole text while it is still being read (the read
  // is waited for, the window painting and its Cancel answering meanwhile;
  // a cancelled read gives an empty text).
  std::string Text();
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

  // True while a file is read or a text saved on the background worker.
  bool Busy() const { return job_ != Job::None; }
  // Files of this many bytes or more, and texts of this many characters or
  // more, are read and saved on the background worker; smaller ones at once,
  // which takes less time than the progress display would be seen.
  static int64_t BackgroundBytes();
  static void SetBackgroundBytes(int64_t bytes);

  // For tests: runs on the worker after each block that a background read or
  // save has done, before its cancel check.
  std::function<void(int64_t Done)> BlockHook;

  InkWell::EntryBox* EB = nullptr;
  // The display of a background read or save.
  WidgetPack::ProgressDisplay* Progress() const { return PD; }

 protected:
  QSize sizeHint() const override;
  std::string HelpTopic() const override { return "::/ViewText.htm"; }
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  WidgetPack::ProgressDisplay* PD = nullptr;

  // The text's size is the desktop font's, now and after each change of it.
  void FollowDesktopFontSize();
  void SetCaption(bool markReadOnly);
  std::string DisplayName() const;
  // The save question; true when the window may close.
  bool CheckSave();
  // The read of a large file on the worker; JobFinished takes its text.
  void StartRead(const std::string& path);
  // Writes a large text on the worker while the display shows the save and
  // events go on; true when the file was replaced.
  bool SaveInBackground(const QString& text);
  void JobFinished(const Runs::JobOutcome& outcome);
  // A read under way stops, and its text is not taken.
  void StopRead();
  // Waits, events going on, until the read or save under way has ended.
  void WaitForJob();
  void ShowProgress(const QString& caption);
  void HideProgress();

  enum class Job { None, Reading, Saving };

  std::string fileName_;
  bool loaded_ = false;
  bool changed_ = false;
  uint64_t edits_ = 0;  // text changes since the window opened
  Runs::RunWorker worker_;
  Job job_ = Job::None;
  // The text of the read under way and its line index, both made on the worker.
  struct ReadText {
    std::optional<QString> Text;
    std::optional<InkWell::LineIndex> Index;
  };
  std::shared_ptr<ReadText> reading_;
};

}  // namespace Viewers
