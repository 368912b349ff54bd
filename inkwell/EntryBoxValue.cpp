// The value pipeline of the entry box: every value enters through SetValueCore,
// which converts it to the stored form of the entry's kind (base, formats,
// limits, significant digits), raises ValueChanged and writes it to the bound
// field; DisplayValue makes the displayed text from it; Validate commits typed text.
// Also the record binding (RecordSource, FieldName and the record set's events).

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <tuple>

#include "common/DateTime.h"
#include "common/ErrorNumber.h"
#include "common/Text.h"
#include "inkwell/EntryBox.h"

namespace InkWell {

using Errors::Arg;

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }
QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

// Reads a date from text by the display format; 0 when no date can be read.
double ReadDate(const std::string& text, const FormatInfoType& format) {
  double result = 0;
  try {
    if (!::DateTime::ParseDate(text, result, format)) result = 0;
  } catch (const NumberedError&) {
    result = 0;
  }
  return result;
}

bool ReadsAsDate(const std::string& text, const FormatInfoType& format) {
  double result = 0;
  try {
    return ::DateTime::ParseDate(text, result, format);
  } catch (const NumberedError&) {
    return false;
  }
}

// Marks the box busy (not ready for events and echoes) for its lifetime.
struct BusyScope {
  explicit BusyScope(int& count) : busy(count) { ++busy; }
  ~BusyScope() { --busy; }
  int& busy;
};

// Int(0.5 + Round(v, 5)): halves up after rounding to five decimals.
double RoundWhole(double v) { return std::floor(0.5 + Text::RoundHalfEven(v, 5)); }

// The number beside a text box's numeric-looking text. A text box shows any
// text, so a number no double holds (a long run of digits, "1e999") is 0
// there instead of an error; the text itself is kept.
double TextSideNumber(const std::string& text) {
  try {
    return Text::LeadingNumber(Text::ReplaceText(text, ",", " ", 0));
  } catch (const NumberedError& e) {
    if (e.Number != Errors::Overflow) throw;
    return 0;
  }
}

}  // namespace

// A number typed in `base`: an optional sign, digits of the base, one point and,
// in base 10, an exponent. Blanks around are allowed.
bool IsNumberInBase(const QString& text, int32_t base) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (base == 10) return Text::IsNumericText(t.toStdString());
  int i = 0;
  if (t[0] == u'-' || t[0] == u'+') ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i].toUpper();
    int value = -1;
    if (c >= u'0' && c <= u'9') value = c.unicode() - u'0';
    else if (c >= u'A' && c <= u'Z') value = c.unicode() - u'A' + 10;
    if (value >= 0 && value < base) digits = true;
    else if (c == u'.' && !point) point = true;
    else return false;
  }
  return digits;
}

void EntryBox::ReadTextSide(const std::string& text, const QString& shown, double& n, bool& isNull) const {
  const int kind = TextKind();
  if (kind == DateTime) {
    n = ReadDate(text, displayFormat_);
  } else if (kind == WholeNumber || kind == FloatingPoint) {
    n = Text::ParseBase(text, base_);
  } else if (Text::IsNumericText(text)) {
    n = TextSideNumber(text);
  } else if (double day = 0; ::DateTime::ReadDateText(text, day)) {
    n = day;
  } else if (shown.size() >= 2 && shown.size() <= 5) {
    const QString word = shown.toLower();
    if (word == u"true" || word == u"yes" || word == u"on") n = -1;
    else if (word == u"false" || word == u"no" || word == u"off") n = 0;
    else isNull = true;
  } else {
    isNull = true;
  }
}

bool EntryBox::SetValueCore(const std::optional<VariantValue>& newValue, bool writeRecord, bool forceDisplay,
                            Source source) {
  return StoreValue(
      [&](double& n, QString& s, bool& isNull) {
        if (!newValue) {
          n = valueNumber_;
          s = valueString_;
        } else if (newValue->IsMissing()) {
          isNull = true;
        } else if (newValue->IsString()) {
          isNull = false;
          const std::string text(newValue->StringValue());
          s = FromUtf8(text);
          ReadTextSide(text, s, n, isNull);
        } else {
          isNull = false;
          n = newValue->ToDouble();
          s = FromUtf8(Text::FormatValue(n, displayFormat_, base_));
        }
      },
      writeRecord, forceDisplay, source);
}

