// The entry box's properties, sizing, focus, mouse and timer.

#include "inkwell/EntryBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/Text.h"
#include "platform/Screen.h"
#include "widgetpack/ControlSupport.h"

namespace InkWell {

using Errors::Arg;

namespace {
std::string Utf8(const QString& s) { return s.toStdString(); }
}  // namespace

EntryBox::EntryBox(QWidget* parent)
    : ControlFrame("EntryBox", InkWellContext(), parent),
      binding_([this] {
        RecordBinding::Handlers on;
        on.MoveComplete = [this](int32_t p) { MoveComplete(p); };
        on.RecordChangeComplete = [this](int32_t r) { RecordChangeComplete(r); };
        on.RecordsetChangeComplete = [this](int32_t r) { RecordsetChangeComplete(r); };
        on.ValueChangeComplete = [this](const std::string& f) { ValueChangeComplete(f); };
        return on;
      }()) {
  // Numbers the boxes format always take "." as their decimal point.
  std::string& point = InkWellContext().DecimalPoint;
  if (point.size() != 1 || point[0] != '.') point.assign(1, '.');
  listListener_.Box = this;
  look_.Font.Name = QStringLiteral("MS Sans Serif");
  look_.Font.Size = 8;
  FollowDesktopFont(look_);
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { TimerEvent(); });
  selectScroll_ = new QTimer(this);
  connect(selectScroll_, &QTimer::timeout, this, [this] { SelectScrollTick(); });
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  setCursor(Qt::IBeamCursor);
  ShowMessage = [this](const QString& title, const QString& text) {
    QMessageBox::warning(this, title, text, QMessageBox::Ok);
  };
}

EntryBox::~EntryBox() {
  timer_->stop();
  if (listItems_) listItems_->RemoveListener(&listListener_);
  delete listWindow_;
}

void EntryBox::SetEventLogInformation(const QString& file, const QString& mail, const QString& app) {
  ControlFrame::SetEventLogInformation(file, mail, app);
}

// ---- Sizing ----

// The font's metrics, made again only when the font or the screen's resolution
// changes: text is measured line by line, and building a font each time cost
// more than the measuring.
const EntryBox::FontMeasure& EntryBox::Measure() const {
  const double dpi = platform::PrimaryScreen().LogicalDpiY;
  if (!measure_ || measure_->Font != look_.Font || measure_->Dpi != dpi) {
    measure_.emplace(FontMeasure{look_.Font, dpi, QFontMetricsF(platform::ToQFont(look_.Font, dpi)), {}, {}});
    const QFontMetricsF& fm = measure_->Metrics;
    measure_->TabWidth = TabCharacterWidth(fm);
    measure_->Entry.Avg = std::max(1, static_cast<int32_t>(std::lround(fm.averageCharWidth())));
    measure_->Entry.LineHeight = std::max(1, static_cast<int32_t>(std::lround(fm.ascent() + fm.descent())));
    measure_->ExactSums = true;
    for (size_t c = 0; c < measure_->Advance.size(); ++c) {
      const double advance = fm.horizontalAdvance(QChar(static_cast<char16_t>(c)));
      measure_->Advance[c] = advance;
      const double units = std::ldexp(advance, 6);
      if (!(std::fabs(advance) < 65536 && units == std::floor(units))) measure_->ExactSums = false;
    }
  }
  return *measure_;
}

EntryMetrics EntryBox::Metrics() const { return Measure().Entry; }

double EntryBox::TabCharacterWidth(const QFontMetricsF& metrics) {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return std::max(1.0, metrics.horizontalAdvance(letters) / letters.size());
}

// The x of each tab stop a text reaches and its width are one walk: the width of
// the text up to a tab is where the text after it starts.
double EntryBox::TabbedAdvance(const QString& text, const std::function<void(int tab, double x)>& atTab) const {
  const FontMeasure& measure = Measure();
  const double stop = tabSpacing_ * measure.TabWidth;
  double x = 0;
  int from = 0;
  while (true) {
    const int tab = text.indexOf(u'\t', from);
    x += measure.Metrics.horizontalAdvance(text.mid(from, tab < 0 ? -1 : tab - from));
    if (tab < 0) break;
    x = NextTabStop(x, stop);
    if (atTab) atTab(tab, x);
    from = tab + 1;
  }
  return x;
}

namespace {
// Sums of 64ths of a pixel below this are exact in a double whatever their order.
constexpr double kExactSumBound = 0x1p40;
}  // namespace

int32_t EntryBox::TextWidth(const QString& text) const {
  // A very long text (a file's line of megabytes) is summed from its
  // characters' own advances: shaping it whole would take seconds and memory
  // many times its size, for a width that kerning changes by a few pixels.
  if (text.size() > kShapedCharacters) {
    const FontMeasure& measure = Measure();
    const qsizetype at = WholeLineOffset(text);
    LongLineSum& kept = longLineSum_;
    if (at >= 0 && kept.Start == at && kept.Length == text.size() && kept.Font == measure.Font &&
        kept.Dpi == measure.Dpi)
      return static_cast<int32_t>(std::lround(kept.Sum));
    bool exact = at >= 0;
    const double sum = AdvanceSum(text, &exact);
    if (exact && std::fabs(sum) < kExactSumBound) kept = LongLineSum{at, text.size(), sum, measure.Font, measure.Dpi};
    return static_cast<int32_t>(std::lround(sum));
  }
  return static_cast<int32_t>(std::lround(TabbedAdvance(text, {})));
}

double EntryBox::AdvanceSum(QStringView text, bool* exact) const {
  const FontMeasure& measure = Measure();
  const double stop = tabSpacing_ * measure.TabWidth;
  double x = 0;
  bool plain = measure.ExactSums;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == u'\t') x = NextTabStop(x, stop), plain = false;
    else if (c < measure.Advance.size()) x += measure.Advance[c];
    else x += measure.Metrics.horizontalAdvance(ch), plain = false;
  }
  if (exact) *exact = *exact && plain;
  return x;
}

qsizetype EntryBox::WholeLineOffset(const QString& part) const {
  const auto base = reinterpret_cast<std::uintptr_t>(editText_.constData());
  const auto from = reinterpret_cast<std::uintptr_t>(part.constData());
  if (from < base || (from - base) % sizeof(QChar) != 0) return -1;
  const auto at = static_cast<qsizetype>((from - base) / sizeof(QChar));
  const qsizetype end = at + part.size();
  if (at > editText_.size() || end > editText_.size()) return -1;
  auto isBreak = [&](qsizetype i) { return editText_[i] == u'\r' || editText_[i] == u'\n'; };
  if ((at > 0 && !isBreak(at - 1)) || (end < editText_.size() && !isBreak(end))) return -1;
  return at;
}

