#pragma once
// The network routines of NetPost: mail text encodings, host and address checks,
// name lookups, ping, the name server list and the mail exchanger lookup.
//
// Failures are results, not errors: a failed lookup gives an empty text or
// AddressNone, a failed check gives false. The routines block the calling thread
// until they finish (each wait is bounded).
//
// Texts are UTF-8 in memory. Where a routine works on bytes the text is first
// made 8-bit (Windows-1252, the mail's "iso-8859-1" charset); see EightBit().

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Internet {

// ---- 8-bit text ----

// UTF-8 to Windows-1252 bytes; a character without a byte becomes "?".
std::string EightBit(std::string_view utf8);
// Windows-1252 bytes to UTF-8.
std::string FromEightBit(std::string_view bytes);

// ---- Mail text encodings ----

// Base64 in lines of 76 characters, each line (the last too) ended by CR LF.
// An empty input gives an empty result.
std::string EncodeBase64Byte(std::string_view bytes);
// Base64 of the text's 8-bit bytes in the same layout; empty for an empty text.
std::string EncodeBase64String(const std::string& text);
// The decoded bytes as text; empty when a character outside the alphabet is met
// (line ends and blanks included).
std::string DecodeBase64String(const std::string& text);
// One UU line (length character, then groups) of at most 63 bytes, without line
// end; empty when the input is longer; the grave accent alone for no bytes.
std::string UUEncodeString(std::string_view bytes);
// A header text: unchanged (or in double quotes, with quotes and backslashes
// escaped, when `quote`) when all its characters are ASCII below 127; otherwise
// RFC 2047 "B" encoded words (EncodedWords), joined by CR LF and a tab.
std::string BQEncodeASCII(const std::string& text, bool quote);
// The charset a text goes out in: "iso-8859-1" when every character of the UTF-8
// text has a Latin-1 byte, else "utf-8". `bytes` receives the text in that charset.
std::string MailCharset(const std::string& utf8, std::string& bytes);
// True when a byte of the text is above 126 (it needs an 8-bit channel or an
// encoding).
bool HasEightBit(std::string_view bytes);
// RFC 2047 "B" encoded words of at most 42 bytes of text each, in the text's mail
// charset, never splitting a character, joined by `separator`.
std::string EncodedWords(const std::string& utf8, const std::string& separator);
// The text in double quotes, with quotes and backslashes escaped.
std::string QuotedString(const std::string& text);
// The bytes with every one that is neither an ASCII letter or digit nor in `kept`
// written as "%" and two upper-case hex digits.
std::string PercentEncoded(std::string_view bytes, std::string_view kept);
// The characters an RFC 2231 parameter value and a Content-ID keep as they are.
inline constexpr std::string_view kAttributeCharacters = "!#$&+-.^_`{|}~";
// An RFC 2231 extended parameter value: "UTF-8''" and the UTF-8 bytes, those
// outside the attribute characters written as "%" and two hex digits.
std::string ExtendedParameterValue(const std::string& utf8);
// Quoted-printable (RFC 2045) of bytes whose lines end with CR LF: every line of
// at most 76 characters (soft breaks "=" CR LF), bytes above 126, "=", controls and
// blanks at a line end written as "=" and two hex digits. A line that a soft break
// starts never begins with "." (it is written "=2E"), so that a text prepared for
// the data phase keeps its dot stuffing valid.
std::string EncodeQuotedPrintable(std::string_view bytes);
// The message body prepared for the data phase: line ends CR LF, leading points
// doubled, lines longer than 998 characters broken (after the last blank, else
// after character 998). NUL also breaks a line.
std::string FormatMail(const std::string& text);

// ---- Host and address checks, lookups, ping ----

// The value that means "no address" (all bits set).
inline constexpr uint32_t AddressNone = 0xFFFFFFFFu;

// The address a dotted text stands for, network byte order, as inet_addr reads it
// (also the short numeric forms); AddressNone when it is none.
uint32_t ParseDottedAddress(const std::string& text);
// IPv4 address of a host name or dotted address (empty: the local machine),
// network byte order; AddressNone when none is found.
uint32_t GetIPAddressLong(const std::string& hostName);
// The host name of a dotted IPv4 address; empty when it is none or has no name.
std::string GetRemoteHostName(const std::string& address);
// Syntax check of a host name: a dotted address, or a name whose last label
// occurs in the top-level-domain list.
bool IsValidIPHost(const std::string& hostName);
// Syntax check of an address: exactly one "@" and a valid host after it.
bool IsValidEmailAddress(const std::string& address);

enum class PingResult { Answered, NoAnswer, Unavailable };
// One ICMP echo of 32 random bytes (1 to 255) with a 255 ms wait. Unavailable
// when the system allows no ICMP socket to this process.
PingResult PingHost(const std::string& host, std::string& roundTrip, bool& dataMatch);
// True when the host answered.
bool Ping(const std::string& host, std::string& roundTrip, bool& dataMatch);

// ---- Name server list ----

// Rebuilds the name server list and the local domain from the resolver
// configuration (servers in file order, duplicates dropped; "domain", else the
// first "search" entry, else the domain part of the host's name).
void GetDNSList();
// The list and domain collected (or set) last.
const std::vector<std::string>& NameServers();
const std::string& LocalDomain();
// Replaces the list and the domain; GetDNSList is then not called while the list
// is not empty.
void SetNameServers(const std::vector<std::string>& servers, const std::string& localDomain);
// The resolver configuration file read by GetDNSList ("/etc/resolv.conf").
void SetResolverConfiguration(const std::string& path);
// UDP port the name servers are asked on (53).
void SetDNSPort(uint16_t port);
uint16_t DNSPort();
// Bound of the wait for one server's reply, in milliseconds (2000).
void SetDNSWait(int32_t milliseconds);

// ---- Mail exchanger lookup ----

struct MailServerInfo {
  std::string HostName;
  int32_t Preference = 0;
};

// The best mail exchanger of a domain (empty: the local domain); empty when none.
std::string MailServerQuery(const std::string& domain);
// The exchangers of the last reply, ascending preference (stable), and the best.
const std::vector<MailServerInfo>& MailServers();
const std::string& BestMailServer();

// The MX query datagram for a domain and query id; empty when the domain cannot be
// asked (a label outside 1 to 63 bytes, or more than 255 bytes in all).
std::string BuildMailServerQuery(const std::string& domain, uint16_t id);
// Stable sort by ascending preference.
void SortMailServers(std::vector<MailServerInfo>& servers);

// The fallback mail domain tried last by EMail when no server is set (empty: none).
void SetFallbackMailDomain(const std::string& domain);
const std::string& FallbackMailDomain();

}  // namespace Internet
