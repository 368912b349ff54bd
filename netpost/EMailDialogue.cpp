// The SMTP and POP3 dialogue of EMail, driven by the events of its socket and its
// time-out timer: server choice, connection, reply framing, login, encryption,
// recipients, and the end of a send.
//
// One send ends with exactly one outcome event. Failures while a connection is
// still being made (refused, no greeting in time) move on to the next attempt or
// server first; once a server has answered, any error reply, dropped connection
// or time-out ends the send with one SendFailed, after which only QUIT is sent.

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "common/Errors.h"
#include "netpost/CommonServices.h"
#include "netpost/EMail.h"
#include "netpost/EMailDialogue.h"
#include "netpost/Internet.h"
#include "netpost/Lookups.h"

using Errors::Arg;
using NetPostServices::Lower;
using NetPostServices::TrimBlanks;
using NetPostServices::Upper;

namespace {

constexpr const char* kTimeoutText = "Timeout occurred: The SMTP Host did not respond to the request";
// A reply beyond these bounds ends the send at once: no server needs them (RFC 5321
// allows 512 characters a line), and a peer that sends more is not a mail server.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxReplyLines = 300;

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

bool IsPositive(const std::string& code) { return code == "250" || code == "251" || code == "252" || code == "253"; }

}  // namespace

// ---- Server choice and connection ----

void EMail::ConnectToHost(bool nextServer) {
  Errors::Trap(NetPostContext(), "EMail", "ConnectToHost", {Arg(nextServer)}, [&] {
    Dialogue& d = *dialogue_;
    if (usePopAuthentication_ && !popAuthenticated_) {
      if (pop3Host_.empty()) {
        Fail("Invalid or Missing POP3 Host Name");
        return;
      }
      if (popState_ == 0) {
        popState_ = 1;
        if (!RaiseStatus("Connecting to POP3 Server (" + pop3Host_ + ")...")) return;
      }
      ++retryCount_;
      if (retryCount_ > connectRetry_) {
        Fail(d.lastConnectError.empty() ? "Invalid or Missing POP3 Host Name" : d.lastConnectError);
        return;
      }
      popState_ = 1;
      StartConnection(pop3Host_, pop3Port_);
      return;
    }
    // The same server again while attempts are left, else the next one.
    if (!nextServer && !d.chosenServer.empty()) {
      ++retryCount_;
      if (retryCount_ <= connectRetry_) {
        smtpState_ = 1;
        if (!RaiseStatus("Connecting to SMTP Server (" + d.chosenServer + ")...")) return;
        StartConnection(d.chosenServer, smtpPort_);
        return;
      }
    }
    ConnectToNextServer();
  });
}

// The next server of the current stage (the exchangers of a domain in preference
// order), else the next stage's: SMTPHost, then the mail exchangers of the local,
// the sender's, the first recipient's and the first copy recipient's domain and of
// the fallback domain, each looked up on the event loop.
void EMail::ConnectToNextServer() {
  Dialogue& d = *dialogue_;
  smtpState_ = 1;
  while (d.nextCandidate < d.candidates.size()) {
    d.chosenServer = d.candidates[d.nextCandidate++];
    retryCount_ = 0;
    if (retryCount_ > connectRetry_) continue;  // no attempt allowed at any server
    if (!RaiseStatus("Connecting to SMTP Server (" + d.chosenServer + ")...")) return;
    StartConnection(d.chosenServer, smtpPort_);
    return;
  }
  d.chosenServer.clear();
  d.candidates.clear();
  d.nextCandidate = 0;
  auto domainOf = [](const std::string& address) {
    size_t at = address.rfind('@');
    return at == std::string::npos ? std::string() : address.substr(at + 1);
  };
  auto hasDomain = [](const std::vector<std::string>& list) {
    return !list.empty() && list[0].find('@') != std::string::npos;
  };
  for (;;) {
    ++hostStage_;
    std::string domain;
    switch (hostStage_) {
      case 0:
        if (smtpHost_.empty()) continue;
        d.candidates = {smtpHost_};
        ConnectToNextServer();
        return;
      case 1:
        break;  // the local domain
      case 2:
        if (from_.find('@') == std::string::npos) continue;
        domain = domainOf(from_);
        break;
      case 3:
        if (!hasDomain(toList_)) continue;
        domain = domainOf(toList_[0]);
        break;
      case 4:
        if (!hasDomain(ccList_)) continue;
        domain = domainOf(ccList_[0]);
        break;
      case 5:
        if (Internet::FallbackMailDomain().empty()) continue;
        domain = Internet::FallbackMailDomain();
        break;
      default:
        hostStage_ = 6;
        Fail(d.lastConnectError.empty() ? "Invalid or Missing SMTP Host Name" : d.lastConnectError);
        return;
    }
    exchangerLookup_->Start(domain, [this](const std::vector<Internet::MailServerInfo>& found) {
      ExchangersFound(found);
    });
    return;
  }
}

