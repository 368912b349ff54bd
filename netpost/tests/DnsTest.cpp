// The DNS client: query layout, reply reading (bounds, pointers, forged answers)
// against crafted datagrams and a scripted UDP server, and the MX lookup against
// dnsmasq.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "TestServers.h"
#include "netpost/Internet.h"
#include "netpost/InternetDetail.h"
#include "netpost/Lookups.h"

using namespace Internet;
using namespace TestServers;

namespace {

// Writes the value high byte first, the order of DNS numbers: 0x8180 becomes the bytes 0x81 0x80.
// Each byte is masked before the cast, so a value above 0xFFFF silently loses its upper bits.
std::string U16(int value) { return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)}; }

// Turns a dotted name into length-prefixed labels and an ending zero byte: "example.org" becomes
// 7, "example", 3, "org", 0. Nothing is checked, neither the 63-byte limit of a label nor blanks,
// so that names a server might wrongly send can be built too.
std::string EncodedName(const std::string& dotted) {
  std::string out;
  size_t start = 0;
  // The comparison admits start equal to the size, so a trailing point yields an empty label.
  // After the last label start is size + 1, which ends the loop.
  while (start <= dotted.size()) {
    size_t point = dotted.find('.', start);
    if (point == std::string::npos) point = dotted.size();
    out += static_cast<char>(point - start);
    out += dotted.substr(start, point - start);
    start = point + 1;
  }
  return out + std::string(1, '\0');
}

// One answer record; the owner is a pointer to the question's name.
std::string Record(int type, const std::string& data) {
  // The owner 0xC0 0x0C points to offset 12, just behind the fixed header, where the question's
  // name starts. Type, class 1, four zero bytes of TTL and the data length follow: 12 bytes stand
  // before the data. The explicit length of 2 belongs to the two-byte pointer.
  return std::string("\xC0\x0C", 2) + U16(type) + U16(1) + std::string(4, '\0') + U16(static_cast<int>(data.size())) + data;
}
// Type 15 is MX; its data is the two-byte preference and then the exchange name, already encoded
// by the caller. The caller may pass a pointer or broken bytes instead of a full name.
std::string Mx(int preference, const std::string& exchange) { return Record(15, U16(preference) + exchange); }

// A reply to `query` with the given answer records.
std::string Reply(const std::string& query, const std::vector<std::string>& records, int flags = 0x8180) {
  // The ID comes from the query and the record count from the list, so a reply built here matches
  // its question unless a caller changes it. Flags 0x8180 mark a response; 0x0100 would leave the
  // response bit clear. The query must hold at least the 12 header bytes, or the substr(12) below
  // throws.
  std::string reply = query.substr(0, 2) + U16(flags) + U16(1) + U16(static_cast<int>(records.size())) + U16(0) + U16(0);
  reply += query.substr(12);
  for (const std::string& record : records) reply += record;
  return reply;
}

}  // namespace

