// EMail against real servers on loopback (aiosmtpd with STARTTLS and AUTH LOGIN)
// and scripted servers for what a real one will not do.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "TestServers.h"
#include "netpost/CommonServices.h"
#include "netpost/EMail.h"
#include "netpost/Internet.h"

using namespace TestServers;

// Shared ground of the tests below: SetUp keeps lookups on loopback, the two factories build an
// EMail for a scripted or a real server, and WaitForEnd drives the event loop until a send is
// over. The static methods give the tests access to loopbackIsLocal_ and timer_. A recorder must
// live longer than the mail it listens to, so the tests declare it first.
class EMailTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every lookup stays on loopback: a name server nobody listens on, short waits.
    Internet::SetNameServers({"127.0.0.1"}, "");
    // The port is asked for anew before each test, and the wait of 100 ms keeps a lookup that
    // nobody answers short. Tests that need an answer set their own port and a longer wait.
    Internet::SetDNSPort(FreePort(true));
    Internet::SetDNSWait(100);
    Internet::SetFallbackMailDomain("");
  }
  // The flag is static and shared by every EMail object: left at false, it would change the login
  // rules for the tests that follow.
  void TearDown() override { EMail::loopbackIsLocal_ = true; }
  static void TreatLoopbackAsRemote() { EMail::loopbackIsLocal_ = false; }
  // Milliseconds left of the time-out armed now (-1: none).
  static int RemainingTimeOut(EMail& mail) { return mail.timer_->remainingTime(); }

  // An object set up for a scripted server on loopback.
  std::unique_ptr<EMail> MakeMail(uint16_t port, Recorder& recorder) {
    // Time-outs are in tenths of a second, so 20 means two seconds for the connection and for each
    // reply. Tests that provoke silence lower them further. The caller keeps ownership of the
    // recorder; only its address is handed over.
    auto mail = std::make_unique<EMail>();
    mail->AddListener(&recorder);
    mail->SetSMTPHost("127.0.0.1");
    mail->SetSMTPPort(port);
    mail->SetFrom("sender@example.com");
    mail->SetRecipient("rcpt@example.org");
    mail->SetSubject("Application Error");
    mail->SetMessage("Hello");
    mail->SetMessageTimeOut(20);
    mail->SetConnectTimeout(20);
    return mail;
  }

  // An object set up for the real server on loopback (its CA not trusted unless set).
  static std::unique_ptr<EMail> MakeRealMail(const SmtpServer& server, Recorder& recorder) {
    // The time-outs stay at their defaults here, 4 seconds to connect and 6 for a reply, as a real
    // server with TLS takes longer than a scripted one. Subject, message and CA file are left to
    // the test.
    auto mail = std::make_unique<EMail>();
    mail->AddListener(&recorder);
    mail->SetSMTPHost("127.0.0.1");
    mail->SetSMTPPort(server.process.Port());
    mail->SetFrom("sender@example.com");
    mail->SetRecipient("support@example.org");
    return mail;
  }

  // Waits until the send ended (one outcome and the dialogue at rest).
  static bool WaitForEnd(EMail& mail, Recorder& recorder, int milliseconds = 15000) {
    // Both halves are needed: an outcome alone does not mean that the closing dialogue is
    // finished, and states of 0 are also what an idle object shows. A recorder used for a second
    // send must be reset first, or its old outcome satisfies the first half at once.
    return RunUntil([&] { return recorder.Outcomes() > 0 && mail.SmtpState() == 0 && mail.PopState() == 0; },
                    milliseconds);
  }

  // Binary mode keeps line ends and bytes as given, so tests can compare sizes and content
  // exactly. The temporary stream is closed when the statement ends, before the path is handed on.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = folder_.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  TempFolder folder_;
};

namespace {

// A plain SMTP server script: the usual replies, message lines taken silently.
std::function<std::vector<std::string>(const std::string&)> PlainSmtp(bool& inData) {
  // The script has two states, commands and message text, kept in the caller's inData. The
  // variable is held by reference: it must outlive the script, and a test that answers DATA or the
  // final point itself must also set it, or the script loses track of the state.
  return [&inData](const std::string& line) -> std::vector<std::string> {
    if (inData) {
      // Only a line that is exactly one point ends the message. A text line starting with a point
      // arrives with a second one in front, so it cannot be taken for the end.
      if (line == ".") {
        inData = false;
        return {"250 OK queued\r\n"};
      }
      // No answer at all, so a message line that happens to read like a command, such as "QUIT",
      // gets no reply.
      return {};
    }
    if (line.rfind("HELO", 0) == 0 || line.rfind("EHLO", 0) == 0) return {"250 hello\r\n"};
    if (line.rfind("MAIL FROM", 0) == 0 || line.rfind("RCPT TO", 0) == 0) return {"250 OK\r\n"};
    if (line == "DATA") {
      inData = true;
      return {"354 go ahead\r\n"};
    }
    // "<close>" is not sent as text; it tells the scripted server to drop the connection after the
    // 221.
    if (line == "QUIT") return {"221 bye\r\n", "<close>"};
    return {"500 what?\r\n"};
  };
}

using Answer = std::optional<std::vector<std::string>>;

// A scripted server that greets and answers as a plain SMTP server; `first`, when
// given, answers a line before (no answer passes the line on).
class PlainServer : public ScriptedServer {
 public:
  explicit PlainServer(std::function<Answer(const std::string& line)> first = {}, const char* address = "127.0.0.1",
                       uint16_t port = 0)
      : ScriptedServer(address, port) {
    Greeting = {"220 ready\r\n"};
    // The handler captures this, so a PlainServer has to stay where it was built.
    OnLine = [this, first = std::move(first)](const std::string& line) {
      if (first) {
        // The condition asks whether there is an answer, not whether it holds any reply. An empty
        // list therefore counts as an answer, namely silence, and only nullopt passes the line on.
        // A line answered here is never seen by plain_, which then does not change inData either.
        if (Answer answer = first(line)) return *answer;
      }
      return plain_(line);
    };
  }
  bool inData = false;

 private:
  // Declared after inData because it is initialized with a reference to it; both are ready before
  // the constructor body sets the handler.
  std::function<std::vector<std::string>(const std::string&)> plain_ = PlainSmtp(inData);
};

// The first answers of a PlainServer that replies `reply` to EHLO.
std::function<Answer(const std::string&)> EhloReply(std::string reply) {
  // The whole reply goes out as one piece, even when it holds several lines. Any line but EHLO is
  // passed on, HELO included.
  return [reply = std::move(reply)](const std::string& line) -> Answer {
    if (line.rfind("EHLO", 0) == 0) return {{reply}};
    return std::nullopt;
  };
}

std::string Base64Of(const std::string& bytes) { return Internet::EncodeBase64Byte(bytes); }

// Returns the first group of the first match, or an empty string when the pattern is not found;
// callers check for empty before they use the result.
std::string Capture(const std::string& text, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern))) return {};
  return match[1].str();
}

}  // namespace

