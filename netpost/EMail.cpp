// The EMail class: settings, lists, checks, events and Send.

#include "netpost/EMail.h"

#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "common/Errors.h"
#include "netpost/CommonServices.h"
#include "netpost/EMailDialogue.h"
#include "netpost/Internet.h"
#include "netpost/Lookups.h"

using Errors::Arg;
using NetPostServices::Characters;
using NetPostServices::TrimBlanks;

// One context for the process, made at first use and shared by the EMail objects, so
// SetEventLogInformation on one object affects the others.
LibraryContext& NetPostContext() {
  static LibraryContext context{"NetPost", {}, 1, 0, 0, ".", {}, nullptr, {}};
  return context;
}

namespace {

// The search resumes at the spot just emptied. The text in what must not be empty, since it would
// then match without end.
std::string RemoveAll(std::string text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// Blanks at both ends removed, then every CR LF pair and every tab.
std::string TrimWhiteSpace(const std::string& text) { return RemoveAll(RemoveAll(TrimBlanks(text), "\r\n"), "\t"); }

// With ; as delimiter, a;b; gives a, b and an empty piece. An empty text gives no pieces; an empty
// delimiter gives the text as a single piece.
std::vector<std::string> Split(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) return {text};
  size_t start = 0;
  for (;;) {
    size_t at = text.find(delimiter, start);
    if (at == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
}

// An address that cannot go into a command or header line: a line break or NUL
// would start a line of its own, and a character beyond ASCII needs SMTPUTF8,
// which this client does not speak.
bool Unsendable(const std::string& address) {
  return address.find_first_of(std::string("\r\n\0", 3)) != std::string::npos || Internet::HasEightBit(address);
}

// The first character of a UTF-8 text.
std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  unsigned char c = static_cast<unsigned char>(text[0]);
  // The lead byte tells the length: C3 shifted by 5 is 6, so two bytes; E2 shifted by 4 is 14, so
  // three. A stray byte counts as one character, and a cut sequence yields what is there.
  size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return text.substr(0, std::min(length, text.size()));
}

}  // namespace

// Wires the socket and timer signals to the handlers. The lambdas hold a bare this, so the
// destructor has to disconnect both objects before it ends the connection. alive_ is shared so
// that running code can keep a copy and notice that the object has gone.
EMail::EMail() : dialogue_(std::make_unique<Dialogue>()), alive_(std::make_shared<bool>(true)) {
  socket_ = new QSslSocket();
  timer_ = new QTimer();
  timer_->setSingleShot(true);
  socket_->setReadBufferSize(16384);  // a flooding peer is read in bounded pieces
  QObject::connect(socket_, &QSslSocket::connected, socket_, [this] { OnConnected(); });
  QObject::connect(socket_, &QSslSocket::readyRead, socket_, [this] { OnReadyRead(); });
  QObject::connect(socket_, &QSslSocket::disconnected, socket_, [this] { OnDisconnected(); });
  QObject::connect(socket_, &QSslSocket::errorOccurred, socket_,
                   [this](QAbstractSocket::SocketError error) { OnError(static_cast<int>(error)); });
  QObject::connect(socket_, &QSslSocket::encrypted, socket_, [this] { OnEncrypted(); });
  QObject::connect(socket_, &QSslSocket::bytesWritten, socket_, [this](qint64 bytes) { OnBytesWritten(bytes); });
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] { TimerEvent(dialogue_->armedTimer); });
  exchangerLookup_ = new Internet::MailExchangerLookup();
  smtpHostCheck_ = new Internet::HostCheck();
  popHostCheck_ = new Internet::HostCheck();
}

// Inside one of our own event handlers the object may still be on the call stack:
// the event loop deletes it then.
void EMail::ReleaseLater(QObject* object) const {
  if (dialogue_->handlerDepth > 0)
    object->deleteLater();
  else
    delete object;
}

