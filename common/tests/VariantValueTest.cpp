/*
 * Pins down how VariantValue stores, converts and compares values, so that a change in any of
 * these shows up as a failing case. Three separate notions of sameness are kept apart: operator==
 * wants the same kind and value, CompareValues ranks values across kinds and may answer Unordered,
 * and the VariantEqual family answers false once a Null takes part. Larger sets of cases are
 * tables walked by one loop, with the failing row named in the message. The tests share no state,
 * so they can run in any order.
 */
#include "common/VariantValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(VariantValue, KindsAndMissing) {
  // Rows below fill these fields by position, so a new field must go last or every row changes
  // meaning.
  struct Case {
    VariantValue value;
    VariantKind kind;
    bool missing;
    bool numeric;
  };
  // The C++ argument type picks the kind: 7 gives Long, int16_t{7} gives Integer. Missing covers
  // Empty and Null but not an empty String, and the String "7" is not numeric although its text
  // reads as a number.
  const Case cases[] = {
      {VariantValue(), VariantKind::Empty, true, false},
      {VariantValue::Null(), VariantKind::Null, true, false},
      {VariantValue(true), VariantKind::Boolean, false, true},
      {VariantValue(uint8_t{7}), VariantKind::Byte, false, true},
      {VariantValue(int16_t{7}), VariantKind::Integer, false, true},
      {VariantValue(7), VariantKind::Long, false, true},
      {VariantValue(7.5f), VariantKind::Single, false, true},
      {VariantValue(7.5), VariantKind::Double, false, true},
      {VariantValue::Currency(7.5), VariantKind::Currency, false, true},
      {VariantValue::Date(7.5), VariantKind::Date, false, true},
      {VariantValue::Decimal(7.5), VariantKind::Decimal, false, true},
      {VariantValue("7"), VariantKind::String, false, false},
      {VariantValue(std::string()), VariantKind::String, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.Kind(), c.kind) << VariantKindName(c.kind);
    EXPECT_EQ(c.value.IsMissing(), c.missing) << VariantKindName(c.kind);
    EXPECT_EQ(c.value.IsNumeric(), c.numeric) << VariantKindName(c.kind);
  }
  // The enumerator's number is fixed as well as its name, so inserting a kind before String fails
  // here.
  EXPECT_EQ(static_cast<int>(VariantKind::String), 8);
  EXPECT_STREQ(VariantKindName(VariantKind::Decimal), "Decimal");
}

TEST(VariantValue, TypedAccessChecksTheKind) {
  EXPECT_EQ(VariantValue(42).LongValue(), 42);
  EXPECT_EQ(VariantValue("x").StringValue(), "x");
  try {
    (void)VariantValue("x").LongValue();
    // Without this a call that throws nothing would pass unnoticed.
    FAIL();
  } catch (const NumberedError& e) {
    EXPECT_EQ(e.Number, 13);
  }
}

TEST(VariantValue, CurrencyIsFixedPointWithFourDecimals) {
  // Scaled counts ten-thousandths: 1.23456 becomes 12345.6 and rounds to 12346.
  EXPECT_EQ(CurrencyValue::FromDouble(1.23456).Scaled, 12346);
  EXPECT_EQ(CurrencyValue::FromDouble(-1.23455).Scaled, -12346);  // halves away from zero
  EXPECT_EQ(CurrencyValue::FromDouble(0.00005).Scaled, 1);
  // Doubles of this size lie 1024 apart, so 9223372036854775000 cannot be held in one. The case
  // passes only if scaling keeps the digits that a plain multiplication by 10000 would lose.
  EXPECT_EQ(CurrencyValue::FromDouble(922337203685477.5).Scaled, 9223372036854775000);
  // 1e16 scaled by 10000 is 1e20, beyond int64_t, and NaN has no scaled value: each must throw
  // instead of wrapping.
  for (double bad : {1e16, -1e16, std::numeric_limits<double>::quiet_NaN()}) {
    try {
      CurrencyValue::FromDouble(bad);
      FAIL() << bad;
    } catch (const NumberedError& e) {
      EXPECT_EQ(e.Number, 6);
    }
  }
  EXPECT_EQ(VariantValue::Currency(-2.5).ToText(), "-2.5");
  // The lowest int64_t has no positive counterpart in that type, so text formed by simply negating
  // Scaled would overflow here.
  EXPECT_EQ(VariantValue(CurrencyValue{std::numeric_limits<int64_t>::min()}).ToText(), "-922337203685477.5808");
}

