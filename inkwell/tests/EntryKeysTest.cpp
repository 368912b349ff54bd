// The keyboard: numeric filter, limits, Backspace and Delete over line breaks,
// clipboard keys, Locked, list type-ahead, check boxes, Tab, input methods and
// the context menu's commands.

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include "TestSupport.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::EventLog;

// Each test places a fresh box through the fixture, sets its properties and selection, and then
// feeds it keys by direct calls rather than through Qt key events; only the input method test
// sends a real event. CharacterPress takes character codes, such as 8 for Backspace and 13 for
// Enter, while NavigationKey takes key codes, such as 46 for Delete and 39 for Right, and returns
// whether the box used the key. The checks read back the text, selection and value, and an
// EventLog attached before the keys counts the events raised. Steps within a test build on each
// other, so the caret, value or clipboard left by one step is the start of the next.
class EntryKeys : public BoxTest {};

// One key press: Text with its selection is what the box shows beforehand, and After is what it
// must show once Key has been pressed. A refused key leaves After equal to Text. MinValue bears on
// the outcome only where Min is true.
struct FilterCase {
  int32_t Type;
  int32_t Base;
  bool Min;
  double MinValue;
  const char* Text;
  int32_t SelStart, SelLength;
  char Key;
  const char* After;
};

// The verdict depends on what surrounds the caret, not on the key alone. A minus is taken in front
// of "12" when there is no minimum or the minimum is -5, but not when it is 0, nor when the text
// already has one. A point is refused in "3.5" with the caret at its end, yet taken when all of
// "3.5" is selected, because the old point goes with the selection. An accepted hexadecimal "a" is
// stored as "A".
TEST_F(EntryKeys, TheNumericFilterTakesOnlyCharactersOfTheNumber) {
  const FilterCase cases[] = {
      {WholeNumber, 16, false, 0, "", 0, 0, 'a', "A"},
      {WholeNumber, 16, false, 0, "", 0, 0, 'g', ""},
      {WholeNumber, 10, false, 0, "", 0, 0, 'a', ""},
      {WholeNumber, 10, false, 0, "1", 1, 0, '.', "1"},
      {WholeNumber, 2, false, 0, "1", 1, 0, '2', "1"},
      {FloatingPoint, 10, false, 0, "1.5", 3, 0, 'e', "1.5E"},
      {FloatingPoint, 10, false, 0, "1.5E", 4, 0, '-', "1.5E-"},
      {FloatingPoint, 10, false, 0, "1.5E-", 4, 0, '-', "1.5E-"},
      {FloatingPoint, 10, false, 0, "15", 0, 0, 'E', "E15"},  // only a point behind the caret stops it
      {FloatingPoint, 10, false, 0, "1.5", 0, 0, 'E', "1.5"},
      {FloatingPoint, 10, false, 0, "3.5", 0, 3, '.', "."},
      {FloatingPoint, 10, false, 0, "3.5", 3, 0, '.', "3.5"},
      {WholeNumber, 10, false, 0, "12", 0, 0, '-', "-12"},
      {WholeNumber, 10, true, 0, "12", 0, 0, '-', "12"},
      {WholeNumber, 10, true, -5, "12", 0, 0, '-', "-12"},
      {WholeNumber, 10, false, 0, "-12", 0, 0, '-', "-12"},
      {Text, 10, false, 0, "ab", 2, 0, '.', "ab."},
  };
  for (const FilterCase& c : cases) {
    EntryBox& box = Place(c.Type);
    box.SetBase(c.Base);
    box.SetMin(c.Min);
    box.SetMinValue(c.MinValue);
    box.SetValue(VariantValue("0"));
    // Typed text, not the formatted value, is what the filter sees.
    box.SelectAll();
    box.SetSelText(QString::fromLatin1(c.Text));
    box.SetSelStart(c.SelStart);
    box.SetSelLength(c.SelLength);
    box.CharacterPress(c.Key);
    EXPECT_EQ(box.EditText().toStdString(), c.After) << c.Text << " + " << c.Key;
    // The test deletes each box itself, so the next case starts from a new one with no settings
    // carried over.
    delete &box;
  }
}