// Marks the object as gone first, then silences the signals, so that abort cannot call back into
// an object being destroyed. dialogue_ still exists during this body, and ReleaseLater needs it
// for the handler depth.
EMail::~EMail() {
  *alive_ = false;
  QObject::disconnect(socket_, nullptr, nullptr, nullptr);
  QObject::disconnect(timer_, nullptr, nullptr, nullptr);
  timer_->stop();
  // Releasing the object ends a connection still open; no event follows.
  bool talking = (smtpState_ >= 2 && smtpState_ <= 5) || (popState_ >= 1 && popState_ <= 3);
  if (socket_->state() == QAbstractSocket::ConnectedState && talking) {
    socket_->write("QUIT\r\n");
    socket_->flush();
  }
  socket_->abort();
  exchangerLookup_->Cancel();
  smtpHostCheck_->Cancel();
  popHostCheck_->Cancel();
  for (QObject* object : std::initializer_list<QObject*>{socket_, timer_, exchangerLookup_, smtpHostCheck_, popHostCheck_})
    ReleaseLater(object);
}

void EMail::AddListener(EMailListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

// An event walks a copy of the list, so a listener removed during it may still be called and must
// live until the round ends.
void EMail::RemoveListener(EMailListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// ---- Events: each returns false when a listener released the object ----

bool EMail::RaiseSendSuccesful() {
  // Both are copies: alive outlives the object if a listener deletes it, and listeners stays valid
  // when one adds or removes itself. After a false result the caller must not touch a member.
  auto alive = alive_;
  auto listeners = listeners_;
  for (EMailListener* listener : listeners) {
    listener->SendSuccesful();
    if (!*alive) return false;
  }
  return true;
}

bool EMail::RaiseSendFailed(const std::string& explanation) {
  auto alive = alive_;
  auto listeners = listeners_;
  const std::string text = SafeText(explanation);
  for (EMailListener* listener : listeners) {
    // A fresh copy for each listener, so that a change one makes to its argument does not reach
    // the next.
    std::string argument = text;
    listener->SendFailed(argument);
    if (!*alive) return false;
  }
  return true;
}

bool EMail::RaiseStatus(const std::string& status) {
  auto alive = alive_;
  auto listeners = listeners_;
  const std::string text = SafeText(status);
  for (EMailListener* listener : listeners) {
    std::string argument = text;
    listener->Status(argument);
    if (!*alive) return false;
  }
  return true;
}

bool EMail::RaiseProgress(int32_t percent) {
  auto alive = alive_;
  auto listeners = listeners_;
  for (EMailListener* listener : listeners) {
    listener->Progress(percent);
    if (!*alive) return false;
  }
  return true;
}

// A text from a server may repeat what it was sent: the password never passes on,
// in any form it went out in (as typed, as sent, in base64), nor the base64 form of
// the user name that the login sent.
std::string EMail::SafeText(const std::string& text) const {
  std::vector<std::string> secrets;
  auto addBase64 = [&](const std::string& value) {
    std::string encoded = Internet::EncodeBase64String(value);
    std::string joined;
    // The encoded text may be broken into lines. A server could repeat one line or the whole
    // without breaks, so each line and the joined text go into the list.
    for (size_t start = 0; start < encoded.size();) {
      size_t end = encoded.find("\r\n", start);
      if (end == std::string::npos) end = encoded.size();
      secrets.push_back(encoded.substr(start, end - start));
      joined += encoded.substr(start, end - start);
      start = end + 2;
    }
    secrets.push_back(joined);
  };
  if (!password_.empty()) {
    secrets.push_back(password_);
    secrets.push_back(Internet::EightBit(password_));
    addBase64(password_);
  }
  if (!userName_.empty()) addBase64(userName_);
  // The longest first, so that a shorter form inside a longer one does not split it.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string safe = text;
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    // The search goes on 8 characters later, behind the asterisks just written; a password of one
    // asterisk would otherwise be found in its own mask forever.
    for (size_t at = safe.find(secret); at != std::string::npos; at = safe.find(secret, at + 8))
      safe.replace(at, secret.size(), "********");
  }
  return safe;
}

// ---- Lists ----

void EMail::StoreList(std::vector<std::string>& list, const std::string& value) {
  // Splits by the delimiter in force now. A later SetDelimiter changes how JoinList glues the list
  // but not its elements, so the delimiter has to be set before the lists. With ; the text "one;
  // two" becomes one and two.
  list = Split(value, delimiter_);
  for (std::string& element : list) element = TrimWhiteSpace(element);
}

std::string EMail::JoinList(const std::vector<std::string>& list) const {
  std::string joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined += delimiter_;
    joined += list[i];
  }
  return joined;
}

