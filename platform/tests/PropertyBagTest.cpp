#include <gtest/gtest.h>

#include <cmath>

#include "common/Errors.h"
#include "platform/Fonts.h"
#include "platform/PropertyBag.h"

using platform::PropertyBag;
using platform::PropertyValue;

TEST(PropertyBagTest, DefaultsAreLeftOutAndReadBack) {
  PropertyBag bag;
  bag.WriteString("Caption", "", "");
  bag.WriteLong("Max", 100, 100);
  bag.WriteBool("Enabled", false, true);
  bag.WriteColor("BackColor", 0x8000000F, 0x80000005);
  EXPECT_EQ(bag.Keys(), QStringList({"Enabled", "BackColor"}));
  EXPECT_EQ(bag.ReadString("Caption", "x"), "x");
  EXPECT_EQ(bag.ReadLong("Max", 100), 100);
  EXPECT_FALSE(bag.ReadBool("Enabled", true));
  EXPECT_EQ(bag.ReadColor("BackColor", 0x80000005), 0x8000000Fu);
  // Writing the default again removes the stored value; a key written again keeps its place.
  bag.WriteBool("Enabled", true, true);
  bag.WriteString("Caption", "A", "");
  bag.WriteColor("BackColor", 255, 0x80000005);
  EXPECT_EQ(bag.Keys(), QStringList({"BackColor", "Caption"}));
}

TEST(PropertyBagTest, TextFormRoundTripsEveryType) {
  PropertyBag bag;
  bag.WriteString("Caption", QString::fromUtf8("Line 1\r\n\t\"quoted\" \\ back \x01 \xC3\xA9 = sign"), "");
  bag.WriteLong("Min", -2147483647 - 1, 0);
  bag.WriteLong("Max", 2147483647, 0);
  bag.WriteDouble("Ratio", 0.1, 0);
  bag.WriteDouble("Tiny", 1e-300, 0);
  bag.WriteDouble("Missing", std::nan(""), 0);
  bag.WriteBool("Visible", false, true);
  QString text = bag.ToText();
  EXPECT_TRUE(text.startsWith("Caption = \"Line 1\\r\\n\\t\\\"quoted\\\" \\\\ back \\u0001 "));
  EXPECT_TRUE(text.contains("Ratio = #0.1\r\n"));
  EXPECT_TRUE(text.contains("Min = &-2147483648\r\n"));
  PropertyBag back = PropertyBag::FromText(text);
  EXPECT_EQ(back.Keys(), bag.Keys());
  EXPECT_EQ(back.ReadString("Caption", ""), bag.ReadString("Caption", ""));
  EXPECT_EQ(back.ReadLong("Min", 0), -2147483647 - 1);
  EXPECT_EQ(back.ReadDouble("Ratio", 0), 0.1);
  EXPECT_EQ(back.ReadDouble("Tiny", 0), 1e-300);
  EXPECT_TRUE(std::isnan(back.ReadDouble("Missing", 0)));
  EXPECT_EQ(back.ToText(), text);
}

TEST(PropertyBagTest, ReadingConvertsOnlyWithoutLoss) {
  PropertyBag bag = PropertyBag::FromText("A = &3\r\nB = #2.5\r\nC = #4\r\nD = \"x\"\r\nE = &99999999999\r\nbroken line\r\nF = \"open\r\n");
  EXPECT_EQ(bag.Keys(), QStringList({"A", "B", "C", "D"}));
  EXPECT_EQ(bag.ReadDouble("A", 0), 3.0);
  EXPECT_EQ(bag.ReadLong("B", 7), 7);  // 2.5 is no whole number
  EXPECT_EQ(bag.ReadLong("C", 7), 4);
  EXPECT_EQ(bag.ReadLong("D", 7), 7);
  EXPECT_TRUE(bag.ReadBool("A", false));
}

TEST(PropertyBagTest, FontsRoundTripThroughTheirTextForm) {
  platform::FontSpec font{"DejaVu Sans", 9.75, true, false, true, false, 900};
  EXPECT_EQ(font.ToText(), "DejaVu Sans;9.75;1;0;1;0;900");
  EXPECT_EQ(platform::FontSpec::FromText(font.ToText()), font);
  // Unreadable fields keep their defaults.
  platform::FontSpec odd = platform::FontSpec::FromText("Arial;1E999;x");
  EXPECT_EQ(odd.Name, "Arial");
  EXPECT_EQ(odd.Size, platform::FontSpec().Size);
  EXPECT_FALSE(odd.Bold);
}

// What a damaged form file can hand a control: texts are cut to a bound (data
// such as pictures are not), counts above a control's bound are refused, and
// reading stays linear in the number of keys.
TEST(PropertyBagTest, HostileValuesAreBounded) {
  const QString huge(PropertyBag::MaxTextLength * 3, QChar('x'));
  PropertyBag bag = PropertyBag::FromText("Caption = \"" + huge + "\"\r\nCount = &2147483647\r\nLow = &-2147483648\r\n");
  EXPECT_EQ(bag.ReadString("Caption", {}).size(), PropertyBag::MaxTextLength);
  EXPECT_EQ(bag.ReadData("Caption", {}).size(), huge.size());
  EXPECT_EQ(bag.ReadCount("Low", 0, 10), INT32_MIN);  // a count below 1 means none to the controls
  EXPECT_THROW(bag.ReadCount("Count", 1, 1024), NumberedError);
  EXPECT_EQ(bag.ReadCount("Absent", 1, 1024), 1);

  // Many keys, each given twice in other letter case: the last value holds, in the first key's place.
  QString text;
  const int keys = 20000;
  for (int i = 0; i < keys; ++i) text += QStringLiteral("Key%1 = &%1\r\n").arg(i);
  for (int i = 0; i < keys; ++i) text += QStringLiteral("KEY%1 = &%2\r\n").arg(i).arg(-i);
  PropertyBag many = PropertyBag::FromText(text);
  ASSERT_EQ(many.Keys().size(), keys);
  EXPECT_EQ(many.Keys().front(), "Key0");
  EXPECT_EQ(many.ReadLong("key19999", 0), -19999);
  EXPECT_EQ(PropertyBag::FromText(many.ToText()), many);
  many.WriteLong("Key5", 0, 0);  // the default: the key goes, the others keep their places
  EXPECT_FALSE(many.Contains("KEY5"));
  EXPECT_EQ(many.ReadLong("Key6", 0), -6);
  EXPECT_EQ(many.Keys()[5], "Key6");
}