// The limit is the longer of the two range ends written in the base, sign included: -100 to 50
// gives 4 for "-100", 0 to 255 in base 2 gives 8, and -255 to 0 in base 16 gives 3 for "-FF". A
// MaxLength of 10 raises the 4 to 10, but a MaxLength of 2 doesn't lower it.
TEST_F(EntryKeys, TheCharacterLimitCountsDigitsInTheEntrysBase) {
  struct Case {
    int32_t Base;
    double Min, Max;
    int32_t MaxLength;
    int32_t Expected;
  } cases[] = {{10, -100, 50, 0, 4}, {10, -100, 50, 10, 10}, {10, -100, 50, 2, 4}, {10, 0, 999, 0, 3},
               {10, 0, 1000, 0, 4},  {16, 0, 255, 0, 2},     {2, 0, 255, 0, 8},    {16, -255, 0, 0, 3}};
  for (const Case& c : cases) {
    EntryBox& box = Place(WholeNumber);
    box.SetBase(c.Base);
    box.SetMin(true);
    box.SetMax(true);
    box.Range(c.Min, c.Max);
    box.SetMaxLength(c.MaxLength);
    EXPECT_EQ(box.EffectiveMaxLength(), c.Expected) << c.Base << " " << c.Max;
    delete &box;
  }
  EntryBox& hex = Place(WholeNumber);
  hex.SetBase(16);
  hex.SetMin(true);
  hex.SetMax(true);
  hex.Range(0, 255);
  // The range 0 to 255 allows two hexadecimal digits, so the third F is dropped.
  Type(hex, "FFF");
  EXPECT_EQ(hex.EditText(), "FF");
}

TEST_F(EntryKeys, BackspaceAndDeleteTakeALineBreakAsOneUnit) {
  EntryBox& box = Place(Text, 10, 10, 200, 60);
  box.SetMultiLine(true);
  Focus(box);
  // Going through "-" makes the second SetValue a real change, even if the box still holds the
  // same value from before an edit.
  auto reset = [&](const char* text) {
    box.SetValue(VariantValue("-"));
    box.SetValue(VariantValue(text));
  };
  reset("ab\r\ncd");
  // In "ab\r\ncd" the CR is at offset 2 and the LF at 3, so caret 4 is just behind the pair.
  box.SetSelStart(4);
  box.SetSelLength(0);
  box.CharacterPress(8);
  EXPECT_EQ(box.EditText(), "abcd");
  reset("ab\r\ncd");
  box.SetSelStart(2);
  box.SetSelLength(0);
  EXPECT_TRUE(box.NavigationKey(46));
  EXPECT_EQ(box.EditText(), "abcd");
  reset("\r\nx");
  box.SetSelStart(0);
  box.SetSelLength(0);
  box.NavigationKey(46);
  EXPECT_EQ(box.EditText(), "x");
  box.SetSelStart(1);
  EventLog log;
  log.Watch(box);
  box.NavigationKey(46);  // at the end: nothing removed, still an edit
  EXPECT_EQ(box.EditText(), "x");
  EXPECT_EQ(log.Count("TextChanged"), 1);
  EXPECT_TRUE(box.TextPending());
  reset("ab\r\ncd");
  // The caret goes 0, 1, 2 and then 4, never resting at 3 between CR and LF.
  box.SetSelStart(0);
  box.SetSelLength(0);
  box.NavigationKey(39);
  box.NavigationKey(39);
  box.NavigationKey(39);  // past the pair in one step
  EXPECT_EQ(box.SelStart(), 4);
  box.SetEnterAction(KACharacter);
  reset("");
  // One Enter inserts two characters, which is why the caret lands on 2.
  box.CharacterPress(13);
  EXPECT_EQ(box.EditText(), "\r\n");
  EXPECT_EQ(box.SelStart(), 2);
}

