// The name server list and the mail exchanger lookup: our own small DNS client
// that asks each name server in turn for a domain's MX records over UDP.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "netpost/CommonServices.h"
#include "netpost/Internet.h"
#include "netpost/InternetDetail.h"

namespace Internet {
using NetPostServices::Lower;

namespace {

// The one instance, returned by State(), carries the settings, the server list and the last
// lookup's result between calls, and no lock guards it. setByCaller marks a list given through
// SetNameServers.
struct DnsState {
  std::vector<std::string> servers;
  std::string localDomain;
  bool setByCaller = false;
  std::string resolverConfiguration = "/etc/resolv.conf";
  uint16_t port = 53;
  int32_t waitMilliseconds = 2000;
  std::vector<MailServerInfo> mailServers;
  std::string bestMailServer;
  std::string fallbackMailDomain;
};

DnsState& State() {
  static DnsState state;
  return state;
}

constexpr int kMaxPointerHops = 16;
constexpr size_t kMaxDnsReply = 2048;

// Big-endian: the bytes 01 02 give 258. There is no bounds check, so the caller makes sure that at
// + 1 lies inside bytes.
uint16_t Read16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]));
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsLoopback(uint32_t address) { return (ntohl(address) >> 24) == 127; }

// Owns the descriptor, so that the early returns of AskServer close it. Copies are deleted because
// two owners would close it twice. A failed socket call leaves fd_ negative, which the user must
// test.
class UdpSocket {
 public:
  UdpSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~UdpSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Asks one server and waits (bounded) for the datagram that answers the query.
// Datagrams from another address or port, or that do not answer this very
// question, are dropped and the wait goes on.
ReplyCheck AskServer(uint32_t address, const std::string& query, std::string& reply) {
  UdpSocket udp;
  if (udp.get() < 0) return ReplyCheck::NotTheReply;
  // Bound to port 0: the system picks a fresh, unpredictable source port.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(udp.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return ReplyCheck::NotTheReply;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = address;
  server.sin_port = htons(State().port);
  ssize_t sent = ::sendto(udp.get(), query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&server),
                          sizeof server);
  if (sent <= 0) return ReplyCheck::NotTheReply;
  // One end time for the whole wait: stray datagrams use up the same budget and cannot prolong it.
  // A setting of zero or less counts as 1 ms.
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(State().waitMilliseconds, 1));
  std::array<char, kMaxDnsReply> buffer{};
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    if (now >= limit) return ReplyCheck::NotTheReply;
    // The cast rounds down, so 0.4 ms left would become 0 and poll would return at once in a tight
    // loop; the added 1 makes it 1 ms.
    int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count()) + 1;
    pollfd waitFor{udp.get(), POLLIN, 0};
    if (::poll(&waitFor, 1, wait) <= 0) continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t got =
        ::recvfrom(udp.get(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got <= 0) continue;
    if (from.sin_addr.s_addr != address || from.sin_port != server.sin_port) continue;
    std::string_view datagram(buffer.data(), static_cast<size_t>(got));
    std::vector<MailServerInfo> ignored;
    int32_t count = 0;
    // The servers parsed here are thrown away; this pass decides whether the datagram answers the
    // query. A malformed answer ends the wait too, and MailServerQuery parses the bytes again.
    ReplyCheck check = ReadMailServerReply(datagram, query, ignored, count);
    if (check == ReplyCheck::NotTheReply) continue;
    reply.assign(datagram);
    return check;
  }
}

}  // namespace

// ---- Name server list ----

void GetDNSList() { ReadNameServers(true, nullptr); }