TEST(InternetDnsQuery, LayoutAndNameLimits) {
  std::string query = BuildMailServerQuery("abcd.org", 0x1234);
  // 12 header bytes, 10 for the name (1+4, 1+3 and the ending zero) and 4 for type and class make
  // 26.
  ASSERT_EQ(query.size(), 26u);
  EXPECT_EQ(query.substr(0, 12), std::string("\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12));
  // The literal is split after \x04 because the letters "abcd" are hex digits and would be read as
  // part of the escape. The length 14 is given since the text contains zero bytes.
  EXPECT_EQ(query.substr(12), std::string("\x04" "abcd\x03org\x00\x00\x0F\x00\x01", 14));
  // A point at the end adds no empty label: the size is the same 26 as without it.
  EXPECT_EQ(BuildMailServerQuery("abcd.org.", 1).size(), 26u);
  std::string label63(63, 'a');
  EXPECT_FALSE(BuildMailServerQuery(label63 + ".org", 1).empty());
  // In turn: an empty label in the middle, one at the start, a label of 64 bytes, no name at all,
  // and four labels of 63 plus "org". The last has only valid labels, but needs 4 * 64 + 4 + 1 =
  // 261 bytes encoded, above the 255 a DNS name may take.
  for (const std::string& bad : {std::string("a..org"), std::string(".org"), label63 + "a.org", std::string(""),
                                 label63 + "." + label63 + "." + label63 + "." + label63 + ".org"})
    EXPECT_TRUE(BuildMailServerQuery(bad, 1).empty()) << bad.size();
}

TEST(InternetDnsReply, ReadsRecordsByTheirLength) {
  const std::string query = BuildMailServerQuery("example.org", 0xBEEF);
  std::vector<MailServerInfo> servers;
  int32_t count = 0;
  // Full names, a pointer to a name written before, and a preference above 32767.
  std::string reply = Reply(query, {Mx(20, EncodedName("mx2.example.org")), Mx(10, std::string("\x03mx1\xC0\x0C", 6)),
                                    Mx(40000, EncodedName(" spaced ")), Mx(10, EncodedName("mx1b.example.org"))});
  // The list is still in reply order here. Entry 1 was written as the label "mx1" and a pointer to
  // offset 12, so its name is completed from the question.
  ASSERT_EQ(ReadMailServerReply(reply, query, servers, count), ReplyCheck::Answer);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(servers.size(), 4u);
  EXPECT_EQ(servers[1].HostName, "mx1.example.org");
  EXPECT_EQ(servers[2].HostName, "spaced");
  // Equal preferences keep their reply order: mx1 came second and mx1b fourth, both with 10. The
  // 40000 must sort last; read as a signed 16-bit number it would be negative and come first.
  SortMailServers(servers);
  EXPECT_EQ(servers[0].HostName, "mx1.example.org");
  EXPECT_EQ(servers[1].HostName, "mx1b.example.org");
  EXPECT_EQ(servers[2].Preference, 20);
  EXPECT_EQ(servers[3].Preference, 40000);

  // A record of another type ends the walk.
  reply = Reply(query, {Record(5, EncodedName("alias.example.org")), Mx(10, EncodedName("mx.example.org"))});
  ASSERT_EQ(ReadMailServerReply(reply, query, servers, count), ReplyCheck::Answer);
  // The list held four servers from the reply before, so this also shows that the reader empties
  // it. The CNAME (type 5) comes first, and the MX behind it is never reached.
  EXPECT_TRUE(servers.empty());

  // A pointer to an offset above 255.
  std::string longName = EncodedName(std::string(60, 'a') + "." + std::string(60, 'b') + "." + std::string(60, 'c') +
                                     "." + std::string(60, 'd') + ".org");
  std::string first = Mx(5, longName);
  std::string filler = Mx(7, EncodedName(std::string(60, 'f') + "." + std::string(60, 'g') + "." + std::string(60, 'h') + ".org"));
  // This two-record reply only serves to measure. The long name is its last part, so its start is
  // the size less the name's length, and 61 bytes (a length byte and 60 letters) further the
  // second label begins.
  reply = Reply(query, {filler, first});
  // With the 29 bytes of header and question and the 202 of the filler record, the long name
  // starts at 245 and the target is 306, or 0x132. The pointer is then written 0xC1 0x32, so its
  // upper bits must be read from the first byte.
  size_t target = reply.size() - longName.size() + 61;  // the label "bbb..."
  ASSERT_GT(target, 255u);
  // A third record changes the record count but moves nothing before it, so the measured offset
  // still holds.
  reply = Reply(query, {filler, first, Mx(6, std::string(1, static_cast<char>(0xC0 | (target >> 8))) +
                                         std::string(1, static_cast<char>(target & 0xFF)))});
  ASSERT_EQ(ReadMailServerReply(reply, query, servers, count), ReplyCheck::Answer);
  ASSERT_EQ(servers.size(), 3u);
  EXPECT_EQ(servers[2].HostName, std::string(60, 'b') + "." + std::string(60, 'c') + "." + std::string(60, 'd') + ".org");
}

TEST(InternetDnsReply, RejectsForeignAndMalformedReplies) {
  const std::string query = BuildMailServerQuery("example.org", 0xBEEF);
  const std::string good = Reply(query, {Mx(10, EncodedName("mx.example.org"))});
  std::string otherId = good;
  otherId[1] = 0x00;
  std::string notResponse = Reply(query, {Mx(10, EncodedName("mx.example.org"))}, 0x0100);
  std::string otherQuestion = good;
  // Offset 12 holds the length of the first label, so 13 is the "e" of "example". Only the
  // question differs; the ID and the flags stay right.
  otherQuestion[13] = 'X';
  std::string selfPointer = Reply(query, {Mx(10, "")});
  selfPointer += "";
  // With no exchange name the reply ends where one would begin, at 29 + 12 + 2 = 43. The reply
  // built next places a pointer to 43 at offset 43, which a reader that follows pointers blindly
  // would never leave.
  size_t exchangeAt = selfPointer.size();
  selfPointer = Reply(query, {Mx(10, std::string(1, static_cast<char>(0xC0 | (exchangeAt >> 8))) +
                                         std::string(1, static_cast<char>(exchangeAt & 0xFF)))});
  std::string forward = Reply(query, {Mx(10, std::string("\xC0\xFF", 2))});
  std::string truncated = good.substr(0, good.size() - 3);
  std::string longLength = good;
  // The data is 2 bytes of preference and 16 of name, so the length field starts 20 bytes before
  // the end. Its high byte set to 0x7F turns 18 into 0x7F12, or 32530.
  longLength[good.size() - 20] = 0x7F;  // RDLENGTH beyond the datagram
  // The label claims 0x3F = 63 bytes, but only two follow.
  std::string labelPastEnd = Reply(query, {Mx(10, std::string("\x3Fmx", 3))});
  struct Case {
    const char* name;
    std::string reply;
    ReplyCheck expected;
  } cases[] = {
      {"good", good, ReplyCheck::Answer},
      {"other id", otherId, ReplyCheck::NotTheReply},
      {"not a response", notResponse, ReplyCheck::NotTheReply},
      {"other question", otherQuestion, ReplyCheck::NotTheReply},
      {"short", good.substr(0, 11), ReplyCheck::NotTheReply},
      {"pointer to itself", selfPointer, ReplyCheck::Malformed},
      {"forward pointer", forward, ReplyCheck::Malformed},
      {"truncated", truncated, ReplyCheck::Malformed},
      {"record length past the end", longLength, ReplyCheck::Malformed},
      {"label past the end", labelPastEnd, ReplyCheck::Malformed},
  };
  for (const Case& c : cases) {
    // A fresh list and count for each case, so that nothing read from one reply can show up in the
    // next.
    std::vector<MailServerInfo> servers;
    int32_t count = 0;
    EXPECT_EQ(ReadMailServerReply(c.reply, query, servers, count), c.expected) << c.name;
  }
}

class InternetMailServerQueryTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDNSWait(1000);
  }
  // The exchangers as the lookup on the event loop finds them.
  static std::vector<MailServerInfo> LookUp(const std::string& domain) {
    // Runs one lookup to its end on this thread's event loop. If no answer comes within 10 seconds
    // the expectation fails and an empty list is returned. The callback holds references to locals
    // that go before the lookup does; the lookup's destructor drops it without calling it.
    MailExchangerLookup lookup;
    std::vector<MailServerInfo> result;
    bool done = false;
    lookup.Start(domain, [&](const std::vector<MailServerInfo>& found) {
      result = found;
      done = true;
    });
    EXPECT_FALSE(done);  // never from inside Start
    EXPECT_TRUE(RunUntil([&] { return done; }, 10000)) << domain;
    return result;
  }
  static std::vector<std::string> Names(const std::vector<MailServerInfo>& servers) {
    std::vector<std::string> names;
    for (const MailServerInfo& server : servers) names.push_back(server.HostName);
    return names;
  }
  // Several entries of the same address let one scripted server stand for a list of servers: with
  // two entries, a move to the next server shows up as a second query to the same place.
  void UseServer(uint16_t port, int count = 1) {
    SetNameServers(std::vector<std::string>(static_cast<size_t>(count), "127.0.0.1"), "");
    SetDNSPort(port);
  }
};

