#pragma once
// Pieces of the DNS client that tests and the fuzz target reach directly.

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

}  // namespace Internet