// Rebuilds the list and the local domain from scratch, dropping what SetNameServers gave. The
// domain comes from the first source that yields one: a domain line, a search line, the host's own
// name, then the first server's name.
void ReadNameServers(bool reverseLookup, std::string* reverseOf) {
  DnsState& state = State();
  state.servers.clear();
  state.localDomain.clear();
  state.setByCaller = false;
  std::ifstream file(state.resolverConfiguration);
  std::string line;
  std::string search;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "nameserver") {
      std::string server;
      words >> server;
      if (!server.empty() && std::find(state.servers.begin(), state.servers.end(), server) == state.servers.end())
        state.servers.push_back(server);
    } else if (keyword == "domain") {
      std::string domain;
      words >> domain;
      // The first domain line counts. The search word is kept aside until the file is read, so a
      // domain line wins even when it stands below it.
      if (state.localDomain.empty()) state.localDomain = domain;
    } else if (keyword == "search") {
      std::string first;
      words >> first;
      if (search.empty()) search = first;
    }
  }
  if (state.localDomain.empty()) state.localDomain = search;
  if (state.localDomain.empty()) {
    std::array<char, 256> buffer{};
    if (::gethostname(buffer.data(), buffer.size() - 1) == 0) {
      std::string host = buffer.data();
      size_t point = host.find('.');
      if (point != std::string::npos) state.localDomain = host.substr(point + 1);
    }
  }
  // Last resort: the name of the first server, without its host label. A loopback
  // server's name says nothing about the domain.
  if (state.localDomain.empty() && !state.servers.empty()) {
    uint32_t address = ParseDottedAddress(state.servers.front());
    if (address != AddressNone && !IsLoopback(address)) {
      // With reverseLookup the name is fetched here, and the caller waits for it. Otherwise the
      // server goes out through reverseOf, so that the caller can look it up and pass the name to
      // SetLocalDomainFromServerName.
      if (reverseLookup)
        SetLocalDomainFromServerName(GetRemoteHostName(state.servers.front()));
      else if (reverseOf)
        *reverseOf = state.servers.front();
    }
  }
}

// ns1.example.org gives example.org; a name without a point is taken whole.
void SetLocalDomainFromServerName(const std::string& name) {
  size_t point = name.find('.');
  State().localDomain = point != std::string::npos ? name.substr(point + 1) : name;
}

const std::vector<std::string>& NameServers() { return State().servers; }
const std::string& LocalDomain() { return State().localDomain; }

// An empty list clears setByCaller, so the next MailQueryDomain reads the configuration again.
void SetNameServers(const std::vector<std::string>& servers, const std::string& localDomain) {
  State().servers = servers;
  State().localDomain = localDomain;
  State().setByCaller = !servers.empty();
}

void SetResolverConfiguration(const std::string& path) { State().resolverConfiguration = path; }
void SetDNSPort(uint16_t port) { State().port = port; }
uint16_t DNSPort() { return State().port; }
void SetDNSWait(int32_t milliseconds) { State().waitMilliseconds = milliseconds; }
void SetFallbackMailDomain(const std::string& domain) { State().fallbackMailDomain = domain; }
const std::string& FallbackMailDomain() { return State().fallbackMailDomain; }

// ---- DNS messages ----

std::string BuildMailServerQuery(const std::string& domain, uint16_t id) {
  std::string name = domain;
  if (!name.empty() && name.back() == '.') name.pop_back();  // the root label
  std::string encoded;
  size_t start = 0;
  // Writes each label behind its length byte: example.org becomes 7 example 3 org 0, 13 bytes, and
  // the query 12 + 13 + 4 = 29. An empty label or one above 63 bytes gives an empty query; the two
  // top bits of a length byte mark pointers.
  for (;;) {
    size_t point = name.find('.', start);
    std::string label = name.substr(start, point == std::string::npos ? std::string::npos : point - start);
    if (label.empty() || label.size() > 63) return {};
    encoded += static_cast<char>(label.size());
    encoded += label;
    if (point == std::string::npos) break;
    start = point + 1;
  }
  encoded += '\0';
  if (encoded.size() > 255) return {};
  std::string query;
  query += static_cast<char>(id >> 8);
  query += static_cast<char>(id & 0xFF);
  query += '\x01';  // recursion desired
  query += '\x00';
  // One question and no other records. The explicit length is needed because the literal contains
  // NUL bytes, at which a plain C string would end.
  query += std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
  query += encoded;
  query += std::string("\x00\x0F\x00\x01", 4);  // MX, IN
  return query;
}