TEST_F(InternetMailServerQueryTest, ForgedAnswersAreDropped) {
  // The forged replies go out before the true one and carry preference 1, so accepting any of them
  // would put its name first. Each has a single defect: the ID, the question, or the sending port,
  // which "@other-port" asks for on the reply behind it.
  UdpServer server([](const std::string& query) -> std::vector<std::string> {
    std::string wrongId = Reply(query, {Mx(1, EncodedName("forged-id.example.org"))});
    // Flipping bits of the query's own ID gives a different one whatever random ID was drawn; a
    // fixed wrong ID could match by chance.
    wrongId[0] = static_cast<char>(wrongId[0] ^ 0x55);
    std::string otherQuestion = Reply(BuildMailServerQuery("evil.org", 0), {Mx(1, EncodedName("forged-q.example.org"))});
    otherQuestion.replace(0, 2, query.substr(0, 2));
    return {wrongId, otherQuestion, "@other-port", Reply(query, {Mx(1, EncodedName("forged-port.example.org"))}),
            Reply(query, {Mx(20, EncodedName("mx2.example.org")), Mx(10, EncodedName("mx1.example.org")),
                          Mx(10, EncodedName("mx1b.example.org"))})};
  });
  UseServer(server.Port());
  EXPECT_EQ(MailServerQuery("example.org"), "mx1.example.org");
  ASSERT_EQ(MailServers().size(), 3u);
  EXPECT_EQ(MailServers()[0].HostName, "mx1.example.org");
  EXPECT_EQ(MailServers()[1].HostName, "mx1b.example.org");
  EXPECT_EQ(MailServers()[2].HostName, "mx2.example.org");
  EXPECT_EQ(BestMailServer(), "mx1.example.org");
  EXPECT_EQ(Names(LookUp("example.org")),
            (std::vector<std::string>{"mx1.example.org", "mx1b.example.org", "mx2.example.org"}));
}

