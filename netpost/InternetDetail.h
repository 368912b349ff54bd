#pragma once
// Pieces of the DNS client that tests and the fuzz target reach directly.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netpost/Internet.h"

namespace Internet {

enum class ReplyCheck {
  NotTheReply,  // another id, not a response, or another question: keep waiting
  Malformed,    // the answer, but it cannot be read safely
  Answer        // the answer, read
};

// Reads a reply to `query`. For an answer, `servers` holds its MX records in
// reply order up to the first record of another type and `answerCount` its
// ANCOUNT. Every read is bounded by the reply's length.
ReplyCheck ReadMailServerReply(std::string_view reply, std::string_view query,
                               std::vector<MailServerInfo>& servers, int32_t& answerCount);

// Reads the domain name at `position` (labels joined by "."), following only
// compression pointers that point before themselves, at most 16 of them; appends
// it to `name` and moves `position` past the name. False when malformed.
bool ParseName(std::string_view message, size_t& position, std::string& name);

// The name server list and local domain from the resolver configuration. The
// last resort for the domain, the reverse name of the first server, is looked up
// here when `reverseLookup`; otherwise that server is left in `reverseOf` (when
// given) for the caller to look up without blocking.
void ReadNameServers(bool reverseLookup, std::string* reverseOf);
// The local domain from a name server's name: the name without its host label.
void SetLocalDomainFromServerName(const std::string& name);

// The domain an MX query asks for (`domainText`, empty: the local domain); false
// when there is nothing to ask (no name server, or fewer than five characters).
bool MailQueryDomain(const std::string& domainText, std::string& domain, bool reverseLookup,
                     std::string* reverseOf);

enum class ReplyStep {
  Wait,        // not the reply: keep waiting for it
  Found,       // `found` holds the exchangers, ascending preference (possibly none)
  AskShorter,  // no record for a name of three labels or more: ask `shorter`
  NextServer,  // no record: ask the next server
  Stop         // malformed: no result
};
// What a lookup does with a datagram that may answer `query` for `domain`.
ReplyStep JudgeMailServerReply(std::string_view reply, std::string_view query, const std::string& domain,
                               std::vector<MailServerInfo>& found, std::string& shorter);
// A fresh query id, and the bound of the wait for one server's reply (ms).
uint16_t RandomQueryId();
int32_t DNSWait();

// One ICMP echo to an IPv4 address: sent by Send, its reply read by ReadReply
// when the (non-blocking) descriptor is readable; the socket closes with the object.
inline constexpr int kEchoWaitMilliseconds = 255;
class EchoRequest {
 public:
  EchoRequest() = default;
  ~EchoRequest();
  EchoRequest(const EchoRequest&) = delete;
  EchoRequest& operator=(const EchoRequest&) = delete;
  // Answered when the echo went out (its reply is then awaited), Unavailable when
  // the system allows no ICMP socket to this process, NoAnswer when it cannot go.
  PingResult Send(uint32_t address);
  int Descriptor() const { return fd_; }
  std::chrono::steady_clock::time_point Started() const { return start_; }
  // Reads one datagram; true when it is the reply to this echo.
  bool ReadReply(std::string& roundTrip, bool& dataMatch);

 private:
  int fd_ = -1;
  bool raw_ = false;
  uint32_t address_ = 0;
  uint16_t id_ = 0, sequence_ = 0;
  std::array<unsigned char, 32> data_{};
  std::chrono::steady_clock::time_point start_;
};

}  // namespace Internet