// Goes through the setters without a single send. What matters is the value kept after bad input:
// some setters store it and report a failure, others ignore it and keep the former value. The
// steps share one object, so their order counts.
TEST_F(EMailTest, DefaultsAndSetters) {
  EMail mail;
  Recorder recorder;
  mail.AddListener(&recorder);
  EXPECT_EQ(mail.SMTPPort(), 25);
  EXPECT_EQ(mail.HostValidation(), HostDNS);
  EXPECT_EQ(mail.EmailAddressValidation(), Syntax);
  EXPECT_EQ(mail.ConnectTimeout(), 40);
  EXPECT_EQ(mail.MessageTimeOut(), 60);
  EXPECT_EQ(mail.ConnectRetry(), 4);
  EXPECT_EQ(mail.MaxRecipients(), 100);
  EXPECT_EQ(mail.Priority(), NORMAL_PRIORITY);
  EXPECT_EQ(mail.EncodeType(), MIME_ENCODE);
  EXPECT_EQ(mail.Delimiter(), ";");
  EXPECT_EQ(mail.Recipient(), "");
  EXPECT_FALSE(mail.AllowUnencryptedLogin());

  mail.SetRecipient(" a@b.com ;\tc@d.org\r\n");
  EXPECT_EQ(mail.Recipient(), "a@b.com;c@d.org");
  recorder.failures.clear();
  // The point of this step is the trailing delimiter, which leaves an empty last address. The
  // failure is reported, yet the value is stored as given, unlike a refused host name further
  // down.
  mail.SetRecipient("a@b.com;");
  EXPECT_EQ(recorder.failures, std::vector<std::string>{"Missing or Invalid Recipient E-mail Address"});
  EXPECT_EQ(mail.Recipient(), "a@b.com;");

  // Only the first character is kept as the delimiter.
  mail.SetDelimiter(",;");
  EXPECT_EQ(mail.Delimiter(), ",");
  // 0 and 65536 lie just outside the valid ports and leave the default 25 in place; 65535 is the
  // highest one accepted.
  mail.SetSMTPPort(0);
  mail.SetSMTPPort(65536);
  EXPECT_EQ(mail.SMTPPort(), 25);
  mail.SetSMTPPort(65535);
  EXPECT_EQ(mail.SMTPPort(), 65535);
  mail.SetContentBase("HTTP://host\\path");
  EXPECT_EQ(mail.ContentBase(), "HTTP://host/path/");
  mail.SetContentBase("host\\dir");
  EXPECT_EQ(mail.ContentBase(), "http://host/dir/");
  mail.SetHostValidation(HostPing);
  mail.SetSMTPHost("127.0.0.1");  // answers, or ping is unavailable and the name is kept
  EXPECT_EQ(mail.SMTPHost(), "127.0.0.1");
  // With the syntax check a refused name leaves the earlier host untouched and reports a failure.
  // Without validation, further down, the name is stored, but blanks are still removed, inside it
  // as well.
  mail.SetHostValidation(Syntax);
  mail.SetSMTPHost("mailhost");
  EXPECT_EQ(mail.SMTPHost(), "127.0.0.1");
  EXPECT_EQ(recorder.failures.back(), "Invalid or Missing SMTP Host Name");
  mail.SetHostValidation(NoValidation);
  mail.SetSMTPHost(" mail .example. com ");
  EXPECT_EQ(mail.SMTPHost(), "mail.example.com");

  std::string present = WriteFile("present.txt", "12345");
  recorder.failures.clear();
  // The delimiter was changed to a comma above; the attachment list below is split at semicolons
  // again.
  mail.SetDelimiter(";");
  mail.SetAttachment(present + ";" + folder_.Path() + "/missing.txt");
  // A missing file still counts as an attachment but adds no bytes: two entries, and 5 bytes from
  // the one that exists.
  EXPECT_EQ(mail.AttachCount(), 2);
  EXPECT_EQ(mail.AttachBytes(), 5);
  ASSERT_EQ(recorder.failures.size(), 1u);
  EXPECT_EQ(recorder.failures[0], "The file you tried to attach does not exist\r\n" + folder_.Path() + "/missing.txt");
  mail.SetAttachment("");
  EXPECT_EQ(mail.AttachCount(), 0);
}

// The size estimate counts an attachment's name in characters: a name with an
// accented letter weighs as much as a plain one of the same length.
TEST_F(EMailTest, AttachmentNamesCountInCharactersForTheEstimate) {
  EMail plain, accented;
  plain.SetAttachment(WriteFile("ab.txt", "12345"));
  // The name has six characters like "ab.txt", but seven bytes, since the accented letter takes
  // two in UTF-8. The literal is split because the "b" after \xA9 would be read as another hex
  // digit.
  accented.SetAttachment(WriteFile("\xC3\xA9" "b.txt", "12345"));
  for (ENCODE_METHOD method : {MIME_ENCODE, UU_ENCODE}) {
    plain.SetEncodeType(method);
    accented.SetEncodeType(method);
    EXPECT_EQ(accented.EstimateMailSize(), plain.EstimateMailSize()) << method;
  }
}

// Each case must fail inside Send, before any connection. The first case lacks both sender and
// recipient and shows which is checked first. The limit of 2 is exceeded by two To addresses and
// one Cc together.
TEST_F(EMailTest, SendChecksBeforeConnecting) {
  struct Case {
    std::string from, to, cc;
    int32_t maxRecipients;
    std::string expected;
  } cases[] = {
      {"", "", "", 100, "Missing or Invalid Sender E-mail Address"},
      {"me@example.com", "", "", 100, "No Recipient E-mail Address Specified"},
      {"me@example.com", "a@b.com;c@d.com", "e@f.com", 2, "Too many recipients"},
      // A line break inside an address would start a command or header of its own.
      {"me@example.com", "a@b.com\rRCPT TO:<x@y.com>", "", 100, "Missing or Invalid Recipient E-mail Address"},
      {"me@example.com", "a@b.com", "c@d.com\nBcc: x@y.com", 100, "Invalid Cc: Recipient E-mail Address"},
      {"me@example.com\rX", "a@b.com", "", 100, "Missing or Invalid Sender E-mail Address"},
      // An address beyond ASCII needs SMTPUTF8, which is not spoken: no 8-bit command.
      {"me@example.com", "j\xC3\xB6rg@b.com", "", 100, "Missing or Invalid Recipient E-mail Address"},
      {"m\xC3\xA9@example.com", "a@b.com", "", 100, "Missing or Invalid Sender E-mail Address"},
  };
  for (const Case& c : cases) {
    EMail mail;
    Recorder recorder;
    // With address validation off the setters store these values without a report, so the one
    // failure expected below comes from Send itself.
    mail.SetEmailAddressValidation(NoValidation);
    mail.AddListener(&recorder);
    mail.SetFrom(c.from);
    mail.SetRecipient(c.to);
    mail.SetCCRecipient(c.cc);
    mail.SetMaxRecipients(c.maxRecipients);
    mail.Send();
    // The failure is there as soon as Send returns; the event loop is not run in between.
    EXPECT_EQ(recorder.failures, std::vector<std::string>{c.expected}) << c.to;
    EXPECT_EQ(mail.SmtpState(), 0);
  }
}

