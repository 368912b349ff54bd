/*
 * Cuts a unit label at its carets into plain runs and the exponents behind them, kept in two
 * parallel arrays. The label is decoded to code points for the scan and each piece is encoded back
 * to UTF-8, with the whole cut running inside an error trap.
 */
#include "common/Unit.h"

#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/Errors.h"

namespace Unit {
namespace {

bool EndsExponent(char32_t c) {
  switch (c) {
    case U' ':
    case U'/':
    case U'*':
    case U'\u00B7':
    case U'{':
    case U'}':
    case U'[':
    case U']':
    case U'(':
    case U')':
    case U'%': return true;
    default: return false;
  }
}

std::string Run(const std::u32string& text, std::size_t from, std::size_t to) {
  return Codepage::EncodeUtf8(std::u32string_view(text).substr(from, to - from));
}

}  // namespace

int32_t ParseUnits(std::string_view UnitText, std::vector<std::string>& UnitParts,
                   std::vector<std::string>& Exponents) {
  UnitParts.clear();
  Exponents.clear();
  return Errors::Trap(CurrentLibrary(),
      "Unit", "ParseUnits",
      [&] {
        return std::vector<Errors::Arg>{Errors::Arg(UnitText), Errors::Arg::Type("String()"),
                                        Errors::Arg::Type("String()")};
      },
      [&]() -> int32_t {
        // As code points the middle dot is a single element, so EndsExponent can test it like the
        // ASCII delimiters; in UTF-8 it takes two bytes.
        const std::u32string text = Codepage::DecodeUtf8(UnitText);
        UnitParts.assign(1, std::string());
        Exponents.assign(1, std::string());
        std::size_t position = 0;
        while (position < text.size()) {
          std::size_t caret = text.find(U'^', position);
          if (caret == std::u32string::npos) {
            UnitParts.push_back(Run(text, position, text.size()));
            Exponents.emplace_back();
            break;
          }
          std::size_t partEnd = caret;
          while (partEnd > position && text[partEnd - 1] == U' ') --partEnd;
          UnitParts.push_back(Run(text, position, partEnd));
          std::size_t end = caret + 1;
          while (end < text.size() && !EndsExponent(text[end])) ++end;
          Exponents.push_back(Run(text, caret + 1, end));
          // The delimiter is left for the next run: "ft^3/s^2" resumes at index 4 and yields "/s".
          // Since end lies beyond the caret, each pass moves forward.
          position = end;
        }
        // Just the placeholder at index 0 means that the label had no text.
        if (UnitParts.size() == 1) {
          UnitParts.clear();
          Exponents.clear();
        }
        return static_cast<int32_t>(UnitParts.empty() ? 0 : UnitParts.size() - 1);
      },
      int32_t{0});
}

}  // namespace Unit
