// The value pipeline: conversion by kind, base, formats, limits, significant
// digits, null handling, events and undo, as tables of cases.

#include <QTest>

#include "TestSupport.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::EventLog;

class EntryValue : public BoxTest {};

struct NumberCase {
  int32_t Type;
  int32_t Base;
  int32_t SignificantDigits;
  VariantValue Given;
  double Number;
  const char* Shown;
};

TEST_F(EntryValue, NumbersAreConvertedByKindBaseAndSignificantDigits) {
  const std::string digits(400, '9');  // no double holds it
  const NumberCase cases[] = {
      {WholeNumber, 10, 0, VariantValue(2.5), 3, "3"},
      {WholeNumber, 10, 0, VariantValue(-2.5), -2, "-2"},
      {WholeNumber, 10, 0, VariantValue(2.49999), 2, "2"},
      {WholeNumber, 10, 0, VariantValue(2.499999), 3, "3"},  // rounded to 5 decimals first
      {WholeNumber, 10, 0, VariantValue("2.5"), 3, "3"},
      {FloatingPoint, 10, 3, VariantValue(12345.6), 12300, "12300"},
      {FloatingPoint, 10, 3, VariantValue(-12345.6), -12300, "-12300"},
      {FloatingPoint, 10, 3, VariantValue(0.0), 0, "0"},
      {FloatingPoint, 10, 0, VariantValue("1.5E3"), 1500, "1500"},
      {WholeNumber, 16, 0, VariantValue("FF"), 255, "FF"},
      {WholeNumber, 16, 0, VariantValue("-1a"), -26, "-1A"},
      {WholeNumber, 2, 0, VariantValue("1011"), 11, "1011"},
      {WholeNumber, 35, 0, VariantValue("Y"), 34, "Y"},
      {WholeNumber, 35, 0, VariantValue("Z"), 35, "10"},  // Z is no digit of base 35
      {FloatingPoint, 2, 2, VariantValue(7.0), 8, "1000"},  // two significant binary digits: 111 -> 1000
      {WholeNumber, 10, 0, VariantValue(""), 0, "0"},        // an empty typed text is 0, not null
      {Text, 10, 3, VariantValue("Yes"), -1, "Yes"},
      {Text, 10, 3, VariantValue("1,234.5"), 1234.5, "1,234.5"},
      {Text, 10, 0, VariantValue("Maybe"), 0, "Maybe"},
      // A text box shows any text; a number too large for a double is 0 beside it.
      {Text, 10, 0, VariantValue(digits), 0, digits.c_str()},
      {Text, 10, 0, VariantValue("1e999"), 0, "1e999"},
      {Text, 10, 0, VariantValue("-1e999"), 0, "-1e999"},
      {Text, 10, 0, VariantValue("12.5"), 12.5, "12.5"},
      {Text, 10, 0, VariantValue("1e300"), 1e300, "1e300"},
  };
  for (const NumberCase& c : cases) {
    EntryBox& box = Place(c.Type);
    box.SetBase(c.Base);
    box.SetSignificantDigits(c.SignificantDigits);
    box.SetValue(c.Given);
    SCOPED_TRACE(box.ValueString().toStdString());
    EXPECT_EQ(box.ValueNumber(), c.Number);
    EXPECT_EQ(box.EditText().toStdString(), c.Shown);
    EXPECT_FALSE(box.ValueNull());
    EXPECT_EQ(box.CheckValue(), c.Number != 0);
    delete &box;
  }
}

TEST_F(EntryValue, ADateIsNeverRoundedAndShowsByTheDisplayFormat) {
  EntryBox& box = Place(DateTime);
  box.SetDisplayFormat("MMM dd, yyyy");
  box.SetSignificantDigits(2);
  box.SetValue(VariantValue("Dec 14, 2026"));
  EXPECT_EQ(box.ValueNumber(), 46370);
  EXPECT_EQ(box.EditText(), "Dec 14, 2026");
  EXPECT_TRUE(box.Value().IsDate());
  box.SetValue(VariantValue::Date(46370.25));
  EXPECT_EQ(box.ValueNumber(), 46370.25);
}

struct LimitCase {
  int32_t Type;
  bool SetToLimit;
  const char* Typed;
  double Expected;
  bool Result;
  int ValueChanged;
};

