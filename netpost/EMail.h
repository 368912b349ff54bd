#pragma once
// EMail: sends one message with attachments to an SMTP server, optionally after a
// POP3 login, with an optional SMTP login (AUTH LOGIN). When no server is set it
// finds one by the mail exchangers of the local, the sender's and the recipients'
// domains.
//
// `Send` returns at once; the dialogue runs in socket and timer events on the
// thread that owns the object (a Qt event loop must run there): the mail exchanger
// lookups, the host checks of SMTPHost and POP3Host by lookup or ping, the
// connection and the dialogue never block that thread. The owner learns the
// outcome through exactly one `SendSuccesful` or `SendFailed` per `Send`
// (`SendFailed` may also follow a rejected setting). Events go to listeners,
// synchronously; a listener may release the object from inside an event.
//
// A host setting checked by lookup or ping (HostDNS with a name, HostPing) takes
// the value at once; when the check fails later, SendFailed says so and the value
// last accepted comes back. A Send made while a check runs waits for it.
//
// Security rules of the dialogue:
//   - credentials go only to the configured server, after this connection itself
//     asked for the login (AUTH Login, or POP3 USER/PASS);
//   - a server that offers STARTTLS (POP3: STLS) is used encrypted, with its
//     certificate verified, with or without a login; a certificate that fails
//     verification ends the send;
//   - a login over an unencrypted connection to a host other than loopback needs
//     AllowUnencryptedLogin;
//   - the password is never logged or reported, in any form it was sent in (nor
//     the base64 form of the user name), and never written to a file;
//   - a reply that arrived before the command it would answer is dropped, and a
//     reply beyond a few kilobytes a line or a few hundred lines ends the send.
//
// What goes on the wire is 7-bit unless the server offered 8BITMIME: names and
// header texts beyond ASCII as encoded words (attachment names also as RFC 2231
// "filename*"), a text with 8-bit characters quoted-printable. A text or name
// whose characters all have a Latin-1 byte goes as "iso-8859-1", any other as
// "utf-8", so no character is lost.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/LibraryContext.h"

class QObject;
class QSslSocket;
class QTimer;

namespace Internet {
class HostCheck;
class MailExchangerLookup;
struct MailServerInfo;
}  // namespace Internet

enum ENCODE_METHOD : int32_t { MIME_ENCODE = 0, UU_ENCODE = 1 };
enum MAIL_PRIORITY : int32_t { HIGH_PRIORITY = 1, NORMAL_PRIORITY = 3, LOW_PRIORITY = 5 };
enum ValidateMethod : int32_t { NoValidation = 0, Syntax = 1, HostPing = 2, HostDNS = 3 };

// Receives the events of an EMail object. Every method is empty by default.
class EMailListener {
 public:
  virtual ~EMailListener() = default;
  virtual void SendSuccesful() {}
  virtual void SendFailed(std::string& Explanation) { (void)Explanation; }
  virtual void Status(std::string& Status) { (void)Status; }
  virtual void Progress(int32_t PercentComplete) { (void)PercentComplete; }
};

// The deliverable's context of NetPost (event log settings, file name).
LibraryContext& NetPostContext();

class EMail {
 public:
  EMail();
  ~EMail();
  EMail(const EMail&) = delete;
  EMail& operator=(const EMail&) = delete;

  void AddListener(EMailListener* listener);
  void RemoveListener(EMailListener* listener);

  // Plain settings.
  std::string Subject() const { return subject_; }
  void SetSubject(const std::string& value) { subject_ = value; }
  bool UsePopAuthentication() const { return usePopAuthentication_; }
  void SetUsePopAuthentication(bool value) { usePopAuthentication_ = value; }
  bool UseAuthentication() const { return useAuthentication_; }
  void SetUseAuthentication(bool value) { useAuthentication_ = value; }
  bool Receipt() const { return receipt_; }
  void SetReceipt(bool value) { receipt_ = value; }
  bool HtmlText() const { return htmlText_; }
  void SetHtmlText(bool value) { htmlText_ = value; }
  int32_t ConnectRetry() const { return connectRetry_; }
  void SetConnectRetry(int32_t value) { connectRetry_ = value; }
  int32_t MaxRecipients() const { return maxRecipients_; }
  void SetMaxRecipients(int32_t value) { maxRecipients_ = value; }
  int32_t ConnectTimeout() const { return connectTimeout_; }  // tenths of a second
  void SetConnectTimeout(int32_t value) { connectTimeout_ = value; }
  // Tenths of a second for a reply; read as seconds for a data phase whose queue
  // does not move. The reply to the end of the message is awaited at least ten
  // minutes (RFC 5321), since the server may check the whole message first.
  int32_t MessageTimeOut() const { return messageTimeOut_; }
  void SetMessageTimeOut(int32_t value) { messageTimeOut_ = value; }
  ENCODE_METHOD EncodeType() const { return encodeType_; }
  void SetEncodeType(ENCODE_METHOD value) { encodeType_ = value; }
  MAIL_PRIORITY Priority() const { return priority_; }
  void SetPriority(MAIL_PRIORITY value) { priority_ = value; }
  std::string Password() const { return password_; }
  void SetPassword(const std::string& value) { password_ = value; }
  std::string UserName() const { return userName_; }
  void SetUserName(const std::string& value) { userName_ = value; }
  ValidateMethod EmailAddressValidation() const { return emailAddressValidation_; }
  void SetEmailAddressValidation(ValidateMethod value) { emailAddressValidation_ = value; }

