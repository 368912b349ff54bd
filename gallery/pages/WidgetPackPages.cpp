// WidgetPack: the control frame, the display, progress, scroll bar, slider and
// tabs controls in their main states, and the two property pages.
#include <QApplication>
#include <QFocusEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "platform/EventFilters.h"

#include <cmath>

#include "gallery/Gallery.h"
#include "platform/SystemColors.h"
#include "widgetpack/ControlFrame.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ProgressDisplay.h"
#include "widgetpack/ScrollBar.h"
#include "widgetpack/Slider.h"
#include "widgetpack/SliderLabelsPage.h"
#include "widgetpack/TabPropertiesPage.h"
#include "widgetpack/Tabs.h"

namespace gallery {

namespace {

using namespace WidgetPack;

// A caption on a bordered face: what every self-drawn control builds on.
class FrameSample : public ControlFrame {
 public:
  FrameSample(const QString& caption, uint32_t edge, QWidget* parent = nullptr)
      : ControlFrame("FrameSample", WidgetPackContext(), parent), caption_(caption), edge_(edge) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(150, 40);
    InitProperties();
    FollowDesktopFont(font_, fontSet_);  // the caption grows with the desktop's font
  }

 protected:
  void PaintControl(platform::DeviceContext& dc) const override {
    dc.FillRect({0, 0, width(), height()}, {FillStyleEnum::Solid, platform::ButtonFaceColor});
    RectangleType inside{0, 0, width(), height()};
    dc.DrawEdge(inside, edge_, platform::BorderRect | platform::BorderAdjust);
    dc.SetTextColor(platform::SystemColor(platform::ColorButtonText));
    dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignBaseline);
    dc.SelectFont(font_);
    dc.TextOut(width() / 2, height() / 2 + static_cast<int>(std::lround(4 * font_.Size / 9)), caption_);
    if (HasFocus()) dc.DrawFocusRect({inside.Left + 2, inside.Top + 2, inside.Right - 2, inside.Bottom - 2});
  }
  bool DrawsFocus() const override { return true; }

 private:
  QString caption_;
  uint32_t edge_;
  platform::FontSpec font_{QString(), 9};
  bool fontSet_ = false;
};

// A host of at least `size` with one control at its top left, given `controlSize`:
// the control may size itself (to its labels, to a larger font), and the host grows with it.
template <class Control>
Control* Hosted(QWidget*& host, QSize size, QSize controlSize) {
  host = new Holder(size);
  auto* control = new Control(host);
  control->InitProperties();
  control->setGeometry(QRect(QPoint(0, 0), controlSize));
  return control;
}

// The look of a focused control, for a page where another widget holds the focus.
void LookFocused(QWidget* control) {
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(control, &in);
}

// Holds the left button down on `control` at the point `where` gives, once the
// control is shown and laid out.
void PressWhenShown(QWidget* control, std::function<QPoint()> where) {
  platform::EventFilterRegistry::Add(control, [control, where](QObject*, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    QTimer::singleShot(0, control, [control, where] {
      const QPoint at = where();
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), control->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(control, &press);
    });
    return false;
  });
}

template <class Control, class Set>
void State(StatesPage* page, const QString& caption, QSize host, QSize size, Set set) {
  QWidget* holder = nullptr;
  Control* control = Hosted<Control>(holder, host, size);
  set(*control);
  page->AddState(caption, holder);
}