TEST_F(EntryKeys, ClipboardKeysAndLockedBoxes) {
  EntryBox& box = Place(Text);
  box.SetValue(VariantValue("abcdef"));
  Focus(box);
  box.SetSelStart(1);
  box.SetSelLength(3);
  // With the second argument true, the code is a Ctrl combination: 3 is Ctrl+C, 22 Ctrl+V, 24
  // Ctrl+X and 26 Ctrl+Z.
  box.CharacterPress(3, true);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "bcd");
  box.SetLocked(true);
  box.CharacterPress(24, true);  // Cut is an edit: refused while locked
  EXPECT_EQ(box.EditText(), "abcdef");
  box.CharacterPress(22, true);
  box.CharacterPress(27);
  box.CharacterPress(26, true);
  EXPECT_EQ(box.EditText(), "abcdef");
  EXPECT_FALSE(box.NavigationKey(46));
  for (int id : {1, 3, 5, 6}) EXPECT_FALSE(box.MenuItemAvailable(id)) << id;
  // Command 4 stays available because the lock only bars commands that would edit.
  EXPECT_TRUE(box.MenuItemAvailable(4));
  box.MenuCommand(6);
  EXPECT_EQ(box.EditText(), "abcdef");
  box.SetLocked(false);
  // The selection of "bcd" has to survive all the refused keys above, since this cut relies on it.
  box.CharacterPress(24, true);
  EXPECT_EQ(box.EditText(), "aef");
  EXPECT_EQ(box.SelStart(), 1);
  QGuiApplication::clipboard()->setText("XY");
  box.SelectAll();
  box.MenuCommand(5);
  EXPECT_EQ(box.EditText(), "XY");
  EXPECT_EQ(box.SelStart(), 2);
}

TEST_F(EntryKeys, TypeAheadCommitsTheChosenKey) {
  auto list = std::make_shared<EntryList>();
  list->AddItem("k1", "", "Apple");
  list->AddItem("k2", "", "Banana");
  list->AddItem("k3", "", "Blueberry");
  list->AddItem("k4", "", "Cherry");
  EntryBox& box = Place(List);
  box.SetListItems(list);
  Focus(box);
  EventLog log;
  log.Watch(box);
  // Each press moves to the next item starting with the letter and wraps: Banana, Blueberry,
  // Banana. Every move commits the item's key at once, hence three ValueChanged events.
  box.CharacterPress('b');
  EXPECT_EQ(box.ValueString(), "k2");
  EXPECT_EQ(box.EditText(), "Banana");
  box.CharacterPress('b');
  EXPECT_EQ(box.ValueString(), "k3");
  box.CharacterPress('b');
  EXPECT_EQ(box.ValueString(), "k2");
  EXPECT_EQ(log.Count("ValueChanged"), 3);
  EXPECT_FALSE(box.TextPending());  // nothing left for Validate to take as a key
  EXPECT_TRUE(box.Validate());
  EXPECT_EQ(box.ValueString(), "k2");
  // No item starts with "z", so the choice stays; Backspace then clears both key and text.
  box.CharacterPress('z');
  EXPECT_EQ(box.ValueString(), "k2");
  box.CharacterPress(8);
  EXPECT_EQ(box.ValueString(), "");
  EXPECT_EQ(box.EditText(), "");
}

TEST_F(EntryKeys, EnterAndSpaceOnACheckBoxActAsAClickUnlessLocked) {
  EntryBox& box = Place(Check, 10, 10, 17, 17);
  box.SetValue(VariantValue(false));
  Focus(box);
  EventLog log;
  log.Watch(box);
  box.CharacterPress(13);
  EXPECT_TRUE(box.CheckValue());
  EXPECT_EQ(box.ValueString(), "True");
  EXPECT_EQ(log.Count("ValueChanged"), 1);
  EXPECT_EQ(log.Count("Click"), 1);
  EXPECT_TRUE(box.CanUndo());
  box.SetLocked(true);
  box.CharacterPress(32);
  EXPECT_TRUE(box.CheckValue());
  EXPECT_EQ(log.Count("ValueChanged"), 1);
}