void EntryBox::FollowLongLineSum(int32_t at, int32_t removed, const QString& inserted) {
  LongLineSum& kept = longLineSum_;
  if (kept.Start < 0) return;
  const qsizetype end = kept.Start + kept.Length;
  if (at + removed < kept.Start) {
    kept.Start += inserted.size() - removed;  // before the line: it moves
    return;
  }
  if (at > end) return;  // after it
  // Inside the line (or at its ends): the sum stays exact while no break or
  // tab comes or goes and every character is in the table.
  constexpr qsizetype kCorrected = 65536;
  const FontMeasure& measure = Measure();
  bool exact = at >= kept.Start && at + removed <= end && removed <= kCorrected && inserted.size() <= kCorrected &&
               measure.Font == kept.Font && measure.Dpi == kept.Dpi;
  const QStringView gone = QStringView(editText_).sliced(at, exact ? removed : 0);
  auto plain = [](QStringView part) {
    return std::all_of(part.begin(), part.end(),
                       [](QChar c) { return c != u'\r' && c != u'\n'; });
  };
  exact = exact && plain(gone) && plain(inserted);
  const double less = exact ? AdvanceSum(gone, &exact) : 0;
  const double more = exact ? AdvanceSum(inserted, &exact) : 0;
  if (!exact || std::fabs(kept.Sum + more) >= kExactSumBound) {
    kept = LongLineSum{};
    return;
  }
  kept.Sum = kept.Sum - less + more;
  kept.Length += inserted.size() - removed;
}

// The widest line of a large text, without shaping every line: each line's width
// is estimated from its characters' own advances (tabs expanded) and the widest by
// that estimate is measured. Kerning can make another line a few pixels wider;
// the index then raises its widest width when that line is measured on its way
// to the screen.
int32_t EntryBox::EstimatedMaxLineWidth(const EntryLines& lines) const {
  const FontMeasure& measure = Measure();
  const int32_t widest = WidestLineByEstimate(editText_, lines.Line, measure.Advance, tabSpacing_ * measure.TabWidth,
                                              [this](QStringView line) { return AdvanceSum(line); });
  return lines(std::max(1, widest)).Width;
}

LineIndexMeasure EntryBox::LineMeasure() const {
  const FontMeasure& measure = Measure();
  LineIndexMeasure m;
  m.Font = measure.Font;
  m.Dpi = measure.Dpi;
  m.TabSpacing = tabSpacing_;
  m.Advance = measure.Advance;
  for (size_t k = 0; k < m.High.size(); ++k)
    m.High[k] = measure.Metrics.horizontalAdvance(
        QChar(static_cast<char16_t>(Codepage::ByteToCodePoint(static_cast<unsigned char>(0x80 + k)))));
  m.TabStop = tabSpacing_ * measure.TabWidth;
  return m;
}

TextWidthFn EntryBox::WidthMeasure() const {
  return [this](const QString& t) { return TextWidth(t); };
}

bool EntryBox::AdoptHandedLines() {
  std::optional<LineIndex> handed = std::exchange(handedLines_, std::nullopt);
  if (!handed || !handed->Of(editText_) || !(handed->Measure == LineMeasure())) return false;
  // What IndexEditText makes itself: the same lines, measured as it measures them.
  lines_ = EntryLines{};
  lines_.Line = std::move(handed->Line);
  lines_.Text = &editText_;
  lines_.Measure = WidthMeasure();
  lines_.PartlyMeasured = true;
  if (handed->Widest == 0) lines_.MeasureAll();
  else lines_.MaxLineWidth = lines_(handed->Widest).Width;
  return true;
}

void EntryBox::IndexEditText() {
  if (!AdoptHandedLines()) {
    lines_ = IndexLines(editText_, WidthMeasure());
    if (lines_.Count() <= kMeasuredLines) lines_.MeasureAll();
    else lines_.MaxLineWidth = EstimatedMaxLineWidth(lines_);
  }
  linesKey_ = LinesKey{look_.Font, platform::PrimaryScreen().LogicalDpiY, tabSpacing_};
  linesStale_ = false;
}

EntryFrame EntryBox::Frame() const {
  EntryFrame f;
  f.ClientWidth = width();
  f.ClientHeight = height();
  f.BorderSize = look_.BorderStyle == BorderStyleEnum::None ? 0 : look_.BorderWidth;
  f.TextPadding = textPadding_;
  // A native line edit keeps its text 2 pixels inside its frame; padding the host
  // asked for counts toward those 2 pixels.
  f.TextMargin = std::max(0, 2 - textPadding_);
  f.ButtonPixelWidth = buttonPixelWidth_;
  f.ButtonShown = HasButton() && buttonVisible_;
  f.ButtonOnly = entryType_ == Button;
  f.Alignment = alignment_;
  return f;
}

int32_t EntryBox::LeastHeight() const {
  // A check box asks for room only where its font makes it larger than the classic 17 pixels.
  if (entryType_ == Check) return CheckSide(false) + 4 > 17 ? CheckSide(false) + 4 : 0;
  QFontMetricsF fm(platform::ToQFont(look_.Font, platform::PrimaryScreen().LogicalDpiY));
  int32_t h = static_cast<int32_t>(std::lround(fm.height() + 2.0 * textPadding_));
  if (HasButton()) {
    if (buttonDisplay_ == Caption) h += 4;
    h = std::max(h, 15);
    if (autoResize_ && buttonDisplay_ == Image && buttonPicture_) h = std::max(h, buttonPicture_->height() + 4);
  }
  const int32_t border = look_.BorderStyle == BorderStyleEnum::None ? 0 : look_.BorderWidth;
  return h + 2 * border;
}

int32_t EntryBox::CheckSide(bool fitControl) const {
  const int32_t grown = platform::GrowWithFont(13, look_.Font.Size);
  if (!fitControl) return grown;
  return std::max(13, std::min(grown, std::min(width(), height()) - 4));
}

int32_t EntryBox::ButtonPixelWidth(const QFontMetricsF& fm) const {
  if (!HasButton()) return 0;
  if (!buttonAutoWidth_) return buttonWidth_;
  int32_t w = 16;
  if (buttonDisplay_ == Caption) {
    w = static_cast<int32_t>(std::lround(fm.horizontalAdvance(buttonCaption_) + 6));
  } else if (buttonDisplay_ == Image) {
    w = buttonPicture_ ? buttonPicture_->width() + 4 : 16;
  } else if (!(entryType_ & List) && TextKind() != DateTime) {
    // A button that shows "..." (a number's too) is as wide as the dots need
    // in a larger font.
    w = static_cast<int32_t>(std::lround(fm.horizontalAdvance(QStringLiteral("...")) + 6));
  } else {
    // A list's arrow and a date's calendar grow with the font, and their button with them.
    w = platform::GrowWithFont(16, look_.Font.Size);
  }
  return std::max(16, w);
}