TEST(VariantValue, Conversions) {
  EXPECT_DOUBLE_EQ(VariantValue().ToDouble(), 0);
  EXPECT_DOUBLE_EQ(VariantValue(true).ToDouble(), -1);
  EXPECT_DOUBLE_EQ(VariantValue(" 1,234.5 ").ToDouble(), 1234.5);
  // Widening 0.1f directly gives about 0.1000000015, outside the tolerance of this check. The
  // conversion has to go by the Single's short decimal form, whereas CompareValues uses its binary
  // value.
  EXPECT_DOUBLE_EQ(VariantValue(0.1f).ToDouble(), 0.1);
  EXPECT_THROW(VariantValue("abc").ToDouble(), NumberedError);
  // Null throws although Empty converts to 0: both count as missing, but only Empty has a default
  // value.
  EXPECT_THROW(VariantValue::Null().ToDouble(), NumberedError);
  EXPECT_EQ(VariantValue(2.5).ToText(), "2.5");
  EXPECT_EQ(VariantValue(false).ToText(), "False");
  EXPECT_EQ(VariantValue().ToText(), "");
  // Dates count days from 30 December 1899, and the fraction is the time of day, so .5 is noon. A
  // whole number prints no time.
  EXPECT_EQ(VariantValue::Date(36955).ToText(), "Mar 05, 2001");
  EXPECT_EQ(VariantValue::Date(36955.5).ToText(), "Mar 05, 2001 12:00:00");
}

TEST(VariantValue, IdentityIsKindAndValue) {
  EXPECT_TRUE(VariantValue(1) == VariantValue(1));
  // Long 1 and Double 1 differ here, while CompareValues finds such a pair Equal.
  EXPECT_FALSE(VariantValue(1) == VariantValue(1.0));
  EXPECT_TRUE(VariantValue::Null() == VariantValue::Null());
}

// A text of up to 14 bytes is held in the value, a longer one on the heap:
// every way of copying, moving and comparing gives the same text either way,
// and across the two forms.
TEST(VariantValue, ShortAndLongTextsCopyMoveAndCompareAlike) {
  // The 14 and 15 byte texts sit on either side of the storage limit; keep both if that limit
  // changes. Length counts bytes, so the accented text takes five.
  const std::string texts[] = {"", "n", "\xC3\xA9t\xC3\xA9", std::string(14, 'a'), std::string(15, 'a'),
                               "a text longer than any short one"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    VariantValue value(text);
    EXPECT_EQ(value.Kind(), VariantKind::String);
    EXPECT_EQ(value.StringValue(), text);
    EXPECT_EQ(value.ToText(), text);
    VariantValue copy(value);
    EXPECT_EQ(copy.StringValue(), text);
    EXPECT_TRUE(copy == value);
    // Every pairing is tried, so short replaces long, long replaces short, and each form replaces
    // itself.
    for (const std::string& other : texts) {
      // Assigned over a text of either form, and back.
      VariantValue target(other);
      target = value;
      EXPECT_EQ(target.StringValue(), text);
      EXPECT_EQ(target == VariantValue(other), text == other);
      // std::string compares bytes as unsigned, which is the order CompareValues must follow for
      // texts.
      EXPECT_EQ(CompareValues(target, VariantValue(other)),
                text < other ? VariantOrder::Less : text > other ? VariantOrder::Greater : VariantOrder::Equal);
      target = VariantValue(other);
      EXPECT_EQ(target.StringValue(), other);
    }
    // The const reference selects copy assignment onto the same object. Releasing the old heap
    // text before copying would lose it here.
    const VariantValue& self = copy;
    copy = self;
    EXPECT_EQ(copy.StringValue(), text);
    // A moved-from text holds the empty text, and equals the empty text of the other form.
    VariantValue moved(std::move(copy));
    EXPECT_EQ(moved.StringValue(), text);
    EXPECT_EQ(copy.Kind(), VariantKind::String);
    EXPECT_EQ(copy.StringValue(), "");
    EXPECT_TRUE(copy == VariantValue(""));
    // Starts as a Double, so the move must change the kind as well as the content.
    VariantValue assigned(2.5);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.StringValue(), text);
    EXPECT_EQ(moved.StringValue(), "");
    VariantValue longMoved(texts[5]);
    const VariantValue taken(std::move(longMoved));
    EXPECT_EQ(taken.StringValue(), texts[5]);
    // For the first four texts, one side was moved from a heap text and the other from a text held
    // in the value.
    EXPECT_TRUE(longMoved == moved);
    EXPECT_EQ(CompareValues(longMoved, moved), VariantOrder::Equal);
    // Made from each kind of text argument.
    EXPECT_TRUE(VariantValue(std::string_view(text)) == value);
    EXPECT_TRUE(VariantValue(text.c_str()) == value);
  }
}