TEST_F(InternetMailServerQueryTest, WalksDomainsAndServers) {
  std::vector<std::string> asked;
  // The blocking query waits on this thread, so the server's handler has to run on another one;
  // the list of names is shared between the two.
  std::mutex lock;
  UdpServer server([&](const std::string& query) -> std::vector<std::string> {
    std::string name;
    // The question's name starts behind the 12 header bytes; ParseName moves the position on as it
    // reads.
    size_t position = 12;
    ParseName(query, position, name);
    {
      std::lock_guard<std::mutex> guard(lock);
      asked.push_back(name);
    }
    if (name == "example.org") return {Reply(query, {Mx(5, EncodedName("mx.example.org"))})};
    if (name == "cname.org") return {Reply(query, {Record(5, EncodedName("x.org"))})};
    return {Reply(query, {})};
  });
  // Two entries, so that the lists of names below tell asking a shorter domain from asking the
  // next server.
  UseServer(server.Port(), 2);
  // No answer for three labels or more: the last two are asked next.
  EXPECT_EQ(MailServerQuery("a.b.example.org"), "mx.example.org");
  // The full name is asked only once, although a second server is listed: the shorter domain comes
  // before the next server.
  EXPECT_EQ(asked, (std::vector<std::string>{"a.b.example.org", "example.org"}));
  // No answer for two labels: the next server is asked.
  asked.clear();
  EXPECT_EQ(MailServerQuery("none.org"), "");
  EXPECT_EQ(asked, (std::vector<std::string>{"none.org", "none.org"}));
  // An answer without MX records: no other server is asked.
  asked.clear();
  EXPECT_EQ(MailServerQuery("cname.org"), "");
  EXPECT_EQ(asked.size(), 1u);
  // Too short, or a label too long: nothing is sent.
  asked.clear();
  EXPECT_EQ(MailServerQuery("a.bc"), "");
  EXPECT_EQ(MailServerQuery(std::string(64, 'x') + ".org"), "");
  EXPECT_TRUE(asked.empty());

  // The lookup on the event loop walks the same way.
  struct Case {
    std::string domain;
    std::vector<std::string> exchangers, asked;
  } cases[] = {
      {"a.b.example.org", {"mx.example.org"}, {"a.b.example.org", "example.org"}},
      {"none.org", {}, {"none.org", "none.org"}},
      {"cname.org", {}, {"cname.org"}},
      {"a.bc", {}, {}},
      {std::string(64, 'x') + ".org", {}, {}},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard<std::mutex> guard(lock);
      asked.clear();
    }
    // The lookup runs before the lock is taken. The handler needs the same lock for each query, so
    // holding it here would block the answer until the wait ran out.
    EXPECT_EQ(Names(LookUp(c.domain)), c.exchangers) << c.domain;
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(asked, c.asked) << c.domain;
  }
}