namespace {

// The tests of a text's side look only at ASCII characters and stop at the
// first other one, which one byte of 0x80 and the character's UTF-8 sequence
// both are: this single-byte form reads as the UTF-8 form would.
std::string SideBytes(QStringView text) {
  std::string bytes(static_cast<size_t>(text.size()), '\x80');
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].unicode() < 0x80) bytes[static_cast<size_t>(i)] = static_cast<char>(text[i].unicode());
  return bytes;
}

// Whether a text may read as a number (Text::IsNumericText) or a date without
// a format (DateTime::ReadDateText) at all, from its characters alone: a
// number has no blank inside it and only digits, signs, "," and ".", an
// exponent letter and the digits of "&H" and "&O"; a date only blanks,
// digits, letters, "/", "-", ".", ",", ":" and at most six runs of digits
// (three numbers and a time). Most long texts are ruled out by one of their
// first characters, so a file's text is not copied to be tested.
bool MayReadAsNumberOrDate(QStringView text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  qsizetype begin = 0, end = text.size();
  while (begin < end && blank(text[begin].unicode())) ++begin;
  while (end > begin && blank(text[end - 1].unicode())) --end;
  bool number = true, date = true;
  int digitRuns = 0;
  bool inDigits = false;
  for (qsizetype i = begin; i < end && (number || date); ++i) {
    const char16_t c = text[i].unicode();
    const bool d = digit(c);
    if (d && !inDigits && ++digitRuns > 6) date = false;
    inDigits = d;
    if (number && !(d || c == u'+' || c == u'-' || c == u',' || c == u'.' || c == u'&' ||
                    (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'h' || c == u'H' ||
                    c == u'o' || c == u'O'))
      number = false;
    if (date && !(d || letter(c) || blank(c) || c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u':'))
      date = false;
  }
  return number || date;
}

}  // namespace

bool EntryBox::SetTextValue(QString text, bool forceDisplay) {
  return StoreValue(
      [&](double& n, QString& s, bool& isNull) {
        isNull = false;
        s = std::move(text);
        // A text longer than any of the short words read as true or false,
        // that can be no number and no date, stands for no value.
        constexpr qsizetype kAlwaysRead = 4096;
        if (s.size() > kAlwaysRead && !MayReadAsNumberOrDate(s)) isNull = true;
        else ReadTextSide(SideBytes(s), s, n, isNull);
      },
      true, forceDisplay, Source::Host);
}

