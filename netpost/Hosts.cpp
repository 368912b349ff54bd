// Host and address checks, forward and reverse name lookups, and ping.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "netpost/CommonServices.h"
#include "netpost/Internet.h"
#include "netpost/InternetDetail.h"

namespace Internet {
using NetPostServices::TrimBlanks;
using NetPostServices::Upper;

namespace {

// Checks and resolves IPv4 hosts and times a single ICMP echo. The lookups and checks try
// ParseDottedAddress first and turn to the resolver or the domain list only for names; addresses
// stay in network byte order, with AddressNone for failure. For a ping, PingHost resolves the host
// and creates an EchoRequest, whose Send opens the socket and stores the address, id, sequence,
// data and start time. ReadReply compares incoming datagrams with those members, so Send must have
// succeeded before it is called.
constexpr std::string_view kTopLevelDomains =
    "AERO BIZ COM COOP EDU GOV INFO INT MIL MUSEUM NAME NET ORG PRO AC AD AE AF AG AI AL AM AN AO AQ "
    "AR AS AT AU AW AZ BA BB BD BE BF BG BH BI BJ BM BN BO BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK "
    "CL CM CN CO CR CU CV CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GD GE GF "
    "GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO "
    "JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD MG MH MK ML MM MN MO "
    "MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN "
    "PR PS PT PW PY QA RE RO RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR ST SV SY SZ TC TD TF TG "
    "TH TJ TK TM TN TO TP TR TT TV TW TZ UA UG UK UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT YU ZA ZM ZW";

// Internet checksum: the complement of the one's-complement sum of 16-bit words, with carries
// folded back in. Words are built high byte first, so the result does not depend on the machine's
// byte order and must be stored high byte first as well.
uint16_t Checksum(const unsigned char* data, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  // An odd last byte counts as the high half of a word whose low half is zero.
  if (length % 2 != 0) sum += static_cast<uint32_t>(data[length - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum & 0xFFFF);
}


}  // namespace

uint32_t ParseDottedAddress(const std::string& text) {
  if (text.empty()) return AddressNone;
  in_addr_t value = ::inet_addr(text.c_str());
  return static_cast<uint32_t>(value);
}

uint32_t GetIPAddressLong(const std::string& hostName) {
  uint32_t dotted = ParseDottedAddress(hostName);
  if (!hostName.empty() && dotted != AddressNone) return dotted;
  std::string name;
  if (hostName.empty()) {
    std::array<char, 256> buffer{};
    // One byte is held back so that the zero-filled buffer stays terminated even when the name is
    // cut.
    if (::gethostname(buffer.data(), buffer.size() - 1) == 0) name = buffer.data();
    if (name.empty()) name = "localhost";
  } else {
    name = TrimBlanks(hostName);
    // A text of blanks only is a failure; it does not stand for the local machine as an empty one
    // does.
    if (name.empty()) return AddressNone;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return AddressNone;
  uint32_t result = AddressNone;
  for (addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      // The first IPv4 entry wins. The address is copied out because the list is freed before the
      // return.
      result = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
      break;
    }
  }
  ::freeaddrinfo(found);
  return result;
}

std::string GetRemoteHostName(const std::string& address) {
  uint32_t value = ParseDottedAddress(address);
  if (value == AddressNone) return {};
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_addr.s_addr = value;
  std::array<char, NI_MAXHOST> host{};
  // NI_NAMEREQD makes the call fail when the address has no name; without it the numeric text
  // would come back as if it were a name.
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, host.data(),
                    host.size(), nullptr, 0, NI_NAMEREQD) != 0)
    return {};
  std::string name = host.data();
  if (name.size() > 256) name.resize(256);
  return name;
}

// Nothing is looked up, so a true result does not mean that the host exists. A name without a
// point, such as "localhost", is refused.
bool IsValidIPHost(const std::string& hostName) {
  std::string host = TrimBlanks(hostName);
  if (host.empty()) return false;
  if (ParseDottedAddress(host) != AddressNone) return true;
  size_t point = host.rfind('.');
  // Only the text after the last point is tested: for "mail.example.org" that is "ORG", upper case
  // like the list.
  if (point == std::string::npos) return false;
  // The label is searched for in the list text, not compared with whole entries.
  return kTopLevelDomains.find(Upper(host.substr(point + 1))) != std::string_view::npos;
}

bool IsValidEmailAddress(const std::string& address) {
  size_t at = address.find('@');
  if (at == std::string::npos) return false;
  if (address.find('@', at + 1) != std::string::npos) return false;
  return IsValidIPHost(address.substr(at + 1));
}

EchoRequest::~EchoRequest() {
  if (fd_ >= 0) ::close(fd_);
}