// The whole road against a real server: STARTTLS with a verified certificate,
// AUTH LOGIN, a message with two attachments, checked byte for byte.
TEST_F(EMailTest, RealServerStartTlsLoginAndTwoAttachments) {
  SmtpServer server;
  ASSERT_TRUE(server.Start("reporter", "s3cret!")) << server.process.Output();
  std::string binary;
  // Since 7 is odd, each run of 256 bytes takes on all 256 values, and i / 256 shifts every run by
  // one against the last. Zero bytes, CR, LF and values above 127 therefore all pass through the
  // encoding.
  for (int i = 0; i < 20000; ++i) binary += static_cast<char>((i * 7 + i / 256) & 0xFF);
  std::string log = WriteFile("event.log", "Date        Time    \tError\r\nJan 01, 2026 10:00:00\t53\r\n");
  std::string data = WriteFile("field data.bin", binary);

  Recorder recorder;
  auto mail = MakeRealMail(server, recorder);
  mail->SetUseAuthentication(true);
  mail->SetUserName("reporter");
  mail->SetPassword("s3cret!");
  mail->SetCACertificateFile(server.CACertificate());
  mail->SetSubject("Application Error");
  mail->SetAttachment(log + ";" + data);
  // The lone LF must arrive as CRLF, and the line starting with a point must arrive with just that
  // one point, after it was doubled on the way.
  mail->SetMessage("Line one\n.dot line");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder, 30000));
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(recorder.failures, std::vector<std::string>{});
  EXPECT_NE(std::find(recorder.statuses.begin(), recorder.statuses.end(), "Host Login OK!"), recorder.statuses.end());
  // The -1 stands for no progress event at all, which keeps back() from being called on an empty
  // list.
  EXPECT_EQ(recorder.progress.empty() ? -1 : recorder.progress.back(), 100);

  ASSERT_EQ(server.Messages().size(), 1u);
  std::string envelope = server.Envelopes()[0];
  EXPECT_NE(envelope.find("\"authenticated\": true"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find("\"tls\": true"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find("support@example.org"), std::string::npos);

  const std::string message = server.Messages()[0];
  // ID, date and boundary differ from send to send. They are checked for their form here, then put
  // into the expected text, so that the rest can be compared exactly.
  const std::string id = Capture(message, "^Message-ID: <([0-9]{17}\\.[A-Za-z0-8]{20}@[^>]+)>\r\n");
  const std::string date = Capture(message, "\r\nDate: ([A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                                            "[0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4})\r\n");
  const std::string boundary = Capture(message, "boundary=\"(----_=_NextPart_000_[0-9A-F]{8}\\.[0-9A-F]{8})\"");
  ASSERT_FALSE(id.empty());
  ASSERT_FALSE(date.empty());
  ASSERT_FALSE(boundary.empty());
  // Builds the part expected for one attachment: the boundary line, four headers, a blank line and
  // the base64 data. The content type comes from the same lookup that NetPost offers, with
  // octet-stream for names it does not know.
  auto part = [&](const std::string& name, const std::string& bytes) {
    return "--" + boundary + "\r\nContent-Type: " + NetPostServices::ContentType(name, "application/octet-stream") +
           ";\r\n\tname=\"" + name + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
           "\tfilename=\"" + name + "\"\r\n\r\n" + Base64Of(bytes) + "\r\n";
  };
  std::string expected = "Message-ID: <" + id + ">\r\n"
                         "From: \"sender@example.com\" <sender@example.com>\r\n"
                         "To: \"support@example.org\" <support@example.org>\r\n"
                         "Subject: Application Error\r\n"
                         "Date: " + date + "\r\n"
                         "MIME-Version: 1.0\r\n"
                         "Content-Type: multipart/mixed;\r\n"
                         "\tboundary=\"" + boundary + "\"\r\n\r\n"
                         "This is a multi-part message in MIME format.\r\n\r\n"
                         "--" + boundary + "\r\n"
                         "Content-Type: text/plain;\r\n"
                         "\tcharset=\"iso-8859-1\"\r\n"
                         "Content-Transfer-Encoding: 7bit\r\n\r\n"
                         "Line one\r\n.dot line\r\n\r\n" +
                         part("event.log", "Date        Time    \tError\r\nJan 01, 2026 10:00:00\t53\r\n") +
                         part("field data.bin", binary) + "--" + boundary + "--\r\n";
  // Comparing the whole message also catches an extra header, a changed order or a missing blank
  // line, which searches for single lines would let pass.
  EXPECT_EQ(message, expected);
}

// STARTTLS is used whenever offered, with or without a login: a certificate that
// cannot be verified ends the send with one failure, before any login and message.
TEST_F(EMailTest, RealServerWithUntrustedCertificateFailsOnceWithoutLogin) {
  for (bool login : {true, false}) {
    SCOPED_TRACE(login ? "with login" : "without login");
    SmtpServer server;
    // Without a login the server is started with no user name, so that authentication is not what
    // stops the send.
    ASSERT_TRUE(server.Start(login ? "reporter" : "", "s3cret!")) << server.process.Output();
    Recorder recorder;
    auto mail = MakeRealMail(server, recorder);
    mail->SetUseAuthentication(login);
    mail->SetUserName("reporter");
    mail->SetPassword("s3cret!");
    mail->Send();
    ASSERT_TRUE(WaitForEnd(*mail, recorder, 30000));
    // The condition is never true, so this just runs the event loop for 300 ms. A second failure
    // arriving after the first would be recorded in that time.
    RunUntil([] { return false; }, 300);
    EXPECT_EQ(recorder.successes, 0);
    EXPECT_EQ(recorder.failures.size(), 1u);
    EXPECT_NE(std::find(recorder.statuses.begin(), recorder.statuses.end(), "Starting Encrypted Connection..."),
              recorder.statuses.end());
    EXPECT_TRUE(server.Messages().empty());
  }
}

TEST_F(EMailTest, UuAttachmentLinesAreDotStuffed) {
  ScriptedServer server;
  bool inData = false;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = PlainSmtp(inData);
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetEncodeType(UU_ENCODE);
  // A UU line begins with its byte count plus 32. For 14 bytes that is 46, the code of ".", so the
  // encoder itself produces a line that needs a second point; the first line, with 45 bytes,
  // begins with "M".
  std::string bytes(59, 'x');  // 45 + 14: the last UU line begins with "."
  mail->SetAttachment(WriteFile("note.txt", bytes));
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  auto begin = std::find(server.Lines.begin(), server.Lines.end(), "begin 600 note.txt");
  ASSERT_NE(begin, server.Lines.end());
  // Makes sure that the three lines read after "begin" exist.
  ASSERT_GE(server.Lines.end() - begin, 4);
  EXPECT_EQ(begin[1], Internet::UUEncodeString(bytes.substr(0, 45)));
  // The encoded line already starts with a point, so on the wire it starts with two. The "end"
  // follows directly, with no empty UU line between.
  EXPECT_EQ(begin[2], "." + Internet::UUEncodeString(bytes.substr(45)));
  EXPECT_EQ(begin[3], "end");
  // No MIME line in the UU layout; the text, a blank line, then the block.
  EXPECT_EQ(std::find(server.Lines.begin(), server.Lines.end(), "MIME-Version: 1.0"), server.Lines.end());
  EXPECT_EQ(begin[-1], "");
  EXPECT_EQ(begin[-2], "Hello");
}

TEST_F(EMailTest, RepliesSplitAcrossPacketsAreOneReply) {
  ScriptedServer server;
  bool inData = false;
  // Each entry of the list is sent as a packet of its own. The cuts fall within the reply code,
  // and between the code of the last line and its text, where a reader that judges each packet by
  // itself would go wrong.
  server.Greeting = {"22", "0-first line of the banner\r\n220", " last line\r\n"};
  auto plain = PlainSmtp(inData);
  server.OnLine = [&](const std::string& line) -> std::vector<std::string> {
    // This cut separates CR from LF; the ones below split a code and a login prompt.
    if (line.rfind("EHLO", 0) == 0) return {"250-hello\r\n250-SIZE 1000\r", "\n250 AUTH LOGIN PLAIN\r\n"};
    if (line.rfind("MAIL FROM", 0) == 0) return {"25", "0 OK\r\n"};
    if (line == "AUTH LOGIN") return {"334 VXNlcm", "5hbWU6\r\n"};
    if (line == "dXNlcg==") return {"334 UGFzc3dvcmQ6", "\r\n"};
    if (line == "cHc=") return {"2", "35 ok\r\n"};
    return plain(line);
  };
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetUseAuthentication(true);
  mail->SetUserName("user");
  mail->SetPassword("pw");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(recorder.failures, std::vector<std::string>{});
  // At least three lines must be there before the second one is read.
  ASSERT_GE(server.Lines.size(), 3u);
  // One EHLO for the one banner, then the login asked for on the EHLO reply.
  EXPECT_EQ(std::count_if(server.Lines.begin(), server.Lines.end(),
                          [](const std::string& l) { return l.rfind("EHLO", 0) == 0; }),
            1);
  // If the two-line banner had been taken for two replies, another command would stand here.
  EXPECT_EQ(server.Lines[1], "AUTH LOGIN");
}

// User name and password are set but a login is not, and the server prompts for one all the same.
// The prompt must count as an unexpected reply that ends the send, not as a cue to answer.
TEST_F(EMailTest, LoginPromptFromAServerNotAskedGetsNoCredentials) {
  ScriptedServer server;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = [](const std::string& line) -> std::vector<std::string> {
    if (line.rfind("HELO", 0) == 0 || line.rfind("EHLO", 0) == 0) return {"334 VXNlcm5hbWU6\r\n"};
    if (line == "QUIT") return {"221 bye\r\n", "<close>"};
    return {"334 UGFzc3dvcmQ6\r\n"};
  };
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetUserName("user");
  mail->SetPassword("secret-password");
  mail->Send();  // no login asked for: HELO
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 0);
  ASSERT_EQ(recorder.failures.size(), 1u);
  EXPECT_EQ(recorder.failures[0], "SMTP Error: 334 VXNlcm5hbWU6");
  // Just the greeting command and QUIT: nothing was sent in reply to the prompt.
  ASSERT_EQ(server.Lines.size(), 2u);
  EXPECT_EQ(server.Lines[1], "QUIT");
  for (const std::string& line : server.Lines) {
    // Only the first characters of the encoded text are searched for, so neither the line end of
    // the encoder's result nor text around it can hide a match.
    EXPECT_EQ(line.find(Internet::EncodeBase64String("user").substr(0, 4)), std::string::npos);
    EXPECT_EQ(line.find(Internet::EncodeBase64String("secret-password").substr(0, 8)), std::string::npos);
  }
}