int32_t EntryBox::WidthToShow(const QString& text) const {
  QFontMetricsF fm(platform::ToQFont(look_.Font, platform::PrimaryScreen().LogicalDpiY));
  const EntryFrame f = Frame();
  const int32_t button = HasButton() && buttonVisible_ && entryType_ != Button ? ButtonPixelWidth(fm) : 0;
  // The text area (TextRectangle) leaves the border, the padding and a pixel;
  // the text keeps its margin on either side inside it.
  return TextWidth(text) + 2 * f.TextMargin + 2 * (f.BorderSize + f.TextPadding) + 1 + button;
}

void EntryBox::LayoutControl() {
  const int32_t border = look_.BorderStyle == BorderStyleEnum::None ? 0 : look_.BorderWidth;
  buttonPixelWidth_ = 0;
  if (entryType_ == Check) {
    // A box grows with its font; a host's smaller size makes room for it, as
    // a text box's height does for its line.
    const int32_t least = CheckSide(false) + 4;
    if (autoResize_) resize(least, least);
    else if (least > 17 && (width() < least || height() < least))
      resize(std::max(width(), least), std::max(height(), least));
  } else {
    QFontMetricsF fm(platform::ToQFont(look_.Font, platform::PrimaryScreen().LogicalDpiY));
    const int32_t h = LeastHeight();
    if (HasButton()) {
      buttonPixelWidth_ = ButtonPixelWidth(fm);
      if (!autoResize_ && entryType_ == Button) buttonPixelWidth_ = width() - 2 * border;
    }
    if (autoResize_) {
      if (entryType_ == Button)
        resize(2 * border + buttonPixelWidth_, h);
      else if (effectiveMaxLength_ > 0)
        resize(static_cast<int>(std::lround(fm.horizontalAdvance(QStringLiteral("0")) * effectiveMaxLength_)) +
                   2 * textPadding_ + buttonPixelWidth_ + 2 * border + 2,
               h);
      else
        resize(width(), h);
    } else if (height() < h) {
      resize(width(), h);
    }
  }
  RelayOut(MTNone);
}

void EntryBox::RelayOut(int32_t movement) {
  if (entryType_ == Check || entryType_ == Button) {
    TextRectangle(Frame(), view_, geometry_);
    geometry_.CaretShown = false;
    return;
  }
  // The line index is kept between layouts and follows edits (EditTextRange); it
  // is made again when the text was replaced or the measure changed.
  const LinesKey key{look_.Font, platform::PrimaryScreen().LogicalDpiY, tabSpacing_};
  if (linesStale_ || !(key == linesKey_) || lines_.Text != &editText_ ||
      lines_.Line.back().End != static_cast<int32_t>(editText_.size()) + 1) {
    IndexEditText();
  }
  if (scrollBarsAsNeeded_) FitScrollBars(Frame(), lines_, Metrics(), view_);
  ComputeLayoutOver(movement, editText_, Frame(), Metrics(), lines_.Measure, lines_, geometry_, view_);
}

void EntryBox::SetEditText(const QString& text) {
  // The text shares its characters with the value. An editable box needs its
  // own copy once it is edited: for a text of some size it is made now, with
  // room to grow, so that the first key does not pay for copying it; a large
  // one (a file's) is copied on a thread of its own, off the open's time; a
  // very large text is held once until the first edit makes the copy (held
  // twice, it would take the memory of four times its file).
  editCopy_ = {};
  editText_ = text;
  longLineSum_ = LongLineSum{};
  constexpr qsizetype kCopiedAtOnce = 1024 * 1024;      // characters: 2 MB, well under a millisecond
  constexpr qsizetype kCopiedAside = 16 * 1024 * 1024;  // characters: 32 MB of text
  constexpr qsizetype kRoom = 65536;
  if (!locked_ && editText_.size() > kRoom && editText_.size() <= kCopiedAtOnce) {
    editText_.reserve(editText_.size() + kRoom);
  } else if (!locked_ && editText_.size() > kCopiedAtOnce && editText_.size() <= kCopiedAside) {
    // The thread only reads the shared characters, which no one changes: an
    // edit of the text here makes its own copy first.
    editCopy_ = std::async(std::launch::async, [shared = editText_] {
      QString copy;
      copy.reserve(shared.size() + kRoom);
      copy.append(shared);
      return copy;
    });
  }
  linesStale_ = true;
}

void EntryBox::EditTextRange(int32_t at, int32_t removed, const QString& inserted) {
  FollowLongLineSum(at, removed, inserted);
  if (editCopy_.valid() && !editText_.isDetached()) {
    // The first edit of a text whose copy was made aside: the copy takes the edit.
    QString copy = editCopy_.get();
    copy.replace(at, removed, inserted);
    editText_ = std::move(copy);
  } else if (!editText_.isDetached() && editText_.size() > 65536) {
    // The first edit of a large text shared with the value: the edited text
    // made in one copy, with room to grow for the keys that follow.
    const QStringView was(editText_);
    QString edited;
    edited.reserve(was.size() - removed + inserted.size() + 65536);
    edited.append(was.first(at)).append(inserted).append(was.sliced(at + removed));
    editText_ = std::move(edited);
  } else {
    editText_.replace(at, removed, inserted);
  }
  editCopy_ = {};
  if (!linesStale_ && lines_.Text == &editText_)
    UpdateLines(lines_, at, removed, static_cast<int32_t>(inserted.size()));
}

void EntryBox::DrawControl(int32_t movement) {
  Trapped("DrawControl", {Arg::Type("MovementTypeEnum")}, [&] {
    RelayOut(movement);
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    ControlFrame::DrawControl();
  });
}

void EntryBox::Resize() { ResizeControl(); }

void EntryBox::RecomputeMaxLength() {
  if (TextKind() != WholeNumber || !max_ || !min_) {
    effectiveMaxLength_ = maxLength_;
    return;
  }
  // Digits in the entry's own base, so a limit of 255 in base 16 allows "FF".
  auto digits = [&](double x) {
    if (x == 0) return 1;
    const double e = Text::RoundHalfEven(std::log(std::fabs(x)) / std::log(static_cast<double>(base_)), 11);
    return static_cast<int>(std::floor(e)) + 1 + (x < 0 ? 1 : 0);
  };
  effectiveMaxLength_ = std::max(digits(maxValue_), digits(minValue_));
  if (maxLength_ > 0 && maxLength_ > effectiveMaxLength_) effectiveMaxLength_ = maxLength_;
  if (autoResize_) Resize();
}

// ---- Property setters ----

template <class T>
bool EntryBox::Store(T& field, const T& value, const char* name, const std::function<void()>& effect) {
  if (field == value) return false;
  field = value;
  if (effect) effect();
  if (name) emit PropertyChanged(QString::fromLatin1(name));
  return true;
}

void EntryBox::SetEntryType(int32_t value) {
  Trapped("EntryType", {Arg::Type("EntryEnum")}, [&] {
    Store(entryType_, value & EntryMask, "EntryType", [&] {
      RecomputeMaxLength();
      ShowPointer();
      Resize();
      DisplayValue();
    });
  });
}