void EMail::ExchangersFound(const std::vector<Internet::MailServerInfo>& exchangers) {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  Errors::Trap(NetPostContext(), "EMail", "ConnectToHost", {Arg(true)}, [&] {
    Dialogue& d = *dialogue_;
    if (smtpState_ != 1 || d.outcomeRaised) return;
    d.candidates.clear();
    for (const Internet::MailServerInfo& exchanger : exchangers) d.candidates.push_back(exchanger.HostName);
    d.nextCandidate = 0;
    ConnectToNextServer();
  });
}

void EMail::StartConnection(const std::string& host, int32_t port) {
  Dialogue& d = *dialogue_;
  if (socket_->state() != QAbstractSocket::UnconnectedState) {
    d.aborting = true;
    socket_->abort();
    d.aborting = false;
  }
  d.ResetForConnection();
  d.currentHost = host;
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  if (!caCertificateFile_.empty()) configuration.addCaCertificates(QString::fromStdString(caCertificateFile_));
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  socket_->setSslConfiguration(configuration);
  socket_->setPeerVerifyName(QString::fromStdString(host));
  socket_->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
  SetTimeOut(connectTimeout_);
}

// A connection that never got as far as a reply: try again, or the next server.
void EMail::ConnectionAttemptFailed(const std::string& explanation) {
  Dialogue& d = *dialogue_;
  d.lastConnectError = explanation;
  KillTimeOut();
  d.aborting = true;
  socket_->abort();
  d.aborting = false;
  ConnectToHost(false);
}

void EMail::Fail(const std::string& explanation, bool polite) {
  Dialogue& d = *dialogue_;
  if (d.outcomeRaised) {
    Finish();
    return;
  }
  d.outcomeRaised = true;
  // Within the data phase a QUIT would become part of the message: the connection
  // is dropped instead, so that the server discards the unfinished message.
  bool inData = smtpState_ == 6 && d.writer != nullptr;
  d.writer.reset();
  KillTimeOut();
  if (polite && socket_->state() == QAbstractSocket::ConnectedState && !inData && !d.awaitingTls) {
    d.closing = true;
    if (smtpState_ != 0) smtpState_ = 8;
    SendLine("QUIT");
    SetTimeOut(messageTimeOut_);
  } else {
    Finish();
  }
  RaiseSendFailed(explanation);
}

void EMail::Finish() {
  Dialogue& d = *dialogue_;
  KillTimeOut();
  exchangerLookup_->Cancel();
  smtpState_ = 0;
  popState_ = 0;
  d.closing = false;
  d.writer.reset();
  d.aborting = true;
  socket_->abort();
  d.aborting = false;
}

bool EMail::ConnectionIsEncrypted() const { return socket_->isEncrypted(); }

bool EMail::loopbackIsLocal_ = true;

bool EMail::LoginMayProceed(std::string& refusal) const {
  bool local = loopbackIsLocal_ && socket_->peerAddress().isLoopback();
  if (ConnectionIsEncrypted() || local || allowUnencryptedLogin_) return true;
  refusal = "Login refused: the connection to " + dialogue_->currentHost +
            " is not encrypted (the server offers no STARTTLS). Set AllowUnencryptedLogin to log in anyway.";
  return false;
}

// ---- Time-outs ----