TEST_F(EMailTest, UnencryptedLoginToAnotherHostNeedsTheSetting) {
  ScriptedServer server;
  bool inData = false;
  server.Greeting = {"220 ready\r\n"};
  auto plain = PlainSmtp(inData);
  server.OnLine = [&](const std::string& line) -> std::vector<std::string> {
    // STARTTLS is not offered, so the connection stays in plain text and the setting alone decides
    // about the login.
    if (line.rfind("EHLO", 0) == 0) return {"250-hello\r\n250 AUTH LOGIN\r\n"};
    if (line == "AUTH LOGIN") return {"334 VXNlcm5hbWU6\r\n"};
    // Four bytes make 8 base64 characters, and the two of the password make 4. The cut drops what
    // the encoder adds behind them, as the line arrives here without its end.
    if (line == Internet::EncodeBase64String("user").substr(0, 8)) return {"334 UGFzc3dvcmQ6\r\n"};
    if (line == Internet::EncodeBase64String("pw").substr(0, 4)) return {"235 ok\r\n"};
    return plain(line);
  };
  // Loopback normally counts as local and is exempt from the rule. TearDown sets the flag back.
  TreatLoopbackAsRemote();
  for (bool allowed : {false, true}) {
    // One server serves both rounds, so the lines of the first must not satisfy the searches of
    // the second.
    server.Lines.clear();
    Recorder recorder;
    auto mail = MakeMail(server.Port(), recorder);
    mail->SetUseAuthentication(true);
    mail->SetUserName("user");
    mail->SetPassword("pw");
    mail->SetAllowUnencryptedLogin(allowed);
    mail->Send();
    ASSERT_TRUE(WaitForEnd(*mail, recorder));
    if (allowed) {
      EXPECT_EQ(recorder.successes, 1);
      EXPECT_NE(std::find(server.Lines.begin(), server.Lines.end(), "AUTH LOGIN"), server.Lines.end());
    } else {
      ASSERT_EQ(recorder.failures.size(), 1u);
      EXPECT_NE(recorder.failures[0].find("not encrypted"), std::string::npos);
      // The refusal still ends politely: QUIT is the last command, and AUTH LOGIN was never sent.
      EXPECT_EQ(server.Lines.back(), "QUIT");
      EXPECT_EQ(std::find(server.Lines.begin(), server.Lines.end(), "AUTH LOGIN"), server.Lines.end());
    }
  }
}

// Each way a dialogue can go wrong ends the send with exactly one failure.
TEST_F(EMailTest, FailuresEndWithOneEvent) {
  // Each case names one command and the answer it gets. An empty answer is silence and leads to
  // the time-out; "<close>" drops the connection. An empty expected text marks the case that must
  // succeed.
  struct Case {
    std::string name;
    std::string failOn;               // the command the server answers badly
    std::vector<std::string> answer;  // its answer
    std::string expected;             // failure text (prefix)
  } cases[] = {
      {"error reply to RCPT", "RCPT TO", {"550 no such user\r\n"}, "SMTP Error: 550 no such user"},
      {"dropped after MAIL FROM", "MAIL FROM", {"<close>"}, "Connection closed by 127.0.0.1"},
      {"silent after DATA", "DATA", {}, "Timeout occurred: The SMTP Host did not respond to the request"},
      {"error reply to the message", ".", {"554 rejected\r\n"}, "SMTP Error: 554 rejected"},
      {"QUIT left unanswered", "QUIT", {}, ""},
  };
  for (const Case& c : cases) {
    ScriptedServer server;
    bool inData = false;
    server.Greeting = {"220 ready\r\n"};
    auto plain = PlainSmtp(inData);
    server.OnLine = [&](const std::string& line) -> std::vector<std::string> {
      // Commands are matched by their beginning since most carry arguments. The point must be the
      // whole line, or a message line beginning with one would set off the failure too early.
      if (line.rfind(c.failOn, 0) == 0 && (c.failOn != "." || line == ".")) {
        // The script behind does not see this line, so the state is reset here. Otherwise the QUIT
        // that follows would be swallowed as message text.
        if (c.failOn == ".") inData = false;
        return c.answer;
      }
      return plain(line);
    };
    Recorder recorder;
    auto mail = MakeMail(server.Port(), recorder);
    // Half a second, so the silent cases end soon. The 700 ms waited after the end are longer than
    // that, enough for a time-out left armed to show up.
    mail->SetMessageTimeOut(5);
    mail->Send();
    ASSERT_TRUE(WaitForEnd(*mail, recorder)) << c.name;
    EXPECT_TRUE(RunUntil([&] { return false; }, 700) == false);  // later events would show up here
    // The message was accepted before QUIT, so a missing answer to QUIT does not turn the success
    // into a failure.
    if (c.expected.empty()) {
      EXPECT_EQ(recorder.successes, 1) << c.name;
      EXPECT_TRUE(recorder.failures.empty()) << c.name;
    } else {
      EXPECT_EQ(recorder.successes, 0) << c.name;
      ASSERT_EQ(recorder.failures.size(), 1u) << c.name;
      EXPECT_EQ(recorder.failures[0].rfind(c.expected, 0), 0u) << c.name << ": " << recorder.failures[0];
      // After the failure at most QUIT was sent.
      auto failed = std::find_if(server.Lines.begin(), server.Lines.end(),
                                 [&](const std::string& l) { return l.rfind(c.failOn, 0) == 0; });
      if (failed != server.Lines.end() && c.failOn != "MAIL FROM") {
        std::vector<std::string> after(failed + 1, server.Lines.end());
        EXPECT_LE(after.size(), 1u) << c.name;
        if (!after.empty()) {
          EXPECT_EQ(after[0], "QUIT") << c.name;
        }
      }
    }
    EXPECT_EQ(mail->SmtpState(), 0);
  }
}

TEST_F(EMailTest, RefusedConnectionIsOneFailureAfterTheRetries) {
  Recorder recorder;
  // A port that nothing listens on, so each attempt is refused at once. One retry makes two
  // attempts, counted below by their status texts, but only one failure may be reported.
  auto mail = MakeMail(FreePort(false), recorder);
  mail->SetConnectRetry(1);
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  ASSERT_EQ(recorder.failures.size(), 1u);
  EXPECT_EQ(recorder.successes, 0);
  EXPECT_EQ(std::count(recorder.statuses.begin(), recorder.statuses.end(), "Connecting to SMTP Server (127.0.0.1)..."),
            2);
}