void EntryBox::SetBase(int32_t value) {
  Trapped("Base", {Arg(value)}, [&] { Store(base_, std::clamp(value, 2, 35), "Base", [&] { DisplayValue(); }); });
}

void EntryBox::SetDisplayFormat(const QString& value) {
  Trapped("DisplayFormat", {Arg(Utf8(value))}, [&] {
    if (Utf8(value) == displayFormat_.FormatText) return;
    displayFormat_ = FormatInfoType{};
    displayFormat_.FormatText = Utf8(value);
    ::DateTime::ParseFormat(displayFormat_);
    emit PropertyChanged(QStringLiteral("DisplayFormat"));
  });
}

void EntryBox::SetInternalFormat(const QString& value) {
  Trapped("InternalFormat", {Arg(Utf8(value))}, [&] {
    if (Utf8(value) == internalFormat_.FormatText) return;
    internalFormat_ = FormatInfoType{};
    internalFormat_.FormatText = Utf8(value);
    ::DateTime::ParseFormat(internalFormat_);
    ReapplyValue();
  });
}

void EntryBox::SetSignificantDigits(int32_t value) {
  Trapped("SignificantDigits", {Arg(value)}, [&] {
    if (value == significantDigits_) return;
    significantDigits_ = std::min(value, 15);
    if (NumericKind()) ReapplyValue();
    emit PropertyChanged(QStringLiteral("SignificantDigits"));
  });
}

void EntryBox::SetMin(bool value) {
  Trapped("Min", {Arg(value)}, [&] {
    Store(min_, value, "Min", [&] {
      if (value && NumericKind()) ReapplyValue();
    });
  });
}

void EntryBox::SetMax(bool value) {
  Trapped("Max", {Arg(value)}, [&] {
    Store(max_, value, "Max", [&] {
      if (value && NumericKind()) ReapplyValue();
    });
  });
}

void EntryBox::SetMinValue(double value) {
  Trapped("MinValue", {Arg(value)}, [&] {
    Store(minValue_, value, "MinValue", [&] {
      if (!min_) return;
      if (NumericKind()) ReapplyValue();
      RecomputeMaxLength();
    });
  });
}

void EntryBox::SetMaxValue(double value) {
  Trapped("MaxValue", {Arg(value)}, [&] {
    Store(maxValue_, value, "MaxValue", [&] {
      if (!max_) return;
      if (NumericKind()) ReapplyValue();
      RecomputeMaxLength();
    });
  });
}

void EntryBox::Range(double Minimum, double Maximum) {
  Trapped("Range", {Arg(Minimum), Arg(Maximum)}, [&] {
    if (Minimum == minValue_ && Maximum == maxValue_) return;
    maxValue_ = Maximum;
    minValue_ = Minimum;
    if (max_ || min_) {
      if (NumericKind()) ReapplyValue();
      RecomputeMaxLength();
    }
  });
}

void EntryBox::SetSetToLimit(bool value) {
  Trapped("SetToLimit", {Arg(value)}, [&] { Store(setToLimit_, value, "SetToLimit", {}); });
}

void EntryBox::RecheckNull(const char* name) {
  if (!DisplayedTextOfKind() && boundFieldIndex_ > 0) WriteRecordValue();
  DisplayValue();
  if (std::string(name) == "AllowNull" && ValueReady()) emit TextChanged();
  emit PropertyChanged(QString::fromLatin1(name));
}

void EntryBox::SetAllowNull(bool value) {
  Trapped("AllowNull", {Arg(value)}, [&] {
    if (value == allowNull_) return;
    allowNull_ = value;
    RecheckNull("AllowNull");
  });
}

void EntryBox::SetAllowZeroLength(bool value) {
  Trapped("AllowZeroLength", {Arg(value)}, [&] {
    if (value == allowZeroLength_) return;
    allowZeroLength_ = value;
    RecheckNull("AllowZeroLength");
  });
}

void EntryBox::SetMaxLength(int32_t value) {
  Trapped("MaxLength", {Arg(value)}, [&] {
    if (value < 0) return;
    Store(maxLength_, value, "MaxLength", [&] {
      RecomputeMaxLength();
      DisplayValue();
    });
  });
}

void EntryBox::SetDisplayValidationPrompt(bool value) {
  Trapped("DisplayValidationPrompt", {Arg(value)}, [&] { Store(displayValidationPrompt_, value, "ValidationPrompt", {}); });
}

void EntryBox::SetDefaultDateSelectValue(double value) {
  Trapped("DefaultDateSelectValue", {Arg(value)},
          [&] { Store(defaultDateSelectValue_, value, "DefaultDateSelectValue", {}); });
}

std::shared_ptr<EntryList> EntryBox::ListItems() {
  if (!listItems_) {
    listItems_ = std::make_shared<EntryList>();
    listItems_->AddListener(&listListener_);
  }
  return listItems_;
}

void EntryBox::SetListItems(const std::shared_ptr<EntryList>& value) {
  Trapped("ListItems", {Arg::Type("EntryList")}, [&] {
    if (listItems_) listItems_->RemoveListener(&listListener_);
    listItems_ = value;
    if (listItems_) listItems_->AddListener(&listListener_);
    UpdateList();
    if (entryType_ & (List | Linked)) DisplayValue();
  });
}

void EntryBox::SetListID(int32_t value) {
  Trapped("ListID", {Arg(value)}, [&] { Store(listId_, value, "ListID", [&] { UpdateList(); }); });
}

void EntryBox::SetLocked(bool value) {
  Trapped("Locked", {Arg(value)}, [&] { Store(locked_, value, "Locked", {}); });
}

void EntryBox::SetMultiLine(bool value) {
  Trapped("MultiLine", {Arg(value)}, [&] { Store(multiLine_, value, "MultiLine", [&] { DrawControl(MTNone); }); });
}

void EntryBox::SetTabSpacing(int32_t value) {
  Trapped("TabSpacing", {Arg(value)},
          [&] { Store(tabSpacing_, std::max(0, value), "TabSpacing", [&] { DrawControl(MTNone); }); });
}

void EntryBox::SetEnterAction(int32_t value) {
  Trapped("EnterAction", {Arg::Type("KeyActionEnum")}, [&] { Store(enterAction_, value, "EnterAction", {}); });
}

void EntryBox::SetTabAction(int32_t value) {
  Trapped("TabAction", {Arg::Type("KeyActionEnum")}, [&] { Store(tabAction_, value, "TabAction", {}); });
}

void EntryBox::SetEnterSelectAll(bool value) {
  Trapped("EnterSelectAll", {Arg(value)}, [&] { Store(enterSelectAll_, value, "EnterSelectAll", {}); });
}

void EntryBox::SetSelStart(int32_t value) {
  view_.SelStart = value;
  DrawControl(MTUnknown);
  PublishSelection();
}

void EntryBox::SetSelLength(int32_t value) {
  view_.SelLength = value;
  DrawControl(MTUnknown);
  PublishSelection();
}