// The value ordering used by sorting, filters, searches and statistics.
TEST(VariantValue, Ordering) {
  using O = VariantOrder;
  struct Case {
    VariantValue a, b;
    VariantOrder expected;
  };
  // Empty equals both 0 and "", yet a number ranks below a text, so Equal does not carry over from
  // one pair to the next. In the last row byte 0xC3 must rank above 'z' (0x7A); compared as signed
  // char it would be negative and come first.
  const Case cases[] = {
      {VariantValue(1), VariantValue(2.5), O::Less},
      {VariantValue(int16_t{3}), VariantValue(3.0), O::Equal},
      {VariantValue(true), VariantValue(0), O::Less},  // True is -1
      {VariantValue(true), VariantValue(-1), O::Equal},
      {VariantValue::Date(36955), VariantValue(36955), O::Equal},
      {VariantValue::Date(2), VariantValue(1.5), O::Greater},
      {VariantValue::Currency(1.5), VariantValue(1.5), O::Equal},
      {VariantValue::Currency(0.0001), VariantValue::Currency(0.0002), O::Less},
      {VariantValue::Decimal(2), VariantValue(uint8_t{1}), O::Greater},
      {VariantValue("a"), VariantValue("b"), O::Less},
      {VariantValue("B"), VariantValue("a"), O::Less},  // letter case counts: by character code
      {VariantValue("abc"), VariantValue("abc"), O::Equal},
      {VariantValue("ab"), VariantValue("abc"), O::Less},
      {VariantValue(1e300), VariantValue(""), O::Less},  // a number ranks below a text
      {VariantValue("0"), VariantValue(5), O::Greater},
      {VariantValue::Date(1), VariantValue("x"), O::Less},
      {VariantValue(), VariantValue(0), O::Equal},  // Empty counts as 0 ...
      {VariantValue(), VariantValue(-1), O::Greater},
      {VariantValue(), VariantValue(""), O::Equal},  // ... and as "" against a text
      {VariantValue(), VariantValue("a"), O::Less},
      {VariantValue(), VariantValue(), O::Equal},
      {VariantValue::Null(), VariantValue::Null(), O::Unordered},
      {VariantValue::Null(), VariantValue(1), O::Unordered},
      {VariantValue("x"), VariantValue::Null(), O::Unordered},
      {VariantValue(std::nan("")), VariantValue(1), O::Unordered},
      {VariantValue(0.1f), VariantValue(0.1), O::Greater},  // a Single by its binary value
      {VariantValue("\xC3\xA4"), VariantValue("z"), O::Greater},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(VariantKindName(c.a.Kind())) + " vs " + VariantKindName(c.b.Kind()));
    EXPECT_EQ(CompareValues(c.a, c.b), c.expected);
    // The reverse order mirrors it.
    VariantOrder mirrored = c.expected == O::Less      ? O::Greater
                            : c.expected == O::Greater ? O::Less
                                                       : c.expected;
    // Equal and Unordered are their own mirrors, so only Less and Greater swap.
    EXPECT_EQ(CompareValues(c.b, c.a), mirrored);
  }
}

TEST(VariantValue, EveryTestWithNullIsFalse) {
  const VariantValue null = VariantValue::Null();
  const VariantValue one(1);
  EXPECT_FALSE(VariantEqual(null, null));
  // Not-equal is no negation of equal: with a Null both are false, so callers cannot replace one
  // by the other's opposite.
  EXPECT_FALSE(VariantNotEqual(null, one));
  EXPECT_FALSE(VariantLess(null, one));
  EXPECT_FALSE(VariantLessOrEqual(one, null));
  EXPECT_FALSE(VariantGreater(one, null));
  EXPECT_FALSE(VariantGreaterOrEqual(null, null));
  // These two hold, which shows that the functions do not simply return false; the second also
  // compares a Long with a Double.
  EXPECT_TRUE(VariantNotEqual(one, VariantValue(2)));
  EXPECT_TRUE(VariantLessOrEqual(one, VariantValue(1.0)));
}

}  // namespace