void EMail::SetTimeOut(int64_t tenths) {
  if (tenths <= 0) return;
  int64_t milliseconds = tenths * 100;
  if (tenths > std::numeric_limits<int32_t>::max() / 100) throw NumberedError(6, "Overflow");
  timer_->stop();
  timerID_ = ++nextTimerID_;
  if (nextTimerID_ == std::numeric_limits<int32_t>::max()) nextTimerID_ = 0;
  dialogue_->armedTimer = timerID_;
  timer_->start(static_cast<int>(milliseconds));
}

void EMail::KillTimeOut() {
  timer_->stop();
  timerID_ = 0;
}

void EMail::TimerEvent(int32_t EventID) {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  Errors::Trap(NetPostContext(), "EMail", "TimerEvent", {Arg(EventID)}, [&] {
    if (EventID == 0 || EventID != timerID_) return;
    KillTimeOut();
    if (smtpState_ == 0 && popState_ == 0) return;
    Dialogue& d = *dialogue_;
    if (d.closing) {
      Finish();  // a QUIT without answer just closes
      return;
    }
    if (!d.greeted) {
      ConnectionAttemptFailed(kTimeoutText);
      return;
    }
    Fail(kTimeoutText);
  });
}

// ---- Socket events ----

void EMail::OnConnected() {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  Errors::Trap(NetPostContext(), "EMail", "EMailSocket_Connect", {}, [&] {
    KillTimeOut();
    // The greeting is awaited no longer than any other reply.
    SetTimeOut(popState_ != 0 ? connectTimeout_ : messageTimeOut_);
  });
}

void EMail::OnDisconnected() {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  Errors::Trap(NetPostContext(), "EMail", "EMailSocket_Close", {}, [&] {
    Dialogue& d = *dialogue_;
    if (d.aborting) return;
    KillTimeOut();
    if (smtpState_ == 0 && popState_ == 0) return;
    if (d.closing) {
      Finish();
      return;
    }
    if (popState_ == 7) {  // the POP3 server closed after QUIT: the login is done
      popState_ = 0;
      popAuthenticated_ = true;
      if (!RaiseStatus("POP3 Authentication Successful...")) return;
      ConnectToHost(false);
      return;
    }
    if (!d.greeted) {
      ConnectionAttemptFailed("Connection closed by " + d.currentHost);
      return;
    }
    Fail("Connection closed by " + d.currentHost);
  });
}

void EMail::OnError(int error) {
  if (error == QAbstractSocket::RemoteHostClosedError) return;  // the close event follows
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  std::string description = socket_->errorString().toStdString();
  Errors::Trap(NetPostContext(), "EMail", "EMailSocket_Error", {Arg(error), Arg(description)}, [&] {
    Dialogue& d = *dialogue_;
    if (d.aborting) return;
    KillTimeOut();
    if (smtpState_ == 0 && popState_ == 0) return;
    if (d.closing) {
      Finish();
      return;
    }
    if (!d.greeted) {
      ConnectionAttemptFailed(description);
      return;
    }
    Fail(description);
  });
}

void EMail::OnEncrypted() {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  Errors::Trap(NetPostContext(), "EMail", "EMailSocket_Encrypted", {}, [&] {
    Dialogue& d = *dialogue_;
    if (!d.awaitingTls) return;
    d.awaitingTls = false;
    KillTimeOut();
    if (smtpState_ == 3) {
      // What the server offered before encryption counts for nothing: ask again.
      SendLine("EHLO " + HeloDomain());
      SetTimeOut(messageTimeOut_);
    } else if (popState_ == 1) {
      popState_ = 2;
      SendLine("USER " + userName_);
      SetTimeOut(connectTimeout_);
    }
  });
}

void EMail::OnBytesWritten(int64_t bytes) {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  Errors::Trap(NetPostContext(), "EMail", "EMailSocket_SendProgress", {Arg(bytes)}, [&] {
    bytesSent_ += bytes;
    int32_t percent = 0;
    if (estimatedSize_ > 0) {
      float share = static_cast<float>(bytesSent_) / static_cast<float>(estimatedSize_) * 100.0f;
      percent = share >= 100.0f ? 100 : static_cast<int32_t>(std::nearbyint(share));
      if (percent > 100) percent = 100;
    }
    if (percent != lastPercent_) {
      lastPercent_ = percent;
      if (socket_->state() == QAbstractSocket::ConnectedState && !RaiseProgress(percent)) return;
    }
    if (dialogue_->writer) {
      // The queue moved: the stall time-out of the data phase starts again.
      SetTimeOut(static_cast<int64_t>(messageTimeOut_) * 10);
      PumpData();
    }
  });
}

