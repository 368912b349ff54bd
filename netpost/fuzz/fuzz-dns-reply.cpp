// Feeds arbitrary bytes to the DNS reply reader. An input whose first byte is odd
// becomes the answer section of a reply to a fixed query (its next two bytes are
// ANCOUNT), so that most inputs reach the record walk; an even one is read raw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "netpost/InternetDetail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string query = Internet::BuildMailServerQuery("mail.example.org", 0x1234);
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string reply;
  if (size >= 3 && (data[0] & 1) != 0) {
    reply = query.substr(0, 2) + std::string("\x81\x80\x00\x01", 4) + input.substr(1, 2) + std::string(4, '\0') +
            query.substr(12) + input.substr(3);
  } else {
    reply = input;
  }
  std::vector<Internet::MailServerInfo> servers;
  int32_t count = 0;
  Internet::ReadMailServerReply(reply, query, servers, count);
  size_t position = 0;
  std::string name;
  Internet::ParseName(input, position, name);
  return 0;
}