// CR and LF are taken out rather than replaced, so the would-be second header is joined to the
// subject: "ReportBcc: ...". In display names quotes get a backslash, and the control character
// \x01 disappears.
TEST_F(EMailTest, HeaderTextsCannotBreakTheirLines) {
  ScriptedServer server;
  bool inData = false;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = PlainSmtp(inData);
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetSubject("Report\r\nBcc: victim@example.com");
  mail->SetFromDisplayName("Eve \"the\" Tester\x01");
  mail->SetRecipientDisplayName("Support\nTeam");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  // Compares complete lines, so the recipient's address inside the subject does not count as a Bcc
  // header.
  auto has = [&](const std::string& line) {
    return std::find(server.Lines.begin(), server.Lines.end(), line) != server.Lines.end();
  };
  EXPECT_TRUE(has("Subject: ReportBcc: victim@example.com"));
  EXPECT_TRUE(has("From: \"Eve \\\"the\\\" Tester\" <sender@example.com>"));
  EXPECT_TRUE(has("To: \"SupportTeam\" <rcpt@example.org>"));
  EXPECT_FALSE(has("Bcc: victim@example.com"));
}

TEST_F(EMailTest, PopLoginThenSmtp) {
  ScriptedServer pop;
  pop.Greeting = {"+OK POP3 ready\r\n"};
  pop.OnLine = [](const std::string& line) -> std::vector<std::string> {
    // Encryption is asked for first; a refusal to STLS leads on to the plain login, here with a
    // server on loopback.
    if (line == "STLS") return {"-ERR not supported\r\n"};
    if (line == "USER user") return {"+OK\r\n"};
    // The lower-case "+ok" must be accepted as well as "+OK".
    if (line == "PASS pw") return {"+ok logged in\r\n"};
    if (line == "QUIT") return {"+OK bye\r\n", "<close>"};
    return {"-ERR\r\n"};
  };
  ScriptedServer smtp;
  bool inData = false;
  smtp.Greeting = {"220 ready\r\n"};
  smtp.OnLine = PlainSmtp(inData);
  Recorder recorder;
  auto mail = MakeMail(smtp.Port(), recorder);
  mail->SetUsePopAuthentication(true);
  mail->SetPOP3Host("127.0.0.1");
  mail->SetPOP3Port(pop.Port());
  mail->SetUserName("user");
  mail->SetPassword("pw");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  // The complete POP3 dialogue in order: it is closed with QUIT after the login and never lists or
  // fetches a message.
  EXPECT_EQ(pop.Lines, (std::vector<std::string>{"STLS", "USER user", "PASS pw", "QUIT"}));
  EXPECT_NE(std::find(recorder.statuses.begin(), recorder.statuses.end(), "POP3 Authentication Successful..."),
            recorder.statuses.end());
}

TEST_F(EMailTest, PopRejectedPasswordIsOneFailureAndNoSecondLogin) {
  ScriptedServer pop;
  pop.Greeting = {"+OK POP3 ready\r\n"};
  pop.OnLine = [](const std::string& line) -> std::vector<std::string> {
    if (line == "STLS") return {"-ERR not supported\r\n"};
    if (line.rfind("USER", 0) == 0) return {"+OK\r\n"};
    // The reply repeats the password, which lets the test check that the failure text passed to
    // the owner has it masked.
    if (line.rfind("PASS", 0) == 0) return {"-ERR wrong password wr0ng\r\n"};
    if (line == "QUIT") return {"+OK bye\r\n", "<close>"};
    return {"-ERR\r\n"};
  };
  Recorder recorder;
  // Nothing listens on the SMTP port. Going on to SMTP after the refused login would bring a
  // second failure, which the extra 300 ms below would reveal.
  auto mail = MakeMail(FreePort(false), recorder);
  mail->SetUsePopAuthentication(true);
  mail->SetPOP3Host("127.0.0.1");
  mail->SetPOP3Port(pop.Port());
  mail->SetUserName("user");
  mail->SetPassword("wr0ng");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  RunUntil([] { return false; }, 300);
  ASSERT_EQ(recorder.failures.size(), 1u);
  // The password never shows in what the owner is told.
  EXPECT_EQ(recorder.failures[0], "POP3 Error: -ERR wrong password ********");
  // One connection and one PASS: a refused password must not be tried again.
  EXPECT_EQ(pop.Connections, 1);
  EXPECT_EQ(std::count_if(pop.Lines.begin(), pop.Lines.end(),
                          [](const std::string& l) { return l.rfind("PASS", 0) == 0; }),
            1);
}

TEST_F(EMailTest, ReleasingTheObjectInsideTheOutcomeEventIsSafe) {
  ScriptedServer server;
  bool inData = false;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = PlainSmtp(inData);
  // Deletes the EMail from within its own event, while the method that raised the event is still
  // running. EMail must therefore not touch its members once the event has been delivered. The
  // owner is set after construction because the mail needs the listener's address first.
  struct Releaser : Recorder {
    std::unique_ptr<EMail>* owner = nullptr;
    void SendSuccesful() override {
      Recorder::SendSuccesful();
      owner->reset();
    }
  } releaser;
  auto mail = MakeMail(server.Port(), releaser);
  releaser.owner = &mail;
  mail->Send();
  ASSERT_TRUE(RunUntil([&] { return mail == nullptr; }, 15000));
  // Anything still queued for the deleted object, such as a timer or socket event, would be
  // delivered during these 200 ms.
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(releaser.successes, 1);
}

TEST_F(EMailTest, HeaderLinesFollowTheSettings) {
  ScriptedServer server;
  bool inData = false;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = PlainSmtp(inData);
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  // The display name set below belongs to the first recipient only; the second is shown with its
  // address as name. Each recipient after the first goes on a folded line that begins with a tab.
  mail->SetRecipient("a@example.org;b@example.org");
  mail->SetRecipientDisplayName("Ann");
  mail->SetCCRecipient("c@example.org");
  mail->SetBCCRecipient(" d@example.org");
  mail->SetFromDisplayName("J\xC3\xB6rg");
  mail->SetReplyToAddress("reply@example.com");
  mail->SetPriority(HIGH_PRIORITY);
  mail->SetReceipt(true);
  // The literal is split so that the "e" is not read as a third hex digit of \x9F.
  mail->SetMessage("Gr\xC3\xBC\xC3\x9F" "e");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  auto at = [&](const std::string& line) { return std::find(server.Lines.begin(), server.Lines.end(), line); };
  EXPECT_NE(at("RCPT TO: <d@example.org>"), server.Lines.end());
  // Envelope recipients follow the order of the lists, To before Cc.
  EXPECT_LT(at("RCPT TO: <b@example.org>"), at("RCPT TO: <c@example.org>"));
  auto to = at("To: \"Ann\" <a@example.org>, ");
  ASSERT_NE(to, server.Lines.end());
  EXPECT_EQ(to[1], "\t\"b@example.org\" <b@example.org>");
  // The name fits ISO-8859-1, so it becomes an encoded word in that charset. It stands without
  // quotation marks, unlike the plain names in the other lines.
  const std::string from = "=?ISO-8859-1?B?SvZyZw==?= <sender@example.com>";
  for (const std::string& line :
       {"From: " + from, std::string("Cc: \"c@example.org\" <c@example.org>"),
        std::string("Reply-to: <reply@example.com>"), std::string("X-Priority: 1"),
        std::string("X-MSMail-Priority: High"), "Disposition-Notification-To: " + from,
        std::string("Content-Transfer-Encoding: quoted-printable"), std::string("Content-Type: text/plain;")})
    EXPECT_NE(at(line), server.Lines.end()) << line;
  // The Bcc address is named to the server in RCPT TO, as checked above, but must not appear in
  // the headers.
  EXPECT_EQ(at("Bcc: d@example.org"), server.Lines.end());
  // The server offered no 8BITMIME: the text goes quoted-printable.
  EXPECT_EQ(at("Gr=FC=DFe") - at("Content-Transfer-Encoding: quoted-printable"), 2);
}

