/*
 * Tries the suffix "-date" at each position of a column header, folding only ASCII capitals, and
 * returns the text before the first match.
 */
#include "tabula/Descriptions.h"


namespace Descriptions {

std::string StationFromDateHeader(std::string_view header) {
  static constexpr std::string_view kSuffix = "-date";
  if (header.size() < kSuffix.size()) return {};
  for (size_t at = 0; at + kSuffix.size() <= header.size(); ++at) {
    bool match = true;
    for (size_t k = 0; k < kSuffix.size() && match; ++k) {
      char c = header[at + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      match = c == kSuffix[k];
    }
    // A header that begins with the suffix gives an empty station, just as no match does.
    if (match) return std::string(header.substr(0, at));
  }
  return {};
}

}  // namespace Descriptions
