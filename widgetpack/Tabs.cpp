/*
 * Runs a tab strip widget: it lays the tabs out in rows, paints them, and shows, hides and places
 * the child widgets that belong to the current tab. Setters store a value and ask for a layout or
 * a draw, and both requests are held back between SettingValues(true) and SettingValues(false).
 * LayoutControl measures the tabs and stores edges and rows in them, and DrawPlan turns these into
 * the plan that painting and mouse hits share. Child widgets are tied to records in controls_ by
 * object name and index. SaveTabControlInfo brings the records up to date, and ShowTabControls
 * applies them to the widgets.
 */
#include "widgetpack/Tabs.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/TabsPaint.h"

namespace WidgetPack {

using Errors::Arg;

namespace {
platform::FontSpec StartFont() { return platform::FontSpec{QStringLiteral("MS Sans Serif"), 8}; }
// The lower limit of 1 matters because PlaceControls divides by this value; a ratio that rounds to
// 0 would break the conversion to pixels.
int32_t TwipsPerPixelX() { return std::max(1, RoundEven(platform::TwipsPerPixelX())); }
int32_t TwipsPerPixelY() { return std::max(1, RoundEven(platform::TwipsPerPixelY())); }

// Clears a flag again when a procedure ends, also when it is left after an error.
struct FlagScope {
  bool& flag;
  // The scope ends by writing false, not the value found at the start, so two scopes on one flag
  // do not nest: the inner one would clear the flag while the outer one still runs.
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};
}  // namespace

Tabs::Tabs(QWidget* parent) : ControlFrame("Tabs", WidgetPackContext(), parent) {
  // Strong focus lets the strip take the focus by the Tab key and by a click; keyPressEvent gets
  // its keys that way.
  setFocusPolicy(Qt::StrongFocus);
  FollowDesktopFont(look_);
  FollowDesktopFont(fontSelected_, fontSelectedSet_);
}

// While a batch of values is being set, the request is just noted. SettingValues(false) then runs
// ResizeControl once for the whole batch, so ten changed properties cost one layout.
void Tabs::RequestLayout() {
  if (settingValues_) {
    layoutAsked_ = true;
    return;
  }
  ResizeControl();
}

// A draw asked for during a batch is dropped, not remembered. Nothing is lost, since
// SettingValues(false) ends in ShowTabControls, which draws.
void Tabs::RequestDraw() {
  if (!settingValues_) DrawControl();
}

// ---- Properties ---------------------------------------------------------------

template <class T, class U>
void Tabs::SetLaidOut(T& field, const U& value, const char* name) {
  Trapped(name, {Arg::Type(name)}, [&] {
    // An equal value leaves before the layout and the signal, so writing the same value again has
    // no effect. The field is stored before the request because the layout reads it.
    if (field == value) return;
    field = value;
    RequestLayout();
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

void Tabs::SetJustifyTabMargin(bool value) { SetLaidOut(justifyTabMargin_, value, "JustifyTabMargin"); }
void Tabs::SetTabsPerRow(int32_t value) { SetLaidOut(tabsPerRow_, value, "TabsPerRow"); }
void Tabs::SetMultipleRows(bool value) { SetLaidOut(multipleRows_, value, "MultipleRows"); }
void Tabs::SetTabsAutoSize(bool value) { SetLaidOut(tabsAutoSize_, value, "TabsAutoSize"); }
void Tabs::SetTabsSameSize(bool value) { SetLaidOut(tabsSameSize_, value, "TabsSameSize"); }

void Tabs::SetMoveControls(bool value) {
  Trapped("MoveControls", {Arg(value)}, [&] {
    if (moveControls_ == value) return;
    moveControls_ = value;
    // No tab layout is needed here, since LayoutControl hands no such option to the row layout.
    // The flag selects the branch PlaceControls takes, so the contained widgets are placed anew.
    PositionControls();
    emit PropertyChanged(QStringLiteral("MoveControls"));
  });
}

// This setter and the ones for the behind function, the alignment and the fore colours ask for a
// draw alone, because none of these values goes into the measures or options of LayoutControl.
void Tabs::SetBackColorBehind(ColorValue value) {
  Trapped("BackColorBehind", {Arg::Type("OLE_COLOR")},
          [&] { SetProperty(backColorBehind_, value, "BackColorBehind", Pass::Draw); });
}
void Tabs::SetBehindFunction(ColorFunctionEnum value) {
  Trapped("BehindFunction", {Arg::Type("ColorFunctionEnum")},
          [&] { SetProperty(behindFunction_, value, "BehindFunction", Pass::Draw); });
}
void Tabs::SetTabAlignment(int32_t value) {
  Trapped("TabAlignment", {Arg::Type("HorizontalAlignEnum")},
          [&] { SetProperty(tabAlignment_, value, "TabAlignment", Pass::Draw); });
}
void Tabs::SetForeColor(ColorValue value) {
  Trapped("ForeColor", {Arg::Type("OLE_COLOR")},
          [&] { SetAppearance(look_, &Appearance::ForeColor, value, "ForeColor", Pass::Draw); });
}
void Tabs::SetForeColorSelected(ColorValue value) {
  Trapped("ForeColorSelected", {Arg::Type("OLE_COLOR")},
          [&] { SetProperty(foreColorSelected_, value, "ForeColorSelected", Pass::Draw); });
}
void Tabs::SetBackColor(ColorValue value) {
  Trapped("BackColor", {Arg::Type("OLE_COLOR")}, [&] {
    SetAppearance(look_, &Appearance::BackColor, value, "BackColor", [&] {
      // Child widgets inherit the palette, so those that paint their background with the Window
      // role match the page colour that PaintControl fills in.
      QPalette palette = this->palette();
      palette.setColor(QPalette::Window, platform::ToQColor(value));
      setPalette(palette);
      RequestDraw();
    });
  });
}

// There is no comparison with the old state, so the signal is sent on each call. The draw also
// bypasses RequestDraw and thus takes place during a batch too.
void Tabs::SetEnabled(bool value) {
  Trapped("Enabled", {Arg(value)}, [&] {
    QWidget::setEnabled(value);
    DrawControl();  // the captions grey or take their colours again
    emit PropertyChanged(QStringLiteral("Enabled"));
  });
}

void Tabs::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] { SetMouseIconOf(look_, std::move(value)); });
}

void Tabs::SetMousePointer(int32_t value) {
  Trapped("MousePointer", {Arg(value)}, [&] {
    // The value has to fit in 16 bits, as loading narrows it to int16_t. 32767 is taken, while
    // 32768 raises Overflow before the pointer is touched.
    if (value < -32768 || value > 32767) throw Errors::RuntimeError(Errors::Overflow);
    SetMousePointerOf(look_, value);
  });
}

void Tabs::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")}, [&] {
    SetAppearance(look_, &Appearance::Font, value, "Font", [&] { RequestLayout(); }, Compare::Always);
  });
}
void Tabs::SetFontSelected(const platform::FontSpec& value) {
  Trapped("FontSelected", {Arg::Type("Font")}, [&] {
    fontSelected_ = value;
    FontWasSet(fontSelected_);
    RequestLayout();
    emit PropertyChanged(QStringLiteral("FontSelected"));
  });
}

