// The error report dialog: its layout in each use, its answers, and its e-mail
// to a real SMTP server on loopback (and to one that refuses it).

#include <gtest/gtest.h>

#include <QStyle>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/testing/PageChecks.h"
#include "GuiTestSupport.h"
#include "TestServers.h"
#include "common/Errors.h"
#include "commongui/ErrorReport.h"
#include "netpost/Internet.h"

using Errors::ErrorAnswer;
using namespace TestServers;

namespace {

QLabel* Label(QWidget* dialog, const char* name) { return dialog->findChild<QLabel*>(name); }
QPushButton* Button(QWidget* dialog, int index) {
  return dialog->findChild<QPushButton*>(QString("CB%1").arg(index));
}
std::string Text(QLabel* label) { return label->text().toStdString(); }

const std::string kUnpredictable =
    "It may be possible to continue running this application without further problems, but the results "
    "may be unpredictable.  ";

}  // namespace

class ErrorReportTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { GuiTest::EnsureApplication(); }
  void SetUp() override {
    // Nothing a send does may leave loopback.
    Internet::SetNameServers({"127.0.0.1"}, "");
    Internet::SetDNSPort(FreePort(true));
    Internet::SetDNSWait(100);
    Internet::SetFallbackMailDomain("");
    log_ = folder_.Path() + "/Kova.log";
    std::ofstream(log_, std::ios::binary) << "Date        Time    \tOperating System\r\nMar 01, 2026 10:00:00\tLinux\r\n";
  }

  TempFolder folder_;
  std::string log_;
};

// Which controls show, where Submit stands and which button Enter presses, for
// the four uses of the dialog.
TEST_F(ErrorReportTest, LayoutFollowsAddressErrorAndRetry) {
  struct Case {
    const char* name;
    bool address, current, retry;
    std::vector<int> buttons;  // visible, left to right
    int defaultButton;
    const char* exitText;
    std::string sentence, resume;
  };
  const std::string retryText =
      "  Click 'Retry' or 'Ignore' to resume using the programr or 'Exit' to terminate the application immediately.";
  const std::string ignoreText =
      "  Click 'Ignore' to resume using the programr or 'Exit' to terminate the application immediately.";
  const std::string sentence = "An error has occured in the application Kova.  ";
  const Case cases[] = {
      {"ErrorReport_Retry", true, true, true, {0, 1, 2, 3}, 0, "E&xit", sentence, retryText},
      {"ErrorReport_NoRetry", true, true, false, {0, 2, 3}, 0, "E&xit", sentence, ignoreText},
      {"ErrorReport_HelpMenu", true, false, false, {0, 3}, 0, "&Cancel", "", ""},
      {"ErrorReport_NoAddress", false, true, true, {1, 2, 3}, 2, "E&xit", sentence, retryText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorReport dialog;
    dialog.Prepare(log_, c.address ? "support@example.org" : "", "Kova", c.current, c.retry);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), "Application Error Report");
    // The controls stand on a client area a style margin inside the window.
    const QWidget* client = dialog.findChild<QWidget*>("Client");
    ASSERT_TRUE(client);
    const int margin = dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &dialog);
    EXPECT_EQ(client->x(), margin);
    EXPECT_EQ(dialog.width(), client->width() + 2 * client->x());
    std::vector<int> visible;
    for (int i = 0; i < 4; ++i)
      if (Button(&dialog, i)->isVisible()) visible.push_back(i);
    EXPECT_EQ(visible, c.buttons);
    // The buttons stand in order, apart, and the last ends at the right edge;
    // the progress field ends before Submit.
    for (size_t i = 1; i < visible.size(); ++i)
      EXPECT_GE(Button(&dialog, visible[i])->x() - Button(&dialog, visible[i - 1])->geometry().right(), 4) << i;
    EXPECT_EQ(Button(&dialog, 3)->geometry().right() + 1, client->width());
    if (c.address) {
      EXPECT_GE(Button(&dialog, 0)->x() - Label(&dialog, "LProgress")->geometry().right(), 4);
    }
    EXPECT_TRUE(platform::guitest::LayoutFaults(dialog).empty());
    EXPECT_TRUE(Button(&dialog, c.defaultButton)->isDefault());
    EXPECT_EQ(Button(&dialog, 3)->text().toStdString(), c.exitText);
    for (const char* name : {"LEmailAddress", "LErrorInformation", "LProgress"})
      EXPECT_EQ(Label(&dialog, name)->isVisible(), c.address) << name;
    EXPECT_EQ(dialog.findChild<QLineEdit*>("TBEMailAddress")->isVisible(), c.address);
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("TBErrorInformation")->isVisible(), c.address);
    EXPECT_EQ(Text(Label(&dialog, "LError")),
              c.sentence + kUnpredictable + "An event log for this program has been written to the following file:");
    EXPECT_EQ(Text(Label(&dialog, "LFileName")), log_);
    const std::string action =
        c.address ? "Click 'Submit' below to send this file, along with any additional bug information, to the "
                    "program developer or send it as an attachment in an E-Mail (This requires an internet "
                    "connection)."
                  : "This file, along with any additional bug information, can be sent to the program developer "
                    "as an attachment in an E-Mail.";
    EXPECT_EQ(Text(Label(&dialog, "LAction")), action + c.resume);
    EXPECT_FALSE(GuiTest::SaveScreenshot(&dialog, c.name).empty());
  }
}