void EMail::OnReadyRead() {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  auto alive = alive_;
  Errors::Trap(NetPostContext(), "EMail", "EMailSocket_DataArrival", {Arg(socket_->bytesAvailable())}, [&] {
    Dialogue& d = *dialogue_;
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    QByteArray arrived = socket_->readAll();
    if (d.awaitingTls) return;  // nothing in clear text counts once encryption was asked for
    d.inbox.append(arrived.constData(), static_cast<size_t>(arrived.size()));
    for (;;) {
      size_t end = d.inbox.find('\n');
      if (end == std::string::npos ? d.inbox.size() > kMaxLine : end > kMaxLine) {
        Fail("SMTP Error: reply line too long", false);
        return;
      }
      if (end == std::string::npos) return;
      std::string line = d.inbox.substr(0, end);
      d.inbox.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (d.closing) {  // the reply to QUIT is not examined
        Finish();
        return;
      }
      const int64_t sentBefore = d.commandsSent;
      if (popState_ != 0) {
        KillTimeOut();
        d.greeted = true;
        HandlePopReply(line);
      } else {
        d.replyLines.push_back(line);
        if (d.replyLines.size() > kMaxReplyLines) {
          Fail("SMTP Error: reply too long", false);
          return;
        }
        // "250-..." continues a reply; "250 ..." (or a bare code) is its last line.
        if (line.size() >= 4 && line[3] == '-') continue;
        std::vector<std::string> lines = std::move(d.replyLines);
        d.replyLines.clear();
        KillTimeOut();
        d.greeted = true;
        HandleSmtpReply(line.substr(0, std::min<size_t>(3, line.size())), lines);
      }
      if (!*alive) return;
      if (d.awaitingTls || socket_->state() != QAbstractSocket::ConnectedState) return;
      // Whatever arrived together with the reply was sent before the command that
      // the reply led to: it is not that command's answer (this client does not
      // pipeline), so it is dropped.
      if (d.commandsSent != sentBefore) {
        d.inbox.clear();
        d.replyLines.clear();
        return;
      }
    }
  });
}

// ---- SMTP ----