bool EntryBox::StoreValue(const ValueReader& read, bool writeRecord, bool forceDisplay, Source source) {
  return Trapped(
      "SetValue", {Arg::Type("Variant"), Arg(writeRecord), Arg(forceDisplay)},
      [&]() -> bool {
        bool result = true, changed = false;
        textModified_ = false;
        // The same record read again without a change (the echo of the box's
        // own write) keeps the undo copy of the user's last change.
        const auto keptUndo = std::make_tuple(undoNumber_, undoNull_, undoString_, undoCheck_, canUndo_);
        TakeUndoSnapshot();
        canUndo_ = true;

        double n = 0;
        QString s;
        bool isNull = valueNull_;
        const int kind = TextKind();
        read(n, s, isNull);
        const bool b = n != 0;

        if (entryType_ == Check) {
          if (b != checkValue_ || isNull != undoNull_) {
            checkValue_ = b;
            changed = true;
          }
          valueString_ = checkValue_ ? QStringLiteral("True") : QStringLiteral("False");
          valueNumber_ = checkValue_ ? -1 : 0;
        } else if (NumericKind()) {
          if (!internalFormat_.FormatText.empty()) {
            const std::string normal = Text::FormatValue(n, internalFormat_, base_);
            n = kind == DateTime ? ReadDate(normal, displayFormat_) : Text::ParseBase(normal, base_);
          }
          // What a record holds is shown as stored: limits and rounding govern
          // what the user enters, not the data the control is bound to.
          const bool stored = source != Source::Host;
          if (!stored && !(isNull && (allowNull_ || allowZeroLength_))) {
            auto limit = [&](double bound) {
              if (setToLimit_) {
                n = bound;
              } else if (n != undoNumber_) {
                isNull = undoNull_;
                n = undoNumber_;
              }
              result = false;
            };
            if (min_ && n < minValue_) limit(minValue_);
            else if (max_ && n > maxValue_) limit(maxValue_);
          }
          if (!stored && kind != DateTime) {
            if (n != 0 && significantDigits_ > 0) {
              const double e = std::floor(std::log(std::fabs(n)) / std::log(static_cast<double>(base_))) + 1;
              const double scale = std::pow(static_cast<double>(base_), e - significantDigits_);
              n = (n < 0 ? -1.0 : 1.0) * std::trunc(0.5 + Text::RoundHalfEven(std::fabs(n) / scale, 5)) * scale;
            }
            if (kind == WholeNumber) n = RoundWhole(n);
          }
          if (n != valueNumber_ || isNull != undoNull_) {
            changed = true;
            valueNumber_ = n;
          }
          valueString_ = FromUtf8(Text::FormatValue(valueNumber_, displayFormat_, base_));
          checkValue_ = valueNumber_ != 0;
        } else {
          isNull = isNull && s.isEmpty();
          if (s != valueString_ || isNull != undoNull_) {
            valueString_ = s;
            changed = true;
          }
          valueNumber_ = n;
          checkValue_ = b;
        }
        valueNull_ = isNull;
        // Any other record read starts the undo afresh at the value read: what
        // the box held before belongs to another record (the row of a grid
        // shows one record after another) or was replaced by another writer,
        // and Undo must never write it into this record.
        if (source == Source::RecordAgain && !changed)
          std::tie(undoNumber_, undoNull_, undoString_, undoCheck_, canUndo_) = keptUndo;
        else if (source != Source::Host)
          ForgetUndo();

        if (ValueReady()) {
          if (changed) {
            emit ValueChanged();
            if ((writeRecord || !result) && boundFieldIndex_ > 0) WriteRecordValue();
            emit PropertyChanged(QStringLiteral("Value"));
            DisplayValue();
          } else if (forceDisplay) {
            DisplayValue();
          }
        }
        return result;
      },
      true);
}

void EntryBox::WriteRecordValue() {
  if (!binding_.Source() || boundFieldIndex_ <= 0) return;
  BusyScope busy(busy_);
  if (binding_.AbsolutePosition() > 0) binding_.Write(Value(), boundFieldIndex_);
}

QString EntryBox::MakeDisplayText() {
  auto find = [&] { return listItems_ ? listItems_->FindKey(Utf8(valueString_)) : -1; };
  if (valueNull_ && (allowNull_ || allowZeroLength_)) {
    valueString_.clear();
    return {};
  }
  if (entryType_ & Linked) {
    const int32_t i = find();
    return i > 0 ? FromUtf8(listItems_->LinkText(i)) : QString();
  }
  if (entryType_ & List) {
    const int32_t i = find();
    if (i > 0) return FromUtf8(listItems_->DisplayText(i));
    return (entryType_ & Text) ? valueString_ : QString();
  }
  if (NumericKind()) {
    valueString_ = FromUtf8(Text::FormatValue(valueNumber_, displayFormat_, base_));
    return valueString_;
  }
  return valueString_;
}

void EntryBox::DisplayValue() {
  Trapped("DisplayValue", {}, [&] {
    if (!ValueReady()) return;
    if (entryType_ == Check) {
      DrawControl(MTNone);
      return;
    }
    const QString t = MakeDisplayText();
    if (t == editText_) return;
    SetEditText(t);
    {
      BusyScope busy(busy_);
      emit TextChanged();
      SelectListEntry();
    }
    DrawControl(MTUnknown);
  });
}

bool EntryBox::DisplayedTextOfKind() const {
  const int kind = TextKind();
  if ((kind == WholeNumber || kind == FloatingPoint) && IsNumberInBase(editText_, base_)) return true;
  if (kind == DateTime && ReadsAsDate(Utf8(editText_), displayFormat_)) return true;
  return valueNull_ && (allowNull_ || allowZeroLength_);
}