// Reports the first bad piece and stops, so one setting raises at most one SendFailed here. The
// setters store the value beforehand, so a rejected one stays set, and they call this last because
// a listener may delete the object.
void EMail::ValidateAddress(const std::string& addresses, const std::string& errorText) {
  Errors::Trap(NetPostContext(), "EMail", "ValidateAddress", {Arg(addresses), Arg(errorText)}, [&] {
    if (emailAddressValidation_ == NoValidation) return;
    for (const std::string& piece : Split(addresses, delimiter_)) {
      if (!Internet::IsValidEmailAddress(piece)) {
        RaiseSendFailed(errorText);
        return;
      }
    }
  });
}

std::string EMail::Recipient() const { return JoinList(toList_); }
std::string EMail::RecipientDisplayName() const { return JoinList(toNames_); }
std::string EMail::CCRecipient() const { return JoinList(ccList_); }
std::string EMail::CCDisplayName() const { return JoinList(ccNames_); }
std::string EMail::BCCRecipient() const { return JoinList(bccList_); }
std::string EMail::Attachment() const { return JoinList(attachPaths_); }

void EMail::SetRecipient(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "Recipient", {Arg(value)}, [&] {
    StoreList(toList_, value);
    ValidateAddress(value, "Missing or Invalid Recipient E-mail Address");
  });
}

void EMail::SetCCRecipient(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "CCRecipient", {Arg(value)}, [&] {
    StoreList(ccList_, value);
    ValidateAddress(value, "Invalid Cc: Recipient E-mail Address");
  });
}

void EMail::SetBCCRecipient(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "BCCRecipient", {Arg(value)}, [&] {
    StoreList(bccList_, value);
    ValidateAddress(value, "Invalid Bcc: Recipient E-mail Address");
  });
}

void EMail::SetRecipientDisplayName(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "RecipientDisplayName", {Arg(value)}, [&] { StoreList(toNames_, value); });
}

void EMail::SetCCDisplayName(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "CCDisplayName", {Arg(value)}, [&] { StoreList(ccNames_, value); });
}

void EMail::SetAttachment(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "Attachment", {Arg(value)}, [&] {
    attachPaths_ = Split(value, delimiter_);
    attachBytes_ = 0;
    attachNameChars_ = 0;
    // Names and flags are sized to the paths beforehand, so the indexes match even when a missing
    // file ends the loop early. Its name and those behind it then stay empty, and the totals cover
    // just the files before it.
    attachNames_.assign(attachPaths_.size(), std::string());
    attachEmbedded_.assign(attachPaths_.size(), false);
    for (size_t i = 0; i < attachPaths_.size(); ++i) {
      const std::string& path = attachPaths_[i];
      if (!NetPostServices::FileExists(path)) {
        RaiseSendFailed("The file you tried to attach does not exist\r\n" + path);
        return;
      }
      std::string name = NetPostServices::FileName(path);
      if (name.empty()) name = path;  // a bare file name is its own name
      attachNames_[i] = name;
      // An unreadable size comes back as -1 and counts as 0, so it cannot lower the total.
      attachBytes_ += std::max(NetPostServices::FileSize(path), 0LL);
      attachNameChars_ += Characters(name);
    }
  });
}

// ---- Text settings ----

void EMail::SetFrom(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "From", {Arg(value)}, [&] {
    from_ = TrimBlanks(value);
    ValidateAddress(value, "Missing or Invalid Sender E-mail Address");
  });
}

void EMail::SetFromDisplayName(const std::string& value) { fromDisplayName_ = TrimBlanks(value); }
void EMail::SetReplyToAddress(const std::string& value) { replyToAddress_ = TrimBlanks(value); }

void EMail::SetMessage(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "Message", {Arg(value)}, [&] { message_ = Internet::FormatMail(value); });
}

// Keeps one character of a longer value. An empty value gives an empty delimiter, with which Split
// no longer divides a text.
void EMail::SetDelimiter(const std::string& value) { delimiter_ = FirstCharacter(value); }