QString EntryBox::SelText() const {
  if (view_.SelLength == 0) return {};
  const int32_t s = std::max(0, std::min(view_.SelStart, view_.SelStart + view_.SelLength));
  const int32_t e = std::max(view_.SelStart, view_.SelStart + view_.SelLength);
  return editText_.mid(s, e - s);
}

void EntryBox::SetSelText(const QString& value) {
  Trapped("SelText", {Arg(Utf8(value))}, [&] {
    if (view_.SelLength == 0) return;
    const int32_t len = static_cast<int32_t>(editText_.size());
    const int32_t s = std::clamp(std::min(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
    const int32_t e = std::clamp(std::max(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
    EditTextRange(s, e - s, value);
    view_.SelStart = s;
    view_.SelLength = static_cast<int32_t>(value.size());
    textModified_ = true;
    DrawControl(MTNone);
  });
}

std::optional<EntryBox::Typing> EntryBox::TakeTyping() {
  return Trapped(
      "TakeTyping", {},
      [&]() -> std::optional<Typing> {
        if (!textModified_) return std::nullopt;
        Typing typing{editText_, view_.SelStart, view_.SelLength};
        DropTyping();
        return typing;
      },
      std::optional<Typing>());
}

void EntryBox::DropTyping() {
  if (!textModified_) return;
  textModified_ = false;
  SetEditText(MakeDisplayText());
  view_.SelStart = 0;
  view_.SelLength = 0;
  DrawControl(MTUnknown);
}

void EntryBox::ResumeTyping(const Typing& typing) {
  Trapped("ResumeTyping", {Arg(Utf8(typing.Text))}, [&] {
    SetEditText(typing.Text);
    const int32_t length = static_cast<int32_t>(editText_.size());
    view_.SelStart = std::clamp(typing.SelStart, 0, length);
    view_.SelLength = std::clamp(typing.SelLength, -view_.SelStart, length - view_.SelStart);
    textModified_ = true;
    DrawControl(MTUnknown);
  });
}

void EntryBox::SelectAll() {
  Trapped("SelectAll", {}, [&] {
    if (view_.SelStart == 0 && view_.SelLength >= editText_.size()) return;
    view_.SelStart = 0;
    view_.SelLength = static_cast<int32_t>(editText_.size());
    DrawControl(MTNone);
    PublishSelection();
  });
}

void EntryBox::SetAlignment(int32_t value) {
  Trapped("Alignment", {Arg::Type("InkWell.AlignmentEnum")},
          [&] { Store(alignment_, value, "Alignment", [&] { DrawControl(MTNone); }); });
}

void EntryBox::SetBackColor(ColorValue value) {
  Trapped("BackColor", {Arg::Type("OLE_COLOR")},
          [&] { SetAppearance(look_, &Appearance::BackColor, value, "BackColor", [&] { DrawControl(MTNone); }); });
}

void EntryBox::SetForeColor(ColorValue value) {
  // Reported before the redraw.
  Trapped("ForeColor", {Arg::Type("OLE_COLOR")}, [&] {
    if (SetAppearance(look_, &Appearance::ForeColor, value, "ForeColor", [] {})) DrawControl(MTNone);
  });
}

void EntryBox::SetBorderColor(ColorValue value) {
  Trapped("BorderColor", {Arg::Type("OLE_COLOR")},
          [&] { Store(borderColor_, value, "BorderColor", [&] { DrawControl(MTNone); }); });
}

void EntryBox::SetBorderStyle(BorderStyleEnum value) {
  Trapped("BorderStyle", {Arg::Type("BorderStyleEnum")},
          [&] { SetAppearance(look_, &Appearance::BorderStyle, value, "BorderStyle", [&] { Resize(); }); });
}

void EntryBox::SetBorderWidth(int32_t value) {
  Trapped("BorderWidth", {Arg(value)}, [&] {
    if (value < 0) return;
    SetAppearance(look_, &Appearance::BorderWidth, value, "BorderWidth", [&] { Resize(); });
  });
}

void EntryBox::SetAutoResize(bool value) {
  Trapped("AutoResize", {Arg(value)}, [&] {
    Store(autoResize_, value, "AutoResize", [&] {
      if (value) Resize();
    });
  });
}

void EntryBox::SetEnabled(bool value) {
  Trapped("Enabled", {Arg(value)}, [&] {
    Store(enabled_, value, "Enabled", [&] {
      setEnabled(value);
      DrawControl(MTNone);
    });
  });
}

void EntryBox::SetTextPadding(int32_t value) {
  Trapped("TextPadding", {Arg(value)}, [&] { Store(textPadding_, value, "TextPadding", [&] { Resize(); }); });
}

void EntryBox::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")}, [&] {
    SetAppearance(look_, &Appearance::Font, value, "Font", [&] { if (ValueReady()) Resize(); }, Compare::Always);
  });
}

// The font shortcuts lay out again but report no change.
template <class T, class U>
void EntryBox::SetFontShortcut(T platform::FontSpec::*part, U value, const char* name) {
  Trapped(name, {Arg(value)}, [&] { SetFontPart(look_, part, value, nullptr, [&] { if (ValueReady()) Resize(); }); });
}

void EntryBox::SetFontBold(bool v) { SetFontShortcut(&platform::FontSpec::Bold, v, "FontBold"); }
void EntryBox::SetFontItalic(bool v) { SetFontShortcut(&platform::FontSpec::Italic, v, "FontItalic"); }
void EntryBox::SetFontName(const QString& v) {
  Trapped("FontName", {Arg(v.toStdString())},
          [&] { SetFontPart(look_, &platform::FontSpec::Name, v, nullptr, [&] { if (ValueReady()) Resize(); }); });
}
void EntryBox::SetFontSize(float v) { SetFontShortcut(&platform::FontSpec::Size, static_cast<double>(v), "FontSize"); }
void EntryBox::SetFontStrikethru(bool v) { SetFontShortcut(&platform::FontSpec::Strikethrough, v, "FontStrikethru"); }
void EntryBox::SetFontUnderline(bool v) { SetFontShortcut(&platform::FontSpec::Underline, v, "FontUnderline"); }

void EntryBox::SetMousePointer(int16_t value) {
  Trapped("MousePointer", {Arg::Type("MousePointerConstants")}, [&] {
    // Compared like the other properties; the default pointer over a box is the text beam.
    SetAppearance(look_, &Appearance::MousePointer, int32_t{value}, "MousePointer", [&] { ShowPointer(); });
  });
}

void EntryBox::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] {
    SetAppearance(look_, &Appearance::MouseIcon, std::move(value), "MouseIcon", [&] { ShowPointer(); },
                  Compare::Always);
  });
}