TEST_F(EMailTest, HtmlReferencesBecomeEmbeddedParts) {
  ScriptedServer server;
  bool inData = false;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = PlainSmtp(inData);
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  std::string chart = WriteFile("chart.png", "PNG");
  mail->SetAttachment(chart + ";" + WriteFile("notes.txt", "n"));
  mail->SetHtmlText(true);
  // The picture is referenced by a Windows path that has nothing to do with where the attachment
  // lies, so the two are matched by file name. "notes.txt" is only mentioned in the text, not
  // referenced by a tag, and stays an ordinary attachment.
  mail->SetMessage("<p>See notes.txt</p><img src=\"C:\\pics\\chart.png\">");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  auto has = [&](const std::string& line) {
    return std::find(server.Lines.begin(), server.Lines.end(), line) != server.Lines.end();
  };
  EXPECT_TRUE(has("Content-Type: multipart/related;"));
  // The reference is rewritten to the content ID of the embedded part, while the mention in the
  // text stays as it was.
  EXPECT_TRUE(has("<p>See notes.txt</p><img src=\"cid:chart.png\">"));
  EXPECT_TRUE(has("Content-ID: <chart.png>"));
  EXPECT_FALSE(has("Content-ID: <notes.txt>"));
  EXPECT_NE(std::find(recorder.statuses.begin(), recorder.statuses.end(), "Sending Embedded File, chart.png..."),
            recorder.statuses.end());
}

TEST_F(EMailTest, ConnectionDroppedInTheDataPhaseIsOneFailure) {
  ScriptedServer server;
  bool inData = false;
  server.Greeting = {"220 ready\r\n"};
  auto plain = PlainSmtp(inData);
  server.OnLine = [&](const std::string& line) -> std::vector<std::string> {
    // The message ID is the first line of the message, so the connection drops as the data phase
    // begins. inData is tested first to make sure the line belongs to the message.
    if (inData && line.rfind("Message-ID:", 0) == 0) return {"<close>"};
    return plain(line);
  };
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  // Three megabytes leave plenty still to be sent when the connection goes, so the drop meets a
  // transfer under way.
  std::string big(3 * 1024 * 1024, 'z');
  mail->SetAttachment(WriteFile("big.bin", big));
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(recorder.successes, 0);
  EXPECT_EQ(recorder.failures.size(), 1u);
  // The closing point was never received, so the server cannot take the part it got for a complete
  // message.
  EXPECT_EQ(std::find(server.Lines.begin(), server.Lines.end(), "."), server.Lines.end());
}

// Without a server set, the sender's domain's mail exchanger is used; it was not
// configured by the user, so no login is offered to it.
TEST_F(EMailTest, MailExchangerOfTheSenderIsUsedWithoutLogin) {
  DnsServer dns;
  ASSERT_TRUE(dns.Start({"example.com,localhost,10"})) << dns.process.Output();
  // Replaces the settings of SetUp, where nobody answers and the wait is only 100 ms.
  Internet::SetDNSPort(dns.port);
  Internet::SetDNSWait(1000);
  PlainServer server(EhloReply("250-hello\r\n250 AUTH LOGIN\r\n"));
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  // An empty host makes the send look up the exchanger. The port set by MakeMail still applies,
  // which is how "localhost" leads to the scripted server.
  mail->SetSMTPHost("");
  mail->SetUseAuthentication(true);
  mail->SetUserName("user");
  mail->SetPassword("pw");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_NE(std::find(recorder.statuses.begin(), recorder.statuses.end(), "Connecting to SMTP Server (localhost)..."),
            recorder.statuses.end());
  ASSERT_FALSE(server.Lines.empty());
  // The greeting names the sender's domain.
  EXPECT_EQ(server.Lines[0], "EHLO example.com");
  EXPECT_EQ(std::find(server.Lines.begin(), server.Lines.end(), "AUTH LOGIN"), server.Lines.end());
}

// ---- Names and texts beyond ASCII, encryption without login ----

