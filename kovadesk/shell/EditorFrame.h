#pragma once
// The frame every data-file editor is built on (climate, climate data,
// evaporation defaults, crop, management, soil): the document members the shell
// drives, the caption with its display path, the description box, Save & Exit
// and Cancel, the save question on closing, Save and Save As, F1 help, and the
// file read when the window is first shown.
//
// An editor derives from it, puts its controls into Content(), and gives:
//  - LoadDocument: the database has been read (or, for a window that reads in
//    the background, is handed over); fill the window's state from it;
//  - StoreDocument: put the state into the database's record sets before a write;
//  - Refresh: write the state into the controls (under QSignalBlocker);
//  - Broadcast: tell the other windows that the file was written.
// Edits call MarkChanged. The document's changed state is cleared only by a
// write that succeeded (and by Cancel), so a failed write keeps the window open
// and changed.
// The keyboard starts at the window's first field (the description) and Tab
// follows the window's reading order (CommonGui::TabStops): the description,
// the editor's content as it is laid out, then the buttons along the foot.

#include <QWidget>
#include <memory>
#include <string>

#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/DocumentForm.h"
#include "tabula/TabulaTypes.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class Database;

namespace Shell {

struct GridFrame;
struct GridShape;

// What differs between the editors in the frame.
struct EditorKind {
  std::string TypeWord{};       // "Climate", the file types' type
  std::string CaptionPrefix{};  // "Location Climate: "
  std::string Noun{};           // "climate", in the save question
  std::string HelpTopic{};      // "::/Climate.htm"
  QString DescriptionLabel = "Description:";
  FileWriteEnum OutputFields = UsedFields;
  bool KeepExtraInfo = false;
  // A project's caption: with the option to condense field and pond paths it
  // shows the document's folder and extension, "Sample (kfp)".
  bool CondensePath = false;
};

class EditorFrame : public QWidget,
                    public Shell::DocumentForm,
                    public Shell::ChangeTracking,
                    public Shell::DataSaving,
                    public Shell::UnitSystemUpdating,
                    public Shell::FileOptionsUpdating {
  Q_OBJECT
 public:
  explicit EditorFrame(EditorKind kind, QWidget* parent = nullptr);
  ~EditorFrame() override;

  // DocumentForm: the first non-empty path, made absolute against the data root;
  // the file is read when the window is first shown.
  std::string FileName() const override { return document_.Path(); }
  void SetFileName(const std::string& fileName) override;
  void CloseForm() override;
  // Closes the window (its frame in the document area), after its save question.
  void CloseWindow();
  bool Changed() const override { return document_.Changed(); }
  bool SaveData() override;
  bool SaveDataAs() override;
  // The caption follows the path options.
  void UpdateFileOptions() override;

  const EditorKind& Kind() const { return kind_; }
  Shell::Document& Document() { return document_; }
  const Shell::Document& Document() const { return document_; }
  // Whether the file has been read and handed to the window.
  bool Loaded() const { return loaded_; }
  QString Description() const;
  QPushButton* SaveExitButton() const { return saveExit_; }
  QPushButton* CancelButton() const { return cancel_; }
  // Tests answer the save question through Shell::AskYesNoCancel.

 protected:
  QWidget* Content() const { return content_; }
  // The row of the two buttons, for an editor's own buttons to their left.
  QHBoxLayout* ButtonRow() const { return buttons_; }
  // The box holding the description, the content and the buttons: disabled while loading.
  QWidget* Form() const { return form_; }

  // Reads the file: by default the database is read here (`Data` mode, without
  // extra fields) and handed to LoadDocument. A window that reads in the
  // background overrides it and calls FinishLoading itself.
  virtual void ReadDocument();
  virtual void LoadDocument(Database& data) = 0;
  virtual void StoreDocument(Database& data) = 0;
  // Writes the document to its file (`saveAsPath` empty) or to `saveAsPath`;
  // by default the tables with the kind's write choices. True when written.
  virtual bool WriteDocument(const std::string& saveAsPath);
  virtual void Broadcast(const std::string& fileName) = 0;
  virtual void Refresh() = 0;
  // Work before the window closes (after the save question let it close).
  virtual void Closing() {}
  // Whether Save may write over the document's own file (false for a document
  // read only in part); Save then goes to Save As.
  bool MayOverwrite() const { return document_.MayOverwrite(); }
  // A run saves the project first and runs what it holds: a project read only
  // in part is refused (told as a data error) until it is saved under another
  // name. True when refused.
  bool RefusedAsPartlyRead();
  // The editor's own check before Save & Exit (it tells the user what is
  // wrong); false keeps the window open and unsaved.
  virtual bool SaveExitAllowed() { return true; }

  // Ends the loading: the window is ready and unchanged, and shows its state.
  // A document read only in part says so in its caption, and, unless the user
  // cancelled the read, in a message that names the file. A file refused at a
  // document bound (Shell::kDocumentBytes, kDocumentLineCharacters) is told
  // once, naming the bound, and the window closes.
  void FinishLoading();
  void MarkChanged();
  // An entry grid in `parent` from its table of columns, with its Add and
  // Delete buttons wired to mark the document changed (kovadesk/shell/GridFrame.h).
  GridFrame BuildGridFrame(QWidget* parent, const GridShape& shape);
  void SetDescription(const QString& text);
  // Caption: prefix, display path, " (Read-Only)", " (partly read)"; Save & Exit
  // off for a read-only file.
  void UpdateCaption();
  // Twips to pixels of the window's screen.
  int Twips(int twips) const;
  // The least room of the window's inside, in twips (the content never shrinks below it).
  void SetLeastClientArea(int widthTwips, int heightTwips);

  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Load();
  // Tells why the file was refused and closes the window (once the event that
  // opened it has ended).
  void CloseRefused();
  // The first field takes the focus when the window is the one the user is in
  // and its focus is on none of its fields (on its frame while it was reading).
  void FocusFirstField();
  // Stores, writes (to its file, or to `saveAsPath`) and, when written, ends the changes and broadcasts.
  bool Write(const std::string& saveAsPath);
  QString SaveQuestion() const;

  EditorKind kind_;
  Shell::Document document_;
  bool loadStarted_ = false;
  bool loaded_ = false;
  bool closing_ = false;
  QWidget* form_ = nullptr;
  QSpacerItem* leastRoom_ = nullptr;
  QLabel* descriptionLabel_ = nullptr;
  QLineEdit* description_ = nullptr;
  QWidget* content_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QPushButton* saveExit_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace Shell
