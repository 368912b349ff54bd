// Feeds arbitrary bytes to the DNS reply reader as the answer to a fixed query.
#include <cstddef>
#include <cstdint>
#include <string>

#include "netpost/InternetDetail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string query = Internet::BuildMailServerQuery("mail.example.org", 0x1234);
  std::string reply(reinterpret_cast<const char*>(data), size);
  // Give most inputs the query's id and question so the walk is reached.
  if (reply.size() >= 12 && (reply[2] & 0x40) != 0) {
    reply.replace(0, 2, query.substr(0, 2));
    reply[2] = static_cast<char>(reply[2] | 0x80);
    reply[4] = 0;
    reply[5] = 1;
    reply.insert(12, query.substr(12));
  }
  std::vector<Internet::MailServerInfo> servers;
  int32_t count = 0;
  Internet::ReadMailServerReply(reply, query, servers, count);
  size_t position = 0;
  std::string name;
  Internet::ParseName(reply, position, name);
  return 0;
}