bool EntryBox::Validate() {
  return Trapped(
      "Validate", {},
      [&]() -> bool {
        bool result = true;
        if (textModified_) {
          // A text box takes the typed text as it stands (sharing its
          // characters); a number or a date is read from its UTF-8 form.
          result = NumericKind() ? SetValueCore(VariantValue(Utf8(editText_)), true, false)
                                 : SetTextValue(editText_, false);
          if (focusResponse_ && !result && DisplayedTextOfKind() && displayValidationPrompt_ &&
              focusState_ != NoFocus && !buttonHasFocus_) {
            if (isVisible()) setFocus(Qt::OtherFocusReason);
            SchedulePrompt();
          }
        }
        return result;
      },
      true);
}

void EntryBox::SchedulePrompt() {
  promptPending_ = true;
  if (!timer_->isActive()) {
    scrollPart_ = 0;
    timer_->start(1);
  }
}

QString EntryBox::OutOfRangeMessage() const {
  auto limit = [&](double v) { return FromUtf8(Text::FormatValue(v, displayFormat_, 10)); };
  QString text;
  if (min_ && max_)
    text = QStringLiteral("The value for this field must be between ") + limit(minValue_) + QStringLiteral(" & ") +
           limit(maxValue_) + QStringLiteral(".");
  else if (min_)
    text = QStringLiteral("The value for this field must be greater than or equal to ") + limit(minValue_) +
           QStringLiteral(".");
  else if (max_)
    text = QStringLiteral("The value for this field must be less than or equal to ") + limit(maxValue_) +
           QStringLiteral(".");
  else
    return {};
  return text + QStringLiteral("\r\nEnter an appropriate value.");
}

void EntryBox::ShowOutOfRange() {
  QWidget* focused = QApplication::focusWidget();
  ShowMessage(QStringLiteral("Value out of Range"), OutOfRangeMessage());
  if (focused) focused->setFocus(Qt::OtherFocusReason);
}

// ---- The host's accessors ----

VariantValue EntryBox::Value() {
  return Trapped(
      "Value", {},
      [&]() -> VariantValue {
        if (textModified_) Validate();
        if (valueNull_ && allowNull_) return VariantValue::Null();
        if (entryType_ == Check) return VariantValue(checkValue_);
        const int kind = TextKind();
        if (kind == DateTime) return VariantValue::Date(valueNumber_);
        if (kind == WholeNumber) return VariantValue(RoundWhole(valueNumber_));
        if (kind == FloatingPoint) return VariantValue(valueNumber_);
        return VariantValue(Utf8(valueString_));
      },
      VariantValue());
}

void EntryBox::SetValue(const VariantValue& value) {
  Trapped("Value", {Arg::Type("Variant")}, [&] {
    SetValueCore(value, true, false);
    emit PropertyChanged(QStringLiteral("Value"));
  });
}

double EntryBox::ValueNumber() {
  return Trapped(
      "ValueNumber", {},
      [&]() -> double {
        if (textModified_) Validate();
        return valueNumber_;
      },
      0.0);
}

void EntryBox::SetValueNumber(double value) {
  Trapped("ValueNumber", {Arg(value)}, [&] {
    if (value == valueNumber_) {
      TakeUndoSnapshot();
      return;
    }
    emit PropertyChanged(QStringLiteral("ValueNumber"));
    SetValueCore(VariantValue(value), true, false);
  });
}

QString EntryBox::ValueString() {
  return Trapped(
      "ValueString", {},
      [&]() -> QString {
        if (textModified_) Validate();
        return valueString_;
      },
      QString());
}

void EntryBox::SetValueString(const QString& value) {
  Trapped("ValueString", {Arg(Utf8(value))}, [&] {
    if (value == valueString_) {
      TakeUndoSnapshot();
      return;
    }
    SetValueCore(VariantValue(Utf8(value)), true, false);
    emit PropertyChanged(QStringLiteral("ValueString"));
  });
}

void EntryBox::TakeUndoSnapshot() {
  undoNumber_ = valueNumber_;
  undoNull_ = valueNull_;
  undoString_ = valueString_;
  undoCheck_ = checkValue_;
}

void EntryBox::ForgetUndo() {
  TakeUndoSnapshot();
  canUndo_ = false;
}

void EntryBox::ReapplyValue() { SetValueCore(std::nullopt, true, false); }