void EMail::SetContentBase(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "ContentBase", {Arg(value)}, [&] {
    if (value.empty()) {
      contentBase_.clear();
      return;
    }
    std::string base = value;
    std::replace(base.begin(), base.end(), '\\', '/');
    std::string lower = base;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("http://") == std::string::npos) base = "http://" + base;
    if (base.back() != '/') base += '/';
    contentBase_ = base;
  });
}

// A host setting: checked at once by its syntax (or as a dotted address), or on
// the event loop by a lookup and, with HostPing, an echo; a failed check raises
// SendFailed and brings back the value last accepted.
void EMail::SetHost(bool smtp, const std::string& value) {
  // The copy matters: SetHostValidation passes smtpHost_ itself as value, and the assignments
  // below overwrite it.
  const std::string host = RemoveAll(value, " ");
  std::string& stored = smtp ? smtpHost_ : pop3Host_;
  std::string& accepted = smtp ? smtpHostAccepted_ : pop3HostAccepted_;
  Internet::HostCheck* check = smtp ? smtpHostCheck_ : popHostCheck_;
  const bool dotted = Internet::ParseDottedAddress(host) != Internet::AddressNone;
  // HostPing sends a dotted address through the check too, since the echo is still to be made;
  // HostDNS skips it, as there is no name to resolve. An empty host clears the setting without a
  // check.
  const bool lookUp = !host.empty() && (hostValidation_ == HostPing || (hostValidation_ == HostDNS && !dotted));
  if (!lookUp) {
    if (!host.empty() && hostValidation_ == Syntax && !Internet::IsValidIPHost(host)) {
      RaiseSendFailed(smtp ? "Invalid or Missing SMTP Host Name" : "Invalid or Missing POP3 Host Name");
      return;
    }
    // Ends a check still running for an earlier value; its late result would otherwise overwrite
    // the host accepted here.
    check->Cancel();
    stored = accepted = host;
    return;
  }
  // Set before the outcome is known, while accepted keeps the last good value for HostChecked to
  // bring back.
  stored = host;
  check->Start(host, hostValidation_ == HostPing, [this, smtp, host](Internet::HostCheck::Result result) {
    HostChecked(smtp, host, static_cast<int>(result));
  });
}

void EMail::HostChecked(bool smtp, const std::string& host, int result) {
  EMailHandlerScope scope(dialogue_->handlerDepth, alive_);
  Errors::Trap(NetPostContext(), "EMail", smtp ? "SMTPHost" : "POP3Host", {Arg(host)}, [&] {
    Dialogue& d = *dialogue_;
    std::string& stored = smtp ? smtpHost_ : pop3Host_;
    std::string& accepted = smtp ? smtpHostAccepted_ : pop3HostAccepted_;
    using Result = Internet::HostCheck::Result;
    if (static_cast<Result>(result) == Result::Rejected) {
      // Restores the old value unless the setting has moved on to another host since the check
      // began.
      if (stored == host) stored = accepted;
      if (d.waitingForHostCheck) {  // this failure is the outcome of the waiting send
        // Finish runs before the event goes out, since a listener may delete the object and no
        // member may be used after that.
        d.outcomeRaised = true;
        Finish();
      }
      RaiseSendFailed(smtp ? "Invalid or Missing SMTP Host Name" : "Invalid or Missing POP3 Host Name");
      return;
    }
    // Also reached when ping is unavailable: the host then counts as accepted, and the listeners
    // get a status text.
    accepted = host;
    if (static_cast<Result>(result) == Result::PingUnavailable &&
        !RaiseStatus("Ping is not available on this system, host name not checked"))
      return;
    // With both hosts under check, the first to pass finds the other still running and leaves the
    // start of the send to it.
    if (d.waitingForHostCheck && !smtpHostCheck_->Running() && !popHostCheck_->Running()) StartSend();
  });
}

void EMail::SetSMTPHost(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "SMTPHost", {Arg(value)}, [&] { SetHost(true, value); });
}

void EMail::SetPOP3Host(const std::string& value) {
  Errors::Trap(NetPostContext(), "EMail", "POP3Host", {Arg(value)}, [&] { SetHost(false, value); });
}