template <class T>
void Tabs::SetTabFontPart(platform::FontSpec& font, T platform::FontSpec::*part, T value, const char* name) {
  // The member pointer picks the part of the font, so one body serves both the normal and the
  // selected font. A layout follows because caption widths and the row height are measured with
  // these fonts.
  Trapped(name, {Arg(value)}, [&] { SetFontPart(font, part, value, name, [&] { RequestLayout(); }); });
}
void Tabs::SetFontBold(bool value) { SetTabFontPart(look_.Font, &platform::FontSpec::Bold, value, "FontBold"); }
void Tabs::SetFontItalic(bool value) { SetTabFontPart(look_.Font, &platform::FontSpec::Italic, value, "FontItalic"); }
// T is deduced from the member pointer and from the value, and the two must agree. Size is a
// double, so the float has to be widened or the call would not compile.
void Tabs::SetFontSize(float value) { SetTabFontPart(look_.Font, &platform::FontSpec::Size, double{value}, "FontSize"); }
void Tabs::SetFontStrikethrough(bool value) {
  SetTabFontPart(look_.Font, &platform::FontSpec::Strikethrough, value, "FontStrikethrough");
}
void Tabs::SetFontUnderline(bool value) { SetTabFontPart(look_.Font, &platform::FontSpec::Underline, value, "FontUnderline"); }
void Tabs::SetFontBoldSelected(bool value) {
  SetTabFontPart(fontSelected_, &platform::FontSpec::Bold, value, "FontBoldSelected");
}
void Tabs::SetFontItalicSelected(bool value) {
  SetTabFontPart(fontSelected_, &platform::FontSpec::Italic, value, "FontItalicSelected");
}
void Tabs::SetFontSizeSelected(float value) {
  SetTabFontPart(fontSelected_, &platform::FontSpec::Size, double{value}, "FontSizeSelected");
}
void Tabs::SetFontStrikethroughSelected(bool value) {
  SetTabFontPart(fontSelected_, &platform::FontSpec::Strikethrough, value, "FontStrikethroughSelected");
}
void Tabs::SetFontUnderlineSelected(bool value) {
  SetTabFontPart(fontSelected_, &platform::FontSpec::Underline, value, "FontUnderlineSelected");
}
// The face name is set without comparing.
void Tabs::SetFontName(const QString& value) {
  Trapped("FontName", {Arg(value.toStdString())}, [&] {
    SetFontPart(look_, &platform::FontSpec::Name, value, "FontName", [&] { RequestLayout(); }, Compare::Always);
  });
}
void Tabs::SetFontNameSelected(const QString& value) {
  Trapped("FontNameSelected", {Arg(value.toStdString())}, [&] {
    fontSelected_.Name = value;
    FontWasSet(fontSelected_);
    RequestLayout();
    emit PropertyChanged(QStringLiteral("FontNameSelected"));
  });
}

void Tabs::SetNumberTabs(int32_t value) {
  Trapped("NumberTabs", {Arg(value)}, [&] {
    // Too many tabs is an error, but a negative count quietly becomes 0. The check comes before
    // the resize, so a refused count leaves the tabs as they were.
    if (value > MaxTabs) throw Errors::RuntimeError(Errors::InvalidArgument);
    value = std::max(value, 0);
    if (value == NumberTabs()) return;
    const int32_t old = NumberTabs();
    tabs_.resize(static_cast<size_t>(value));
    // The resize leaves null pointers in the new slots, and the rest of the class dereferences
    // them unchecked, so they are filled at once. Going from 3 to 5 tabs fills positions 3 and 4;
    // going down drops tabs from the end.
    for (int32_t i = old; i < value; ++i) tabs_[static_cast<size_t>(i)] = std::make_shared<Tab>();
    // The records hold a flag per tab, so their tab count has to follow that of the strip. The
    // current tab is not adjusted here and may end up above the new count, which is why its users
    // compare it with NumberTabs.
    for (const auto& record : controls_) record->SetNumberTabs(value);
    if (Ready()) RequestLayout();
    emit PropertyChanged(QStringLiteral("NumberTabs"));
  });
}