void EMail::SendLine(const std::string& line) {
  // One command is one line, whatever a setting changed during the send holds.
  std::string bytes;
  for (char c : Internet::EightBit(line)) {
    if (c != '\r' && c != '\n' && c != '\0') bytes += c;
  }
  bytes += "\r\n";
  ++dialogue_->commandsSent;
  socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string EMail::HeloDomain() const {
  size_t at = from_.find('@');
  return at == std::string::npos ? from_ : from_.substr(at + 1);
}

bool EMail::LoginWanted() const {
  return useAuthentication_ && !smtpHost_.empty() && Lower(dialogue_->currentHost) == Lower(smtpHost_);
}

void EMail::HandleSmtpReply(const std::string& code, const std::vector<std::string>& lines) {
  Dialogue& d = *dialogue_;
  const std::string reply = Join(lines);
  auto failWithReply = [&] { Fail("SMTP Error: " + reply); };
  switch (smtpState_) {
    case 1: {
      if (code != "220") return failWithReply();
      if (!RaiseStatus("Initializing Communications...")) return;
      // EHLO always: it is how the server offers STARTTLS and 8BITMIME, which are
      // used with or without a login.
      smtpState_ = 3;
      SendLine("EHLO " + HeloDomain());
      SetTimeOut(messageTimeOut_);
      return;
    }
    case 2:  // HELO after a refused EHLO: no extension is known
      if (!IsPositive(code)) return failWithReply();
      if (LoginWanted() && !RaiseStatus("Login Not Supported by Host, Continuing...")) return;
      SenderStep();
      return;
    case 3:
      if (d.startTlsSent) {
        d.startTlsSent = false;
        if (code != "220") return failWithReply();
        d.awaitingTls = true;
        d.inbox.clear();
        d.replyLines.clear();
        socket_->startClientEncryption();
        SetTimeOut(messageTimeOut_);
        return;
      }
      if (d.authLoginSent) {
        if (code == "334") return HandleLoginPrompt(lines.empty() ? std::string() : lines.back());
        if (code != "235") return failWithReply();
        if (!RaiseStatus("Host Login OK!")) return;
        smtpState_ = 2;
        SenderStep();
        return;
      }
      if (code != "250") {
        // A server that does not know EHLO may still take HELO (RFC 5321 3.2);
        // once encrypted there is no going back to a plain greeting.
        if (!code.empty() && code[0] == '5' && !d.heloSent && !ConnectionIsEncrypted()) {
          d.heloSent = true;
          smtpState_ = 2;
          SendLine("HELO " + HeloDomain());
          SetTimeOut(messageTimeOut_);
          return;
        }
        return failWithReply();
      }
      HandleEhloReply(lines);
      return;
    case 4:
    case 5:
      if (!IsPositive(code)) return failWithReply();
      RecipientStep();
      return;
    case 6:
      if (code != "354" || d.writer) return failWithReply();
      StartDataPhase();
      return;
    case 7:
      if (code != "250") return failWithReply();
      // The server has taken the message: that is the success, whatever QUIT gets.
      d.outcomeRaised = true;
      d.closing = true;
      smtpState_ = 8;
      SendLine("QUIT");
      SetTimeOut(messageTimeOut_);
      if (!RaiseStatus("Closing Connection...")) return;
      RaiseSendSuccesful();
      return;
    case 8:
      Finish();
      return;
    default:
      return;
  }
}

void EMail::HandleEhloReply(const std::vector<std::string>& lines) {
  Dialogue& d = *dialogue_;
  bool startTls = false, authLogin = false, eightBitMime = false;
  // The first line greets; each further line names one capability.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string capability = Upper(lines[i].size() > 4 ? lines[i].substr(4) : std::string());
    for (char& c : capability) {
      if (c == '=') c = ' ';
    }
    std::vector<std::string> words;
    size_t start = 0;
    while (start < capability.size()) {
      size_t blank = capability.find(' ', start);
      if (blank == std::string::npos) blank = capability.size();
      if (blank > start) words.push_back(capability.substr(start, blank - start));
      start = blank + 1;
    }
    if (words.empty()) continue;
    if (words[0] == "STARTTLS") startTls = true;
    if (words[0] == "8BITMIME") eightBitMime = true;
    if (words[0] == "AUTH" && std::find(words.begin() + 1, words.end(), "LOGIN") != words.end()) authLogin = true;
  }
  if (startTls && !ConnectionIsEncrypted()) {
    if (!RaiseStatus("Starting Encrypted Connection...")) return;
    d.startTlsSent = true;
    SendLine("STARTTLS");
    SetTimeOut(messageTimeOut_);
    return;
  }
  d.eightBitMime = eightBitMime;
  if (!LoginWanted()) {
    SenderStep();
    return;
  }
  if (!authLogin) {
    if (!RaiseStatus("Login Not Supported by Host, Continuing...")) return;
    smtpState_ = 2;
    SenderStep();
    return;
  }
  std::string refusal;
  if (!LoginMayProceed(refusal)) return Fail(refusal);
  if (!RaiseStatus("Sending Login Authentication...")) return;
  d.authLoginSent = true;
  SendLine("AUTH LOGIN");
  SetTimeOut(messageTimeOut_);
}

std::string EMail::Credential(const std::string& text) const {
  std::string encoded = Internet::EncodeBase64String(text);
  return encoded.empty() ? std::string("=\r\n") : encoded;  // "=" is the empty answer
}