// Appends the name to the text in name, following compression pointers. On success position stands
// behind the name as it lies in the record: after the closing zero, or after the first pointer. On
// failure name is unchanged, but position may have moved.
bool ParseName(std::string_view message, size_t& position, std::string& name) {
  size_t at = position;
  bool jumped = false;
  // A pointer must go backwards, but the labels at its target can lead forward to the same pointer
  // again; the hop count ends such a loop.
  int hops = 0;
  size_t length = 0;
  std::string result;
  for (;;) {
    if (at >= message.size()) return false;
    unsigned char byte = static_cast<unsigned char>(message[at]);
    if (byte == 0) {
      if (!jumped) position = at + 1;
      break;
    }
    if ((byte & 0xC0) == 0xC0) {
      if (at + 1 >= message.size()) return false;
      // The low six bits and the second byte form an offset from the start of the message: C0 0C
      // is 12, just past the header.
      size_t target = static_cast<size_t>(byte & 0x3F) << 8 | static_cast<unsigned char>(message[at + 1]);
      // Only pointers back into what was already read, and only a few of them:
      // a loop or a forward pointer makes the reply malformed.
      if (target >= at || ++hops > kMaxPointerHops) return false;
      if (!jumped) position = at + 2;
      jumped = true;
      at = target;
      continue;
    }
    if ((byte & 0xC0) != 0) return false;  // reserved label types
    if (at + 1 + byte > message.size()) return false;
    length += byte + 1u;
    if (length > 255) return false;
    if (!result.empty()) result += '.';
    result += FromEightBit(message.substr(at + 1, byte));
    at += 1 + byte;
  }
  name += result;
  return true;
}

// A mismatch in id, response bit or question gives NotTheReply, so the caller can go on waiting.
// After that a broken record gives Malformed, and servers may hold those read before it.
// answerCount is the header's number, which can exceed the size of servers.
ReplyCheck ReadMailServerReply(std::string_view reply, std::string_view query, std::vector<MailServerInfo>& servers,
                               int32_t& answerCount) {
  servers.clear();
  answerCount = 0;
  // The header takes 12 bytes; a query has at least 5 more, the closing zero of the name and 4 for
  // type and class.
  if (reply.size() < 12 || query.size() < 17) return ReplyCheck::NotTheReply;
  if (reply[0] != query[0] || reply[1] != query[1]) return ReplyCheck::NotTheReply;
  if ((static_cast<unsigned char>(reply[2]) & 0x80) == 0) return ReplyCheck::NotTheReply;  // not a response
  if (Read16(reply, 4) != 1) return ReplyCheck::NotTheReply;
  size_t position = 12;
  std::string asked, answered;
  size_t queryPosition = 12;
  if (!ParseName(query, queryPosition, asked)) return ReplyCheck::NotTheReply;
  if (!ParseName(reply, position, answered)) return ReplyCheck::NotTheReply;
  if (Lower(asked) != Lower(answered)) return ReplyCheck::NotTheReply;
  if (position + 4 > reply.size() || reply.substr(position, 4) != query.substr(queryPosition, 4))
    return ReplyCheck::NotTheReply;
  position += 4;
  answerCount = Read16(reply, 6);
  for (int32_t i = 0; i < answerCount; ++i) {
    std::string owner;
    if (!ParseName(reply, position, owner)) return ReplyCheck::Malformed;
    if (position + 10 > reply.size()) return ReplyCheck::Malformed;
    uint16_t type = Read16(reply, position);
    size_t dataLength = Read16(reply, position + 8);
    size_t data = position + 10;
    if (data + dataLength > reply.size()) return ReplyCheck::Malformed;
    if (type != 15) break;  // the walk ends at the first record of another type
    if (dataLength < 3) return ReplyCheck::Malformed;
    size_t namePosition = data + 2;
    std::string exchange;
    // The message is cut at the end of this record, so the name cannot run on into the next one,
    // while pointers to earlier bytes keep their offsets.
    if (!ParseName(reply.substr(0, data + dataLength), namePosition, exchange)) return ReplyCheck::Malformed;
    exchange = Trim(exchange);
    // A root name, as in a null MX, parses to an empty text and names no host to connect to.
    if (!exchange.empty()) servers.push_back({exchange, Read16(reply, data)});
    position = data + dataLength;  // each record by its own length
  }
  return ReplyCheck::Answer;
}