QWidget* DisplayPage() {
  auto* page = new StatesPage(3);
  const QSize host(150, 48), size(140, 44);
  State<DisplayControl>(page, "Label", host, size, [](DisplayControl& c) { c.SetCaption("Display"); });
  State<DisplayControl>(page, "Units, right, sunken", host, size, [](DisplayControl& c) {
    c.SetCaption("Bulk density");
    c.SetUnits("g/cm^3");
    c.SetAlignment(2);
    c.SetBorderStyle(BorderStyleEnum::Sunken);
  });
  State<DisplayControl>(page, "Disabled", host, size, [](DisplayControl& c) {
    c.SetCaption("Disabled");
    c.SetEnabled(false);
  });
  State<DisplayControl>(page, "Push button", host, size, [](DisplayControl& c) {
    c.SetCaption("Push");
    c.SetButton(true);
  });
  State<DisplayControl>(page, "Toggle, pressed", host, size, [](DisplayControl& c) {
    c.SetCaption("Pressed");
    c.SetButton(true);
    c.SetButtonSticks(true);
    c.SetBorderStylePressed(BorderStyleEnum::Sunken);
    c.SetBackColorPressed(0xE0E0E0);
    c.SetPressed(true);
  });
  State<DisplayControl>(page, "Focused", host, size, [](DisplayControl& c) {
    c.SetCaption("Focused");
    c.SetButton(true);
    c.SetForwardFocus(false);
    c.SetShowFocus(true);
    LookFocused(&c);
  });
  State<DisplayControl>(page, "Flat, wrapped", host, size, [](DisplayControl& c) {
    c.SetCaption("A caption that wraps on two lines");
    c.SetWrapText(true);
    c.SetBorderStyle(BorderStyleEnum::Flat);
    c.SetBorderWidth(1);
    c.SetBorderColor(0x800000);
  });
  State<DisplayControl>(page, "Auto size, no border", host, size, [](DisplayControl& c) {
    c.SetCaption("m^3/s");
    c.SetCaption("");
    c.SetUnits("m^3/s");
    c.SetBorderStyle(BorderStyleEnum::None);
    c.SetAutoSize(true);
  });
  return page;
}

QWidget* ProgressPage() {
  auto* page = new StatesPage(3);
  const QSize host(280, 200), size(270, 100);
  State<ProgressDisplay>(page, "New", host, size, [](ProgressDisplay&) {});
  State<ProgressDisplay>(page, "Dates, no border", host, size, [](ProgressDisplay& p) {
    p.SetBorder(false);
    p.SetCaption("Simulating");
    p.SetStartFormat("mmm dd, yyyy");
    p.SetCurrentFormat("mmm yyyy");
    p.SetEndFormat("mmm dd, yyyy");
    p.SetStartValue(36526);
    p.SetEndValue(37256);
    p.SetCurrent("Month", 36800);
  });
  State<ProgressDisplay>(page, "Button pressed", host, size, [](ProgressDisplay& p) {
    p.SetCurrentValue(80);
    PressWhenShown(&p, [&p] {
      const RectangleType& b = p.Layout().ButtonRect;
      return QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    });
  });
  State<ProgressDisplay>(page, "Focused", host, size, [](ProgressDisplay& p) {
    p.SetCurrentValue(25);
    LookFocused(&p);
  });
  State<ProgressDisplay>(page, "Bar only, full", host, size, [](ProgressDisplay& p) {
    p.SetDisplayValues(false);
    p.SetStartText("");
    p.SetCurrentText("");
    p.SetEndText("");
    p.SetCurrentValue(150);
  });
  State<ProgressDisplay>(page, "Disabled", host, size, [](ProgressDisplay& p) {
    p.SetCurrentValue(10);
    p.setEnabled(false);
  });
  return page;
}