// The pointer over the box: with MousePointer 0 the text beam over a text (the
// mouse moves change it over split bars, scroll bars and the button), else the
// chosen shape, or the MouseIcon picture for 99 (custom).
void EntryBox::ShowPointer() {
  if (look_.MousePointer == 0)
    setCursor(entryType_ == Check || entryType_ == Button ? Qt::ArrowCursor : Qt::IBeamCursor);
  else
    WidgetPack::ApplyMousePointer(*this, static_cast<int16_t>(look_.MousePointer), look_.MouseIcon);
}

void EntryBox::SetFocusResponse(bool value) {
  Trapped("FocusResponse", {Arg(value)}, [&] { Store(focusResponse_, value, "FocusResponse", {}); });
}

void EntryBox::SetHideSelection(bool value) {
  Trapped("HideSelection", {Arg(value)}, [&] {
    if (hideSelection_ == value) return;
    hideSelection_ = value;
    if (view_.SelLength != 0) DrawControl(MTNone);
  });
}

void EntryBox::SetShowFocus(bool value) {
  Trapped("ShowFocus", {Arg(value)}, [&] {
    Store(showFocus_, value, "ShowFocus", [&] {
      if (focusState_ == FocusEnum::HasFocus) DrawControl(MTNone);
    });
  });
}

void EntryBox::SetButtonDisplay(int32_t value) {
  Trapped("ButtonDisplay", {Arg::Type("ButtonDisplayEnum")}, [&] { Store(buttonDisplay_, value, "ButtonDisplay", [&] { Resize(); }); });
}

void EntryBox::SetButtonCaption(const QString& value) {
  Trapped("ButtonCaption", {Arg(Utf8(value))}, [&] { Store(buttonCaption_, value, "ButtonCaption", [&] { Resize(); }); });
}

void EntryBox::SetButtonPicture(std::shared_ptr<QImage> value) {
  Trapped("ButtonPicture", {Arg::Type("StdPicture")}, [&] {
    buttonPicture_ = std::move(value);
    Resize();
    emit PropertyChanged(QStringLiteral("ButtonPicture"));
  });
}

void EntryBox::SetButtonBackColor(ColorValue value) {
  Trapped("ButtonBackColor", {Arg::Type("OLE_COLOR")},
          [&] { Store(buttonBackColor_, value, "ButtonBackColor", [&] { DrawControl(MTNone); }); });
}

void EntryBox::SetButtonWidth(int32_t value) {
  Trapped("ButtonWidth", {Arg(value)}, [&] { Store(buttonWidth_, value, "ButtonWidth", [&] { Resize(); }); });
}

void EntryBox::SetButtonAutoWidth(bool value) {
  Trapped("ButtonAutoWidth", {Arg(value)}, [&] { Store(buttonAutoWidth_, value, "ButtonAutoWidth", [&] { Resize(); }); });
}

void EntryBox::SetButtonVisible(bool value) {
  Trapped("ButtonVisible", {Arg(value)}, [&] {
    Store(buttonVisible_, value, "ButtonVisible", [&] {
      if (HasButton()) DrawControl(MTNone);
    });
  });
}

void EntryBox::SetShowButtonOnFocus(bool value) {
  Trapped("ShowButtonOnFocus", {Arg(value)}, [&] {
    Store(showButtonOnFocus_, value, "ShowButtonOnFocus", [&] {
      buttonVisible_ = !value || focusState_ == FocusEnum::HasFocus;
      DrawControl(MTNone);
    });
  });
}

void EntryBox::SetButtonCanGetFocus(bool value) {
  Trapped("ButtonCanGetFocus", {Arg(value)}, [&] { Store(buttonCanGetFocus_, value, "ButtonCanGetFocus", {}); });
}

// ---- Splits and scrolling ----

