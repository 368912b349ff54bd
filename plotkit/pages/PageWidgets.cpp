/*
 * Supplies the input widgets and caption lists that property pages are built from, each widget
 * translating between a stored value and what the user sees. A colour, whether typed, picked or
 * set by code, goes through SetValue, which redraws the entry and then reports the change. Text
 * blocks hold bare line feeds inside and hand out CR LF pairs, and value lists keep a number
 * behind each caption.
 */
#include "plotkit/pages/PageWidgets.h"

#include <QEvent>
#include <QHBoxLayout>

#include "platform/SystemColors.h"

namespace PlotKit {

QString ColorText(uint32_t value) { return QString::number(value, 16).toUpper(); }

// Takes hexadecimal with or without one prefix: "&HFF00" and "ff00" both give 65280. Empty text, a
// non-hexadecimal character or more than eight digits, even leading zeros, gives no value.
std::optional<uint32_t> ParseColorText(const QString& text) {
  QString digits = text.trimmed();
  if (digits.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
      digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    digits = digits.mid(2);
  if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
  bool ok = false;
  const uint value = digits.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return static_cast<uint32_t>(value);
}

ColorEntry::ColorEntry(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  text_ = new QLineEdit(this);
  button_ = new QPushButton(QStringLiteral("..."), this);
  button_->setFixedWidth(28);
  layout->addWidget(text_);
  layout->addWidget(button_);
  ownColors_.fill(0xFFFFFFu);
  // SetValue returns early for an equal value, so the initial one has to be shown directly.
  ShowValue();
  connect(text_, &QLineEdit::editingFinished, this, [this] {
    // Unreadable text is replaced by the last good value, and no change is reported.
    if (const auto typed = ParseColorText(text_->text())) SetValue(*typed);
    else ShowValue();
  });
  connect(button_, &QPushButton::clicked, this, [this] {
    if (const auto chosen = platform::ChooseColor(this, value_, *customColors_)) SetValue(*chosen);
  });
}

void ColorEntry::SetValue(uint32_t value) {
  // Leaving the text box without a new value ends here, so listeners hear only of real changes.
  // The value and the display are updated before the signal goes out.
  if (value == value_) return;
  value_ = value;
  ShowValue();
  emit ValueChanged(value_);
}

// The button shows the colour with its "..." readable on it; disabled, it is a
// button of the palette's Disabled group, as Qt's own buttons are, so that it no
// longer offers the colour.
void ColorEntry::ShowValue() {
  text_->setText(ColorText(value_));
  // Read from the entry, not from the button, whose own colours the style sheet below overrides.
  const QPalette& palette = this->palette();
  QColor face, text;
  if (isEnabled()) {
    const ColorValue swatch = platform::ResolveColor(value_);
    face = platform::ToQColor(swatch);
    const ColorValue buttonText = platform::FromQColor(palette.color(QPalette::Active, QPalette::ButtonText));
    text = platform::ToQColor(platform::ReadableOn(swatch, buttonText));
  } else {
    face = palette.color(QPalette::Disabled, QPalette::Button);
    text = palette.color(QPalette::Disabled, QPalette::ButtonText);
  }
  button_->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(face.name(), text.name()));
}

void ColorEntry::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) ShowValue();
}

TextBlock::TextBlock(int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
  setTabChangesFocus(true);
  // As tall as its lines: the room left over goes to the page, not to the box.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A line longer than the box wraps at its edge (the text keeps its own
  // line breaks), so that the box never scrolls across.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // textChanged also fires when code replaces the text, so SetText with a different text reaches
  // Edited just as typing does.
  connect(this, &QPlainTextEdit::textChanged, this, &TextBlock::Edited);
}