TEST_F(InternetMailServerQueryTest, RealServerGivesTheExchangersInPreferenceOrder) {
  DnsServer dns;
  // The records are given out of order (20, 10, 30), so the order checked below cannot simply be
  // the order of this list.
  ASSERT_TRUE(dns.Start({"example.org,mx2.example.org,20", "example.org,mx1.example.org,10",
                         "example.org,mx3.example.org,30"}))
      << dns.process.Output();
  UseServer(dns.port);
  EXPECT_EQ(MailServerQuery("example.org"), "mx1.example.org");
  ASSERT_EQ(MailServers().size(), 3u);
  EXPECT_EQ(MailServers()[0].HostName, "mx1.example.org");
  EXPECT_EQ(MailServers()[1].HostName, "mx2.example.org");
  EXPECT_EQ(MailServers()[2].HostName, "mx3.example.org");
  EXPECT_EQ(MailServers()[2].Preference, 30);
  // A host in the domain: the server knows no MX for it, so the domain is asked.
  EXPECT_EQ(MailServerQuery("www.sub.example.org"), "mx1.example.org");
  EXPECT_EQ(Names(LookUp("www.sub.example.org")),
            (std::vector<std::string>{"mx1.example.org", "mx2.example.org", "mx3.example.org"}));
}

TEST(InternetNameServerList, ReadsTheResolverConfiguration) {
  TempFolder folder;
  // The cases cover a repeated server, which is listed once; the first name of a search line taken
  // as the domain; a domain line that wins over the search line before it; CR, trailing blanks and
  // a commented-out server; and two addresses joined by a comma, which stay one entry.
  struct Case {
    std::string text;
    std::vector<std::string> servers;
    std::string domain;
  } cases[] = {
      {"nameserver 127.0.0.1\nnameserver 127.0.0.2\nnameserver 127.0.0.1\nsearch corp.example.com other.org\n",
       {"127.0.0.1", "127.0.0.2"}, "corp.example.com"},
      {"search a.org\r\ndomain b.org\r\nnameserver 127.0.0.3 \r\n# nameserver 9.9.9.9\n", {"127.0.0.3"}, "b.org"},
      {"nameserver 127.0.0.4,127.0.0.5\ndomain c.org\n", {"127.0.0.4,127.0.0.5"}, "c.org"},
  };
  for (const Case& c : cases) {
    std::string path = folder.Path() + "/resolv.conf";
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before GetDNSList reads it.
    std::ofstream(path) << c.text;
    SetResolverConfiguration(path);
    GetDNSList();
    EXPECT_EQ(NameServers(), c.servers) << c.text;
    EXPECT_EQ(LocalDomain(), c.domain) << c.text;
  }
  // Path and server list are held outside the test and outlive it, while the temporary folder does
  // not.
  SetResolverConfiguration("/etc/resolv.conf");
  SetNameServers({}, "");
}