QWidget* ScrollBarPage() {
  auto* page = new StatesPage(4);
  const QSize tall(24, 200), wide(220, 24);
  State<ScrollBar>(page, "Vertical", tall, QSize(16, 200), [](ScrollBar& b) { b.SetValue(40); });
  State<ScrollBar>(page, "Vertical, at minimum", tall, QSize(16, 200), [](ScrollBar&) {});
  State<ScrollBar>(page, "Disabled", tall, QSize(16, 200), [](ScrollBar& b) {
    b.SetValue(60);
    b.SetEnabled(false);
  });
  State<ScrollBar>(page, "Spin button", QSize(24, 40), QSize(16, 24), [](ScrollBar& b) {
    b.SetReverseDirection(true);
    b.SetMaxValue(9);
    b.SetLargeChange(1);
    b.SetValue(4);
  });
  State<ScrollBar>(page, "Horizontal", wide, QSize(200, 16), [](ScrollBar& b) {
    b.SetOrientation(Horizontal);
    b.resize(200, 16);
    b.SetValue(30);
  });
  State<ScrollBar>(page, "Horizontal, reversed", wide, QSize(200, 16), [](ScrollBar& b) {
    b.SetOrientation(Horizontal);
    b.resize(200, 16);
    b.SetReverseDirection(true);
    b.SetValue(30);
  });
  State<ScrollBar>(page, "Arrow pressed", wide, QSize(200, 16), [](ScrollBar& b) {
    b.SetOrientation(Horizontal);
    b.SetValue(50);
    b.resize(200, 16);
    PressWhenShown(&b, [] { return QPoint(195, 8); });
  });
  return page;
}

QWidget* SliderPage() {
  auto* page = new StatesPage(3);
  const QSize wide(240, 60), tall(60, 200);
  State<Slider>(page, "Horizontal, ticks below", wide, QSize(220, 40), [](Slider& s) { s.SetValue(30); });
  State<Slider>(page, "Horizontal, ticks above", wide, QSize(220, 40), [](Slider& s) {
    s.SetTickPosition(TopLeft);
    s.SetValue(70);
  });
  State<Slider>(page, "No ticks", wide, QSize(220, 40), [](Slider& s) {
    s.SetTickPosition(TickNone);
    s.SetValue(50);
  });
  State<Slider>(page, "Custom labels, rotated", QSize(240, 90), QSize(220, 40), [](Slider& s) {
    s.SetMinValue(0.9);
    s.SetMaxValue(1.3);
    s.SetTickResolution(0.1);
    s.SetLabel(Custom);
    s.SetNumberCustomLabels(5);
    const char* names[] = {"Sand", "Loam", "Silt", "Clay", "Peat"};
    for (int i = 0; i < 5; ++i) s.SetCustomLabels(i + 1, names[i]);
    s.SetLabelRotation(45);
    s.SetValue(1.1);
  });
  State<Slider>(page, "Reversed", wide, QSize(220, 40), [](Slider& s) {
    s.SetReverseOrder(true);
    s.SetValue(20);
  });
  State<Slider>(page, "Disabled", wide, QSize(220, 40), [](Slider& s) {
    s.SetValue(60);
    s.SetEnabled(false);
  });
  State<Slider>(page, "Vertical, ticks right", tall, QSize(40, 190), [](Slider& s) {
    s.SetOrientation(Vertical);
    s.SetValue(25);
  });
  State<Slider>(page, "Vertical, ticks left", tall, QSize(40, 190), [](Slider& s) {
    s.SetOrientation(Vertical);
    s.SetTickPosition(TopLeft);
    s.SetValue(75);
  });
  return page;
}