void EMail::SetHostValidation(ValidateMethod value) {
  Errors::Trap(NetPostContext(), "EMail", "HostValidation", {Arg::Type("ValidateMethod")}, [&] {
    hostValidation_ = value;
    // The SMTP host already set goes through the new method at once, so this setting can itself
    // raise SendFailed or start a lookup.
    if (!smtpHost_.empty()) SetSMTPHost(smtpHost_);
  });
}

void EMail::SetSMTPPort(int32_t value) {
  if (value < 1 || value > 65535) {
    RaiseSendFailed("Invalid Remote Port");
    return;
  }
  smtpPort_ = value;
}

void EMail::SetPOP3Port(int32_t value) {
  if (value < 1 || value > 65535) {
    RaiseSendFailed("Invalid Remote Port");
    return;
  }
  pop3Port_ = value;
}

void EMail::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                   const std::string& AppName) {
  Errors::SetEventLogInformation(NetPostContext(), EventLogFile, ReportEMail, AppName);
}

// ---- Send ----

void EMail::Send() {
  // Checks the settings, resets what the last send left and starts the dialogue, or waits for a
  // running host check. The checks come before the resets, so a refused send leaves both states at
  // 0 and can be tried again once the setting is corrected.
  Errors::Trap(NetPostContext(), "EMail", "Send", {}, [&] {
    // A state other than 0 means a send is under way; a second call is then ignored without an
    // event.
    if (smtpState_ != 0 || popState_ != 0) return;
    auto unsafe = [](const std::vector<std::string>& list) {
      return std::any_of(list.begin(), list.end(), Unsendable);
    };
    // Checked again here because SetFrom keeps a rejected value and SetReplyToAddress makes no
    // check at all.
    if (from_.empty() || Unsendable(from_) || Unsendable(replyToAddress_) ||
        (emailAddressValidation_ != NoValidation && !Internet::IsValidEmailAddress(from_))) {
      RaiseSendFailed("Missing or Invalid Sender E-mail Address");
      return;
    }
    if (htmlText_ && encodeType_ == UU_ENCODE) {
      RaiseSendFailed("Sending HTML requires MIME encoding");
      return;
    }
    if (toList_.empty() && ccList_.empty() && bccList_.empty()) {
      RaiseSendFailed("No Recipient E-mail Address Specified");
      return;
    }
    if (unsafe(toList_)) {
      RaiseSendFailed("Missing or Invalid Recipient E-mail Address");
      return;
    }
    if (unsafe(ccList_)) {
      RaiseSendFailed("Invalid Cc: Recipient E-mail Address");
      return;
    }
    if (unsafe(bccList_)) {
      RaiseSendFailed("Invalid Bcc: Recipient E-mail Address");
      return;
    }
    int64_t total = static_cast<int64_t>(toList_.size() + ccList_.size() + bccList_.size());
    if (total > maxRecipients_) {
      RaiseSendFailed("Too many recipients");
      return;
    }
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->abort();
    KillTimeOut();
    recipientList_ = 0;
    retryCount_ = -1;
    popAuthenticated_ = false;
    dialogue_->ResetForSend();
    // Brings the names to the number of addresses, so that one index fits both: two names for
    // three addresses gain an empty third, and surplus names are cut.
    if (!toList_.empty()) toNames_.resize(toList_.size());
    if (!ccList_.empty()) ccNames_.resize(ccList_.size());
    estimatedSize_ = EstimateMailSize();
    if (smtpHostCheck_->Running() || popHostCheck_->Running()) {
      // A server setting is still being checked: the send starts once it passed.
      dialogue_->waitingForHostCheck = true;
      // Marks the object as busy, so that another Send returns at the top while the check runs.
      // HostChecked then goes on with StartSend, or ends the send if the host is rejected.
      smtpState_ = 1;
      return;
    }
    StartSend();
  });
}

void EMail::StartSend() {
  // Send comes here directly, HostChecked after a wait. Clearing the flag and the busy mark gives
  // ConnectToHost the same starting state both ways and keeps a later host check from starting
  // this send again.
  dialogue_->waitingForHostCheck = false;
  smtpState_ = 0;
  hostStage_ = smtpHost_.empty() ? 0 : -1;
  ConnectToHost(true);
}