void SortMailServers(std::vector<MailServerInfo>& servers) {
  std::stable_sort(servers.begin(), servers.end(),
                   [](const MailServerInfo& a, const MailServerInfo& b) { return a.Preference < b.Preference; });
}

const std::vector<MailServerInfo>& MailServers() { return State().mailServers; }
const std::string& BestMailServer() { return State().bestMailServer; }

// Settles which domain to ask about and sees to it that there are servers to ask. An empty
// domainText stands for the local domain; if none is known the configuration is read again, unless
// that would replace servers set by the caller. A domain under five characters is refused.
bool MailQueryDomain(const std::string& domainText, std::string& domain, bool reverseLookup,
                     std::string* reverseOf) {
  DnsState& state = State();
  if (state.servers.empty()) ReadNameServers(reverseLookup, reverseOf);
  if (state.servers.empty()) return false;
  domain = domainText;
  if (domain.empty()) {
    if (state.localDomain.empty() && !state.setByCaller) ReadNameServers(reverseLookup, reverseOf);
    domain = state.localDomain;
  }
  return domain.size() >= 5;
}

// Turns a reply into the next step. Found rests on the header's count, so the list can be empty
// then. Without answers, a domain of two or more points is cut to its last two labels:
// a.b.example.org gives example.org. That has one point, so the shortening cannot repeat.
ReplyStep JudgeMailServerReply(std::string_view reply, std::string_view query, const std::string& domain,
                               std::vector<MailServerInfo>& found, std::string& shorter) {
  int32_t answers = 0;
  switch (ReadMailServerReply(reply, query, found, answers)) {
    case ReplyCheck::NotTheReply:
      return ReplyStep::Wait;
    case ReplyCheck::Malformed:
      return ReplyStep::Stop;
    case ReplyCheck::Answer:
      break;
  }
  if (answers != 0) {
    SortMailServers(found);
    return ReplyStep::Found;
  }
  if (std::count(domain.begin(), domain.end(), '.') >= 2) {
    size_t last = domain.rfind('.');
    size_t before = domain.rfind('.', last - 1);
    shorter = domain.substr(before + 1);
    return ReplyStep::AskShorter;
  }
  return ReplyStep::NextServer;
}

uint16_t RandomQueryId() {
  static std::mt19937 random(std::random_device{}());
  return static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(random));
}

// Returns the best exchanger's host name and leaves the sorted list in MailServers(). The old
// result is cleared first, so a failed lookup leaves both empty. A silent server passes the turn
// to the next one; a malformed reply ends the lookup.
std::string MailServerQuery(const std::string& domainText) {
  DnsState& state = State();
  state.mailServers.clear();
  state.bestMailServer.clear();
  std::string domain;
  if (!MailQueryDomain(domainText, domain, true, nullptr)) return {};
  const std::vector<std::string> servers = state.servers;
  for (const std::string& server : servers) {
    uint32_t address = GetIPAddressLong(server);
    if (address == AddressNone) continue;
    std::string query = BuildMailServerQuery(domain, RandomQueryId());
    if (query.empty()) return {};
    std::string reply;
    if (AskServer(address, query, reply) == ReplyCheck::NotTheReply) continue;  // no answer within the bound
    std::vector<MailServerInfo> found;
    std::string shorter;
    switch (JudgeMailServerReply(reply, query, domain, found, shorter)) {
      case ReplyStep::Found:
        // Sorted stably: the first is the lowest preference, first in reply order.
        state.mailServers = found;
        state.bestMailServer = found.empty() ? std::string() : found.front().HostName;
        return state.bestMailServer;
      case ReplyStep::AskShorter:
        // Starts over from the first server with the shorter domain; this recursion goes one level
        // deep.
        return MailServerQuery(shorter);
      case ReplyStep::NextServer:
        continue;
      // Wait cannot come up here, as AskServer has already matched the reply to this query.
      case ReplyStep::Wait:
      case ReplyStep::Stop:
        return {};
    }
  }
  return {};
}

int32_t DNSWait() { return std::max(State().waitMilliseconds, 1); }

}  // namespace Internet