  // Checked settings and lists (joined with Delimiter when read).
  std::string Attachment() const;
  void SetAttachment(const std::string& value);
  std::string BCCRecipient() const;
  void SetBCCRecipient(const std::string& value);
  std::string CCDisplayName() const;
  void SetCCDisplayName(const std::string& value);
  std::string CCRecipient() const;
  void SetCCRecipient(const std::string& value);
  std::string ContentBase() const { return contentBase_; }
  void SetContentBase(const std::string& value);
  std::string Delimiter() const { return delimiter_; }
  void SetDelimiter(const std::string& value);
  std::string From() const { return from_; }
  void SetFrom(const std::string& value);
  std::string FromDisplayName() const { return fromDisplayName_; }
  void SetFromDisplayName(const std::string& value);
  std::string Message() const { return message_; }
  void SetMessage(const std::string& value);
  std::string Recipient() const;
  void SetRecipient(const std::string& value);
  std::string RecipientDisplayName() const;
  void SetRecipientDisplayName(const std::string& value);
  std::string ReplyToAddress() const { return replyToAddress_; }
  void SetReplyToAddress(const std::string& value);
  std::string POP3Host() const { return pop3Host_; }
  void SetPOP3Host(const std::string& value);
  std::string SMTPHost() const { return smtpHost_; }
  void SetSMTPHost(const std::string& value);
  ValidateMethod HostValidation() const { return hostValidation_; }
  void SetHostValidation(ValidateMethod value);
  int32_t SMTPPort() const { return smtpPort_; }
  void SetSMTPPort(int32_t value);

  // Settings of this system beyond the published ones.
  // POP3 port (110).
  int32_t POP3Port() const { return pop3Port_; }
  void SetPOP3Port(int32_t value);
  // Allows a login over an unencrypted connection to a host other than loopback.
  bool AllowUnencryptedLogin() const { return allowUnencryptedLogin_; }
  void SetAllowUnencryptedLogin(bool value) { allowUnencryptedLogin_ = value; }
  // A PEM file of CA certificates trusted besides the system's.
  std::string CACertificateFile() const { return caCertificateFile_; }
  void SetCACertificateFile(const std::string& path) { caCertificateFile_ = path; }

  // Attachment totals.
  int32_t AttachCount() const { return static_cast<int32_t>(attachPaths_.size()); }
  int64_t AttachBytes() const { return attachBytes_; }

  // Starts sending; ignored while a send is under way (also while the QUIT after
  // the outcome is still unanswered).
  void Send();
  // Entry of the time-out timer; a stale id does nothing.
  void TimerEvent(int32_t EventID);
  void SetEventLogInformation(const std::string& EventLogFile = {}, const std::string& ReportEMail = {},
                              const std::string& AppName = {});

  // Dialogue state, for tests and the owner's display.
  int32_t SmtpState() const { return smtpState_; }
  int32_t PopState() const { return popState_; }
  int32_t EstimatedSize() const { return estimatedSize_; }
  // Estimated byte count of the whole SMTP exchange.
  int32_t EstimateMailSize() const;

 private:
  friend class EMailTest;
  struct Dialogue;
  struct DataWriter;

  // Events.
  bool RaiseSendSuccesful();
  bool RaiseSendFailed(const std::string& explanation);
  bool RaiseStatus(const std::string& status);
  bool RaiseProgress(int32_t percent);

  void StoreList(std::vector<std::string>& list, const std::string& value);
  std::string JoinList(const std::vector<std::string>& list) const;
  void ValidateAddress(const std::string& addresses, const std::string& errorText);
  void SetHost(bool smtp, const std::string& value);
  void HostChecked(bool smtp, const std::string& host, int result);
  std::string SafeText(const std::string& text) const;