void EntryBox::Undo() {
  Trapped("Undo", {}, [&] {
    // With no other value to restore, typing not yet taken as the value is
    // dropped in every kind of box, as a text box drops it below.
    if (undoNull_) {
      if (!valueNull_) SetValueCore(VariantValue::Null(), true, false);
      else DropTyping();
    } else if (entryType_ == Check) {
      if (undoCheck_ != checkValue_) SetValueCore(VariantValue(undoCheck_), true, false);
    } else if (entryType_ & NumericValueMask) {
      if (undoNumber_ != valueNumber_) SetValueCore(VariantValue(undoNumber_), true, false);
      else DropTyping();
    } else if (undoString_ != valueString_) {
      SetValueCore(VariantValue(Utf8(undoString_)), true, false);
    } else if (editText_ != valueString_) {
      SetEditText(valueString_);
      textModified_ = false;
      DrawControl(MTNone);
    }
    canUndo_ = false;
  });
}

// ---- Record binding ----

void EntryBox::SetFieldName(const QString& value) {
  Trapped("FieldName", {Arg(Utf8(value))}, [&] {
    if (value == fieldName_) return;
    fieldName_ = value;
    if (!binding_.Source()) {
      boundFieldIndex_ = 0;
    } else {
      boundFieldIndex_ = binding_.FieldIndex(Utf8(fieldName_));
      if (boundFieldIndex_ > 0) ReadBoundField();
    }
    emit PropertyChanged(QStringLiteral("FieldName"));
  });
}

void EntryBox::SetRecordSource(const std::shared_ptr<RecordSet>& value) {
  Trapped("RecordSource", {Arg::Type("Tabula.Recordset")}, [&] {
    if (value == binding_.Source()) return;
    if (textModified_ && focusState_ == FocusEnum::HasFocus && !buttonHasFocus_)
      SetValueCore(VariantValue(Utf8(editText_)), true, false);
    binding_.Attach(value);
    if (!value) {
      boundFieldIndex_ = 0;
      return;
    }
    boundFieldIndex_ = binding_.FieldIndex(Utf8(fieldName_));
    valueNull_ = true;
    valueNumber_ = 0;
    valueString_.clear();
    checkValue_ = false;
    if (boundFieldIndex_ > 0)
      SetValueCore(binding_.Read(boundFieldIndex_), false, true, Source::Record);
  });
}

void EntryBox::ReadBoundField(Source source) {
  SetValueCore(binding_.Read(boundFieldIndex_), false, false, source);
}

void EntryBox::RefreshControlData() {
  Trapped("RefreshControlData", {}, [&] {
    if (ValueReady() && binding_.Source() && boundFieldIndex_ > 0) ReadBoundField();
  });
}

void EntryBox::MoveComplete(int32_t position) {
  Trapped("ControlRecordSource_MoveComplete", {Arg(position)}, [&] {
    if (ValueReady() && RSEventResponse && boundFieldIndex_ > 0) ReadBoundField();
  });
}

void EntryBox::RecordChangeComplete(int32_t reason) {
  Trapped("ControlRecordSource_RecordChangeComplete", {Arg(reason)}, [&] {
    if (ValueReady() && RSEventResponse && boundFieldIndex_ > 0) ReadBoundField(Source::RecordAgain);
  });
}

void EntryBox::RecordsetChangeComplete(int32_t reason) {
  Trapped("ControlRecordSource_RecordsetChangeComplete", {Arg(reason)}, [&] {
    if (!ValueReady() || !RSEventResponse || !binding_.Source()) return;
    boundFieldIndex_ = binding_.FieldIndex(Utf8(fieldName_));
    if (boundFieldIndex_ > 0) ReadBoundField();
  });
}

void EntryBox::ValueChangeComplete(const std::string& fieldName) {
  Trapped("ControlRecordSource_ValueChangeComplete", {Arg(fieldName)}, [&] {
    if (ValueReady() && RSEventResponse && FromUtf8(fieldName) == fieldName_ && boundFieldIndex_ > 0)
      ReadBoundField(Source::RecordAgain);
  });
}

void EntryBox::ListItemsChanged() {
  Trapped("ControlListItems_ItemsChanged", {}, [&] {
    DisplayValue();
    UpdateList();
    emit ItemsChanged();
  });
}

}  // namespace InkWell