// The Help menu's report without a report address: plain information that no
// address is set and where to set it, with an information icon and Cancel only.
TEST_F(ErrorReportTest, HelpMenuWithoutAnAddressSaysWhereToSetIt) {
  const QImage information =
      QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32).toImage();
  for (bool withLog : {true, false}) {
    SCOPED_TRACE(withLog ? "with log" : "without log");
    ErrorReport dialog;
    dialog.SetAddressHelp("Enter the address in Settings.");
    dialog.Prepare(withLog ? log_ : folder_.Path() + "/none.log", "", "Kova", false, false);
    dialog.show();
    QApplication::processEvents();
    std::vector<int> visible;
    for (int i = 0; i < 4; ++i)
      if (Button(&dialog, i)->isVisible()) visible.push_back(i);
    EXPECT_EQ(visible, std::vector<int>{3});
    EXPECT_TRUE(Button(&dialog, 3)->isDefault());
    EXPECT_EQ(Button(&dialog, 3)->text().toStdString(), "&Cancel");
    const std::string said = Text(Label(&dialog, "LError"));
    EXPECT_EQ(said, std::string("No report address is set for Kova, so the event log cannot be sent from here.  ") +
                        (withLog ? "The event log is this file:" : "No event log has been written yet."));
    EXPECT_EQ(Text(Label(&dialog, "LAction")),
              std::string("Enter the address in Settings.") +
                  (withLog ? "  You can also send the event log as an attachment in an e-mail of your own." : ""));
    EXPECT_EQ(Label(&dialog, "LFileName")->isVisible(), withLog);
    // No error icon: the picture is the style's information icon.
    QImage shown = Label(&dialog, "Picture")->pixmap().toImage();
    EXPECT_EQ(shown.scaled(32, 32).convertToFormat(QImage::Format_ARGB32),
              information.scaled(32, 32).convertToFormat(QImage::Format_ARGB32));
    if (withLog) {
      EXPECT_FALSE(GuiTest::SaveScreenshot(&dialog, "ErrorReport_HelpMenuNoAddress").empty());
    }
  }
  // With an address the Help menu's report is the error report it always was.
  ErrorReport dialog;
  dialog.Prepare(log_, "support@example.org", "Kova", false, false);
  EXPECT_EQ(Text(Label(&dialog, "LError")), kUnpredictable + "An event log for this program has been written to the following file:");
  EXPECT_NE(Label(&dialog, "Picture")->pixmap().toImage().scaled(32, 32).convertToFormat(QImage::Format_ARGB32),
            information.scaled(32, 32).convertToFormat(QImage::Format_ARGB32));
}

