// Host and address checks, lookups that stay on this machine, and ping of loopback.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "netpost/Internet.h"

using namespace Internet;

TEST(InternetIsValidIPHost, ListAndDottedAddresses) {
  struct Case {
    const char* host;
    bool valid;
  } cases[] = {
      {"192.168.1.20", true},   {"3232235796", true},       {"mail.example.com", true}, {"MAIL.Example.Org", true},
      {" mail.example.de ", true}, {"localhost", false},    {"", false},                {"mail.example.qq", false},
      {"255.255.255.255", false},  {"host.e", true},          {"host.eu", true},        {"host.oo", true},
      {"host.", true},             {"host.example.xyz1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidIPHost(c.host), c.valid) << c.host;
}

// The part before the "@" may be empty; only the count of "@" and the host decide.
TEST(InternetIsValidEmailAddress, OneAtAndAValidHost) {
  struct Case {
    const char* address;
    bool valid;
  } cases[] = {
      {"someone@example.com", true}, {"@example.com", true},     {"someone.example.com", false},
      {"a@@example.com", false},     {"a@b@example.com", false}, {"someone@localhost", false},
      {"someone@10.0.0.1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;
}

TEST(InternetLookups, DottedAddressesNeedNoLookup) {
  EXPECT_EQ(GetIPAddressLong("127.0.0.1"), htonl(0x7F000001));
  // The all-ones address has the same value as the failure result, so a caller cannot tell the two
  // apart.
  EXPECT_EQ(ParseDottedAddress("255.255.255.255"), AddressNone);
  EXPECT_EQ(ParseDottedAddress(""), AddressNone);
  // Addresses are in network byte order, so on a little-endian machine the lowest byte is the
  // first number of the address.
  EXPECT_EQ(GetIPAddressLong("localhost") >> 0 & 0xFF, 127u);  // from the hosts file
  EXPECT_EQ(GetRemoteHostName("localhost"), "");                // no dotted address: no lookup
}

TEST(InternetPing, LoopbackAnswersOrPingIsUnavailable) {
  std::string roundTrip = "unchanged";
  bool match = false;
  EXPECT_FALSE(Ping("", roundTrip, match));
  EXPECT_EQ(roundTrip, "unchanged");
  // Where the system does not let the program ping, the result is neither Answered nor NoAnswer,
  // and the checks on the round trip are skipped.
  PingResult result = PingHost("127.0.0.1", roundTrip, match);
  EXPECT_NE(result, PingResult::NoAnswer);
  if (result == PingResult::Answered) {
    EXPECT_TRUE(match);
    EXPECT_NE(roundTrip, "unchanged");
    EXPECT_EQ(roundTrip.find_first_not_of("0123456789"), std::string::npos);
  }
}
