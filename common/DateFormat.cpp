/*
 * Turns a variant or a day number into date or time text through DateTime::FormatDatePicture.
 * FormatDateValue reduces its variant to a day number and hands it to FormatDate, so both share
 * one default picture and one length limit.
 */
#include "common/DateFormat.h"

#include "common/DateTime.h"
#include "common/Text.h"

namespace Text {

namespace {
constexpr int32_t MaxDateText = 24;
const std::string DefaultDatePicture = "MMM dd, yyyy";
const std::string DefaultTimePicture = "HH:mm";

std::string WithoutCommas(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (c != ',') result.push_back(c);
  return result;
}
}  // namespace

std::string FormatDateValue(const VariantValue& Value, const std::string& DateFormat) {
  if (Value.IsMissing()) return {};
  double day = 0;  // any other kind or text: December 30, 1899
  if (Value.IsNumeric()) {
    day = Value.ToDouble();
  } else if (Value.IsString()) {
    const std::string_view text = Value.StringValue();
    double date = 0;
    // The numeric test comes first, so a text that passes it is never tried as a date; the commas
    // go before the number is read, "1,234" becoming "1234".
    if (IsNumericText(text)) day = LeadingNumber(WithoutCommas(text));
    else if (DateTime::ReadDateText(std::string(text), date)) day = date;
  }
  return FormatDate(day, DateFormat);
}

std::string FormatDate(double Value, const std::string& DateFormat) {
  return DateTime::FormatDatePicture(Value, DateFormat.empty() ? DefaultDatePicture : DateFormat, MaxDateText);
}

std::string FormatTime(double Value, const std::string& TimeFormat) {
  return DateTime::FormatDatePicture(Value, TimeFormat.empty() ? DefaultTimePicture : TimeFormat, MaxDateText);
}

}  // namespace Text
