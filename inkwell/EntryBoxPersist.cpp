// The entry box's stored properties: the keys of the host's form, each written
// with its default (a value equal to the default is not stored), read in the
// same order with "Value" last.

#include "common/DateTime.h"
#include "inkwell/EntryBox.h"
#include "widgetpack/ControlSupport.h"

namespace InkWell {

namespace {
// The values have the shape of OLE system colours, with the high bit set and a colour index in the
// low byte (5, 8 and 15), not of RGB triples. Resetting, reading and writing share these
// constants, so the three cannot drift apart.
constexpr ColorValue WindowBackground = 0x80000005u, WindowText = 0x80000008u, ButtonFace = 0x8000000Fu;
const QString DefaultFace = QStringLiteral("MS Sans Serif");

// Assigning a fresh FormatInfoType first drops whatever an earlier format had left behind;
// ParseFormat then works from FormatText alone. The text must therefore be set between the two. An
// empty text is a normal argument and gives the state of a box without a format.
void SetFormat(FormatInfoType& format, const QString& text) {
  format = FormatInfoType{};
  format.FormatText = text.toStdString();
  ::DateTime::ParseFormat(format);
}
}  // namespace

// Puts the settings straight into the fields, so no PropertyChanged is raised on the way. The
// defaults must agree with those in ReadControlProperties and WriteControlProperties, or a new box
// and one loaded from an empty bag would differ. The value fields are not reset here; the last
// line only makes the shown text anew from them.
void EntryBox::InitControlProperties() {
  alignment_ = 34;
  allowZeroLength_ = allowNull_ = true;
  autoResize_ = false;
  look_.BackColor = WindowBackground;
  borderColor_ = ButtonFace;
  look_.BorderStyle = BorderStyleEnum::Sunken;
  look_.BorderWidth = 2;
  buttonBackColor_ = ButtonFace;
  buttonDisplay_ = Default;
  buttonPicture_.reset();
  buttonCaption_.clear();
  buttonWidth_ = 16;
  buttonAutoWidth_ = buttonVisible_ = true;
  showButtonOnFocus_ = false;
  buttonCanGetFocus_ = true;
  base_ = 10;
  enabled_ = true;
  fieldName_.clear();
  RSEventResponse = true;
  // The whole font is replaced before the name and size are set, so bold, italic and the other
  // marks of an earlier font do not survive. Setting the name first would lose it again.
  look_.Font = platform::FontSpec{};
  look_.Font.Name = DefaultFace;
  look_.Font.Size = 8;
  look_.ForeColor = WindowText;
  locked_ = max_ = min_ = setToLimit_ = false;
  maxValue_ = minValue_ = 0;
  look_.MousePointer = 0;
  SetFormat(displayFormat_, {});
  // With an empty internal format StoreValue skips the step that formats a number and reads it
  // back.
  SetFormat(internalFormat_, {});
  entryType_ = Text;
  significantDigits_ = 0;
  maxLength_ = 0;
  showFocus_ = true;
  defaultDateSelectValue_ = NoDate;
  multiLine_ = false;
  tabSpacing_ = 8;
  enterAction_ = tabAction_ = KAExitControl;
  enterSelectAll_ = true;
  // The defaults come from EntryView itself. They have to match the false, 3 and 1 used by the
  // view keys in reading and writing, otherwise an untouched box would store view keys.
  view_ = EntryView{};
  textPadding_ = 0;
  listId_ = 1;
  RecomputeMaxLength();
  // allowNull_ was set above, so a Null value gives an empty text here, and MakeDisplayText clears
  // valueString_ along with it.
  SetEditText(MakeDisplayText());
}

// Each key missing from the bag yields its default. The settings are assigned directly, and only
// the value goes through SetValueCore. That call comes after all of them because StoreValue
// consults the kind, base, formats, limits and significant digits; a value read earlier would be
// converted by the settings of the box's previous state.
void EntryBox::ReadControlProperties(const platform::PropertyBag& bag) {
  alignment_ = bag.ReadLong(QStringLiteral("Alignment"), 34);
  allowZeroLength_ = bag.ReadBool(QStringLiteral("AllowZeroLength"), true);
  allowNull_ = bag.ReadBool(QStringLiteral("AllowNull"), true);
  autoResize_ = bag.ReadBool(QStringLiteral("AutoResize"), false);
  look_.BackColor = bag.ReadColor(QStringLiteral("BackColor"), WindowBackground);
  // The base is held to 2 to 35: a stored 1 becomes 2 and a stored 36 becomes 35. StoreValue
  // divides by the logarithm of the base, which is zero for base 1. In base 35 the highest digit
  // IsNumberInBase accepts is Y, worth 34.
  base_ = std::clamp(bag.ReadLong(QStringLiteral("Base"), 10), 2, 35);
  borderColor_ = bag.ReadColor(QStringLiteral("BorderColor"), ButtonFace);
  // This 2 has to be the number of BorderStyleEnum::Sunken, which InitControlProperties assigns,
  // and the same 2 is the default when writing.
  look_.BorderStyle = static_cast<BorderStyleEnum>(bag.ReadLong(QStringLiteral("BorderStyle"), 2));
  look_.BorderWidth = bag.ReadLong(QStringLiteral("BorderWidth"), 2);
  buttonBackColor_ = bag.ReadColor(QStringLiteral("ButtonBackColor"), ButtonFace);
  buttonDisplay_ = bag.ReadLong(QStringLiteral("ButtonDisplay"), Default);
  // The picture is kept in the bag as text: PictureToText makes it on writing and PictureFromText
  // turns it back here. A missing key passes empty data.
  buttonPicture_ = WidgetPack::PictureFromText(bag.ReadData(QStringLiteral("ButtonPicture"), {}));
  buttonCaption_ = bag.ReadString(QStringLiteral("ButtonCaption"), {});
  buttonWidth_ = bag.ReadLong(QStringLiteral("ButtonWidth"), 16);
  buttonAutoWidth_ = bag.ReadBool(QStringLiteral("ButtonAutoWidth"), true);
  buttonVisible_ = bag.ReadBool(QStringLiteral("ButtonVisible"), true);
  showButtonOnFocus_ = bag.ReadBool(QStringLiteral("ShowButtonOnFocus"), false);
  buttonCanGetFocus_ = bag.ReadBool(QStringLiteral("ButtonCanGetFocus"), true);
  // A box stored disabled comes back disabled: the surface follows the stored flag.
  enabled_ = bag.ReadBool(QStringLiteral("Enabled"), true);
  setEnabled(enabled_);
  fieldName_ = bag.ReadString(QStringLiteral("FieldName"), {});
  RSEventResponse = bag.ReadBool(QStringLiteral("RSEventResponse"), true);
  look_.Font.Bold = bag.ReadBool(QStringLiteral("FontBold"), false);
  look_.Font.Italic = bag.ReadBool(QStringLiteral("FontItalic"), false);
  look_.Font.Name = bag.ReadString(QStringLiteral("FontName"), DefaultFace);
  look_.Font.Size = bag.ReadDouble(QStringLiteral("FontSize"), 8);
  look_.Font.Strikethrough = bag.ReadBool(QStringLiteral("FontStrikethru"), false);
  look_.Font.Underline = bag.ReadBool(QStringLiteral("FontUnderline"), false);
  look_.ForeColor = bag.ReadColor(QStringLiteral("ForeColor"), WindowText);
  locked_ = bag.ReadBool(QStringLiteral("Locked"), false);
  max_ = bag.ReadBool(QStringLiteral("Max"), false);
  min_ = bag.ReadBool(QStringLiteral("Min"), false);
  maxValue_ = bag.ReadDouble(QStringLiteral("MaxValue"), 0);
  minValue_ = bag.ReadDouble(QStringLiteral("MinValue"), 0);
  setToLimit_ = bag.ReadBool(QStringLiteral("SetToLimit"), false);
  look_.MousePointer = static_cast<int16_t>(bag.ReadLong(QStringLiteral("MousePointer"), 0));
  // A pointer of 0 applies nothing, and the widget keeps the cursor it has.
  if (look_.MousePointer != 0) WidgetPack::ApplyMousePointer(*this, look_.MousePointer, nullptr);
  // Both formats must be parsed before the value is read: StoreValue reads a date text by the
  // display format and builds valueString_ with it, and a filled internal format reshapes the
  // number itself.
  SetFormat(displayFormat_, bag.ReadString(QStringLiteral("DisplayFormat"), {}));
  SetFormat(internalFormat_, bag.ReadString(QStringLiteral("InternalFormat"), {}));
  // Bits outside EntryMask are dropped, so the later tests of the kind see only known flags.
  entryType_ = bag.ReadLong(QStringLiteral("EntryType"), Text) & EntryMask;
  // A double holds 15 decimal digits reliably, so a stored 20 becomes 15. There is no lower bound:
  // StoreValue rounds only for counts above 0, so a negative count acts like 0.
  significantDigits_ = std::min(bag.ReadLong(QStringLiteral("SignificantDigits"), 0), 15);
  displayValidationPrompt_ = bag.ReadBool(QStringLiteral("ValidationPrompt"), false);
  // A negative length is raised to 0, so -5 is read as 0.
  maxLength_ = std::max(0, bag.ReadLong(QStringLiteral("MaxLength"), 0));
  showFocus_ = bag.ReadBool(QStringLiteral("ShowFocus"), true);
  defaultDateSelectValue_ = bag.ReadDouble(QStringLiteral("DefaultDateSelectValue"), NoDate);
  multiLine_ = bag.ReadBool(QStringLiteral("MultiLine"), false);
  tabSpacing_ = std::max(0, bag.ReadLong(QStringLiteral("TabSpacing"), 8));
  enterAction_ = bag.ReadLong(QStringLiteral("EnterAction"), KAExitControl);
  tabAction_ = bag.ReadLong(QStringLiteral("TabAction"), KAExitControl);
  enterSelectAll_ = bag.ReadBool(QStringLiteral("EnterSelectAll"), true);
  view_.HorSplit = bag.ReadBool(QStringLiteral("HorSplit"), false);
  view_.HorSplitPos = bag.ReadLong(QStringLiteral("HorSplitPos"), 3);
  view_.HorScroll = bag.ReadBool(QStringLiteral("HorScroll"), false);
  view_.HorScrollPosLeft = bag.ReadLong(QStringLiteral("HorScrollPosLeft"), 1);
  view_.HorScrollPosRight = bag.ReadLong(QStringLiteral("HorScrollPosRight"), 1);
  view_.VerSplit = bag.ReadBool(QStringLiteral("VerSplit"), false);
  view_.VerSplitPos = bag.ReadLong(QStringLiteral("VerSplitPos"), 3);
  view_.VerScroll = bag.ReadBool(QStringLiteral("VerScroll"), false);
  view_.VerScrollPosTop = bag.ReadLong(QStringLiteral("VerScrollPosTop"), 1);
  view_.VerScrollPosBottom = bag.ReadLong(QStringLiteral("VerScrollPosBottom"), 1);
  textPadding_ = bag.ReadLong(QStringLiteral("TextPadding"), 0);
  listId_ = bag.ReadLong(QStringLiteral("ListID"), 1);
  RecomputeMaxLength();
  // Stored tells a missing key from a stored value, which a read with a default could not do. With
  // no key, SetValueCore is not called at all.
  if (std::optional<platform::PropertyValue> stored = bag.Stored(QStringLiteral("Value"))) {
    VariantValue value;
    // The type in the bag picks the conversion. A whole number is widened, so 7 arrives as 7.0
    // like a stored double. The last branch takes whatever remains as a QString, and std::get
    // throws for anything else, so a type added to PropertyValue needs a branch of its own before
    // it.
    if (const bool* b = std::get_if<bool>(&*stored)) value = VariantValue(*b);
    else if (const int32_t* i = std::get_if<int32_t>(&*stored)) value = VariantValue(static_cast<double>(*i));
    else if (const double* d = std::get_if<double>(&*stored)) value = VariantValue(*d);
    else value = VariantValue(std::get<QString>(*stored).toStdString());
    // The first false says that the value is not meant for the bound field, though StoreValue
    // still writes there when a limit has refused the value. The second asks for no forced
    // redisplay, as the edit text is set below in any case.
    SetValueCore(value, false, false);
  }
  // StoreValue sets canUndo_ while it takes a value, so the flag can only be cleared after that
  // call.
  canUndo_ = false;
  // StoreValue refreshes the display only when the box is ready and the value changed. This covers
  // the other cases, such as a new display format with no stored value.
  SetEditText(MakeDisplayText());
}

// Stores the fields as they stand; unlike Value, it does not validate pending typing first. Every
// default must equal the one used in reading. If ButtonWidth had 20 here and 16 there, a width of
// 20 would be left out and come back as 16.
void EntryBox::WriteControlProperties(platform::PropertyBag& bag) const {
  bag.WriteLong(QStringLiteral("Alignment"), alignment_, 34);
  bag.WriteBool(QStringLiteral("AllowZeroLength"), allowZeroLength_, true);
  bag.WriteBool(QStringLiteral("AllowNull"), allowNull_, true);
  bag.WriteBool(QStringLiteral("AutoResize"), autoResize_, false);
  bag.WriteColor(QStringLiteral("BackColor"), look_.BackColor, WindowBackground);
  bag.WriteColor(QStringLiteral("BorderColor"), borderColor_, ButtonFace);
  bag.WriteLong(QStringLiteral("BorderStyle"), static_cast<int32_t>(look_.BorderStyle), 2);
  bag.WriteLong(QStringLiteral("BorderWidth"), look_.BorderWidth, 2);
  bag.WriteColor(QStringLiteral("ButtonBackColor"), buttonBackColor_, ButtonFace);
  bag.WriteLong(QStringLiteral("ButtonDisplay"), buttonDisplay_, Default);
  bag.WriteString(QStringLiteral("ButtonPicture"), WidgetPack::PictureToText(buttonPicture_), {});
  bag.WriteString(QStringLiteral("ButtonCaption"), buttonCaption_, {});
  bag.WriteLong(QStringLiteral("ButtonWidth"), buttonWidth_, 16);
  bag.WriteBool(QStringLiteral("ButtonAutoWidth"), buttonAutoWidth_, true);
  bag.WriteBool(QStringLiteral("ButtonVisible"), buttonVisible_, true);
  bag.WriteBool(QStringLiteral("ShowButtonOnFocus"), showButtonOnFocus_, false);
  bag.WriteBool(QStringLiteral("ButtonCanGetFocus"), buttonCanGetFocus_, true);
  // Base is read much earlier than it is written here. Keys are found by name, so the order of
  // writing is free; only the reading of Value depends on its place.
  bag.WriteLong(QStringLiteral("Base"), base_, 10);
  bag.WriteBool(QStringLiteral("Enabled"), enabled_, true);
  bag.WriteString(QStringLiteral("FieldName"), fieldName_, {});
  bag.WriteBool(QStringLiteral("RSEventResponse"), RSEventResponse, true);
  bag.WriteBool(QStringLiteral("FontBold"), look_.Font.Bold, false);
  bag.WriteBool(QStringLiteral("FontItalic"), look_.Font.Italic, false);
  bag.WriteString(QStringLiteral("FontName"), look_.Font.Name, DefaultFace);
  bag.WriteDouble(QStringLiteral("FontSize"), look_.Font.Size, 8);
  bag.WriteBool(QStringLiteral("FontStrikethru"), look_.Font.Strikethrough, false);
  bag.WriteBool(QStringLiteral("FontUnderline"), look_.Font.Underline, false);
  bag.WriteColor(QStringLiteral("ForeColor"), look_.ForeColor, WindowText);
  bag.WriteBool(QStringLiteral("Locked"), locked_, false);
  bag.WriteBool(QStringLiteral("Max"), max_, false);
  bag.WriteBool(QStringLiteral("Min"), min_, false);
  // The bounds are stored independently of their flags. A box with max_ set and a bound of 0
  // stores only Max, and reading supplies the 0, which is then a real limit.
  bag.WriteDouble(QStringLiteral("MaxValue"), maxValue_, 0);
  bag.WriteDouble(QStringLiteral("MinValue"), minValue_, 0);
  bag.WriteBool(QStringLiteral("SetToLimit"), setToLimit_, false);
  bag.WriteLong(QStringLiteral("MousePointer"), look_.MousePointer, 0);
  // Only the format's text is stored; SetFormat parses it again on reading.
  bag.WriteString(QStringLiteral("DisplayFormat"), QString::fromStdString(displayFormat_.FormatText), {});
  bag.WriteString(QStringLiteral("InternalFormat"), QString::fromStdString(internalFormat_.FormatText), {});
  bag.WriteLong(QStringLiteral("EntryType"), entryType_, Text);
  bag.WriteLong(QStringLiteral("SignificantDigits"), significantDigits_, 0);
  // The value in its own type; Null is not stored.
  if (!(valueNull_ && allowNull_)) {
    // A null value is still written when allowNull_ is off, as whatever the value fields hold,
    // because such a box does not report Null from Value either.
    platform::PropertyValue value;
    // Check is tested first, as in StoreValue. A numeric kind stores the number and not its shown
    // text, so 1.23456 displayed as 1.23 keeps all its decimals.
    if (entryType_ == Check) value = checkValue_;
    else if (NumericKind()) value = valueNumber_;
    else value = valueString_;
    // The default is a text that no Boolean or number can equal. False, 0 and an empty text are
    // therefore written too, where their usual defaults would have left them out and made them
    // look like Null.
    bag.WriteProperty(QStringLiteral("Value"), value, platform::PropertyValue(QStringLiteral("\x01")));
  }
  bag.WriteBool(QStringLiteral("ValidationPrompt"), displayValidationPrompt_, false);
  bag.WriteLong(QStringLiteral("MaxLength"), maxLength_, 0);
  bag.WriteBool(QStringLiteral("ShowFocus"), showFocus_, true);
  bag.WriteDouble(QStringLiteral("DefaultDateSelectValue"), defaultDateSelectValue_, NoDate);
  bag.WriteBool(QStringLiteral("MultiLine"), multiLine_, false);
  bag.WriteLong(QStringLiteral("TabSpacing"), tabSpacing_, 8);
  bag.WriteLong(QStringLiteral("EnterAction"), enterAction_, KAExitControl);
  bag.WriteLong(QStringLiteral("TabAction"), tabAction_, KAExitControl);
  bag.WriteBool(QStringLiteral("EnterSelectAll"), enterSelectAll_, true);
  // Positions are stored even while their flag is off, so a split at 5 that is switched off still
  // has its 5 after a reload.
  bag.WriteBool(QStringLiteral("HorSplit"), view_.HorSplit, false);
  bag.WriteLong(QStringLiteral("HorSplitPos"), view_.HorSplitPos, 3);
  bag.WriteBool(QStringLiteral("HorScroll"), view_.HorScroll, false);
  bag.WriteLong(QStringLiteral("HorScrollPosLeft"), view_.HorScrollPosLeft, 1);
  bag.WriteLong(QStringLiteral("HorScrollPosRight"), view_.HorScrollPosRight, 1);
  bag.WriteBool(QStringLiteral("VerSplit"), view_.VerSplit, false);
  bag.WriteLong(QStringLiteral("VerSplitPos"), view_.VerSplitPos, 3);
  bag.WriteBool(QStringLiteral("VerScroll"), view_.VerScroll, false);
  bag.WriteLong(QStringLiteral("VerScrollPosTop"), view_.VerScrollPosTop, 1);
  bag.WriteLong(QStringLiteral("VerScrollPosBottom"), view_.VerScrollPosBottom, 1);
  bag.WriteLong(QStringLiteral("TextPadding"), textPadding_, 0);
  bag.WriteLong(QStringLiteral("ListID"), listId_, 1);
}

}  // namespace InkWell