namespace {

// The cast matters: where char is signed, bytes above 127 are negative and the comparison would
// never be true.
bool SevenBit(const std::string& bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
}

bool Has(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

// A message whose names and text reach beyond ASCII and beyond Windows-1252, sent
// over STARTTLS without a login to a real server with and without 8BITMIME: what
// Python's mail reader finds in it is what was sent, and without 8BITMIME no byte
// above 127 crossed the wire.
TEST_F(EMailTest, RealServerGetsNamesAndTextIntactOverStartTlsWithoutLogin) {
  const std::string umlautName = "Pr\xC3\xBC" "fbericht M\xC3\xA4rz.txt";
  // The quotation marks must be escaped in the headers, or the file name would end after "say".
  const std::string quotedName = "say \"hi\".txt";
  const std::string foreignName = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE6\xB0\xB4.log";  // Cyrillic and CJK
  // The last character has no place in Windows-1252, so the subject has to go out in UTF-8; the
  // same holds for the text below.
  const std::string subject = "Pr\xC3\xBC" "fbericht \xE6\xB0\xB4";
  // Each piece is a trap of its own: "=" is the escape character of quoted-printable, a blank at a
  // line's end may get lost unless encoded, and the second line starts with a point.
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE6\xB0\xB4\n.dot, a=b and a blank at the end ";
  const std::string paths = WriteFile(umlautName, "umlaut") + ";" + WriteFile(quotedName, "quoted") + ";" +
                            WriteFile(foreignName, "foreign!");
  for (bool eightBitMime : {false, true}) {
    SCOPED_TRACE(eightBitMime ? "8BITMIME offered" : "no 8BITMIME");
    SmtpServer server;
    ASSERT_TRUE(server.Start("", "", eightBitMime)) << server.process.Output();
    Recorder recorder;
    auto mail = MakeRealMail(server, recorder);
    mail->SetCACertificateFile(server.CACertificate());
    mail->SetSubject(subject);
    mail->SetAttachment(paths);
    mail->SetMessage(text);
    mail->Send();
    ASSERT_TRUE(WaitForEnd(*mail, recorder, 30000));
    EXPECT_EQ(recorder.failures, std::vector<std::string>{});
    ASSERT_EQ(recorder.successes, 1);
    ASSERT_EQ(server.Messages().size(), 1u);
    const std::string envelope = server.Envelopes()[0];
    EXPECT_NE(envelope.find("\"tls\": true"), std::string::npos) << envelope;
    EXPECT_NE(envelope.find("\"authenticated\": false"), std::string::npos) << envelope;
    // Compares two truth values: the BODY parameter must be there when the server offers 8BITMIME
    // and must be missing when it does not.
    EXPECT_EQ(envelope.find("BODY=8BITMIME") != std::string::npos, eightBitMime) << envelope;
    const std::string message = server.Messages()[0];
    if (!eightBitMime) {
      EXPECT_TRUE(SevenBit(message));
    }

    // A mail reader from outside NetPost decodes the message, so an error made alike by NetPost's
    // encoder and decoder cannot go unnoticed. The sizes 6, 6 and 8 are the lengths of "umlaut",
    // "quoted" and "foreign!".
    const std::string parsed = ParseWithPython(message);
    for (const std::string& expected :
         {"\"subject\": \"" + subject + "\"",
          std::string("\"text\": \"Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE6\xB0\xB4\\n.dot, a=b and a blank at the end \\n\""),
          std::string("\"charset\": \"utf-8\""),
          std::string("\"transfer\": \"") + (eightBitMime ? "8bit" : "quoted-printable") + "\"",
          "{\"filename\": \"" + umlautName + "\", \"name\": \"" + umlautName + "\", \"size\": 6}",
          std::string("{\"filename\": \"say \\\"hi\\\".txt\", \"name\": \"say \\\"hi\\\".txt\", \"size\": 6}"),
          "{\"filename\": \"" + foreignName + "\", \"name\": \"" + foreignName + "\", \"size\": 8}"})
      EXPECT_NE(parsed.find(expected), std::string::npos) << expected << "\nin " << parsed;
  }
}

// Without 8BITMIME the UU layout too sends 7-bit only: text, names and the UU
// lines go quoted-printable under MIME headers that say so.
TEST_F(EMailTest, UuLayoutWithEightBitTextGoesQuotedPrintable) {
  PlainServer server;
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetEncodeType(UU_ENCODE);
  mail->SetMessage("Gr\xC3\xBC\xC3\x9F" "e");
  // Three "t" bytes encode to four UU characters, the first of them "=". 45 bytes thus give 15 of
  // them in a line of 61 characters, which grows to 61 + 2 * 15 = 91 when each becomes "=3D", more
  // than the 76 a quoted-printable line may have.
  std::string bytes(45, 't');  // the UU line holds "=" characters
  mail->SetAttachment(WriteFile("Pr\xC3\xBC" "f.bin", bytes));
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  for (const std::string& line : server.Lines) EXPECT_TRUE(SevenBit(line)) << line;
  const std::string uu = Internet::UUEncodeString(bytes);
  ASSERT_NE(uu.find('='), std::string::npos);
  // 61 characters, each "=" written "=3D": the line is soft-broken once.
  const std::string quoted = Internet::EncodeQuotedPrintable(uu);
  // The soft break is "=" and CRLF. The first piece keeps its "=", hence soft + 1, and the second
  // starts behind the three characters.
  const size_t soft = quoted.find("=\r\n");
  ASSERT_NE(soft, std::string::npos);
  for (const std::string& line : {std::string("MIME-Version: 1.0"), std::string("\tcharset=\"iso-8859-1\""),
                                  std::string("Content-Transfer-Encoding: quoted-printable"), std::string("Gr=FC=DFe"),
                                  std::string("begin 600 Pr=FCf.bin"), quoted.substr(0, soft + 1),
                                  quoted.substr(soft + 3), std::string("end")})
    EXPECT_TRUE(Has(server.Lines, line)) << line;
  EXPECT_EQ(server.Lines[1], "MAIL FROM: <sender@example.com>");  // no BODY=8BITMIME
}

// A server that does not know EHLO gets HELO, and the send goes on without
// extensions: the text then goes quoted-printable.
TEST_F(EMailTest, ServerWithoutEhloGetsHelo) {
  // The 502 answers only EHLO; HELO is passed on and gets the usual 250.
  PlainServer server(EhloReply("502 command not implemented\r\n"));
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetMessage("caf\xC3\xA9");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  ASSERT_GE(server.Lines.size(), 3u);
  EXPECT_EQ(server.Lines[0], "EHLO example.com");
  EXPECT_EQ(server.Lines[1], "HELO example.com");
  // MAIL FROM right after HELO and without a BODY parameter: the refused EHLO counts as an offer
  // of no extensions.
  EXPECT_EQ(server.Lines[2], "MAIL FROM: <sender@example.com>");
  EXPECT_TRUE(Has(server.Lines, "caf=E9"));
}

// ---- Hostile replies ----

// A reply far beyond what a server needs ends the send at once with one failure,
// long before the reply time-out.
TEST_F(EMailTest, OversizedRepliesEndTheSendAtOnce) {
  // Every line here is short and the reply even ends properly, so only its total extent can be the
  // reason to stop. The third case is the opposite: complete lines, each far too long, a little
  // over a megabyte in all.
  std::string manyLines;
  for (int i = 0; i < 400; ++i) manyLines += "250-capability " + std::to_string(i) + "\r\n";
  std::string longLines;
  for (int i = 0; i < 16; ++i) longLines += "250-" + std::string(65536, 'y') + "\r\n";
  struct Case {
    const char* name;
    std::string ehloReply;
    std::string expected;
  } cases[] = {
      {"four hundred lines", manyLines + "250 end\r\n", "SMTP Error: reply too long"},
      {"a line without end", std::string(10000, 'x'), "SMTP Error: reply line too long"},
      {"lines of 64 KB", longLines, "SMTP Error: reply line too long"},
  };
  for (const Case& c : cases) {
    PlainServer server(EhloReply(c.ehloReply));
    Recorder recorder;
    auto mail = MakeMail(server.Port(), recorder);
    mail->SetMessageTimeOut(600);  // a minute: the end must come long before
    mail->Send();
    // The limit of 10 seconds lies well below the reply time-out of 60, so a send that merely
    // timed out would fail here.
    ASSERT_TRUE(WaitForEnd(*mail, recorder, 10000)) << c.name;
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(recorder.failures, std::vector<std::string>{c.expected}) << c.name;
    EXPECT_EQ(recorder.successes, 0) << c.name;
  }
}

// A server that echoes the credentials in its refusal, as sent (base64) and as
// typed: neither reaches the owner's events nor the event log.
TEST_F(EMailTest, CredentialsNeverPassOnInAnyForm) {
  const std::string password = "s3cret-Pa55";
  // The encoder's result ends with two characters that are not part of the line as the server
  // receives it; they are cut off so the lines can be compared directly.
  auto base64 = [](const std::string& text) {
    std::string encoded = Internet::EncodeBase64String(text);
    return encoded.substr(0, encoded.size() - 2);
  };
  ScriptedServer server;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = [&](const std::string& line) -> std::vector<std::string> {
    if (line.rfind("EHLO", 0) == 0) return {"250-hello\r\n250 AUTH LOGIN\r\n"};
    if (line == "AUTH LOGIN") return {"334 VXNlcm5hbWU6\r\n"};
    if (line == base64("reporter")) return {"334 UGFzc3dvcmQ6\r\n"};
    if (line == base64(password))
      return {"535 5.7.8 " + base64("reporter") + ":" + base64(password) + " (" + password + ") refused\r\n"};
    if (line == "QUIT") return {"221 bye\r\n", "<close>"};
    return {"500 what?\r\n"};
  };
  const std::string log = folder_.Path() + "/event.log";
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetEventLogInformation(log);
  mail->SetUseAuthentication(true);
  mail->SetUserName("reporter");
  mail->SetPassword(password);
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  mail->SetEventLogInformation();
  ASSERT_EQ(recorder.failures.size(), 1u);
  // User name and password are masked in base64, and the password as typed too. Each is replaced
  // by eight asterisks, so the length of the 11-character password does not show either.
  EXPECT_EQ(recorder.failures[0], "SMTP Error: 535 5.7.8 ********:******** (********) refused");
  std::ifstream file(log, std::ios::binary);
  std::string logged((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The status texts are added to the log's content, so that one search covers both places.
  for (const std::string& text : recorder.statuses) logged += text;
  EXPECT_EQ(logged.find(password), std::string::npos);
  EXPECT_EQ(logged.find(base64(password)), std::string::npos);
}

// Prompts pipelined with the EHLO reply were sent before AUTH LOGIN: they are not
// its answer, and no credential goes out on them.
TEST_F(EMailTest, RepliesSentBeforeTheirCommandAreNotItsAnswer) {
  ScriptedServer server;
  server.Greeting = {"220 ready\r\n"};
  server.OnLine = [](const std::string& line) -> std::vector<std::string> {
    // The EHLO reply and both prompts go out as one piece, so the prompts are already waiting when
    // AUTH LOGIN is sent.
    if (line.rfind("EHLO", 0) == 0) return {"250-hello\r\n250 AUTH LOGIN\r\n334 VXNlcm5hbWU6\r\n334 UGFzc3dvcmQ6\r\n"};
    if (line == "AUTH LOGIN") return {"535 not now\r\n"};
    if (line == "QUIT") return {"221 bye\r\n", "<close>"};
    return {"500 what?\r\n"};
  };
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetUseAuthentication(true);
  mail->SetUserName("user");
  mail->SetPassword("pw");
  mail->Send();
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  // The failure quotes the 535, the real answer to AUTH LOGIN, which shows that the early prompts
  // were discarded and not answered.
  EXPECT_EQ(recorder.failures, std::vector<std::string>{"SMTP Error: 535 not now"});
  EXPECT_EQ(server.Lines, (std::vector<std::string>{"EHLO example.com", "AUTH LOGIN", "QUIT"}));
}

// ---- A send that never blocks ----

// Against a name server that never answers, Send returns at once, the event loop
// keeps running while the exchangers are looked up, and the send ends with one
// failure once every lookup has timed out.
TEST_F(EMailTest, SendReturnsAtOnceWhileTheNameServerIsSilent) {
  // Takes queries and counts them but never replies, so each lookup runs its full 300 ms.
  UdpServer silent([](const std::string&) { return std::vector<std::string>{}; });
  Internet::SetDNSPort(silent.Port());
  Internet::SetDNSWait(300);
  Recorder recorder;
  EMail mail;
  mail.AddListener(&recorder);
  mail.SetFrom("sender@example.com");
  mail.SetRecipient("rcpt@example.org");
  int ticks = 0;
  // Ticks every 10 ms as long as the event loop runs. Two waits of 300 ms allow about 60 ticks;
  // the 30 asked for below leave room for a slow machine, yet could not be reached if the waits
  // blocked the loop.
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);
  QElapsedTimer clock;
  clock.start();
  mail.Send();
  // The caller is not held: Send is back well before one wait of the silent
  // server (300 ms) could end, even on a loaded machine, with no outcome yet.
  EXPECT_LT(clock.elapsed(), 250);
  EXPECT_EQ(recorder.Outcomes(), 0);
  // State 1 while the lookup is under way: the send has begun, although there is no connection
  // yet.
  EXPECT_EQ(mail.SmtpState(), 1);
  ASSERT_TRUE(WaitForEnd(mail, recorder, 10000));
  // Longer than one DNS wait, so a further lookup or a second failure would still be noticed.
  RunUntil([] { return false; }, 400);
  EXPECT_EQ(recorder.failures, std::vector<std::string>{"Invalid or Missing SMTP Host Name"});
  EXPECT_EQ(recorder.successes, 0);
  EXPECT_EQ(silent.Queries(), 2);  // the sender's and the recipient's domain
  EXPECT_GE(ticks, 30);            // the loop ran through both waits
}

// A server name checked by lookup is taken at once; a Send made meanwhile waits for
// the check and then connects. A check that fails withdraws the value.
TEST_F(EMailTest, HostChecksRunOnTheEventLoop) {
  PlainServer server;
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  ASSERT_EQ(mail->HostValidation(), HostDNS);
  // The name needs a real lookup, so its check is still open when Send is called a few lines
  // below.
  mail->SetSMTPHost("localhost");
  EXPECT_EQ(mail->SMTPHost(), "localhost");
  QElapsedTimer clock;
  clock.start();
  mail->Send();
  EXPECT_LT(clock.elapsed(), 250);  // not held for the check (a functional bound)
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_TRUE(Has(recorder.statuses, "Connecting to SMTP Server (localhost)..."));

  // A name that does not resolve is withdrawn: the value accepted before comes back.
  recorder = Recorder();
  // The top-level domain "invalid" is reserved and never resolves, so the check fails whatever
  // resolver the machine uses. The new value is visible until then.
  mail->SetSMTPHost("nosuch.invalid");
  EXPECT_EQ(mail->SMTPHost(), "nosuch.invalid");
  ASSERT_TRUE(RunUntil([&] { return !recorder.failures.empty(); }, 15000));
  EXPECT_EQ(recorder.failures, std::vector<std::string>{"Invalid or Missing SMTP Host Name"});
  EXPECT_EQ(mail->SMTPHost(), "localhost");

  // Checked by ping: loopback answers (or the system allows no ping, which is said
  // and the name kept); the send made meanwhile goes on after the check.
  recorder = Recorder();
  mail->SetHostValidation(HostPing);
  mail->Send();
  // The send has started but is held back by the check. The recorder was replaced by an empty one
  // before, so that WaitForEnd waits for this send's outcome and not the first one's.
  EXPECT_EQ(mail->SmtpState(), 1);
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.failures, std::vector<std::string>{});
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(mail->SMTPHost(), "localhost");
}

// Without a server set, the exchangers of the sender's domain are tried in
// preference order: one that keeps silent and one that refuses are passed over.
// A reached exchanger that refuses the mail ends the send: the others are not tried.
TEST_F(EMailTest, MailExchangersAreTriedInPreferenceOrder) {
  PlainServer good;
  PlainServer silent({}, "127.0.0.2", good.Port());
  ASSERT_EQ(silent.Port(), good.Port());
  DnsServer dns;
  ASSERT_TRUE(dns.Start({"example.com,127.0.0.1,30", "example.com,127.0.0.2,10", "example.com,127.0.0.3,20"}))
      << dns.process.Output();
  Internet::SetDNSPort(dns.port);
  Internet::SetDNSWait(1000);
  for (bool refusing : {false, true}) {
    SCOPED_TRACE(refusing ? "best exchanger refuses" : "best exchangers unreachable");
    // Without a greeting the server accepts the connection and then says nothing, which counts as
    // not reached. A 554 is an answer, and it is final.
    silent.Greeting = refusing ? std::vector<std::string>{"554 go away\r\n"} : std::vector<std::string>{};
    good.Lines.clear();
    Recorder recorder;
    auto mail = MakeMail(good.Port(), recorder);
    mail->SetSMTPHost("");
    // No retries and short limits (1 s to connect, 0.5 s for a reply), so each exchanger is tried
    // once and the silent one is soon given up.
    mail->SetConnectRetry(0);
    mail->SetConnectTimeout(10);
    mail->SetMessageTimeOut(5);
    mail->Send();
    ASSERT_TRUE(WaitForEnd(*mail, recorder));
    RunUntil([] { return false; }, 200);
    std::vector<std::string> connecting;
    // Keeps only the connection attempts, which show both the order and the number of exchangers
    // tried.
    for (const std::string& status : recorder.statuses)
      if (status.rfind("Connecting to SMTP Server", 0) == 0) connecting.push_back(status);
    if (refusing) {
      EXPECT_EQ(recorder.failures, std::vector<std::string>{"SMTP Error: 554 go away"});
      EXPECT_EQ(connecting, std::vector<std::string>{"Connecting to SMTP Server (127.0.0.2)..."});
      EXPECT_TRUE(good.Lines.empty());
    } else {
      EXPECT_EQ(recorder.failures, std::vector<std::string>{});
      EXPECT_EQ(recorder.successes, 1);
      EXPECT_EQ(connecting, (std::vector<std::string>{"Connecting to SMTP Server (127.0.0.2)...",
                                                      "Connecting to SMTP Server (127.0.0.3)...",
                                                      "Connecting to SMTP Server (127.0.0.1)..."}));
    }
  }
}

// The reply to the end of the message is awaited ten minutes, whatever shorter
// reply time-out is set: a server that takes its time to accept is a success.
TEST_F(EMailTest, TheEndOfTheMessageIsAwaitedTenMinutes) {
  PlainServer server([&server](const std::string& line) -> Answer {
    if (!server.inData || line != ".") return std::nullopt;
    // This handler answers the final point itself, so it must also end the data state; otherwise
    // QUIT would be taken as a message line and get no answer.
    server.inData = false;
    // The server waits 800 ms before it accepts, well beyond the 300 ms allowed for other replies.
    return {{"<wait 800>", "250 OK queued at last\r\n"}};
  });
  Recorder recorder;
  auto mail = MakeMail(server.Port(), recorder);
  mail->SetMessageTimeOut(3);  // 0.3 s for every other reply
  mail->Send();
  // State 7 is reached once the message is out and its acceptance is awaited; the remaining time
  // has to be read then, before the late reply comes.
  ASSERT_TRUE(RunUntil([&] { return mail->SmtpState() == 7; }, 5000));
  // Ten minutes are 600000 ms; the margin of 10 seconds covers the time between arming the timer
  // and reading it.
  EXPECT_GT(RemainingTimeOut(*mail), 590000);
  ASSERT_TRUE(WaitForEnd(*mail, recorder));
  EXPECT_EQ(recorder.failures, std::vector<std::string>{});
  EXPECT_EQ(recorder.successes, 1);
}