void EntryBox::SetViewProperty(int32_t EntryView::*field, int32_t value, const char* name) {
  Trapped(name, {Arg(value)}, [&] {
    if (view_.*field == value) return;
    view_.*field = value;
    DrawControl(MTNone);
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

void EntryBox::SetViewSwitch(bool EntryView::*field, bool value, const char* name) {
  Trapped(name, {Arg(value)}, [&] {
    if (view_.*field == value) return;
    view_.*field = value;
    if (value && field == &EntryView::HorSplit) view_.HorSplitPos = (geometry_.TextTop + geometry_.TextBottom) / 2;
    if (value && field == &EntryView::VerSplit) view_.VerSplitPos = (geometry_.TextLeft + geometry_.TextRight) / 2;
    if (!view_.HorSplit && view_.ActivePane <= 2) view_.ActivePane += 2;
    if (!view_.VerSplit && (view_.ActivePane == 1 || view_.ActivePane == 3)) view_.ActivePane += 1;
    DrawControl(MTNone);
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

void EntryBox::SetHorSplit(bool v) { SetViewSwitch(&EntryView::HorSplit, v, "HorSplit"); }
void EntryBox::SetVerSplit(bool v) { SetViewSwitch(&EntryView::VerSplit, v, "VerSplit"); }
void EntryBox::SetHorScroll(bool v) { SetViewSwitch(&EntryView::HorScroll, v, "HorScroll"); }
void EntryBox::SetVerScroll(bool v) { SetViewSwitch(&EntryView::VerScroll, v, "VerScroll"); }
void EntryBox::SetHorSplitPos(int32_t v) { SetViewProperty(&EntryView::HorSplitPos, v, "HorSplitPos"); }
void EntryBox::SetVerSplitPos(int32_t v) { SetViewProperty(&EntryView::VerSplitPos, v, "VerSplitPos"); }
void EntryBox::SetHorScrollPosLeft(int32_t v) { SetViewProperty(&EntryView::HorScrollPosLeft, v, "HorScrollPosLeft"); }
void EntryBox::SetHorScrollPosRight(int32_t v) { SetViewProperty(&EntryView::HorScrollPosRight, v, "HorScrollPosRight"); }
void EntryBox::SetVerScrollPosTop(int32_t v) { SetViewProperty(&EntryView::VerScrollPosTop, v, "VerScrollPosTop"); }
void EntryBox::SetVerScrollPosBottom(int32_t v) { SetViewProperty(&EntryView::VerScrollPosBottom, v, "VerScrollPosBottom"); }

void EntryBox::SetScrollBarsAsNeeded(bool value) {
  Trapped("ScrollBarsAsNeeded", {Arg(value)}, [&] {
    if (scrollBarsAsNeeded_ == value) return;
    scrollBarsAsNeeded_ = value;
    DrawControl(MTNone);
  });
}

void EntryBox::CenterSplits() {
  Trapped("CenterSplits", {}, [&] {
    if (view_.HorSplit) view_.HorSplitPos = (geometry_.TextTop + geometry_.TextBottom) / 2;
    if (view_.VerSplit) view_.VerSplitPos = (geometry_.TextLeft + geometry_.TextRight) / 2;
    DrawControl(MTNone);
  });
}

void EntryBox::SyncScroll(int32_t panes) {
  Trapped("SyncScroll", {Arg(panes)}, [&] {
    const bool left = view_.ActivePane == 1 || view_.ActivePane == 3;
    const bool top = view_.ActivePane <= 2;
    const int32_t row = top ? view_.VerScrollPosTop : view_.VerScrollPosBottom;
    const int32_t column = left ? view_.HorScrollPosLeft : view_.HorScrollPosRight;
    if (panes & SSTop) view_.VerScrollPosTop = row;
    if (panes & SSBottom) view_.VerScrollPosBottom = row;
    if (panes & SSLeft) view_.HorScrollPosLeft = column;
    if (panes & SSRight) view_.HorScrollPosRight = column;
    DrawControl(MTNone);
  });
}

// ---- Focus ----

bool EntryBox::FocusLook() const { return focusState_ == FocusEnum::HasFocus && !buttonHasFocus_ && showFocus_; }

void EntryBox::Forward(bool backwards) {
  buttonHasFocus_ = false;
  focusState_ = NoFocus;
  bool forward = true;
  emit ForwardFocus(forward);
  if (forward) focusNextPrevChild(!backwards);
}

void EntryBox::focusInEvent(QFocusEvent* event) {
  ControlFrame::focusInEvent(event);
  Trapped("UserControl_EnterFocus", {}, [&] {
    if (!focusResponse_) return;
    focusState_ = FocusEnum::HasFocus;
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    if (entryType_ == Check) {
      DrawControl(MTNone);
      return;
    }
    if (entryType_ == Button) {
      if (buttonCanGetFocus_) {
        buttonHasFocus_ = true;
        DrawControl(MTNone);
      } else {
        Forward(backwards);
      }
      return;
    }
    if ((entryType_ & 62) == 0) {
      if (HasButton() && buttonCanGetFocus_) {
        if (showButtonOnFocus_) buttonVisible_ = true;
        buttonHasFocus_ = buttonVisible_;
        DrawControl(MTNone);
      } else {
        Forward(backwards);
      }
      return;
    }
    if (HasButton() && showButtonOnFocus_) buttonVisible_ = true;
    auto entrySelection = [&] {
      buttonHasFocus_ = false;
      if (mousePressed_) view_.SelLength = 0;
      else if (enterSelectAll_) view_.SelStart = 0, view_.SelLength = static_cast<int32_t>(editText_.size());
    };
    if (HasButton() && buttonCanGetFocus_ && !buttonHasFocus_) {
      if (backwards) buttonHasFocus_ = true;
      else entrySelection();
    } else if (!(HasButton() && buttonCanGetFocus_)) {
      entrySelection();
    }
    DrawControl(MTNone);
  });
}

void EntryBox::focusOutEvent(QFocusEvent* event) {
  ControlFrame::focusOutEvent(event);
  Trapped("UserControl_ExitFocus", {}, [&] {
    if (event->reason() == Qt::PopupFocusReason) return;  // our own drop-down list took it
    timer_->stop();
    selectScroll_->stop();
    scrollPart_ = 0;
    CloseList();
    // Typed text left by a click elsewhere becomes the value, as Tab and Enter
    // make it, instead of being dropped by the next value read from the record.
    if (textModified_ && event->reason() != Qt::ActiveWindowFocusReason) {
      focusState_ = LosingFocus;
      Validate();
      if (hasFocus()) return;
    }
    buttonDown_ = false;
    if (HasButton() && showButtonOnFocus_) buttonVisible_ = false;
    buttonHasFocus_ = false;
    focusState_ = NoFocus;
    DrawControl(MTNone);
  });
}

void EntryBox::hideEvent(QHideEvent* event) {
  ControlFrame::hideEvent(event);
  CloseList();
}

// ---- Timer ----

void EntryBox::TimerEvent() {
  Trapped("TimerEvent", {}, [&] {
    if (scrollPart_ != 0) {
      ScrollStep();
      return;
    }
    timer_->stop();
    if (promptPending_ && displayValidationPrompt_ && focusState_ == FocusEnum::HasFocus && !buttonHasFocus_) {
      promptPending_ = false;
      ShowOutOfRange();
    }
  });
}

// ---- Mouse ----

int EntryBox::HitPane(int x, int y) const {
  const EntryFrame f = Frame();
  for (int pane = 1; pane <= 4; ++pane) {
    const PaneRect r = PaneRectangle(pane, f, geometry_, view_);
    if (!r.Empty() && x >= r.Left - 1 && x <= r.Right && y >= r.Top - 1 && y <= r.Bottom) return pane;
  }
  return 0;
}

int EntryBox::PositionAt(int pane, int x, int y) const {
  const EntryFrame f = Frame();
  const EntryMetrics m = Metrics();
  const bool top = pane <= 2;
  const int32_t first = top ? view_.VerScrollPosTop : view_.VerScrollPosBottom;
  const int32_t rowTop = RowTop(pane, first, f, m, geometry_, view_);
  int32_t line = first + (y - (rowTop - 1)) / std::max(1, m.LineHeight);
  if (y < rowTop - 1) line = first - 1;
  line = std::clamp(line, 1, lines_.Count());
  const EntryLine& L = lines_(line);
  const int32_t x0 = LineOrigin(pane, L.Width, f, m, geometry_, view_);
  const TextWidthFn width = [this](const QString& t) { return TextWidth(t); };
  int32_t best = 0, bestDistance = INT32_MAX;
  for (int32_t k = 0; k <= L.End - L.Start; ++k) {
    const int32_t bx = x0 + PanePrefixWidth(pane, editText_, L, k, f, geometry_, width);
    const int32_t d = std::abs(bx - x);
    if (d < bestDistance) best = k, bestDistance = d;
    if (bx > x) break;
  }
  return L.Start - 1 + best;
}

bool EntryBox::OnButton(int x) const { return HasButton() && buttonVisible_ && x >= geometry_.ButtonLeft; }

void EntryBox::mousePressEvent(QMouseEvent* event) {
  int16_t button = WidgetPack::MouseButtonCode(event->button()), shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  mousePressed_ = true;
  emit MouseDown(button, shift, x, y);
  Trapped("UserControl_MouseDown", {}, [&] {
    if (!enabled_) return;
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (event->button() == Qt::LeftButton && OnButton(px)) {
      if (HasTextPart() && focusState_ == FocusEnum::HasFocus && !buttonHasFocus_ && !MoveToButton()) return;
      buttonPressed_ = buttonDown_ = true;
      DrawControl(MTNone);
      return;
    }
    if (entryType_ == Check || !HasTextPart()) return;
    if (event->button() == Qt::LeftButton) {
      dragMode_ = SplitHit(px, py);
      if (dragMode_ != 0) return;
      if (StartScroll(px, py)) return;
    }
    const int pane = HitPane(px, py);
    if (pane == 0) return;
    view_.ActivePane = pane;
    const int pos = PositionAt(pane, px, py);
    if (event->button() == Qt::LeftButton) {
      if (!(event->modifiers() & Qt::ShiftModifier) && FocusLook() && InSelection(pos)) {
        // On the selection: its text is dragged once the mouse moves far enough;
        // a release before that places the caret.
        pressPoint_ = QPoint(px, py);
        pressPos_ = pos;
        dragMode_ = 6;
        return;
      }
      if (event->modifiers() & Qt::ShiftModifier) view_.SelLength = pos - view_.SelStart;
      else view_.SelStart = pos, view_.SelLength = 0;
      dragMode_ = 1;
      DrawControl(MTUnknown);
    } else if (event->button() == Qt::MiddleButton && !locked_) {
      // The desktop's selection is pasted where the middle button goes down.
      const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
      if (!text.isEmpty()) {
        view_.SelStart = pos;
        view_.SelLength = 0;
        Paste(text);
      }
    }
  });
}

void EntryBox::mouseMoveEvent(QMouseEvent* event) {
  int16_t button = WidgetPack::MouseButtonsCode(event->buttons()), shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  emit MouseMove(button, shift, x, y);
  Trapped("UserControl_MouseMove", {}, [&] {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (look_.MousePointer == 0) {
      // The default pointer follows the area under the mouse.
      Qt::CursorShape shape = Qt::IBeamCursor;
      const int split = SplitHit(px, py);
      if (split == 2) shape = Qt::SizeVerCursor;
      else if (split == 3) shape = Qt::SizeHorCursor;
      else if (split == 4) shape = Qt::SizeAllCursor;
      else if (entryType_ == Check || !HasTextPart() || OnButton(px) ||
               HitScrollBar(ScrollBars(Frame(), geometry_, view_), px, py).Part != 0)
        shape = Qt::ArrowCursor;
      if (cursor().shape() != shape) setCursor(shape);
    }
    if (dragMode_ == 1) {
      ExtendSelectionTo(QPoint(px, py));
    } else if (dragMode_ == 6) {
      if ((QPoint(px, py) - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        dragMode_ = 0;
        StartTextDrag();
      }
    } else if (dragMode_ >= 2 && dragMode_ <= 4) {
      if (dragMode_ != 3) view_.HorSplitPos = py;
      if (dragMode_ != 2) view_.VerSplitPos = px;
      DrawControl(MTNone);
    }
  });
}

void EntryBox::mouseReleaseEvent(QMouseEvent* event) {
  int16_t button = WidgetPack::MouseButtonCode(event->button()), shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  lastMouseButton_ = button;
  mousePressed_ = false;
  emit MouseUp(button, shift, x, y);
  Trapped("UserControl_MouseUp", {}, [&] {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (dragMode_ == 1) PublishSelection();
    selectScroll_->stop();
    if (dragMode_ == 6) {  // a click on the selection, not a drag
      view_.SelStart = pressPos_;
      view_.SelLength = 0;
      DrawControl(MTUnknown);
    }
    if (dragMode_ >= 2 && dragMode_ <= 4) {
      emit PropertyChanged(QStringLiteral("HorSplitPos"));
      emit PropertyChanged(QStringLiteral("VerSplitPos"));
    }
    dragMode_ = 0;
    if (scrollPart_ != 0) {
      scrollPart_ = 0;
      timer_->stop();
    }
    if (buttonDown_) {
      buttonPressed_ = buttonDown_ = false;
      DrawControl(MTNone);
      if (rect().contains(px, py) && OnButton(px)) PressButtonPart();
      if (!locked_) emit Click();
      return;
    }
    if (event->button() == Qt::RightButton && HasTextPart()) {
      ShowContextMenu(event->globalPosition().toPoint());
      return;
    }
    if (!rect().contains(px, py) || !enabled_) return;
    if (locked_) return;
    if (entryType_ == Check && event->button() == Qt::LeftButton) SetValueCore(VariantValue(!checkValue_), true, false);
    emit Click();
  });
}

void EntryBox::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  Trapped("UserControl_DblClick", {}, [&] {
    if (locked_ || event->button() != Qt::LeftButton) return;
    if (TextKind() == DateTime && !(entryType_ & Label)) OpenDateForm();
    else if (entryType_ & List) {
      if (buttonDisplay_ == Default) ShowList();
      else emit ButtonClick();
    }
    emit DblClick();
  });
}

void EntryBox::PressButtonPart() {
  if (TextKind() == DateTime && buttonDisplay_ == Default) OpenDateForm();
  else if ((entryType_ & List) && buttonDisplay_ == Default) ShowList();
  else emit ButtonClick();
}

int EntryBox::SplitHit(int x, int y) const {
  const bool onHor = view_.HorSplit && std::abs(y - view_.HorSplitPos) <= 2;
  const bool onVer = view_.VerSplit && std::abs(x - view_.VerSplitPos) <= 2;
  if (onHor && onVer) return 4;
  if (onHor) return 2;
  if (onVer) return 3;
  return 0;
}

// ---- Scroll bars under the mouse ----

bool EntryBox::StartScroll(int x, int y) {
  const ScrollHit hit = HitScrollBar(ScrollBars(Frame(), geometry_, view_), x, y);
  if (hit.Part == 0) return false;
  scrollPart_ = hit.Part;
  scrollPane_ = hit.Pane;
  scrollTarget_ = hit.Target;
  dragMode_ = 5;
  ScrollStep();
  timer_->start(100);
  return true;
}

void EntryBox::ScrollStep() {
  const bool vertical = scrollPart_ <= 4;
  int32_t* pos = nullptr;
  int32_t maxPos = 1, page = 1;
  if (vertical) {
    const bool top = scrollPane_ <= 2;
    pos = top ? &view_.VerScrollPosTop : &view_.VerScrollPosBottom;
    maxPos = top ? geometry_.VerScrollMaxTop : geometry_.VerScrollMaxBottom;
    page = std::max(1, (top ? geometry_.TopPaneLines : geometry_.BottomPaneLines) - 1);
  } else {
    const bool left = scrollPane_ == 1 || scrollPane_ == 3;
    pos = left ? &view_.HorScrollPosLeft : &view_.HorScrollPosRight;
    maxPos = left ? geometry_.HorScrollMaxLeft : geometry_.HorScrollMaxRight;
    page = std::max(1, (left ? geometry_.LeftPaneChars : geometry_.RightPaneChars) - 1);
  }
  const int part = (scrollPart_ - 1) % 4;  // 0 back arrow, 1 forward arrow, 2 page back, 3 page forward
  int32_t next = *pos;
  if (part == 0) next -= 1;
  else if (part == 1) next += 1;
  else if (part == 2) next = std::max(scrollTarget_, next - page);
  else next = std::min(scrollTarget_, next + page);
  next = std::clamp(next, 1, std::max(1, maxPos));
  if (next == *pos) {
    if (part >= 2) {
      scrollPart_ = 0;
      timer_->stop();
    }
    return;
  }
  *pos = next;
  DrawControl(MTNone);
}

}  // namespace InkWell