QWidget* TabsPage() {
  auto* page = new StatesPage(2);
  const QSize host(330, 110), size(320, 100);
  auto tabs = [](Tabs& t, int count) {
    t.SetNumberTabs(count);
    for (int i = 1; i <= count; ++i) {
      t.SetTabCaption(i, QStringLiteral("Tab %1").arg(i));
      t.SetTabWidth(i, 900);
    }
  };
  State<Tabs>(page, "One row", host, size, [&](Tabs& t) {
    tabs(t, 4);
    t.SetCurrentTab(2);
  });
  State<Tabs>(page, "Three rows, row 2 selected", host, size, [&](Tabs& t) {
    tabs(t, 6);
    t.SetTabsPerRow(2);
    t.SetCurrentTab(3);
  });
  State<Tabs>(page, "Focused, auto size", host, size, [&](Tabs& t) {
    tabs(t, 3);
    t.SetTabCaption(2, "A longer caption");
    t.SetTabsAutoSize(true);
    LookFocused(&t);
  });
  State<Tabs>(page, "Behind darker, left captions, bold selected", host, size, [&](Tabs& t) {
    tabs(t, 4);
    t.SetBackColorBehind(0x404040);
    t.SetBehindFunction(Subtraction);
    t.SetTabAlignment(0);
    t.SetFontBoldSelected(true);
    t.SetForeColorSelected(0x800000);
  });
  State<Tabs>(page, "Justified, disabled", host, size, [&](Tabs& t) {
    tabs(t, 3);
    t.SetJustifyTabMargin(true);
    t.SetEnabled(false);
  });
  State<Tabs>(page, "With contained controls", host, size, [&](Tabs& t) {
    tabs(t, 2);
    auto* button = new QPushButton(QStringLiteral("On tab 1"), &t);
    button->setObjectName(QStringLiteral("CBOne"));
    button->setGeometry(10, 40, 90, 24);
    t.UpdateControlPosition();
  });
  return page;
}

QWidget* PropertyPages() {
  auto* page = new StatesPage(2);
  // Each page in a host that takes the page's own size (the hidden control it edits beside it).
  auto* labelsHost = new QWidget;
  auto* labelsLayout = new QVBoxLayout(labelsHost);
  labelsLayout->setContentsMargins(0, 0, 0, 0);
  auto* slider = new Slider(labelsHost);
  slider->InitProperties();
  slider->hide();
  slider->SetNumberCustomLabels(3);
  slider->SetCustomLabels(1, "Dry");
  slider->SetCustomLabels(2, "Moist");
  slider->SetCustomLabels(3, "Wet");
  auto* labels = new SliderLabelsPage(labelsHost);
  labels->SelectionChanged({slider});
  labelsLayout->addWidget(labels);
  page->AddState(QStringLiteral("Slider Labels"), labelsHost);

  auto* tabsHost = new QWidget;
  auto* tabsLayout = new QVBoxLayout(tabsHost);
  tabsLayout->setContentsMargins(0, 0, 0, 0);
  auto* tabs = new Tabs(tabsHost);
  tabs->InitProperties();
  tabs->hide();
  tabs->SetNumberTabs(3);
  for (int i = 1; i <= 3; ++i) tabs->SetTabCaption(i, QStringLiteral("Tab %1").arg(i));
  auto* child = new QLabel(QStringLiteral("Color"), tabs);
  child->setObjectName(QStringLiteral("EBColor"));
  child->setProperty("Index", 8);
  tabs->UpdateControlPosition();
  auto* properties = new TabPropertiesPage(tabsHost);
  properties->SelectionChanged({tabs});
  tabsLayout->addWidget(properties);
  page->AddState(QStringLiteral("Tab Properties"), tabsHost);
  return page;
}

}  // namespace

void RegisterWidgetPackPages(Gallery& gallery) {
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("ControlFrame"), [] {
    auto* page = new StatesPage(2);
    page->AddState(QStringLiteral("Raised"), new FrameSample(QStringLiteral("Raised"), platform::EdgeRaised));
    page->AddState(QStringLiteral("Sunken"), new FrameSample(QStringLiteral("Sunken"), platform::EdgeSunken));
    page->AddState(QStringLiteral("Etched"), new FrameSample(QStringLiteral("Etched"), platform::EdgeEtched));
    page->AddState(QStringLiteral("Bump"), new FrameSample(QStringLiteral("Bump"), platform::EdgeBump));
    return page;
  });
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("DisplayControl"), DisplayPage);
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("ProgressDisplay"), ProgressPage);
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("ScrollBar"), ScrollBarPage);
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("Slider"), SliderPage);
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("Tabs"), TabsPage);
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("PropertyPages"), PropertyPages);
}

}  // namespace gallery
