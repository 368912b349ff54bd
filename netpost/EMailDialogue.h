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
  enum class Phase { Header, AttachmentStart, AttachmentBody, AttachmentEnd, Closing, Done };
  Phase phase = Phase::Header;
  std::string boundary;
  bool multipart = false;
  bool embedded = false;
  size_t attachment = 0;
  std::ifstream file;
  int64_t remaining = 0;  // bytes of the current attachment still to read
};

struct EMail::Dialogue {
  // Reply framing: bytes not yet ended by a line feed, and the lines of the
  // SMTP reply being received (continuation lines "250-...").
  std::string inbox;
  std::vector<std::string> replyLines;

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
  }

  void ResetForSend() {
    ResetForConnection();
    currentHost.clear();
    chosenServer.clear();
    outcomeRaised = closing = false;
    lastConnectError.clear();
    writer.reset();
  }
};
