#include "commongui/ErrorReport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// The dialog's geometry is given in twips (1/1440 inch); at 96 DPI a pixel is
// 15 twips.
constexpr int kClientWidth = 9360;
constexpr int kClientHeight = 5370;
constexpr int kMargin = 120;  // around the client area
constexpr int kButtonTop = 5040, kButtonWidth = 1035, kButtonHeight = 315;
constexpr int kButtonLeft[4] = {5220, 6255, 7290, 8325};
constexpr int kPictureSize = 480;  // the picture left of the error sentence
constexpr int kErrorHeight = 555;  // the error sentence's box as drawn (it grows for a taller font)
constexpr int kFontPoints = 8;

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
  auto place = [&](QWidget* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(PixelsX(left), PixelsY(top), PixelsX(width), PixelsY(height));
  };
  // The controls keep their places relative to each other on a client area
  // that stands a margin inside the window, so that no text touches its edge.
  auto* client = new QWidget(this);
  client->setObjectName("Client");
  client->setGeometry(PixelsX(kMargin), PixelsY(kMargin), PixelsX(kClientWidth), PixelsY(kClientHeight));
  setFixedSize(PixelsX(kClientWidth + 2 * kMargin), PixelsY(kClientHeight + 2 * kMargin));
  // The geometry is made for the classic 8-point dialog font: the desktop's sans
  // face at that size keeps every text inside its control.
  QFont dialogFont = font();
  dialogFont.setPointSize(kFontPoints);
  setFont(dialogFont);

  picture_ = new QLabel(client);
  place(picture_, "Picture", 0, 0, kPictureSize, kPictureSize);
  picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(PixelsX(kPictureSize)));

  lError_ = new QLabel(client);
  place(lError_, "LError", 540, 0, 8775, kErrorHeight);
  lError_->setWordWrap(true);
  lError_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  lFileName_ = new QLabel(client);
  place(lFileName_, "LFileName", 0, 600, 9315, 255);
  lFileName_->setFrameStyle(QFrame::Box | QFrame::Plain);
  lFileName_->setIndent(3);
  lFileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  lAction_ = new QLabel(client);
  place(lAction_, "LAction", 0, 900, 9315, 615);
  lAction_->setWordWrap(true);
  lAction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  lEmailAddress_ = new QLabel("Your E-Mail Address:", client);
  place(lEmailAddress_, "LEmailAddress", 0, 1620, 0, 0);
  lEmailAddress_->adjustSize();

  tbEMailAddress_ = new QLineEdit(client);
  place(tbEMailAddress_, "TBEMailAddress", 1500, 1560, 7815, 315);
  // A face wider than the classic one would make the label run under the box:
  // the box then starts after the label and keeps its right edge.
  const int labelEnd = lEmailAddress_->geometry().right() + 1 + PixelsX(60);
  if (labelEnd > tbEMailAddress_->x()) {
    const int right = tbEMailAddress_->geometry().right();
    tbEMailAddress_->setGeometry(labelEnd, tbEMailAddress_->y(), right + 1 - labelEnd, tbEMailAddress_->height());
  }

  lErrorInformation_ = new QLabel(
      "Please enter any additional information about the current problem below: ", client);
  place(lErrorInformation_, "LErrorInformation", 0, 1920, 0, 0);
  lErrorInformation_->adjustSize();

  tbErrorInformation_ = new QPlainTextEdit(client);
  place(tbErrorInformation_, "TBErrorInformation", 0, 2160, 9315, 2835);
  tbErrorInformation_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tbErrorInformation_->setTabChangesFocus(true);

  lProgress_ = new QLabel(client);
  place(lProgress_, "LProgress", 0, 5040, 5205, 255);
  lProgress_->setFrameStyle(QFrame::Box | QFrame::Plain);
  lProgress_->setIndent(3);

  const char* const names[4] = {"CB0", "CB1", "CB2", "CB3"};
  for (int32_t i = 0; i < 4; ++i) {
    cb_[i] = new QPushButton(kButtonText[i], client);
    place(cb_[i], names[i], kButtonLeft[i], kButtonTop, kButtonWidth, kButtonHeight);
    cb_[i]->setToolTip(kButtonTip[i]);
    cb_[i]->setAutoDefault(false);
    connect(cb_[i], &QPushButton::clicked, this, [this, i] { CB_Click(i); });
  }
  cb_[SubmitButton]->setDefault(true);
}

int ErrorReport::PixelsX(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }
int ErrorReport::PixelsY(int twips) const { return qRound(twips * logicalDpiY() / 1440.0); }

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
                            .pixmap(PixelsX(kPictureSize)));
    for (QWidget* w : std::vector<QWidget*>{cb_[SubmitButton], lProgress_, lEmailAddress_, tbEMailAddress_,
                                            lErrorInformation_, tbErrorInformation_})
      w->setVisible(canSubmit);
    std::string action = canSubmit ? (hasLog ? kActionSubmit : kActionSubmitNoLog)
                                   : (hasLog ? kActionNoSubmit : kActionNoSubmitNoLog);

    std::string sentence;
    int submitLeft;  // in twips
    const int retryWidth = kButtonWidth;
    if (CurrentError) {
      sentence = "An error has occured in the application";
      action += AllowRetry ? kResumeRetry : kResumeIgnore;
      cb_[RetryButton]->setVisible(AllowRetry);
      submitLeft = AllowRetry ? kButtonLeft[RetryButton] - kButtonWidth : kButtonLeft[IgnoreButton] - retryWidth;
      cb_[IgnoreButton]->setVisible(true);
      cb_[ExitButton]->setText("E&xit");
    } else {
      cb_[RetryButton]->setVisible(false);
      cb_[IgnoreButton]->setVisible(false);
      cb_[ExitButton]->setText("&Cancel");
      submitLeft = kButtonLeft[ExitButton] - retryWidth;
    }
    cb_[SubmitButton]->move(PixelsX(submitLeft), cb_[SubmitButton]->y());
    cb_[SubmitButton]->setDefault(canSubmit);
    cb_[IgnoreButton]->setDefault(!canSubmit && CurrentError);
    cb_[ExitButton]->setDefault(noAddressHelp);
    lProgress_->resize(cb_[SubmitButton]->x() - lProgress_->x(), lProgress_->height());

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
    // The desktop's font may need more height for the message than its box
    // was drawn with: the box grows into the room below it.
    lError_->resize(lError_->width(), std::max(PixelsY(kErrorHeight), lError_->heightForWidth(lError_->width())));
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
