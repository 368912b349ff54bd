#pragma once
// Text and number routines shared by every deliverable: fixed-width number
// cells, text placement, format texts applied to numbers, dates and variant
// values, splitting at a delimiter, replacing, wildcard matching and numbers in
// other bases.
//
// Text is UTF-8; every width, length and position counts characters (code
// points), 1-based where a routine returns a position. Numbers are written by
// our own code on the decimal value of a double (shortest round-trip digits,
// then decimal rounding), so 2.675 with two decimals is 2.68, halves go away
// from zero, and nothing depends on the C library's locale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/FormatInfo.h"
#include "common/SharedEnums.h"
#include "common/VariantValue.h"

// How a text is placed in its field (HorizontalAlignEnum): AlignLeft and
// AlignRight are honoured; every other value centres (the odd space goes to the
// right).

namespace Text {

// ---- Wildcard matching --------------------------------------------------------

// True when the whole Text matches the whole Pattern, letters compared without
// regard to case. "?" one character, "*" any run (also none), "#" one digit,
// "[list]" one character of the list (a-z a range), "[!list]" one character not
// in it; "[?]" "[*]" "[#]" "[[]" stand for the character itself. A "[" without
// "]" raises error 93 (invalid pattern string) in the trap.
bool LikeTextPattern(std::string_view Text, std::string_view Pattern);

// ---- Splitting ------------------------------------------------------------------

// Cuts Text into Parts at every exact occurrence of Delimiter. Parts is
// re-dimensioned to 0..Count; Parts[0] stays empty. Ordinary use is
// Count = FirstPart = LastPart = 0, SkipEmpty false: every delimiter ends a part
// and Count returns the number of parts (1 for a text without delimiter).
// Count > 0 fixes the number of parts; FirstPart > 1 starts at that part;
// LastPart > 0 stops after that part (the last returned part then holds the rest
// of the text when it is the Count-th); SkipEmpty drops the empty parts between
// adjacent delimiters. On return FirstPart is the 1-based position where the
// first returned part starts and LastPart the position of the last character
// returned (the text's length when the rest was returned). An empty Delimiter
// is reported as an error; the text is then one part.
void SplitText(std::string_view Text, std::vector<std::string>& Parts, std::string_view Delimiter,
               int32_t& Count, int32_t& FirstPart, int32_t& LastPart, bool SkipEmpty);

// Ordinary splitting: the parts in order, 0-based (at least one part).
std::vector<std::string> SplitText(std::string_view Text, std::string_view Delimiter);

// ---- Placement ------------------------------------------------------------------

// Places Text in a field: a text shorter than Width is written into
// LeadSpaces (+1 with LeadingTab) + Width + TrailSpaces spaces, left-aligned after
// the lead, right-aligned at the end of the Width, or centred; a text of Width
// characters or more is never cut and only gets the lead and trail spaces. With
// LeadingTab the first character of the result is a TAB. Negative lead and trail
// counts count as 0.
std::string PadText(std::string_view Text, int32_t Width, int32_t Align, int32_t LeadSpaces,
                    int32_t TrailSpaces, bool LeadingTab);

// ---- Numbers ---------------------------------------------------------------------

// The number as text in a field (placed as PadText places a text).
// Base 10 (and every Base <= 1): MaxDecimals (raised to Decimals) decimals, halves
// away from zero on the decimal value, a leading "0" before the separator, no
// grouping, "-" for negatives; the separator is the first character of
// EffectiveDecimalPoint(). Trailing zeros beyond Decimals become spaces (and the
// separator too when no decimal is left), so the text keeps its length and the
// separators of a column stay in line.
// Other bases (2 and up; digits 10-35 are "A"-"Z", larger ones "?"): the whole
// part of the absolute value (error 6 when it exceeds 32 bits), then "." and the
// fraction digits up to MaxDecimals while the fraction is not zero or within
// Decimals; "-" in front of negatives.
// A value that is not finite raises error 6. Errors are reported through the
// trap; the result is then empty.
std::string NumberFormat(double Value, int32_t Decimals, int32_t Width, int32_t Align,
                         int32_t LeadSpaces, int32_t TrailSpaces, bool LeadingTab,
                         int32_t MaxDecimals = 0, int32_t Base = 10);

// An output table cell: the value with exactly `Decimals` decimals right-aligned
// in `Width` characters, preceded by a TAB when LeadingTab.
std::string NumberCell(double Value, int32_t Decimals, int32_t Width, bool LeadingTab = true);

// The same cell appended to `Out`, without building strings on the way (the
// hot path of the model output rows); the same text as NumberCell, errors too.
void AppendNumberCell(std::string& Out, double Value, int32_t Decimals, int32_t Width, bool LeadingTab = true);

// Room NumberCellChars needs at most at its output.
inline constexpr std::size_t kNumberCellRoom = 96;

// The common case of AppendNumberCell, written straight into a caller's buffer
// with room for kNumberCellRoom characters, with `Point` as the decimal point
// (the caller passes the ASCII separator in force): returns the end of the
// cell, or nullptr where the value takes AppendNumberCell's general route (not
// finite, more than 15 decimals, 2^50 units or more, a rounding that only the
// digits can settle, more than 64 blanks of padding). Nothing is allocated.
char* NumberCellChars(char* Out, double Value, int32_t Decimals, int32_t Width, bool LeadingTab, char Point);

// The blank cell of a missing value: `Width` spaces, preceded by a TAB when LeadingTab.
std::string BlankCell(int32_t Width, bool LeadingTab = true);

// The value rounded to `Decimals` (>= 0) decimals, halves away from zero on the
// decimal value, written with "." and a leading "0", "-" for negatives, no grouping.
std::string FixedText(double Value, int32_t Decimals);

// The shortest text that reads back as the same double, with "." ("0.1",
// "-3", "1234.5"); numbers of 1E+15 and more or below 1E-05 in exponent form
// ("1E+20", "1.5E-07"). Not finite values give "NaN", "Infinity", "-Infinity".
std::string ShortestText(double Value);

// The same for a Single: the shortest text that reads back as the same float.
std::string ShortestText(float Value);

// The double of a Single's shortest decimal text (0.1f gives 0.1, not
// 0.100000001490116), so that formatting sees the decimal value that was meant.
double SingleToDouble(float Value);

// The value rounded to `Decimals` decimals on its decimal value, halves to the
// even digit, as a double.
double RoundHalfEven(double Value, int32_t Decimals);

// The value rounded to `Decimals` decimals on its decimal value, halves away
// from zero, as a double.
double RoundHalfAway(double Value, int32_t Decimals);

// ---- Reading numbers ---------------------------------------------------------------

// The leading-number reading: blanks, TABs and line feeds anywhere are skipped;
// then an optional sign, digits, at most one "." and an optional exponent ("E"
// or "D", optional sign, digits) are read, stopping at the first other
// character. A text that starts with no number gives 0. "&H" and "&O" introduce a
// hexadecimal or octal whole number. A number beyond the double range raises
// error 6. When `Consumed` is given it receives the count of bytes read.
double LeadingNumber(std::string_view Text, std::size_t* Consumed = nullptr);

// True when the whole text (blanks around allowed) is a number: sign, digits
// with "," anywhere among the whole digits, one ".", exponent E or D; or "&H" hex /
// "&O" octal digits. "." is the decimal point whatever the locale.
bool IsNumericText(std::string_view Text);

// A number typed in `Base`. Base 10, below 2 or above 35: a numeric text without
// its commas by the leading-number reading, else 0. Other bases: digits 0-9 and
// letters A-Z / a-z (10-35, not checked against the base); TAB, space and ","
// skipped; "-" before the first non-zero digit value makes it negative; one "."
// starts the fraction; any other character ends the number.
double ParseBase(std::string_view Text, int32_t Base);

// ---- Format texts -----------------------------------------------------------------

// A number formatted by a parsed format record: a date format as a date (English
// names; "h" the 24-hour clock unless "AM/PM", "A/P" or "t" asks for 12 hours;
// error 5 for an invalid date or a result of more than 24 characters), a
// number format right-aligned in the width of the format text with its decimal
// counts, an empty format as the shortest text with up to 15 decimals, any other
// format by GeneralFormat.
std::string FormatValue(double Value, const FormatInfoType& Info, int32_t Base);

// A variant value formatted by a parsed format record: Empty and Null give "";
// numbers, dates, Booleans (True -1) and numeric or date texts (when the format is
// not empty) are formatted as FormatValue does; with an empty format a date is
// "MMM dd, yyyy", currency, Boolean and decimal values their shortest number
// text; any other text is returned unchanged.
std::string FormatVariant(const VariantValue& Value, const FormatInfoType& Info, int32_t Base);

// A number by a format that is neither a date nor a digit picture: the named
// formats "Percent", "Scientific", "True/False", "On/Off"; text placeholder
// pictures ("@", "&", "!", "<", ">"); time pictures (h, n, s, AM/PM). Any other
// picture gives the shortest number text, so that no value is ever lost.
std::string GeneralFormat(double Value, std::string_view Picture);

// A text by a placeholder picture: "@" a character or a space, "&" a character or
// nothing; filled from the right unless the picture starts with "!"; "<" lower
// case, ">" upper case; "\x" and "..." literal; other characters copied. A text
// longer than the placeholders is never cut. Without placeholders the text is
// returned unchanged.
std::string FormatTextPlaceholders(std::string_view Value, std::string_view Picture);

// ---- Replacing and comparing ---------------------------------------------------

// Every occurrence of Find, left to right without overlap, replaced by
// Replacement; CompareMode 0 exact, 1 without regard to case. An empty Find
// leaves the text unchanged.
std::string ReplaceText(std::string_view Text, std::string_view Find, std::string_view Replacement,
                        int32_t CompareMode);

// Simple case mapping of a character (Latin, Greek and Cyrillic letters).
char32_t LowerChar(char32_t c);
char32_t UpperChar(char32_t c);
std::string LowerCase(std::string_view Text);
std::string UpperCase(std::string_view Text);

// -1, 0 or 1 by character code; IgnoreCase compares the lower-case forms.
int CompareText(std::string_view A, std::string_view B, bool IgnoreCase);

// ---- Characters ------------------------------------------------------------------

// Number of characters.
int32_t Length(std::string_view Text);
// Up to Count characters from the 1-based character position Start (Count < 0:
// the rest); error 5 when Start < 1.
std::string Mid(std::string_view Text, int32_t Start, int32_t Count = -1);
std::string Left(std::string_view Text, int32_t Count);
std::string Right(std::string_view Text, int32_t Count);
// Without the blanks (U+0020 only) at both ends, at the start, at the end.
std::string Trim(std::string_view Text);
std::string TrimLeft(std::string_view Text);
std::string TrimRight(std::string_view Text);

}  // namespace Text
