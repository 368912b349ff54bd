#include "commongui/ErrorReport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/LibraryContext.h"
#include "commongui/GuiThread.h"
#include "netpost/EMail.h"

using Errors::Arg;

namespace {

const char* const kButtonText[4] = {"&Submit", "&Retry", "&Ignore", "E&xit"};
const char* const kButtonTip[4] = {"Submit Error Information with File", "Continue Using the Program",
                                   "Continue Using the Program", "End Program"};

const char* const kUnpredictable =
    "It may be possible to continue running this application without further problems, but the "
    "results may be unpredictable.  ";
const char* const kLogWritten = "An event log for this program has been written to the following file:";
// When no log could be written, the dialog says so instead of naming a file.
const char* const kNoLog = "No event log could be written for this program.";

const char* const kActionSubmit =
    "Click 'Submit' below to send this file, along with any additional bug information, to the "
    "program developer or send it as an attachment in an E-Mail (This requires an internet connection).";
const char* const kActionNoSubmit =
    "This file, along with any additional bug information, can be sent to the program developer as an "
    "attachment in an E-Mail.";
const char* const kActionSubmitNoLog =
    "Click 'Submit' below to send any additional bug information to the program developer "
    "(This requires an internet connection).";
const char* const kActionNoSubmitNoLog =
    "Any additional bug information can be sent to the program developer in an E-Mail.";
// The Help menu's report when no report address is set: what that means, in
// plain words, and where the address is set.
const char* const kNoAddress = "No report address is set for this program, so the event log cannot be sent from here.";
const char* const kNoAddressApp = "No report address is set for %1, so the event log cannot be sent from here.";
const char* const kNoAddressLog = "  The event log is this file:";
const char* const kNoAddressNoLog = "  No event log has been written yet.";
const char* const kDefaultAddressHelp = "The report address is a setting of the program's installation.";
const char* const kOwnMail = "  You can also send the event log as an attachment in an e-mail of your own.";
const char* const kResumeRetry =
    "  Click 'Retry' or 'Ignore' to resume using the programr or 'Exit' to terminate the application "
    "immediately.";
const char* const kResumeIgnore =
    "  Click 'Ignore' to resume using the programr or 'Exit' to terminate the application immediately.";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A single-line label shows a multi-line text as one line.
QString OneLine(const std::string& text) {
  QString line = Q(text);
  line.replace(QLatin1String("\r\n"), QLatin1String("  "));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return line;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

class ErrorReport::MailEvents : public EMailListener {
 public:
  explicit MailEvents(ErrorReport& dialog) : dialog_(dialog) {}
  void SendSuccesful() override { dialog_.EM_SendSuccesful(); }
  void SendFailed(std::string& Explanation) override { dialog_.EM_SendFailed(Explanation); }
  void Status(std::string& Status) override { dialog_.EM_Status(Status); }

 private:
  ErrorReport& dialog_;
};

ErrorReport::ErrorReport(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      context_(&CurrentLibrary()),
      events_(std::make_unique<MailEvents>(*this)) {
  setObjectName("ErrorReport");
  setWindowTitle("Application Error Report");
  setModal(true);
  auto name = [](QWidget* w, const char* objectName) { w->setObjectName(objectName); };
  // The controls keep their arrangement, top to bottom: the picture beside the
  // error sentence, the log's name, what to do, the address, the extra
  // information, and the progress field beside the buttons. Their sizes come
  // from the desktop's font, and the window's margins and spacing from its style.
  auto* client = new QWidget(this);
  client->setObjectName("Client");
  const QFontMetrics metrics(font());
  const int textWidth = 64 * metrics.averageCharWidth();  // about the width the texts were written for

  picture_ = new QLabel(client);
  name(picture_, "Picture");
  const int pictureSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(pictureSize));
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  lError_ = new QLabel(client);
  name(lError_, "LError");
  lError_->setWordWrap(true);
  lError_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lError_->setMinimumWidth(textWidth - pictureSize);

  lFileName_ = new QLabel(client);
  name(lFileName_, "LFileName");
  lFileName_->setFrameStyle(QFrame::Box | QFrame::Plain);
  lFileName_->setIndent(3);
  lFileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long path is cut in the middle rather than widening the window.
  lFileName_->setMinimumWidth(1);
  lFileName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

  lAction_ = new QLabel(client);
  name(lAction_, "LAction");
  lAction_->setWordWrap(true);
  lAction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  lEmailAddress_ = new QLabel("Your E-Mail Address:", client);
  name(lEmailAddress_, "LEmailAddress");
  tbEMailAddress_ = new QLineEdit(client);
  name(tbEMailAddress_, "TBEMailAddress");

  lErrorInformation_ = new QLabel(
      "Please enter any additional information about the current problem below: ", client);
  name(lErrorInformation_, "LErrorInformation");
  lErrorInformation_->setWordWrap(true);

  tbErrorInformation_ = new QPlainTextEdit(client);
  name(tbErrorInformation_, "TBErrorInformation");
  tbErrorInformation_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tbErrorInformation_->setTabChangesFocus(true);
  tbErrorInformation_->setMinimumHeight(8 * metrics.lineSpacing());

  lProgress_ = new QLabel(client);
  name(lProgress_, "LProgress");
  lProgress_->setFrameStyle(QFrame::Box | QFrame::Plain);
  lProgress_->setIndent(3);
  lProgress_->setMinimumWidth(1);
  // A refusal's reason is longer than the room beside the buttons: the field
  // wraps it and grows downwards (the buttons keep their place), so that the
  // whole reason can be read.
  lProgress_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
  lProgress_->setWordWrap(true);
  lProgress_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* top = new QHBoxLayout;
  top->addWidget(picture_, 0, Qt::AlignTop);
  top->addWidget(lError_, 1);
  auto* address = new QHBoxLayout;
  address->addWidget(lEmailAddress_);
  address->addWidget(tbEMailAddress_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lProgress_, 1);
  bottom->addStretch(0);  // holds the buttons right while the progress field is hidden
  const char* const names[4] = {"CB0", "CB1", "CB2", "CB3"};
  for (int32_t i = 0; i < 4; ++i) {
    cb_[i] = new QPushButton(kButtonText[i], client);
    name(cb_[i], names[i]);
    cb_[i]->setToolTip(kButtonTip[i]);
    cb_[i]->setAutoDefault(false);
    connect(cb_[i], &QPushButton::clicked, this, [this, i] { CB_Click(i); });
    bottom->addWidget(cb_[i], 0, Qt::AlignTop);
  }
  cb_[SubmitButton]->setDefault(true);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->addLayout(top);
  column->addWidget(lFileName_);
  column->addWidget(lAction_);
  column->addLayout(address);
  column->addWidget(lErrorInformation_);
  column->addWidget(tbErrorInformation_, 1);
  column->addLayout(bottom);
  auto* window = new QVBoxLayout(this);
  window->addWidget(client);
  // One size, the one the contents need: the dialog cannot be maximised.
  window->setSizeConstraint(QLayout::SetFixedSize);
}

ErrorReport::~ErrorReport() {
  // Form_Unload: the e-mail object goes first, so that no event reaches a dialog
  // that is half destroyed.
  Errors::Trap(*context_, "ErrorReport", "Form_Unload", {}, [&] { em_.reset(); });
}

void ErrorReport::Prepare(const std::string& LogFileName, const std::string& EMailAddress,
                          const std::string& AppName, bool CurrentError, bool AllowRetry) {
  Errors::Trap(*context_, "ErrorReport", "ErrorPrompt",
               {Arg(LogFileName), Arg(EMailAddress), Arg(AppName), Arg(CurrentError), Arg(AllowRetry)}, [&] {
    // A log that was never written is neither named nor attached.
    logFile_ = IsFile(LogFileName) ? LogFileName : std::string();
    const bool hasLog = !logFile_.empty();
    lFileName_->setText(Q(logFile_));
    lFileName_->setVisible(hasLog);
    reportAddress_ = EMailAddress;
    appName_ = AppName;

    const bool canSubmit = !EMailAddress.empty();
    // Without an address the Help menu's report is information, not an error.
    const bool noAddressHelp = !canSubmit && !CurrentError;
    picture_->setPixmap(style()
                            ->standardIcon(noAddressHelp ? QStyle::SP_MessageBoxInformation
                                                         : QStyle::SP_MessageBoxCritical)
                            .pixmap(style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this)));
    for (QWidget* w : std::vector<QWidget*>{cb_[SubmitButton], lProgress_, lEmailAddress_, tbEMailAddress_,
                                            lErrorInformation_, tbErrorInformation_})
      w->setVisible(canSubmit);
    std::string action = canSubmit ? (hasLog ? kActionSubmit : kActionSubmitNoLog)
                                   : (hasLog ? kActionNoSubmit : kActionNoSubmitNoLog);

    std::string sentence;
    if (CurrentError) {
      sentence = "An error has occured in the application";
      action += AllowRetry ? kResumeRetry : kResumeIgnore;
      cb_[RetryButton]->setVisible(AllowRetry);
      cb_[IgnoreButton]->setVisible(true);
      cb_[ExitButton]->setText("E&xit");
    } else {
      cb_[RetryButton]->setVisible(false);
      cb_[IgnoreButton]->setVisible(false);
      cb_[ExitButton]->setText("&Cancel");
    }
    cb_[SubmitButton]->setDefault(canSubmit);
    cb_[IgnoreButton]->setDefault(!canSubmit && CurrentError);
    cb_[ExitButton]->setDefault(noAddressHelp);

    if (!sentence.empty()) {
      if (!AppName.empty()) sentence += " " + AppName;
      sentence += ".  ";
    }
    if (noAddressHelp) {
      const QString first = AppName.empty() ? QString(kNoAddress) : QString(kNoAddressApp).arg(Q(AppName));
      lError_->setText(first + (hasLog ? kNoAddressLog : kNoAddressNoLog));
      action = (addressHelp_.empty() ? std::string(kDefaultAddressHelp) : addressHelp_) + (hasLog ? kOwnMail : "");
    } else {
      lError_->setText(Q(sentence + kUnpredictable + (hasLog ? kLogWritten : kNoLog)));
    }
    lAction_->setText(Q(action));
    lProgress_->clear();
  });
}

int32_t ErrorReport::ErrorPrompt(const std::string& LogFileName, const std::string& EMailAddress,
                                 const std::string& AppName, bool CurrentError, bool AllowRetry) {
  Prepare(LogFileName, EMailAddress, AppName, CurrentError, AllowRetry);
  exec();
  return chosenButton_;
}

void ErrorReport::CB_Click(int32_t Index) {
  Errors::Trap(*context_, "ErrorReport", "CB_Click", {Arg(Index)}, [&] {
    if (Index != SubmitButton) {
      chosenButton_ = Index;
      done(Index);
      return;
    }
    chosenButton_ = IgnoreButton;
    em_.reset();  // a second Submit replaces the first e-mail, with its send
    sendFailed_ = false;
    lProgress_->clear();
    em_ = std::make_unique<EMail>();
    em_->AddListener(events_.get());
    em_->SetEventLogInformation(context_->EventLog.EventLogFile, std::string(), appName_);
    if (!mailServer_.Host.empty()) em_->SetSMTPHost(mailServer_.Host);
    if (mailServer_.Port > 0) em_->SetSMTPPort(mailServer_.Port);
    em_->SetRecipient(reportAddress_);
    em_->SetFrom(tbEMailAddress_->text().toStdString());
    em_->SetSubject("Application Error");
    // The log may have gone since the dialog opened: a missing file is not attached.
    if (IsFile(logFile_)) em_->SetAttachment(AttachedLog());
    QString remarks = tbErrorInformation_->toPlainText();
    remarks.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    em_->SetMessage(remarks.toStdString());
    // A setting the e-mail object refused has been shown already; sending would
    // only repeat it, or send a message other than the one the user sees.
    if (!sendFailed_) em_->Send();
  });
}

std::string ErrorReport::AttachedLog() {
  std::error_code ec;
  const auto size = std::filesystem::file_size(logFile_, ec);
  if (ec || size <= Errors::MaxEventLogBytes) return logFile_;
  // A log larger than the bound (one another program wrote) goes as its newest
  // part, in a copy of the same name that lives as long as the dialog.
  std::ifstream in(logFile_, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!attachmentFolder_) attachmentFolder_ = std::make_unique<QTemporaryDir>();
  if (!attachmentFolder_->isValid()) return logFile_;
  const std::string copy =
      attachmentFolder_->filePath(QString::fromStdString(std::filesystem::path(logFile_).filename().string()))
          .toStdString();
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  const std::string tail = Errors::EventLogTail(text);
  out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
  return out.flush() ? copy : logFile_;
}

void ErrorReport::EM_Status(const std::string& Status) {
  Errors::Trap(*context_, "ErrorReport", "EM_Status", {Arg(Status)}, [&] {
    // After a failure the reason stays in view: closing texts must not hide it.
    if (!sendFailed_) lProgress_->setText(OneLine(Status));
  });
}

void ErrorReport::EM_SendFailed(const std::string& Explanation) {
  Errors::Trap(*context_, "ErrorReport", "EM_SendFailed", {Arg(Explanation)}, [&] {
    sendFailed_ = true;
    lProgress_->setText(OneLine(Explanation));
    lProgress_->setToolTip(Q(Explanation));
  });
}

void ErrorReport::EM_SendSuccesful() {
  Errors::Trap(*context_, "ErrorReport", "EM_SendSuccesful", {}, [&] {
    if (sendFailed_) return;  // never "complete" after this send was reported failed
    lProgress_->setText("Submission Complete");
    chosenButton_ = IgnoreButton;
    done(IgnoreButton);
  });
}

void ErrorReport::keyPressEvent(QKeyEvent* event) {
  // Esc is the cancel button: button 3, whatever its caption.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    CB_Click(ExitButton);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The title bar's close button ends the dialog with the answer chosen so far:
// 0, or 2 after a Submit.
void ErrorReport::reject() { done(chosenButton_); }

Errors::ErrorAnswer ErrorReportPrompt::Prompt(const std::string& logFileName, const std::string& eMailAddress,
                                              const std::string& appName, bool currentError, bool allowRetry) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return Errors::IgnorePrompt().Prompt(logFileName, eMailAddress, appName, currentError, allowRetry);
  LibraryContext* context = &CurrentLibrary();
  return CommonGui::OnGuiThread([&]() -> Errors::ErrorAnswer {
    if (preparing_)
      return Errors::IgnorePrompt().Prompt(logFileName, eMailAddress, appName, currentError, allowRetry);
    LibraryScope scope(*context);
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    std::unique_ptr<ErrorReport> dialog;
    {
      struct Preparing {
        bool& flag;
        ~Preparing() { flag = false; }
      } preparing{preparing_};
      preparing_ = true;
      dialog = std::make_unique<ErrorReport>(owner);
      dialog->SetMailServer(mailServer_);
      dialog->SetAddressHelp(addressHelp_);
      dialog->Prepare(logFileName, eMailAddress, appName, currentError, allowRetry);
    }
    dialog->exec();
    const int32_t chosen = dialog->ChosenButton();
    dialog.reset();
    switch (chosen) {
      case 1: return Errors::ErrorAnswer::Retry;
      case 2: return Errors::ErrorAnswer::Ignore;
      case 3: return Errors::ErrorAnswer::Exit;
      default: return Errors::ErrorAnswer::Closed;
    }
  });
}