template <class F>
void Tabs::SetTabField(int32_t Index, const char* name, F&& write) {
  Trapped(name, {Arg(Index)}, [&] {
    // Tab numbers start at 1 and positions in tabs_ at 0. A number outside the tabs is ignored,
    // without an error, a layout or a signal; a valid one is written without comparing.
    if (Index < 1 || Index > NumberTabs()) return;
    write(*tabs_[static_cast<size_t>(Index - 1)]);
    if (Ready()) RequestLayout();
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

// The readers of tab values answer a number outside the tabs with a neutral value instead of an
// error: an empty caption, false, a null picture or a width of 0.
QString Tabs::TabCaption(int32_t Index) const {
  return Index >= 1 && Index <= NumberTabs() ? QString::fromStdString(tabs_[Index - 1]->Caption()) : QString();
}
void Tabs::SetTabCaption(int32_t Index, const QString& value) {
  SetTabField(Index, "TabCaption", [&](Tab& tab) { tab.SetCaption(value.toStdString()); });
}
bool Tabs::TabDisplay(int32_t Index) const { return Index >= 1 && Index <= NumberTabs() && tabs_[Index - 1]->Display(); }
void Tabs::SetTabDisplay(int32_t Index, bool value) {
  SetTabField(Index, "TabDisplay", [&](Tab& tab) { tab.SetDisplay(value); });
}
std::shared_ptr<QPixmap> Tabs::TabPicture(int32_t Index) const {
  return Index >= 1 && Index <= NumberTabs() ? tabs_[Index - 1]->Picture() : nullptr;
}
void Tabs::SetTabPicture(int32_t Index, std::shared_ptr<QPixmap> value) {
  SetTabField(Index, "TabPicture", [&](Tab& tab) { tab.SetPicture(value); });
}
int32_t Tabs::TabWidth(int32_t Index) const { return Index >= 1 && Index <= NumberTabs() ? tabs_[Index - 1]->Width() : 0; }
void Tabs::SetTabWidth(int32_t Index, int32_t value) {
  SetTabField(Index, "TabWidth", [&](Tab& tab) { tab.SetWidth(value); });
}

void Tabs::SetTabHeight(int32_t value) {
  Trapped("TabHeight", {Arg(value)}, [&] {
    if (tabHeight_ == value) return;
    tabHeight_ = value;
    if (Ready()) RequestLayout();
    emit PropertyChanged(QStringLiteral("TabHeight"));
  });
}
void Tabs::SetTabTaper(int32_t value) {
  Trapped("TabTaper", {Arg(value)}, [&] {
    if (tabTaper_ == value) return;
    tabTaper_ = value;
    if (Ready()) RequestLayout();
    emit PropertyChanged(QStringLiteral("TabTaper"));
  });
}
void Tabs::SetSelectedPicture(std::shared_ptr<QPixmap> value) {
  Trapped("SelectedPicture", {Arg::Type("Picture")}, [&] {
    selectedPicture_ = std::move(value);
    if (Ready()) RequestLayout();
    emit PropertyChanged(QStringLiteral("SelectedPicture"));
  });
}

// The page top is kept in pixels and given out in twips. At 15 twips a pixel, a page top of 22 is
// returned as 330.
int32_t Tabs::ScaleTop() const { return RoundEven(pageTop_ * platform::TwipsPerPixelY()); }
int32_t Tabs::RowTop(int32_t row) const {
  // The plan is computed afresh for each call, so a caller that needs many rows pays for a full
  // plan each time. Rows count from 1, and a row outside the plan gives 0.
  const std::vector<int32_t> tops = DrawPlan().RowTop;
  return row >= 1 && row <= static_cast<int32_t>(tops.size()) ? tops[row - 1] : 0;
}
int32_t Tabs::RowBottom(int32_t row) const {
  const std::vector<int32_t> bottoms = DrawPlan().RowBottom;
  return row >= 1 && row <= static_cast<int32_t>(bottoms.size()) ? bottoms[row - 1] : 0;
}

// Calls do not nest: after two calls with true, a single false ends the batch. A false without a
// batch does nothing.
void Tabs::SettingValues(bool Setting) {
  if (Setting) {
    settingValues_ = true;
    return;
  }
  if (!settingValues_) return;
  // The flag must be cleared before the calls below, because PositionControls returns at once
  // while it is set and the widgets would stay where they were.
  settingValues_ = false;
  layoutAsked_ = false;
  ResizeControl();
  ShowTabControls();
}

// ---- Selection --------------------------------------------------------------------

void Tabs::SetCurrentTab(int32_t value) {
  Trapped("CurrentTab", {Arg(value)}, [&] {
    if (!Ready() || settingValues_) return;
    // The number is forced into the range of the tabs, so 9 on a strip of 4 tabs means 4. With no
    // tabs it becomes 1, which the next test refuses because it is above the count.
    const int32_t n = std::clamp(value, 1, std::max(NumberTabs(), 1));
    if (n < 1 || n > NumberTabs() || !tabs_[n - 1]->Display() || n == currentTab_) return;
    // The records are saved while currentTab_ still names the tab being left. Saving decides by
    // that tab whose bounds to read and which tab a new widget belongs to, so the two lines must
    // not be swapped.
    SaveTabControlInfo();
    currentTab_ = n;
    ShowTabControls();
    emit PropertyChanged(QStringLiteral("CurrentTab"));
  });
}

void Tabs::keyPressEvent(QKeyEvent* event) {
  const int32_t key = VirtualKeyCode(*event);
  Trapped("UserControl_KeyDown", {Arg(key), Arg(ShiftCode(event->modifiers()))}, [&] {
    const int32_t n = NumberTabs();
    int32_t target = 0;
    // Walks from the current tab in the given direction, past the ends, to the first tab in
    // another row. With tabs 1 to 3 in row 1, 4 and 5 in row 2 and tab 2 current, a step of 1
    // tries 3 and finds 4; a step of -1 tries 1 and wraps round to 5.
    auto rowSearch = [&](int32_t step) {
      // The current tab may lie outside the tabs: no row to leave, no target.
      if (currentTab_ < 1 || currentTab_ > n) return 0;
      const int32_t row = tabs_[currentTab_ - 1]->Row();
      for (int32_t i = 1; i <= n; ++i) {
        int32_t j = currentTab_ + step * i;
        // One correction is enough: the current tab lies in 1 to n and the offset in -n to n, so j
        // lies between 1 - n and 2n before it.
        if (j > n) j -= n;
        if (j <= 0) j += n;
        if (tabs_[j - 1]->Row() != row) return j;
      }
      return 0;
    };
    switch (key) {
      case KeyLeft: target = currentTab_ - 1; break;
      case KeyRight: target = currentTab_ + 1; break;
      case KeyHome: target = 1; break;
      case KeyEnd: target = n; break;
      case KeyUp:
      case KeyPageUp: target = rowSearch(1); break;
      case KeyDown:
      case KeyPageDown: target = rowSearch(-1); break;
      default: return;
    }
    // The arrow keys wrap here: left from tab 1 gives 0 and becomes the last tab, and right from
    // the last gives n + 1 and becomes tab 1.
    if (target < 1) target = n;
    if (target > n) target = 1;
    if (target == currentTab_ || n == 0) return;
    currentTab_ = target;
    ShowTabControls();
  });
}

void Tabs::mousePressEvent(QMouseEvent* event) {
  const int16_t button = MouseButtonCode(event->button());
  const double x = event->position().x(), y = event->position().y();
  Trapped("UserControl_MouseDown", {Arg(button), Arg(ShiftCode(event->modifiers())), Arg(x), Arg(y)}, [&] {
    if (button != 1) return;
    // The hit test uses the same plan as the painting, so a click meets the rows where they were
    // drawn. Rows are found first, because tabs in different rows can cover the same x.
    const TabDrawOrder plan = DrawPlan();
    int32_t row = 0;
    // Both edges count as inside and the search stops at the first match, so a click on an edge
    // shared by two rows goes to the one with the lower number.
    for (int32_t r = 1; r <= static_cast<int32_t>(plan.RowTop.size()) && row == 0; ++r)
      if (plan.RowTop[r - 1] <= y && y <= plan.RowBottom[r - 1]) row = r;
    if (row == 0) return;
    int32_t hit = 0;
    // Tabs are tried in number order with both edges inside, so on a shared edge the lower tab
    // number wins, whichever of the two is current.
    for (int32_t t = 1; t <= NumberTabs() && hit == 0; ++t)
      if (tabs_[t - 1]->Row() == row && tabs_[t - 1]->Left() <= x && x <= tabs_[t - 1]->Right()) hit = t;
    if (hit == 0 || hit == currentTab_ || !tabs_[hit - 1]->Display()) return;
    currentTab_ = hit;
    setFocus(Qt::MouseFocusReason);
    ShowTabControls();
  });
}

void Tabs::showEvent(QShowEvent* event) {
  ControlFrame::showEvent(event);
  Trapped("UserControl_Show", {}, [&] {
    // PositionControls refuses its work until the strip is ready and sized, so placing is repeated
    // when the strip appears.
    PositionControls();
    RequestDraw();
  });
}

// ---- Contained controls -------------------------------------------------------------

std::vector<QWidget*> Tabs::ContainedControls() const {
  // Direct children count, and nothing below them: deeper widgets move along with their parent.
  // Dialogs and other top-level windows owned by the strip are left out, since they must not be
  // moved or hidden with a tab.
  std::vector<QWidget*> out;
  for (QObject* child : children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) out.push_back(widget);
  return out;
}

int32_t Tabs::ArrayIndex(const QWidget& control) const {
  // A control of a control array carries its index; any other is -1.
  const QVariant index = control.property("Index");
  return index.isValid() ? index.toInt() : -1;
}

// Returns a position counted from 0, or -1. Name and index must both match, since the members of a
// control array share a name and differ by index. Two widgets with equal name and index would
// share the first such record.
int32_t Tabs::FindRecord(const QWidget& control) const {
  const std::string name = control.objectName().toStdString();
  const int32_t index = ArrayIndex(control);
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]->Name() == name && controls_[i]->Index() == index) return static_cast<int32_t>(i);
  return -1;
}

double Tabs::InnerWidthTwips() const { return platform::PixelsToTwipsX(width()); }
double Tabs::InnerHeightTwips() const { return platform::PixelsToTwipsY(height()); }

// Right and Bottom are distances to the strip's far edges, not coordinates. In a strip 6000 twips
// wide, a widget at 300 with a width of 1500 gets a Right of 4200. The subtraction uses the
// unrounded values, so rounding happens once for each result.
void Tabs::ReadBounds(const QWidget& control, ControlProperties& r) const {
  const double left = platform::PixelsToTwipsX(control.x()), top = platform::PixelsToTwipsY(control.y());
  const double w = platform::PixelsToTwipsX(control.width()), h = platform::PixelsToTwipsY(control.height());
  r.SetLeft(RoundEven(left));
  r.SetTop(RoundEven(top));
  r.SetWidth(RoundEven(w));
  r.SetHeight(RoundEven(h));
  r.SetRight(RoundEven(InnerWidthTwips() - left - w));
  r.SetBottom(RoundEven(InnerHeightTwips() - top - h));
}

std::shared_ptr<ControlProperties> Tabs::NewRecord(const QWidget& control) const {
  auto record = std::make_shared<ControlProperties>();
  record->SetName(control.objectName().toStdString());
  record->SetIndex(ArrayIndex(control));
  record->SetNumberTabs(NumberTabs());
  ReadBounds(control, *record);
  // A new widget is put on the tab that is current when it is first seen. The tab count is passed
  // on before this, because the flag set here belongs to one of those tabs.
  record->SetShowOnTab(currentTab_, true);
  return record;
}

// Matches the contained widgets with the records: unknown widgets get a new record, and known ones
// have their bounds read again when conditions allow. With no widgets left, all records go,
// whatever userMode_ says.
void Tabs::SaveTabControlInfo() {
  Trapped("SaveTabControlInfo", {}, [&] {
    const std::vector<QWidget*> contained = ContainedControls();
    if (contained.empty()) {
      controls_.clear();
      return;
    }
    std::vector<bool> seen(controls_.size(), false);
    for (QWidget* control : contained) {
      const int32_t found = FindRecord(*control);
      if (found < 0) {
        controls_.push_back(NewRecord(*control));
        // The flags in seen run parallel to controls_, so a new record needs its own entry;
        // otherwise the erasing loop below would not match the records by position.
        seen.push_back(true);
        continue;
      }
      // PlaceControls parks widgets of other tabs left of the strip by changing their position.
      // Reading the bounds of such a widget would replace its real place with the parked one, so
      // it has to belong to the current tab and be visible.
      if (!userMode_ && controls_[found]->ShowOnTab(currentTab_) && control->isVisibleTo(this))
        ReadBounds(*control, *controls_[found]);
      seen[static_cast<size_t>(found)] = true;
    }
    if (userMode_) return;
    // Erasing from the back keeps the positions still to be visited valid. With records A, B and C
    // and just B seen, C goes first and then A; from the front, removing A would move C to another
    // position than its flag.
    for (size_t i = seen.size(); i-- > 0;)
      if (!seen[i]) controls_.erase(controls_.begin() + static_cast<std::ptrdiff_t>(i));
  });
}

void Tabs::UpdateControlPosition(int32_t Index) {
  Trapped("UpdateControlPosition", {Arg(Index)}, [&] {
    for (QWidget* control : ContainedControls()) {
      int32_t record = -1;
      // From 1 upwards, Index names one record to refresh, and a number above the record count
      // matches nothing. With 0 or less, all contained widgets are read, and those without a
      // record get one.
      if (Index >= 1) {
        if (Index <= static_cast<int32_t>(controls_.size()) && FindRecord(*control) == Index - 1) record = Index - 1;
        if (record < 0) continue;
      } else {
        record = FindRecord(*control);
        if (record < 0) {
          controls_.push_back(NewRecord(*control));
          continue;
        }
      }
      ReadBounds(*control, *controls_[static_cast<size_t>(record)]);
    }
  });
}

// Hands out the strip's own record, not a copy, so a caller's changes reach the strip. They become
// visible on the screen at the next placing or showing.
std::shared_ptr<ControlProperties> Tabs::ContainedControlProperties(int32_t Index) const {
  return Index >= 1 && Index <= static_cast<int32_t>(controls_.size()) ? controls_[Index - 1] : nullptr;
}

void Tabs::SetContainedControlProperties(int32_t Index, std::shared_ptr<ControlProperties> value) {
  Trapped("ContainedControlProperties", {Arg(Index), Arg::Type("ControlProperties")}, [&] {
    // A null record is refused here because the loops over controls_ dereference the pointers
    // without a check.
    if (Index < 1 || Index > static_cast<int32_t>(controls_.size()) || !value) return;
    controls_[static_cast<size_t>(Index - 1)] = std::move(value);
    if (Ready() && !settingValues_) ShowTabControls();
    emit PropertyChanged(QStringLiteral("ContainedControlProperties"));
  });
}

int32_t Tabs::NumberControls() {
  // Saving first lets the count include widgets added since the last save, which is also why this
  // method is not const.
  SaveTabControlInfo();
  return static_cast<int32_t>(controls_.size());
}

void Tabs::ShowTabControls() {
  Trapped("ShowTabControls", {}, [&] {
    // The hiding, showing and moving appear at once. The lock is released
    // whatever happens below, also when the procedure is left after an error.
    setUpdatesEnabled(false);
    struct Unlock {
      QWidget& widget;
      ~Unlock() { widget.setUpdatesEnabled(true); }
    } unlock{*this};
    // Listeners hear of the change before a widget is hidden or shown, but currentTab_ already
    // holds the new tab by then.
    Errors::Step([&] { emit TabChanging(); });
    if (currentTab_ >= 1 && currentTab_ <= NumberTabs()) {
      Errors::Step([&] {
        // This return leaves just the present step: on a tab that is not displayed the visibility
        // stays as it is, while placing and drawing still follow.
        if (!tabs_[currentTab_ - 1]->Display()) return;
        for (QWidget* control : ContainedControls()) {
          const std::string name = control->objectName().toStdString();
          const int32_t index = ArrayIndex(*control);
          for (const auto& record : controls_)
            if (record->Name() == name && record->Index() == index) control->setVisible(record->ShowOnTab(currentTab_));
        }
      });
      Errors::Step([&] { PositionControls(); });
    }
    // Drawing stands outside the range test, so a strip whose current tab lies outside its tabs is
    // still painted.
    Errors::Step([&] { DrawControl(); });
  });
  // This signal has its own trap and is sent after the lock has been released, so listeners work
  // on a strip that accepts updates again.
  Trapped("ShowTabControls", {}, [&] { emit TabChanged(); });
}

void Tabs::PositionControls() {
  Trapped("PositionControls", {}, [&] {
    // Placing is put off while the strip is not ready or a batch is running. The test of placing_
    // stops re-entry, as moving a child may cause a call back into this method.
    if (!(Ready() && Sized() && AllowRefresh()) || settingValues_ || placing_) return;
    PlaceControls();
  });
}

void Tabs::PlaceControls() {
  FlagScope placing(placing_);
  const double SW = InnerWidthTwips(), SH = InnerHeightTwips();
  const bool onTab = currentTab_ >= 1 && currentTab_ <= NumberTabs();
  const int32_t tppX = TwipsPerPixelX(), tppY = TwipsPerPixelY();
  // Parks a widget just outside the left edge: one 80 pixels wide goes to x = -80 and ends at -1.
  // Its y is kept, so the branches below that set x alone can bring it back.
  auto hide = [&](QWidget& control) { control.move(-control.width(), control.y()); };
  for (QWidget* control : ContainedControls()) {
    const int32_t found = FindRecord(*control);
    if (found < 0) continue;
    const ControlProperties& r = *controls_[static_cast<size_t>(found)];
    // Each widget has a step of its own, so trouble with one does not keep the others from being
    // placed.
    Errors::Step([&] {
      if (moveControls_) {
        const ControlBounds b{r.Left(), r.Top(), r.Right(), r.Bottom(), r.Width(), r.Height()};
        const ContainedKind kind = qobject_cast<QComboBox*>(control) ? ContainedKind::ComboBox : ContainedKind::Other;
        // All lengths go in as twips and the result comes back in twips. An empty result leaves
        // the widget where it is, and a missing width or height keeps its present pixel size.
        if (auto m = PlaceByPosition(b, r.Position(), SW, SH, control->width() * double(tppX),
                                     control->height() * double(tppY), kind)) {
          const int32_t w = m->Width ? RoundEven(*m->Width / tppX) : control->width();
          const int32_t h = m->Height ? RoundEven(*m->Height / tppY) : control->height();
          control->setGeometry(RoundEven(m->X / tppX), RoundEven(m->Y / tppY), w, h);
        }
        if (!userMode_ && onTab && !r.ShowOnTab(currentTab_)) hide(*control);
      } else if (userMode_) {
        // With userMode_ set, hiding is left to setVisible in ShowTabControls, so each recorded
        // widget simply gets its saved left edge. A Left of 300 at 15 twips a pixel becomes x =
        // 20.
        control->move(RoundEven(r.Left() / double(tppX)), control->y());
      } else if (onTab) {
        if (r.ShowOnTab(currentTab_))
          control->move(RoundEven(r.Left() / double(tppX)), control->y());
        else
          hide(*control);
      }
    });
  }
}

// ---- Layout and drawing ---------------------------------------------------------

// A row is TabHeight high, or as high as its captions and three pixels above and
// below them when a larger font needs more, as a tab bar grows with its font.
int32_t Tabs::RowHeightTwips() const {
  const int32_t text = std::max(measure_.Extent(look_.Font, QStringLiteral("Tg")).height(),
                                measure_.Extent(fontSelected_, QStringLiteral("Tg")).height());
  // At 15 twips a pixel, a text height of 13 needs (13 + 6) * 15 = 285 twips, exactly the starting
  // height. With 14 pixels it needs 300, and the row grows past a TabHeight of 285.
  return std::max(tabHeight_, (text + 6) * TwipsPerPixelY());
}

void Tabs::LayoutControl() {
  std::vector<TabMeasure> measures;
  for (const auto& tab : tabs_) {
    TabMeasure m;
    m.Display = tab->Display();
    m.WidthTwips = tab->Width();
    if (tabsAutoSize_) {
      const QString caption = QString::fromStdString(tab->Caption());
      m.CaptionWidth = measure_.Width(look_.Font, caption);
      // Both fonts are measured for each tab, because a change of the current tab draws the strip
      // without asking for a new layout; the stored width has to suit either state.
      m.CaptionWidthSelected = measure_.Width(fontSelected_, caption);
    }
    if (tab->Picture()) m.PictureWidth = RoundEven(tab->Picture()->deviceIndependentSize().width());
    // Tabs that are not displayed get an entry too, so positions in measures stay equal to those
    // in tabs_ when the results are copied back below.
    measures.push_back(m);
  }
  TabRowOptions o;
  o.TabsAutoSize = tabsAutoSize_;
  o.TabsSameSize = tabsSameSize_;
  o.MultipleRows = multipleRows_;
  o.JustifyTabMargin = justifyTabMargin_;
  o.TabsPerRow = tabsPerRow_;
  o.TabTaper = tabTaper_;
  o.TabHeight = RowHeightTwips();
  o.SelectedPictureWidth = selectedPicture_ ? RoundEven(selectedPicture_->deviceIndependentSize().width()) : 0;
  o.ControlWidth = width();
  o.TwipsPerPixelX = TwipsPerPixelX();
  o.TwipsPerPixelY = TwipsPerPixelY();
  const TabRows rows = LayOutTabRows(measures, o);
  for (size_t i = 0; i < tabs_.size(); ++i) {
    tabs_[i]->SetMinWidth(rows.Tabs[i].MinWidth);
    tabs_[i]->SetLeft(rows.Tabs[i].Left);
    tabs_[i]->SetRight(rows.Tabs[i].Right);
    tabs_[i]->SetRow(rows.Tabs[i].Row);
  }
  numberRows_ = rows.NumberRows;
  pageTop_ = rows.PageTop;
  // Runs after the new rows have been stored. The saved Right and Bottom distances relate to the
  // strip's size, so a layout after a resize has to place the widgets again.
  if (Sized() && AllowRefresh() && !settingValues_) PlaceControls();
}

void Tabs::PaintControl(platform::DeviceContext& dc) const {
  TabsPaintInput in;
  for (const auto& tab : tabs_) {
    in.Tabs.push_back({tab->MinWidth(), tab->Left(), tab->Right(), tab->Row()});
    in.Display.push_back(tab->Display());
    in.Captions.push_back(QString::fromStdString(tab->Caption()));
  }
  in.NumberRows = numberRows_;
  in.CurrentTab = currentTab_;
  in.PageTop = pageTop_;
  // The row height is brought back from twips to pixels, 285 / 15 = 19, in the same way as in
  // DrawPlan, so that the painter and the plan work with equal rows.
  in.RowHeight = IntDivide(RowHeightTwips(), TwipsPerPixelY());
  in.TabTaper = tabTaper_;
  in.TabAlignment = tabAlignment_;
  in.BackColor = look_.BackColor;
  in.BackColorBehind = backColorBehind_;
  in.BehindFunction = behindFunction_;
  in.Font = look_.Font;
  in.FontSelected = fontSelected_;
  in.ForeColor = look_.ForeColor;
  in.ForeColorSelected = foreColorSelected_;
  in.HasFocus = HasFocus();
  in.Enabled = isEnabled();
  in.Width = width();
  in.Height = height();
  // The page is the surface in the back colour.
  dc.FillRect({0, 0, width(), height()}, {FillStyleEnum::Solid, look_.BackColor});
  PaintTabs(dc, in, DrawPlan());
}

// Nothing is cached: the plan is built from the edges and rows that LayoutControl last stored in
// the tabs, so it is as current as that layout.
TabDrawOrder Tabs::DrawPlan() const {
  std::vector<TabPlace> places;
  std::vector<bool> display;
  for (const auto& tab : tabs_) {
    places.push_back({tab->MinWidth(), tab->Left(), tab->Right(), tab->Row()});
    display.push_back(tab->Display());
  }
  return PlanTabDrawing(places, display, numberRows_, currentTab_, tabTaper_,
                        IntDivide(RowHeightTwips(), TwipsPerPixelY()));
}

// ---- Persistence ------------------------------------------------------------------

void Tabs::InitControlProperties() {
  look_.Font = fontSelected_ = StartFont();
  backColorBehind_ = look_.BackColor = ButtonFaceColor;
  behindFunction_ = ActualColor;
  QWidget::setEnabled(true);
  look_.ForeColor = foreColorSelected_ = ButtonTextColor;
  look_.MousePointer = 0;
  tabTaper_ = 4;
  tabHeight_ = 285;
  tabAlignment_ = 6;
  tabsSameSize_ = false;
  tabsAutoSize_ = false;
  multipleRows_ = true;
  justifyTabMargin_ = false;
  moveControls_ = false;
  selectedPicture_.reset();
  // Without the clearing, a strip that already had one tab would make SetNumberTabs(1) return
  // early and keep the old caption and picture. From an empty list it creates a fresh tab, which
  // the next line relies on.
  tabs_.clear();
  SetNumberTabs(1);
  tabs_[0]->SetWidth(720);
  currentTab_ = 1;
}

void Tabs::WriteControlProperties(platform::PropertyBag& bag) const {
  // Widgets added, moved or removed since the last tab change are taken into the records before
  // these are written. With userMode_ set, the records are written as they stand.
  if (!userMode_) const_cast<Tabs*>(this)->SaveTabControlInfo();
  const platform::FontSpec start = StartFont();
  bag.WriteColor("BackColorBehind", backColorBehind_, ButtonFaceColor);
  bag.WriteLong("BehindFunction", behindFunction_, ActualColor);
  bag.WriteColor("BackColor", look_.BackColor, ButtonFaceColor);
  bag.WriteBool("Enabled", isEnabled(), true);
  // One helper writes both fonts; the suffix goes at the end of each key, giving for example
  // FontBold and FontBoldSelected.
  auto font = [&](const platform::FontSpec& f, const QString& suffix) {
    bag.WriteBool("FontBold" + suffix, f.Bold, false);
    bag.WriteBool("FontItalic" + suffix, f.Italic, false);
    bag.WriteString("FontName" + suffix, f.Name, start.Name);
    bag.WriteDouble("FontSize" + suffix, static_cast<float>(f.Size), start.Size);
    bag.WriteBool("FontStrikethrough" + suffix, f.Strikethrough, false);
    bag.WriteBool("FontUnderline" + suffix, f.Underline, false);
  };
  font(look_.Font, QString());
  font(fontSelected_, QStringLiteral("Selected"));
  bag.WriteColor("ForeColor", look_.ForeColor, ButtonTextColor);
  bag.WriteColor("ForeColorSelected", foreColorSelected_, ButtonTextColor);
  bag.WriteString("MouseIcon", PictureToText(look_.MouseIcon), {});
  bag.WriteLong("MousePointer", look_.MousePointer, 0);
  bag.WriteLong("TabHeight", tabHeight_, 285);
  bag.WriteLong("TabTaper", tabTaper_, 4);
  bag.WriteString("SelectedPicture", selectedPicture_ ? PictureToText(std::make_shared<QImage>(selectedPicture_->toImage())) : QString(), {});
  bag.WriteLong("TabAlignment", tabAlignment_, 6);
  bag.WriteBool("TabsSameSize", tabsSameSize_, false);
  // The default here is true although InitControlProperties starts with false. It must stay equal
  // to the default in ReadControlProperties, as must the other defaults, or a value left out as
  // default would read back differently.
  bag.WriteBool("TabsAutoSize", tabsAutoSize_, true);
  bag.WriteLong("TabsPerRow", tabsPerRow_, 0);
  bag.WriteBool("MultipleRows", multipleRows_, true);
  bag.WriteBool("JustifyTabMargin", justifyTabMargin_, false);
  bag.WriteBool("MoveControls", moveControls_, false);
  bag.WriteLong("NumberTabs", NumberTabs(), 1);
  for (int32_t i = 1; i <= NumberTabs(); ++i) {
    const Tab& tab = *tabs_[static_cast<size_t>(i - 1)];
    bag.WriteLong(QStringLiteral("TabWidth%1").arg(i), tab.Width(), 720);
    bag.WriteString(QStringLiteral("TabPicture%1").arg(i),
                    tab.Picture() ? PictureToText(std::make_shared<QImage>(tab.Picture()->toImage())) : QString(), {});
    bag.WriteString(QStringLiteral("TabCaption%1").arg(i), QString::fromStdString(tab.Caption()), {});
    bag.WriteBool(QStringLiteral("TabDisplay%1").arg(i), tab.Display(), true);
  }
  bag.WriteLong("NumberControls", static_cast<int32_t>(controls_.size()), 0);
  for (size_t k = 1; k <= controls_.size(); ++k) {
    const ControlProperties& r = *controls_[k - 1];
    bag.WriteString(QStringLiteral("ControlName%1").arg(k), QString::fromStdString(r.Name()), {});
    bag.WriteLong(QStringLiteral("ControlIndex%1").arg(k), r.Index(), -1);
    bag.WriteLong(QStringLiteral("ControlLeft%1").arg(k), r.Left(), 0);
    bag.WriteLong(QStringLiteral("ControlTop%1").arg(k), r.Top(), 0);
    bag.WriteLong(QStringLiteral("ControlRight%1").arg(k), r.Right(), 0);
    bag.WriteLong(QStringLiteral("ControlBottom%1").arg(k), r.Bottom(), 0);
    bag.WriteLong(QStringLiteral("ControlPosition%1").arg(k), r.Position(), 0);
    bag.WriteLong(QStringLiteral("ControlWidth%1").arg(k), r.Width(), 0);
    bag.WriteLong(QStringLiteral("ControlHeight%1").arg(k), r.Height(), 0);
    // One flag is written for each pair of control and tab, both counted from 1: control 2 on tab
    // 3 has the key ShowControl2OnTab3. Reading rebuilds the same keys, so the order of the two
    // numbers matters.
    for (int32_t i = 1; i <= NumberTabs(); ++i)
      bag.WriteBool(QStringLiteral("ShowControl%1OnTab%2").arg(k).arg(i), r.ShowOnTab(i), false);
  }
  bag.WriteLong("CurrentTab", currentTab_, 1);
}

namespace {
std::shared_ptr<QPixmap> PixmapFromText(const QString& text) {
  // Text that yields no image gives a null pointer instead of an empty pixmap, so the tests for a
  // picture in the layout and when writing can go by the pointer.
  std::shared_ptr<QImage> image = PictureFromText(text);
  return image ? std::make_shared<QPixmap>(QPixmap::fromImage(*image)) : nullptr;
}
}  // namespace

void Tabs::ReadControlProperties(const platform::PropertyBag& bag) {
  const platform::FontSpec start = StartFont();
  // Both fonts start from a plain FontSpec, so no part of the font before loading survives. The
  // parts then arrive one by one through the setters.
  look_.Font = fontSelected_ = platform::FontSpec();
  backColorBehind_ = bag.ReadColor("BackColorBehind", ButtonFaceColor);
  behindFunction_ = static_cast<ColorFunctionEnum>(bag.ReadLong("BehindFunction", ActualColor));
  SetBackColor(bag.ReadColor("BackColor", ButtonFaceColor));
  SetEnabled(bag.ReadBool("Enabled", true));
  SetFontBold(bag.ReadBool("FontBold", false));
  SetFontItalic(bag.ReadBool("FontItalic", false));
  SetFontName(bag.ReadString("FontName", start.Name));
  SetFontSize(static_cast<float>(bag.ReadDouble("FontSize", start.Size)));
  SetFontStrikethrough(bag.ReadBool("FontStrikethrough", false));
  SetFontUnderline(bag.ReadBool("FontUnderline", false));
  SetFontBoldSelected(bag.ReadBool("FontBoldSelected", false));
  SetFontItalicSelected(bag.ReadBool("FontItalicSelected", false));
  SetFontNameSelected(bag.ReadString("FontNameSelected", start.Name));
  SetFontSizeSelected(static_cast<float>(bag.ReadDouble("FontSizeSelected", start.Size)));
  SetFontStrikethroughSelected(bag.ReadBool("FontStrikethroughSelected", false));
  SetFontUnderlineSelected(bag.ReadBool("FontUnderlineSelected", false));
  look_.ForeColor = bag.ReadColor("ForeColor", ButtonTextColor);
  foreColorSelected_ = bag.ReadColor("ForeColorSelected", ButtonTextColor);
  look_.MouseIcon = PictureFromText(bag.ReadData("MouseIcon", {}));
  look_.MousePointer = static_cast<int16_t>(bag.ReadLong("MousePointer", 0));
  // The icon and the pointer were written straight to their fields, so they are applied together
  // here, once both are known.
  ApplyMousePointer(*this, static_cast<int16_t>(look_.MousePointer), look_.MouseIcon);
  tabHeight_ = bag.ReadLong("TabHeight", 285);
  tabTaper_ = bag.ReadLong("TabTaper", 4);
  selectedPicture_ = PixmapFromText(bag.ReadData("SelectedPicture", {}));
  tabAlignment_ = bag.ReadLong("TabAlignment", 6);
  tabsSameSize_ = bag.ReadBool("TabsSameSize", false);
  tabsAutoSize_ = bag.ReadBool("TabsAutoSize", true);
  tabsPerRow_ = bag.ReadLong("TabsPerRow", 0);
  multipleRows_ = bag.ReadBool("MultipleRows", true);
  justifyTabMargin_ = bag.ReadBool("JustifyTabMargin", false);
  moveControls_ = bag.ReadBool("MoveControls", false);
  // A refused count leaves the control with its one default tab.
  SetNumberTabs(Errors::Step([&] { return bag.ReadCount("NumberTabs", 1, MaxTabs); }, int32_t{1}));
  // The tabs must exist before their values are read, hence the count comes first. The values go
  // directly into the tabs, without a layout or a signal for each one.
  for (int32_t i = 1; i <= NumberTabs(); ++i) {
    Tab& tab = *tabs_[static_cast<size_t>(i - 1)];
    tab.SetWidth(bag.ReadLong(QStringLiteral("TabWidth%1").arg(i), 720));
    tab.SetPicture(PixmapFromText(bag.ReadData(QStringLiteral("TabPicture%1").arg(i), {})));
    tab.SetCaption(bag.ReadString(QStringLiteral("TabCaption%1").arg(i), {}).toStdString());
    tab.SetDisplay(bag.ReadBool(QStringLiteral("TabDisplay%1").arg(i), true));
  }
  // The stored number is taken as it is and may lie outside the tabs; ShowTabControls and the row
  // search of the keys test for that before using it as a position.
  currentTab_ = bag.ReadLong("CurrentTab", 1);
  const int32_t count = bag.ReadCount("NumberControls", 0, MaxControls);
  // With a count of 0 the records already held are kept; otherwise the loaded ones replace them.
  // The widgets need not exist yet, as FindRecord pairs them with records by name and index later.
  if (count >= 1) {
    controls_.clear();
    for (int32_t k = 1; k <= count; ++k) {
      auto r = std::make_shared<ControlProperties>();
      r->SetName(bag.ReadString(QStringLiteral("ControlName%1").arg(k), {}).toStdString());
      r->SetIndex(bag.ReadLong(QStringLiteral("ControlIndex%1").arg(k), -1));
      r->SetLeft(bag.ReadLong(QStringLiteral("ControlLeft%1").arg(k), 0));
      r->SetRight(bag.ReadLong(QStringLiteral("ControlRight%1").arg(k), 0));
      r->SetTop(bag.ReadLong(QStringLiteral("ControlTop%1").arg(k), 0));
      r->SetBottom(bag.ReadLong(QStringLiteral("ControlBottom%1").arg(k), 0));
      r->SetWidth(bag.ReadLong(QStringLiteral("ControlWidth%1").arg(k), 0));
      r->SetHeight(bag.ReadLong(QStringLiteral("ControlHeight%1").arg(k), 0));
      r->SetPosition(bag.ReadLong(QStringLiteral("ControlPosition%1").arg(k), 0));
      // The tab count is set before the flags, as in NewRecord, so that the record covers the tabs
      // whose flags are filled in next.
      r->SetNumberTabs(NumberTabs());
      for (int32_t i = 1; i <= NumberTabs(); ++i)
        r->SetShowOnTab(i, bag.ReadBool(QStringLiteral("ShowControl%1OnTab%2").arg(k).arg(i), false));
      controls_.push_back(r);
    }
  }
}

}  // namespace WidgetPack
