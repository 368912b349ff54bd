#pragma once
// State of one send of an EMail object that the published fields do not show:
// the reply framing, the login and encryption steps of the current connection,
// and the message writer of the data phase. Private to NetPost.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "netpost/EMail.h"

struct EMail::DataWriter {
  enum class Phase { Header, Text, AttachmentStart, AttachmentBody, AttachmentEnd, Closing, Done };
  Phase phase = Phase::Header;
  std::string boundary;
  bool multipart = false;
  bool embedded = false;
  // The text in its charset and how it crosses the wire: "7bit", "8bit" (only to a
  // server that offered 8BITMIME) or "quoted-printable". With the UU layout a
  // quoted-printable message is encoded whole, attachment lines included.
  std::string charset;
  std::string textBytes;
  std::string transferEncoding;
  bool quoteEverything = false;
  size_t attachment = 0;
  std::ifstream file;
  int64_t remaining = 0;  // bytes of the current attachment still to read
};

struct EMail::Dialogue {
  // The wait for the reply to the end of the message (RFC 5321 4.5.3.2.6: ten
  // minutes), in tenths of a second: the server may check the whole message first.
  static constexpr int64_t kDataEndTimeOut = 6000;

  // Reply framing: bytes not yet ended by a line feed, and the lines of the
  // SMTP reply being received (continuation lines "250-...").
  std::string inbox;
  std::vector<std::string> replyLines;

  // The servers of the current stage of the server choice, in preference order.
  std::vector<std::string> candidates;
  size_t nextCandidate = 0;
  bool waitingForHostCheck = false;  // Send waits for a host check still running

  // The current connection.
  std::string currentHost;
  std::string chosenServer;  // the SMTP server of the current stage
  bool greeted = false;      // a complete reply arrived on this connection
  bool startTlsSent = false;
  bool awaitingTls = false;
  bool authLoginSent = false;
  bool userNameSent = false;
  bool passwordSent = false;
  bool popStlsSent = false;
  bool aborting = false;
  bool eightBitMime = false;  // the server offered 8BITMIME on this connection
  bool heloSent = false;      // EHLO was refused: the plain greeting was sent instead
  int64_t commandsSent = 0;   // commands written on this connection

  // The send.
  bool outcomeRaised = false;  // SendSuccesful or SendFailed was raised
  bool closing = false;        // outcome known; waiting for the QUIT reply or the close
  std::string lastConnectError;
  std::unique_ptr<DataWriter> writer;

  int32_t armedTimer = 0;
  int handlerDepth = 0;

  void ResetForConnection() {
    inbox.clear();
    replyLines.clear();
    greeted = startTlsSent = awaitingTls = false;
    authLoginSent = userNameSent = passwordSent = popStlsSent = false;
    eightBitMime = heloSent = false;
  }

  void ResetForSend() {
    ResetForConnection();
    currentHost.clear();
    chosenServer.clear();
    candidates.clear();
    nextCandidate = 0;
    waitingForHostCheck = false;
    outcomeRaised = closing = false;
    lastConnectError.clear();
    writer.reset();
  }
};

// Counts a handler on the call stack, so that releasing the object from inside an
// event leaves the socket, timer and lookups to the event loop.
class EMailHandlerScope {
 public:
  EMailHandlerScope(int& depth, std::shared_ptr<bool> alive) : depth_(depth), alive_(std::move(alive)) { ++depth_; }
  ~EMailHandlerScope() {
    if (*alive_) --depth_;
  }
  EMailHandlerScope(const EMailHandlerScope&) = delete;
  EMailHandlerScope& operator=(const EMailHandlerScope&) = delete;

 private:
  int& depth_;
  std::shared_ptr<bool> alive_;
};