std::string TextBlock::Text() const {
  return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

void TextBlock::SetText(const std::string& text) {
  QString lines = QString::fromStdString(text);
  // The pairs must go first: replacing single carriage returns beforehand would turn each CR LF
  // into two line breaks.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Setting an equal text would still reset the cursor and the undo history and signal an edit.
  if (lines != toPlainText()) setPlainText(lines);
}

QSize TextBlock::sizeHint() const {
  const QFontMetrics metrics(font());
  // Frame and document margin count on both sides: with a frame of 1 and a margin of 4 this adds
  // 10 pixels to the text's own size.
  const int frame = 2 * frameWidth() + static_cast<int>(2 * document()->documentMargin());
  return {metrics.averageCharWidth() * 30 + frame, metrics.lineSpacing() * lines_ + frame};
}

// Only the width may shrink; the height stays at the full hint so that the lines remain visible.
QSize TextBlock::minimumSizeHint() const {
  const QSize hint = sizeHint();
  return {QFontMetrics(font()).averageCharWidth() * 12, hint.height()};
}

ValueList::ValueList(const std::vector<std::pair<const char*, int32_t>>& entries, QWidget* parent) : QComboBox(parent) {
  for (const auto& [text, value] : entries) addItem(QString::fromLatin1(text), value);
  // A combo box selects its first entry as it is added; this returns it to no selection.
  setCurrentIndex(-1);
}

// No selection reads as 0, which in some lists is also a real entry, such as "Solid" among the pen
// styles.
int32_t ValueList::Value() const { return currentIndex() < 0 ? 0 : currentData().toInt(); }

// A number not in the list gives index -1, which clears the selection, and Value() then returns 0.
void ValueList::SetValue(int32_t value) { setCurrentIndex(findData(value)); }

namespace PageLists {
std::vector<std::pair<const char*, int32_t>> PenStyles() {
  return {{"None", 5}, {"Solid", 0}, {"Dash", 1}, {"Dot", 2}, {"Dash-Dot", 3}, {"Dash-Dot-Dot", 4}};
}
std::vector<std::pair<const char*, int32_t>> FillStyles() {
  return {{"None", -1}, {"Solid", 8},  {"Horizontal Line", 0}, {"Vertical Line", 1},
          {"Upward Diagonal", 2}, {"Downward Diagonal", 3}, {"Cross", 4}, {"Diagonal Cross", 5}};
}
std::vector<std::pair<const char*, int32_t>> TickPositions() {
  return {{"None", 0}, {"Outside", 1}, {"Inside", 2}, {"Both", 3}};
}
// Each number is a column part (left 0, center 6, right 2) plus a row part (top 0, middle 32,
// bottom 8), so center middle is 38. Both spellings carry the same numbers.
std::vector<std::pair<const char*, int32_t>> TitleAlignments(bool compactNames) {
  if (compactNames)
    return {{"LeftTop", 0},     {"CenterTop", 6},     {"RightTop", 2},    {"LeftMiddle", 32}, {"CenterMiddle", 38},
            {"RightMiddle", 34}, {"LeftBottom", 8}, {"CenterBottom", 14}, {"RightBottom", 10}};
  return {{"Left Top", 0},     {"Center Top", 6},     {"Right Top", 2},    {"Left Middle", 32}, {"Center Middle", 38},
          {"Right Middle", 34}, {"Left Bottom", 8}, {"Center Bottom", 14}, {"Right Bottom", 10}};
}
std::vector<std::pair<const char*, int32_t>> Markers() {
  return {{"None", 0}, {"Circle", 1}, {"Square", 2}, {"Plus", 3}, {"Minus", 4}, {"Asterisk", 5}};
}
std::vector<std::pair<const char*, int32_t>> ChartTypes() {
  return {{"Bar Graph", 1}, {"Line Graph", 2}, {"Pie Graph", 3}};
}
}  // namespace PageLists

// Cuts the connections from all descendants to the page, including lambdas that have the page as
// context. Child widgets outlive the page's own members during destruction, so a late signal could
// otherwise run a handler on members already gone. Connections between the children stay.
void DetachPage(QWidget& page) {
  for (QObject* child : page.findChildren<QObject*>()) QObject::disconnect(child, nullptr, &page, nullptr);
}

QDoubleSpinBox* NumberBox(double minimum, double maximum, int decimals, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(minimum, maximum);
  box->setDecimals(decimals);
  return box;
}

}  // namespace PlotKit