// Meant for one call per object: fd_ is overwritten here and closed only in the destructor.
// Answered means just that the datagram was handed to the system.
PingResult EchoRequest::Send(uint32_t address) {
  address_ = address;
  // Unprivileged ICMP sockets where the system allows them, raw ones otherwise.
  raw_ = false;
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
  if (fd_ < 0) {
    fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
    // ReadReply needs to know the socket kind, since raw sockets deliver the IP header and leave
    // the id as sent.
    raw_ = true;
  }
  if (fd_ < 0) return PingResult::Unavailable;

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> dataByte(1, 255);
  std::uniform_int_distribution<int> word(0, 0xFFFF);
  for (auto& b : data_) b = static_cast<unsigned char>(dataByte(random));
  id_ = static_cast<uint16_t>(word(random));
  sequence_ = static_cast<uint16_t>(word(random));

  // Eight header bytes and 32 data bytes. The code at index 1 and the checksum at 2 and 3 start as
  // zero.
  std::array<unsigned char, 8 + 32> request{};
  request[0] = ICMP_ECHO;
  request[4] = static_cast<unsigned char>(id_ >> 8);
  request[5] = static_cast<unsigned char>(id_ & 0xFF);
  request[6] = static_cast<unsigned char>(sequence_ >> 8);
  request[7] = static_cast<unsigned char>(sequence_ & 0xFF);
  std::copy(data_.begin(), data_.end(), request.begin() + 8);
  // Has to follow the filling of all other fields, while the checksum bytes are still zero, or the
  // receiver would drop the echo as damaged.
  uint16_t sum = Checksum(request.data(), request.size());
  request[2] = static_cast<unsigned char>(sum >> 8);
  request[3] = static_cast<unsigned char>(sum & 0xFF);

  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = address;
  // Taken before sending, so the round trip covers the send call and PingHost's time limit starts
  // here.
  start_ = std::chrono::steady_clock::now();
  if (::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) < 0)
    return (errno == EPERM || errno == EACCES) ? PingResult::Unavailable : PingResult::NoAnswer;
  return PingResult::Answered;
}

bool EchoRequest::ReadReply(std::string& roundTrip, bool& dataMatch) {
  std::array<unsigned char, 1500> reply{};
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  ssize_t got = ::recvfrom(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
  // The socket does not block, so having nothing to read also ends here and the caller goes on
  // waiting.
  if (got <= 0) return false;
  size_t offset = 0;
  if (raw_) {
    // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes to skip.
    offset = static_cast<size_t>(reply[0] & 0x0F) * 4;  // the IP header comes with a raw socket
  }
  size_t length = static_cast<size_t>(got);
  // The length test must precede the reads through icmp below. Datagrams from other hosts are
  // passed over.
  if (length < offset + 8 || from.sin_addr.s_addr != address_) return false;
  const unsigned char* icmp = reply.data() + offset;
  if (icmp[0] != ICMP_ECHOREPLY) return false;
  if ((icmp[6] << 8 | icmp[7]) != sequence_) return false;
  // On a datagram ICMP socket the system puts in its own id and delivers only matching replies, so
  // the id is compared for raw sockets alone.
  if (raw_ && (icmp[4] << 8 | icmp[5]) != id_) return false;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  roundTrip = std::to_string(elapsed.count());
  // A full reply on a raw socket has 60 - 20 - 8 = 32 bytes of data. With no data, dataMatch keeps
  // the value the caller gave it.
  size_t echoed = length - offset - 8;
  if (echoed > 0) {
    dataMatch = echoed == data_.size() && std::equal(data_.begin(), data_.end(), icmp + 8);
  }
  return true;
}

PingResult PingHost(const std::string& host, std::string& roundTrip, bool& dataMatch) {
  // Stops an empty host here, because GetIPAddressLong would take it for the local machine.
  if (host.empty()) return PingResult::NoAnswer;
  uint32_t address = ParseDottedAddress(host);
  if (address == AddressNone) address = GetIPAddressLong(host);
  if (address == AddressNone) return PingResult::NoAnswer;
  EchoRequest echo;
  PingResult sent = echo.Send(address);
  if (sent != PingResult::Answered) return sent;
  // The limit is fixed once from the send time, so unrelated datagrams cannot prolong the wait.
  // Name lookup is not included in it.
  const auto limit = echo.Started() + std::chrono::milliseconds(kEchoWaitMilliseconds);
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    if (now >= limit) return PingResult::NoAnswer;
    // Rounded up: with 0.4 ms left the cast gives 0, and poll would return at once and spin until
    // the limit.
    int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count()) + 1;
    pollfd waitFor{echo.Descriptor(), POLLIN, 0};
    // Timeouts and interrupted waits both go back to the clock check, which alone ends the loop
    // without an answer.
    if (::poll(&waitFor, 1, wait) <= 0) continue;
    if (echo.ReadReply(roundTrip, dataMatch)) return PingResult::Answered;
  }
}

bool Ping(const std::string& host, std::string& roundTrip, bool& dataMatch) {
  // NoAnswer and Unavailable both become false; callers that must tell them apart use PingHost.
  return PingHost(host, roundTrip, dataMatch) == PingResult::Answered;
}

}  // namespace Internet