void EMail::HandleLoginPrompt(const std::string& reply) {
  Dialogue& d = *dialogue_;
  std::string prompt = TrimBlanks(reply.size() > 4 ? reply.substr(4) : std::string());
  // Servers word their prompts differently ("Username:", "User Name"): compare
  // without blanks and NULs.
  std::string decoded;
  for (char c : Lower(Internet::DecodeBase64String(prompt))) {
    if (c != ' ' && c != '\0') decoded += c;
  }
  std::string answer;
  if (decoded.find("username") != std::string::npos && !d.userNameSent) {
    answer = Credential(userName_);
    d.userNameSent = true;
  } else if (decoded.find("password") != std::string::npos && d.userNameSent && !d.passwordSent) {
    answer = Credential(password_);
    d.passwordSent = true;
  } else {
    answer = "*\r\n";  // cancels the login; the server's error reply ends the send
  }
  ++d.commandsSent;
  socket_->write(answer.data(), static_cast<qint64>(answer.size()));
  SetTimeOut(messageTimeOut_);
}

void EMail::SenderStep() {
  bytesSent_ = 0;
  if (!RaiseStatus("Sending Sender Information...")) return;
  smtpState_ = 4;
  recipientList_ = 0;
  retryCount_ = -1;
  // A text with 8-bit bytes goes as such only where the server offered 8BITMIME,
  // and is then declared (RFC 6152).
  bool eightBit = dialogue_->eightBitMime && TextNeedsEightBit();
  SendLine("MAIL FROM: <" + from_ + ">" + (eightBit ? " BODY=8BITMIME" : ""));
  SetTimeOut(messageTimeOut_);
}

void EMail::RecipientStep() {
  if (!RaiseStatus("Sending Recipient Information...")) return;
  smtpState_ = 5;
  ++retryCount_;
  const std::vector<std::string>* lists[3] = {&toList_, &ccList_, &bccList_};
  while (recipientList_ <= 2) {
    const std::vector<std::string>& list = *lists[recipientList_];
    if (retryCount_ >= 0 && static_cast<size_t>(retryCount_) < list.size()) {
      std::string address = list[static_cast<size_t>(retryCount_)];
      if (recipientList_ == 2) address = TrimBlanks(address);
      SendLine("RCPT TO: <" + address + ">");
      SetTimeOut(messageTimeOut_);
      return;
    }
    ++recipientList_;
    retryCount_ = 0;
  }
  if (!RaiseStatus("Sending Message...")) return;
  retryCount_ = -1;
  smtpState_ = 6;
  SendLine("DATA");
  SetTimeOut(messageTimeOut_);
}

// ---- POP3 ----

void EMail::HandlePopReply(const std::string& line) {
  Dialogue& d = *dialogue_;
  std::string code = Upper(line.substr(0, std::min<size_t>(3, line.size())));
  bool ok = code == "+OK";
  auto sendUser = [&] {
    popState_ = 2;
    SendLine("USER " + userName_);
    SetTimeOut(connectTimeout_);
  };
  switch (popState_) {
    case 1:
      if (d.popStlsSent) {
        d.popStlsSent = false;
        if (ok) {
          d.awaitingTls = true;
          d.inbox.clear();
          socket_->startClientEncryption();
          SetTimeOut(connectTimeout_);
          return;
        }
        std::string refusal;  // the server offers no encryption
        if (!LoginMayProceed(refusal)) return Fail(refusal);
        sendUser();
        return;
      }
      if (!ok) return Fail("POP3 Error: " + line);
      if (ConnectionIsEncrypted()) {
        sendUser();
        return;
      }
      d.popStlsSent = true;
      SendLine("STLS");
      SetTimeOut(connectTimeout_);
      return;
    case 2:
      if (!ok) return Fail("POP3 Error: " + line);
      popState_ = 3;
      SendLine("PASS " + password_);
      SetTimeOut(connectTimeout_);
      return;
    case 3:
      if (!ok) return Fail("POP3 Error: " + line);
      popState_ = 7;
      SendLine("QUIT");
      SetTimeOut(connectTimeout_);
      return;
    case 7: {
      KillTimeOut();
      popState_ = 0;
      popAuthenticated_ = true;
      d.aborting = true;
      socket_->abort();
      d.aborting = false;
      if (!RaiseStatus("POP3 Authentication Successful...")) return;
      ConnectToHost(false);
      return;
    }
    default:
      return;
  }
}
