#pragma once
// The manual run windows of the field and pond models: each runs its model on an
// existing model input file (".kvf", ".pnd") without a project. The window shows
// two buttons and, while the model runs on the background worker, a progress
// display with the model's dates and a cancel button. The outputs lie beside the
// input file; the main window's View items open them (the same outputs a project
// that wrote the file shows).
//
// A run the model reports as failed or as ended early says so with the model's
// input errors or its warnings. Closing the window during a run cancels the run,
// and the window is destroyed only after the run has unwound; the pond projects
// are told of the run's outputs either way. A run does not start while an open
// result view refuses to close (a text view whose edits the user keeps).
//
// The field and pond windows differ only in the facts of ManualRunKind.
#include <QString>
#include <QWidget>
#include <string>

#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/viewers/ResultViews.h"
#include "kovadesk/viewers/RunPanel.h"

class QPushButton;
class QFrame;

namespace Viewers {

// What a manual run window runs and how it names itself.
struct ManualRunKind {
  const char* ClassName;     // the window's class, for its error reports: "FormFieldManualRun"
  const char* DocumentType;  // its document type, also its design caption: "Field Manual Run"
  const char* Extension;     // of the input file: ".kvf"
  const char* ModelName;     // in its reports: "field model"
  const char* HelpTopic;     // its help page: "::/FieldManualRun.htm"
  Runs::ModelKind Model;
  RunType Views;
  // Tells the program that a run of BasePath has written its outputs.
  void (*UpdateRun)(const std::string& BasePath);
};

class ManualRunWindow : public QWidget,
                        public Shell::DocumentForm,
                        public Shell::ResultViewing,
                        public Shell::MenuToggling,
                        public Shell::FileOptionsUpdating {
  Q_OBJECT
 public:
  ManualRunWindow(const ManualRunKind& kind, QWidget* parent = nullptr);
  ~ManualRunWindow() override;
  std::string FileName() const override { return fileName_; }
  // The first non-empty path, made absolute against the data root; later calls change nothing.
  void SetFileName(const std::string& fileName) override;
  void CloseForm() override;
  void View(int32_t viewType) override;
  void ToggleMenu() override;
  void UpdateFileOptions() override;

  // The folder and base name of the file: the model input is BasePath and the kind's extension.
  const std::string& BasePath() const { return run_->BasePath(); }
  // Begin Simulation: closes the open views and starts the run; false when
  // nothing started (a view refused to close, a run is on, no input file). An
  // input that is not a regular file (a folder, a device, a pipe) is said.
  bool Begin();
  bool Running() const { return run_->Running(); }
  // The window's result views (one of each kind at most).
  ResultViews& Views() const { return run_->Views(); }
  // What the last run reported (its errors or warning), empty after a complete run.
  const QString& Report() const { return run_->Report(); }
  // The worker, the progress display and the report of the window's runs.
  RunPanel& Run() const { return *run_; }
  // The frame of the two buttons, disabled while a run lasts.
  QFrame* Form() const { return form_; }

 signals:
  // A run has ended and its outcome was shown (or the window closed meanwhile).
  void RunEnded(const Runs::JobOutcome& Outcome);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void Refresh();

  const ManualRunKind kind_;
  std::string fileName_;
  bool loaded_ = false;
  QFrame* form_ = nullptr;
  QPushButton* begin_ = nullptr;
  QPushButton* cancel_ = nullptr;
  RunPanel* run_ = nullptr;
};

}  // namespace Viewers