TEST_F(EntryValue, LimitsRefuseOrClampTypedValuesBeforeRounding) {
  // Min 0, Max 10, start 7.
  const LimitCase cases[] = {
      {FloatingPoint, false, "12", 7, false, 0},
      {FloatingPoint, true, "12", 10, false, 1},
      {FloatingPoint, false, "-1", 7, false, 0},
      {FloatingPoint, true, "-1", 0, false, 1},
      {WholeNumber, false, "10.4", 7, false, 0},  // tested before the whole-number rounding
      {WholeNumber, false, "9.6", 10, true, 1},
      {FloatingPoint, false, "10", 10, true, 1},
  };
  for (const LimitCase& c : cases) {
    EntryBox& box = Place(c.Type);
    box.SetMin(true);
    box.SetMax(true);
    box.Range(0, 10);
    box.SetSetToLimit(c.SetToLimit);
    box.SetValue(VariantValue(7.0));
    EventLog log;
    log.Watch(box);
    box.SelectAll();
    box.SetSelText(QString::fromLatin1(c.Typed));
    SCOPED_TRACE(c.Typed);
    EXPECT_EQ(box.Validate(), c.Result);
    EXPECT_EQ(box.ValueNumber(), c.Expected);
    EXPECT_EQ(log.Count("ValueChanged"), c.ValueChanged);
    delete &box;
  }
}

TEST_F(EntryValue, NullIsKeptOnlyWhereAllowed) {
  EntryBox& box = Place(WholeNumber);
  box.SetMin(true);
  box.SetMinValue(5);
  box.SetAllowNull(false);
  box.SetAllowZeroLength(false);
  box.SetSetToLimit(true);
  box.SetValue(VariantValue::Null());  // taken as 0 and held to the limit
  EXPECT_EQ(box.ValueNumber(), 5);
  EXPECT_FALSE(box.Value().IsNull());

  EntryBox& open = Place(WholeNumber);
  open.SetMin(true);
  open.SetMinValue(5);
  open.SetValue(VariantValue(7.0));
  open.SetValue(VariantValue::Null());
  EXPECT_TRUE(open.Value().IsNull());
  EXPECT_EQ(open.EditText(), "");
  EXPECT_EQ(open.ValueString(), "");

  EntryBox& zero = Place(WholeNumber);
  zero.SetAllowNull(false);
  zero.SetValue(VariantValue::Null());
  EXPECT_EQ(zero.Value(), VariantValue(0.0));  // the stored number, not Null
}

TEST_F(EntryValue, CheckBoxesReadBooleanWordsAndNumbers) {
  struct Case {
    VariantValue Given;
    bool Checked;
    bool Null;
  } cases[] = {{VariantValue("yes"), true, false},
               {VariantValue("OFF"), false, false},
               {VariantValue("Maybe"), false, true},
               {VariantValue(2.0), true, false},
               {VariantValue(true), true, false}};
  for (const Case& c : cases) {
    EntryBox& box = Place(Check, 10, 10, 17, 17);
    box.SetValue(c.Given);
    EXPECT_EQ(box.CheckValue(), c.Checked);
    EXPECT_EQ(box.ValueNull(), c.Null);
    EXPECT_EQ(box.ValueNumber(), c.Checked ? -1 : 0);
    EXPECT_EQ(box.ValueString(), c.Checked ? "True" : "False");
    delete &box;
  }
}

TEST_F(EntryValue, AccessorsMarkTheirChangesInTheirOwnOrder) {
  EntryBox& box = Place(FloatingPoint);
  EventLog log;
  log.Watch(box);
  box.SetValueNumber(0);  // the current number of a null entry: nothing happens
  EXPECT_TRUE(log.Order.empty());
  EXPECT_TRUE(box.ValueNull());
  box.SetValueNumber(4);
  ASSERT_GE(log.Order.size(), 2u);
  EXPECT_EQ(log.Order[0], "Changed:ValueNumber");
  EXPECT_EQ(log.Order[1], "ValueChanged");
  EntryBox& text = Place(Text);
  EventLog textLog;
  textLog.Watch(text);
  text.SetValueString("abc");
  EXPECT_EQ(textLog.Order.front(), "ValueChanged");
  EXPECT_EQ(textLog.Order.back(), "Changed:ValueString");
}

TEST_F(EntryValue, RulesApplyAgainWhenTheirSettingsChange) {
  EntryBox& box = Place(FloatingPoint);
  box.SetValue(VariantValue(8.0));
  box.SetMax(true);
  box.SetSetToLimit(true);
  box.SetMaxValue(6);  // lowered below the value
  EXPECT_EQ(box.ValueNumber(), 6);
  box.SetInternalFormat("0.0");
  box.SetValue(VariantValue(3.14159));
  EXPECT_EQ(box.ValueNumber(), 3.1);
  EntryBox& text = Place(Text);
  text.SetValue(VariantValue("x"));
  EventLog log;
  log.Watch(text);
  text.SetMax(true);  // a text entry keeps its value
  EXPECT_EQ(log.Order, std::vector<std::string>{"Changed:Max"});
}