  // Connection and dialogue (EMailDialogue.cpp).
  void StartSend();
  void ConnectToHost(bool nextServer);
  void ConnectToNextServer();
  void ExchangersFound(const std::vector<Internet::MailServerInfo>& exchangers);
  void ReleaseLater(QObject* object) const;
  void StartConnection(const std::string& host, int32_t port);
  void SetTimeOut(int64_t tenths);
  void KillTimeOut();
  void OnConnected();
  void OnReadyRead();
  void OnDisconnected();
  void OnError(int error);
  void OnEncrypted();
  void OnBytesWritten(int64_t bytes);
  void HandleSmtpReply(const std::string& code, const std::vector<std::string>& lines);
  void HandlePopReply(const std::string& line);
  void HandleEhloReply(const std::vector<std::string>& lines);
  void HandleLoginPrompt(const std::string& reply);
  void SenderStep();
  void RecipientStep();
  void SendLine(const std::string& line);
  // Ends the send with one SendFailed; `polite` sends QUIT first where it can.
  void Fail(const std::string& explanation, bool polite = true);
  void ConnectionAttemptFailed(const std::string& explanation);
  void Finish();
  bool LoginMayProceed(std::string& refusal) const;
  // The login is asked for and this connection goes to the configured server.
  bool LoginWanted() const;
  std::string HeloDomain() const;
  bool ConnectionIsEncrypted() const;
  std::string Credential(const std::string& text) const;

  // Message content (EMailMessage.cpp).
  std::string MessageID() const;
  bool GetAttachCID();
  void StartDataPhase();
  void PumpData();
  // The next piece of the data phase: 0 a piece, 1 the message is complete,
  // 2 an attachment could not be read (`failure` says why).
  int NextPiece(std::string& piece, std::string& failure);
  std::string HeaderLines(const DataWriter& writer) const;
  std::string TextPiece(const DataWriter& writer) const;
  // The text (or, in the UU layout, a name) has bytes that need an 8-bit channel.
  bool TextNeedsEightBit() const;

  // Settings.
  std::string subject_;
  bool usePopAuthentication_ = false;
  bool useAuthentication_ = false;
  bool receipt_ = false;
  bool htmlText_ = false;
  int32_t connectRetry_ = 4;
  int32_t maxRecipients_ = 100;
  int32_t connectTimeout_ = 40;
  int32_t messageTimeOut_ = 60;
  ENCODE_METHOD encodeType_ = MIME_ENCODE;
  MAIL_PRIORITY priority_ = NORMAL_PRIORITY;
  std::string password_;
  std::string userName_;
  ValidateMethod emailAddressValidation_ = Syntax;
  std::string from_, fromDisplayName_, replyToAddress_, message_;
  std::string delimiter_ = ";";
  std::string smtpHost_, pop3Host_;
  std::string smtpHostAccepted_, pop3HostAccepted_;  // the values their checks accepted
  int32_t smtpPort_ = 25;
  int32_t pop3Port_ = 110;
  ValidateMethod hostValidation_ = HostDNS;
  std::string contentBase_;
  bool allowUnencryptedLogin_ = false;
  std::string caCertificateFile_;

  std::vector<std::string> toList_, toNames_, ccList_, ccNames_, bccList_;
  std::vector<std::string> attachPaths_, attachNames_;
  std::vector<bool> attachEmbedded_;
  int64_t attachBytes_ = 0;
  int64_t attachNameChars_ = 0;

  // Send state.
  int32_t smtpState_ = 0;
  int32_t popState_ = 0;
  bool popAuthenticated_ = false;
  int32_t recipientList_ = 0;
  int32_t retryCount_ = 0;
  int32_t hostStage_ = 0;
  int32_t timerID_ = 0;
  int32_t nextTimerID_ = 0;
  int64_t bytesSent_ = 0;
  int32_t lastPercent_ = 0;
  int32_t estimatedSize_ = 0;

  // A login over plain text to loopback stays on this machine; tests switch this
  // off to see the refusal that any other host gets.
  static bool loopbackIsLocal_;

  std::unique_ptr<Dialogue> dialogue_;
  std::vector<EMailListener*> listeners_;
  std::shared_ptr<bool> alive_;
  QSslSocket* socket_ = nullptr;
  QTimer* timer_ = nullptr;
  Internet::MailExchangerLookup* exchangerLookup_ = nullptr;
  Internet::HostCheck* smtpHostCheck_ = nullptr;
  Internet::HostCheck* popHostCheck_ = nullptr;
};