TEST_F(EntryKeys, TabActionsAndTheButtonPart) {
  EntryBox& box = Place(Text);
  box.SetValue(VariantValue("ab"));
  Focus(box);
  box.SetTabAction(KACharacter);
  box.SetSelStart(1);
  box.SetSelLength(1);
  // The tab replaces the selected "b" and the caret ends up behind it.
  EXPECT_TRUE(box.NavigationKey(9));
  EXPECT_EQ(box.EditText(), "a\t");
  EXPECT_EQ(box.SelStart(), 2);
  box.SetTabAction(KANothing);
  // The key is still reported as used, although it does nothing.
  EXPECT_TRUE(box.NavigationKey(9));

  EntryBox& number = Place(FloatingPointAndButton, 10, 40);
  number.SetMax(true);
  number.SetMaxValue(10);
  number.SetDisplayValidationPrompt(true);
  number.SetValue(VariantValue(5.0));
  Focus(number);
  number.SelectAll();
  Type(number, "3");
  EXPECT_TRUE(number.NavigationKey(9));  // first Tab: to the button
  EXPECT_TRUE(number.ButtonHasFocus());
  EXPECT_FALSE(number.NavigationKey(9));  // second Tab leaves the box
  EXPECT_TRUE(number.NavigationKey(9, true));  // Shift+Tab back to the text, selected
  EXPECT_FALSE(number.ButtonHasFocus());
  EXPECT_EQ(number.SelLength(), 1);
  // 12 is above the maximum of 10, so validation fails and the next Tab can't move on to the
  // button.
  Type(number, "12");
  EXPECT_TRUE(number.NavigationKey(9));  // refused: the focus stays in the text, all selected
  EXPECT_FALSE(number.ButtonHasFocus());
  EXPECT_EQ(number.SelLength(), number.EditText().size());
}

// Typing carried from one box to another (a grid showing the same record in
// another row): the first shows its value again and nothing became a value;
// the second holds the typing pending, with its selection, until validated.
TEST_F(EntryKeys, TypingCarriedToAnotherBoxStaysPending) {
  EntryBox& from = Place(FloatingPoint);
  EntryBox& to = Place(FloatingPoint, 10, 40);
  from.SetValue(VariantValue(0.5));
  to.SetValue(VariantValue(0.5));
  EXPECT_FALSE(from.TakeTyping()) << "nothing typed";
  Focus(from);
  from.SelectAll();
  Type(from, "0.75");
  from.SetSelStart(1);
  from.SetSelLength(2);
  // Taking the typing hands over "0.75" with its selection and puts the box back to its value,
  // 0.5.
  const std::optional<EntryBox::Typing> typing = from.TakeTyping();
  ASSERT_TRUE(typing);
  EXPECT_FALSE(from.TextPending());
  EXPECT_EQ(from.EditText(), "0.5");
  EXPECT_EQ(from.ValueNumber(), 0.5);
  to.ResumeTyping(*typing);
  EXPECT_TRUE(to.TextPending());
  EXPECT_EQ(to.EditText(), "0.75");
  EXPECT_EQ(to.SelStart(), 1);
  EXPECT_EQ(to.SelLength(), 2);
  EXPECT_TRUE(to.Validate());
  EXPECT_EQ(to.ValueNumber(), 0.75);
  // A selection beyond the text ends with it.
  to.ResumeTyping({QStringLiteral("0.8"), 5, 3});
  // "0.8" has three characters, so start 5 is cut to 3 and no length remains.
  EXPECT_EQ(to.SelStart(), 3);
  EXPECT_EQ(to.SelLength(), 0);
}

TEST_F(EntryKeys, AComposedCharacterArrivesAsOneCharacter) {
  EntryBox& box = Place(Text);
  Focus(box);
  QInputMethodEvent compose;
  compose.setCommitString(QString::fromUtf8("é"));
  QApplication::sendEvent(&box, &compose);
  EXPECT_EQ(box.EditText(), QString::fromUtf8("é"));
  // The letter is two bytes in UTF-8 but one QChar, so the caret advances by one.
  EXPECT_EQ(box.SelStart(), 1);
}

TEST_F(EntryKeys, UpAndDownStepThroughAnOpenList) {
  auto list = std::make_shared<EntryList>();
  list->AddItem("a", "", "Alpha");
  list->AddItem("b", "", "Beta");
  EntryBox& box = Place(ListAndButton);
  box.SetListItems(list);
  Focus(box);
  EXPECT_FALSE(box.NavigationKey(40));  // not opened: the key goes on
  box.ShowList();
  ASSERT_TRUE(box.ListDropped());
  box.NavigationKey(40);
  EXPECT_EQ(box.ValueString(), "a");
  // These two presses go from "a" to "b" and back to "a"; the Up that follows wraps the other way,
  // to "b".
  box.NavigationKey(40);
  box.NavigationKey(40);
  EXPECT_EQ(box.ValueString(), "a");  // wraps to the first
  box.NavigationKey(38);
  EXPECT_EQ(box.ValueString(), "b");
}

}  // namespace
}  // namespace InkWell
