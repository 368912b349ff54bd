#pragma once
// The error report dialog: how the user answers an error, and how the event log
// reaches the program's report address by e-mail.
//
// ErrorHandler (common/Errors.h) asks its questions through an ErrorPrompt; a
// GUI host installs an ErrorReportPrompt, either for the whole process
//
//   static ErrorReportPrompt prompt;
//   Errors::SetDefaultPrompt(&prompt);
//
// or for one deliverable (context.Prompt = &prompt). Each prompt makes a new
// ErrorReport, shows it modally and discards it.
//
// The dialog's e-mail runs on the event loop while the dialog stays open: Submit
// starts the send and returns; the progress, the failure (shown, the dialog stays
// open) or the success (the dialog closes, the answer is Ignore) arrive later as
// events of the EMail object.

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

#include "common/Errors.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTemporaryDir;
class EMail;

// Where report e-mails are sent from: an empty host lets the e-mail object find
// the mail exchanger itself; a port of 0 keeps its default port.
struct ReportMailServer {
  std::string Host;
  int32_t Port = 0;
};

class ErrorReport : public QDialog {
  Q_OBJECT

 public:
  // Button indexes of CB.
  enum Button : int32_t { SubmitButton = 0, RetryButton = 1, IgnoreButton = 2, ExitButton = 3 };

  explicit ErrorReport(QWidget* owner = nullptr);
  ~ErrorReport() override;

  // Fills the dialog for one prompt, shows it modally and returns ChosenButton:
  // 1 Retry, 2 Ignore (also after a successful Submit), 3 Exit or Cancel, 0 when
  // the window was closed from its title bar before any button was pressed.
  int32_t ErrorPrompt(const std::string& LogFileName, const std::string& EMailAddress,
                      const std::string& AppName, bool CurrentError, bool AllowRetry);
  // The filling of ErrorPrompt without showing the dialog (tests and screenshots).
  void Prepare(const std::string& LogFileName, const std::string& EMailAddress,
               const std::string& AppName, bool CurrentError, bool AllowRetry);

  int32_t ChosenButton() const { return chosenButton_; }
  void SetMailServer(const ReportMailServer& server) { mailServer_ = server; }
  // Where the user sets the report address, in a sentence; the report without
  // an error and without an address shows it.
  void SetAddressHelp(const std::string& text) { addressHelp_ = text; }

  // The event log the report would attach; empty when none exists.
  const std::string& LogFile() const { return logFile_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  class MailEvents;

  void CB_Click(int32_t Index);
  void EM_Status(const std::string& Status);
  void EM_SendFailed(const std::string& Explanation);
  void EM_SendSuccesful();
  // The file the report attaches: the log, or a copy of its newest part when it
  // is larger than an event log is kept.
  std::string AttachedLog();
  // Twips to pixels by the screen's logical DPI.
  int PixelsX(int twips) const;
  int PixelsY(int twips) const;

  LibraryContext* context_;  // the deliverable whose error is reported
  int32_t chosenButton_ = 0;
  std::string reportAddress_;
  std::string addressHelp_;
  std::string appName_;
  std::string logFile_;
  ReportMailServer mailServer_;
  bool sendFailed_ = false;  // the current send has failed: later texts keep the reason shown
  std::unique_ptr<MailEvents> events_;
  std::unique_ptr<EMail> em_;
  std::unique_ptr<QTemporaryDir> attachmentFolder_;

  QLabel* picture_;
  QLabel* lError_;
  QLabel* lFileName_;
  QLabel* lAction_;
  QLabel* lEmailAddress_;
  QLineEdit* tbEMailAddress_;
  QLabel* lErrorInformation_;
  QPlainTextEdit* tbErrorInformation_;
  QLabel* lProgress_;
  QPushButton* cb_[4];
};

// The ErrorPrompt that GUI hosts install. Without a QApplication it answers as
// the headless default does (IgnorePrompt); asked on another thread, it shows the
// dialog on the GUI thread while the asking thread waits.
class ErrorReportPrompt : public Errors::ErrorPrompt {
 public:
  Errors::ErrorAnswer Prompt(const std::string& logFileName, const std::string& eMailAddress,
                             const std::string& appName, bool currentError, bool allowRetry) override;

  // The mail server every dialog of this prompt sends through.
  void SetMailServer(const ReportMailServer& server) { mailServer_ = server; }
  const ReportMailServer& MailServer() const { return mailServer_; }
  // Where the report address is set, for every dialog of this prompt.
  void SetAddressHelp(const std::string& text) { addressHelp_ = text; }

 private:
  ReportMailServer mailServer_;
  std::string addressHelp_;
  bool preparing_ = false;  // an error while a dialog is being made must not make another
};