// A log that was never written is not named: the dialog says that none exists.
TEST_F(ErrorReportTest, MissingLogIsNeitherNamedNorClaimed) {
  for (const std::string& missing : {std::string(), folder_.Path() + "/never-written.log"}) {
    ErrorReport dialog;
    dialog.Prepare(missing, "support@example.org", "Kova", true, false);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.LogFile(), "");
    EXPECT_FALSE(Label(&dialog, "LFileName")->isVisible());
    EXPECT_EQ(Text(Label(&dialog, "LError")), "An error has occured in the application Kova.  " + kUnpredictable +
                                                  "No event log could be written for this program.");
    EXPECT_EQ(Text(Label(&dialog, "LAction")).find("this file"), std::string::npos);
    QLabel* message = Label(&dialog, "LError");
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));  // every line whole
    if (missing.empty()) GuiTest::SaveScreenshot(&dialog, "ErrorReport_NoLog");
  }
}

// Every way out of the dialog gives its answer.
TEST_F(ErrorReportTest, AnswersOfButtonsKeysAndTitleBar) {
  struct Case {
    const char* name;
    bool address, current;
    std::function<void(QWidget*)> act;
    ErrorAnswer answer;
  };
  const Case cases[] = {
      {"Retry", true, true, [](QWidget* d) { Button(d, 1)->click(); }, ErrorAnswer::Retry},
      {"Ignore", true, true, [](QWidget* d) { Button(d, 2)->click(); }, ErrorAnswer::Ignore},
      {"Exit", true, true, [](QWidget* d) { Button(d, 3)->click(); }, ErrorAnswer::Exit},
      {"Esc", true, true, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, ErrorAnswer::Exit},
      {"Esc from the address box", true, true,
       [](QWidget* d) { QTest::keyClick(d->findChild<QLineEdit*>("TBEMailAddress"), Qt::Key_Escape); },
       ErrorAnswer::Exit},
      {"title bar", true, true, [](QWidget* d) { d->close(); }, ErrorAnswer::Closed},
      {"Enter without address", false, true, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); },
       ErrorAnswer::Ignore},
      {"Cancel from the Help menu", true, false, [](QWidget* d) { Button(d, 3)->click(); }, ErrorAnswer::Exit},
      // Submit, then the title bar: the answer is Ignore even though nothing was sent.
      {"title bar after Submit", true, true,
       [](QWidget* d) {
         Button(d, 0)->click();
         d->close();
       },
       ErrorAnswer::Ignore},
  };
  ErrorReportPrompt prompt;
  prompt.SetMailServer({"127.0.0.1", FreePort(false)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuiTest::WhenModalShows(c.act, "ErrorReport");
    EXPECT_EQ(prompt.Prompt(log_, c.address ? "support@example.org" : "", "Kova", c.current, true), c.answer);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// Installed as a deliverable's prompt, the dialog answers the error handler:
// it names the log the handler has just written, and Retry runs the step again.
TEST_F(ErrorReportTest, AnswersTheErrorHandlerWithTheLogItWrote) {
  ErrorReportPrompt prompt;
  LibraryContext context;
  context.FileName = "KovaTest";
  context.Folder = folder_.Path() + "/logs";
  context.Prompt = &prompt;
  std::string shownLog;
  bool retryShown = false;
  GuiTest::WhenModalShows([&](QWidget* d) {
    shownLog = Text(Label(d, "LFileName"));
    retryShown = Button(d, 1)->isVisible();
    Button(d, 1)->click();
  }, "ErrorReport");
  int attempts = 0;
  bool opened = Errors::Trap(context, "Database", "OpenDatabase", {Errors::Arg("a.dat")}, [&] {
    if (++attempts == 1) throw Errors::ErrnoError(ENOENT, "a.dat");
    return true;
  }, false);
  EXPECT_TRUE(opened);
  EXPECT_EQ(attempts, 2);
  EXPECT_TRUE(retryShown);
  EXPECT_EQ(shownLog, folder_.Path() + "/logs/KovaTest.log");
  EXPECT_NE(GuiTest::ReadAll(shownLog).find("Database.OpenDatabase(a.dat)"), std::string::npos);
}

// Submit sends the report to a real SMTP server while the dialog stays open; the
// success closes it with Ignore. A log that is missing is not attached.
TEST_F(ErrorReportTest, SubmitSendsTheReportToARealServer) {
  for (bool withLog : {true, false}) {
    SCOPED_TRACE(withLog ? "with log" : "without log");
    TempFolder mail;
    ServerProcess server;
    ASSERT_TRUE(server.Start("/usr/bin/python3",
                             {NETPOST_SMTP_SERVER, "--plain", "--out", mail.Path()},
                             true))
        << server.Output();
    ErrorReportPrompt prompt;
    prompt.SetMailServer({"127.0.0.1", server.Port()});
    bool openAfterSubmit = false;
    size_t messagesAtSubmit = 99;
    QString lastProgress;
    GuiTest::WhenModalShows([&](QWidget* d) {
      d->findChild<QLineEdit*>("TBEMailAddress")->setText("farmer@example.com");
      d->findChild<QPlainTextEdit*>("TBErrorInformation")->setPlainText("It stopped\nwhile saving the field.");
      if (withLog) GuiTest::SaveScreenshot(d, "ErrorReport_Filled");
      QLabel* progress = Label(d, "LProgress");
      QObject::connect(static_cast<QDialog*>(d), &QDialog::finished, progress,
                       [&, progress] { lastProgress = progress->text(); });
      Button(d, 0)->click();
      // Send has only started the connection: the dialog is still open.
      openAfterSubmit = d->isVisible();
      messagesAtSubmit = std::filesystem::exists(mail.Path()) ? std::distance(std::filesystem::directory_iterator(mail.Path()), {}) : 0;
    }, "ErrorReport");
    ErrorAnswer answer = prompt.Prompt(withLog ? log_ : folder_.Path() + "/gone.log", "support@example.org", "Kova",
                                       true, false);
    EXPECT_EQ(answer, ErrorAnswer::Ignore);
    EXPECT_TRUE(openAfterSubmit);
    EXPECT_EQ(messagesAtSubmit, 0u);
    EXPECT_EQ(lastProgress.toStdString(), "Submission Complete");
    ASSERT_TRUE(RunUntil([&] { return std::distance(std::filesystem::directory_iterator(mail.Path()), {}) >= 2; }, 5000));
    server.Stop();
    std::string message, envelope;
    for (const auto& entry : std::filesystem::directory_iterator(mail.Path())) {
      if (entry.path().extension() == ".eml") message = GuiTest::ReadAll(entry.path().string());
      if (entry.path().extension() == ".json") envelope = GuiTest::ReadAll(entry.path().string());
    }
    EXPECT_NE(envelope.find("\"from\": \"farmer@example.com\""), std::string::npos) << envelope;
    EXPECT_NE(envelope.find("support@example.org"), std::string::npos) << envelope;
    EXPECT_NE(message.find("Subject: Application Error"), std::string::npos);
    EXPECT_NE(message.find("It stopped\r\nwhile saving the field."), std::string::npos) << message;
    const std::string logBase64 = Internet::EncodeBase64Byte(GuiTest::ReadAll(log_)).substr(0, 40);
    EXPECT_EQ(message.find("Kova.log") != std::string::npos, withLog) << message;
    EXPECT_EQ(message.find(logBase64) != std::string::npos, withLog);
  }
}

// A send that fails keeps the dialog open with the reason in view, also after
// the connection's closing texts; it never reads "Submission Complete".
TEST_F(ErrorReportTest, FailedSendStaysOpenWithTheReason) {
  // A server that refuses the recipient, or the message once it has all of it
  // (after the e-mail object has already said "Transmission Complete...").
  ScriptedServer refusing;
  bool refuseMessage = false, inData = false;
  refusing.Greeting = {"220 test ESMTP\r\n"};
  refusing.OnLine = [&](const std::string& line) -> std::vector<std::string> {
    if (inData) {
      if (line != ".") return {};
      inData = false;
      return {"554 Message refused as spam\r\n"};
    }
    if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0) return {"250 hello\r\n"};
    if (line.rfind("MAIL FROM", 0) == 0) return {"250 OK\r\n"};
    if (line.rfind("RCPT TO", 0) == 0) return {refuseMessage ? "250 OK\r\n" : "550 No such user here\r\n"};
    if (line == "DATA") {
      inData = true;
      return {"354 go ahead\r\n"};
    }
    if (line == "QUIT") return {"221 bye\r\n", "<close>"};
    return {"500 what?\r\n"};
  };
  struct Case {
    const char* name;
    const char* sender;
    bool refuseMessage;
    std::string reason;
  };
  const Case cases[] = {
      {"ErrorReport_NoSender", "", false, "Missing or Invalid Sender E-mail Address"},
      {"ErrorReport_Refused", "farmer@example.com", false, "550 No such user here"},
      {"ErrorReport_MessageRefused", "farmer@example.com", true, "554 Message refused as spam"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refuseMessage = c.refuseMessage;
    ErrorReportPrompt prompt;
    prompt.SetMailServer({"127.0.0.1", refusing.Port()});
    bool failedShown = false, openAfterFailure = false, fitsField = false;
    std::string progressAfterClosing;
    GuiTest::WhenModalShows([&](QWidget* d) {
      d->findChild<QLineEdit*>("TBEMailAddress")->setText(c.sender);
      Button(d, 0)->click();
      QLabel* progress = Label(d, "LProgress");
      failedShown = RunUntil([&] { return progress->text().toStdString().find(c.reason) != std::string::npos; }, 10000);
      // Let the connection close; its texts must not replace the reason.
      RunUntil([] { return false; }, 300);
      openAfterFailure = d->isVisible();
      progressAfterClosing = progress->text().toStdString();
      // The whole reason can be read: its wrapped lines fit inside the field.
      const QRect room = progress->contentsRect().adjusted(progress->indent(), 0, 0, 0);
      const QRect needed = progress->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                                Qt::TextWordWrap, progress->text());
      fitsField = needed.width() <= room.width() && needed.height() <= room.height();
      GuiTest::SaveScreenshot(d, c.name);
      Button(d, 3)->click();
    }, "ErrorReport");
    EXPECT_EQ(prompt.Prompt(log_, "support@example.org", "Kova", true, false), ErrorAnswer::Exit);
    EXPECT_TRUE(failedShown);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_NE(progressAfterClosing.find(c.reason), std::string::npos) << progressAfterClosing;
    EXPECT_EQ(progressAfterClosing.find("Complete"), std::string::npos);
    EXPECT_TRUE(fitsField) << progressAfterClosing;
  }
}

// An error on a worker thread is asked on the GUI thread; the worker waits.
TEST_F(ErrorReportTest, PromptFromAWorkerShowsOnTheGuiThread) {
  ErrorReportPrompt prompt;
  bool onGuiThread = false;
  GuiTest::WhenModalShows([&](QWidget* d) {
    onGuiThread = d->thread() == QApplication::instance()->thread() &&
                  QThread::currentThread() == QApplication::instance()->thread();
    Button(d, 2)->click();
  }, "ErrorReport");
  std::atomic<bool> done{false};
  ErrorAnswer answer = ErrorAnswer::Closed;
  std::thread worker([&] {
    answer = prompt.Prompt(log_, "", "Kova", true, false);
    done = true;
  });
  bool finished = RunUntil([&] { return done.load(); }, 10000);
  worker.join();
  EXPECT_TRUE(finished);
  EXPECT_TRUE(onGuiThread);
  EXPECT_EQ(answer, ErrorAnswer::Ignore);
}

namespace {
// The error report laid out at every test font size, in its fullest form.
TEST(DialogLayout, ErrorReportAtEveryFontSize) {
  GuiTest::EnsureApplication();
  const auto faults = platform::guitest::LayoutFaultsAtEverySize([] {
    auto* dialog = new ErrorReport;
    dialog->Prepare(std::string(), "support@example.org", "Kova", true, true);
    return dialog;
  });
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << all;
}
}  // namespace