TEST_F(EntryValue, HandlersSeeTheNewValueBeforeTheTextAndFeedbackIsStopped) {
  EntryBox& box = Place(Text);
  QString textSeen;
  QObject::connect(&box, &EntryBox::ValueChanged, [&] { textSeen = box.EditText(); });
  box.SetValue(VariantValue("new"));
  EXPECT_EQ(textSeen, "");  // the displayed text follows after the handler
  EXPECT_EQ(box.EditText(), "new");

  EntryBox& echo = Place(Text);
  EventLog log;
  log.Watch(echo);
  bool once = true;
  QObject::connect(&echo, &EntryBox::TextChanged, [&] {
    if (once) once = false, echo.SetValue(VariantValue("from handler"));
  });
  echo.SetValue(VariantValue("first"));
  EXPECT_EQ(echo.ValueString(), "from handler");
  EXPECT_EQ(log.Count("ValueChanged"), 1);  // the handler's own set raised nothing
}

TEST_F(EntryValue, ListsShowDisplayTextsAndLinkedTexts) {
  auto list = std::make_shared<EntryList>();
  list->AddItem("L", "", "Loam", "loam soil");
  EntryBox& listBox = Place(List);
  listBox.SetListItems(list);
  listBox.SetValue(VariantValue("L"));
  EXPECT_EQ(listBox.EditText(), "Loam");
  listBox.SetValue(VariantValue("X"));
  EXPECT_EQ(listBox.EditText(), "");
  EntryBox& typed = Place(ListAndText);
  typed.SetListItems(list);
  typed.SetValue(VariantValue("X"));
  EXPECT_EQ(typed.EditText(), "X");
  EntryBox& linked = Place(Linked);
  linked.SetListItems(list);
  linked.SetValue(VariantValue("L"));
  EXPECT_EQ(linked.EditText(), "loam soil");
  list->SetDisplayText(1, "Loam (L)");  // the list's change reaches the box
  listBox.SetValue(VariantValue("L"));
  EXPECT_EQ(listBox.EditText(), "Loam (L)");
  EXPECT_EQ(listBox.ListItems().get(), list.get());
}

TEST_F(EntryValue, UndoSwapsBetweenTheLastTwoValues) {
  EntryBox& box = Place(Text);
  box.SetValue(VariantValue("one"));
  box.SetValue(VariantValue("two"));
  box.Undo();
  EXPECT_EQ(box.ValueString(), "one");
  box.Undo();
  EXPECT_EQ(box.ValueString(), "two");
  EXPECT_FALSE(box.CanUndo());
}

// Escape (Undo) with typing pending: a box whose value differs from its undo
// copy goes back to that value; with nothing to go back to, the typing is
// dropped and the value shown again, in every kind of box.
TEST_F(EntryValue, EscapeDropsTypingWhenThereIsNoValueToGoBackTo) {
  const struct {
    int32_t type;
    const char* before;  // the value before the last one, nullptr: none (empty)
    const char* value;   // the value held, nullptr: none (empty)
    const char* typed;
    const char* shown;   // what Escape shows, nullptr: the value held
  } cases[] = {
      {WholeNumber, "5", "5", "7", nullptr},       {FloatingPoint, "0.5", "0.5", "1", nullptr},
      {DateTime, "2024-05-01", "2024-05-01", "3", nullptr}, {Text, "ab", "ab", "c", nullptr},
      {FloatingPoint, nullptr, nullptr, "1", nullptr}, {Text, nullptr, nullptr, "c", nullptr},
      {FloatingPoint, "0.25", "0.5", "1", "0.25"}, {Text, "one", "two", "c", "one"},
  };
  for (const auto& c : cases) {
    EntryBox& box = Place(c.type);
    if (c.before) box.SetValue(VariantValue(std::string(c.before)));
    if (c.value) box.SetValue(VariantValue(std::string(c.value)));
    const QString held = box.EditText();
    const std::string name = std::to_string(c.type) + " " + (c.value ? c.value : "(empty)");
    Focus(box);
    box.SelectAll();
    Type(box, QString::fromLatin1(c.typed));
    ASSERT_TRUE(box.TextPending()) << name;
    box.CharacterPress(27);
    EXPECT_FALSE(box.TextPending()) << name;
    EXPECT_EQ(box.EditText(), c.shown ? QString::fromLatin1(c.shown) : held) << name;
  }
}

TEST_F(EntryValue, ARefusedTypedNumberSchedulesThePromptWithTheLimits) {
  EntryBox& box = Place(FloatingPoint);
  box.SetMax(true);
  box.SetMaxValue(10);
  box.SetDisplayValidationPrompt(true);
  box.SetValue(VariantValue(7.0));
  Focus(box);
  box.SelectAll();
  Type(box, "12");
  EXPECT_FALSE(box.Validate());
  EXPECT_TRUE(box.PromptPending());
  // The prompt comes on a timer of its own: wait for it (a busy machine may be slow).
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Messages.empty(); }, 2000));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0],
            "Value out of Range: The value for this field must be less than or equal to 10.\r\nEnter an appropriate value.");
  EXPECT_FALSE(box.PromptPending());
}

}  // namespace
}  // namespace InkWell
