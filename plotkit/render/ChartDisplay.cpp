/*
 * Hosts a set of charts in one control: keeps their shared state, processes their data and paints
 * them. Data changes go through ProcessData, which fills the statistics and then the shared X
 * axis; drawing goes through PrepareDrawing, which makes the layout, and PaintControl, which
 * paints what it left in lastLayout_. A change that affects measures or positions has to mark the
 * layout stale before it asks for a draw, or the kept one is painted again. Two switches hold
 * redraws back, allowRedraw_ here and the one of ControlFrame, and SetAllowRedraw keeps them in
 * step. Mouse and key events are passed on as signals with translated codes.
 */
#include "plotkit/render/ChartDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <cmath>

#include "common/Errors.h"
#include "platform/Fonts.h"
#include "platform/Graphic.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "plotkit/render/ChartData.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/DisplayControlPaint.h"

namespace PlotKit {

using Errors::Arg;

namespace {
constexpr const char* kDefaultFace = "MS Sans Serif";

// Marks the control busy while it processes data, and free again however it ends.
class Busy {
 public:
  // Remembers the flag's earlier value, so that a nested Busy does not mark the control free while
  // the outer one is still at work.
  explicit Busy(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~Busy() { flag_ = previous_; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
  bool previous_;
};
}  // namespace

ChartDisplay::ChartDisplay(QWidget* parent) : ControlFrame("ChartDisplay", PlotKitContext(), parent) {
  // The relay needs its owner before it is added as a listener below, since events reach the
  // control through it.
  relay_.owner = this;
  state_.GlobalXAxis = std::make_shared<Axis>();
  state_.GlobalXAxis->AddListener(&relay_);
  // One event object is given to every chart that NewChart makes, so a single listener hears them
  // all.
  chartEvents_ = std::make_shared<ChartEventPassing>();
  chartEvents_->AddListener(&relay_);
  for (FontRecord* font : {&state_.TitleFont, &state_.FootnoteFont, &state_.SeriesFont, &state_.AxisTitleFont,
                           &state_.AxisLabelFont})
    font->FaceName = FontRecord::FaceField(QString::fromLatin1(kDefaultFace));
  // Fonts and screen measures are set here so that a layout can be made before the host sets any
  // property.
  FollowDesktopFonts();
  SizeCharts();
  setFocusPolicy(Qt::ClickFocus);
}

// The axis and the event object are shared and may outlive the control, so the relay is taken off
// both before it goes.
ChartDisplay::~ChartDisplay() {
  state_.GlobalXAxis->RemoveListener(&relay_);
  chartEvents_->RemoveListener(&relay_);
  state_.Charts.clear();
}

// --- Redraw and processing ---

void ChartDisplay::RefreshChart() {
  // A host asks for a redraw after changing what the charts show, the records
  // of their record sets too: their values are read again.
  values_.Clear();
  // Without the clearing above, the redraw would show the values read earlier, since the cache
  // cannot see that records changed.
  RequestRedraw();
}

// Makes a new layout but keeps the values already read, so a change of looks costs no reading of
// records. RefreshChart is the call for changed records.
void ChartDisplay::RequestRedraw() {
  Trapped("RefreshChart", {}, [&] {
    InvalidateLayout();
    if (!allowRedraw_) {
      DrawControl();  // the frame's switch is off too: the redraw stays owed
      return;
    }
    // A request while the control processes or draws is dropped.
    if (Idle()) DrawControl();
  });
}

void ChartDisplay::RefreshData(PlotKit::Chart& forChart) {
  Trapped("RefreshData", {Arg::Type("Chart")}, [&] {
    // Dropped even when the control is busy and the processing below is skipped, so that the next
    // layout reads the chart's records anew.
    values_.Drop(forChart);
    if (Idle()) ProcessData(forChart);
    RequestRedraw();
  });
}

// Takes the statistics of one chart and then merges all charts into the global X axis, because a
// change in one can widen or narrow the axis they share. It draws nothing itself; callers ask for
// the redraw.
void ChartDisplay::ProcessData(PlotKit::Chart& forChart) {
  Trapped("ProcessData", {Arg::Type("Chart")}, [&] {
    Busy busy(processing_);
    ++processCount_;
    InvalidateLayout();
    values_.Drop(forChart);
    Axis& g = *state_.GlobalXAxis;
    // Its destructor turns both redraw switches on again on every way out, a thrown error
    // included. It stands before the switches go off, so no failure in between can leave them off.
    struct Release {
      PlotKit::Chart& chart;
      Axis& global;
      ~Release() {
        chart.SetAllowRedraw(true);
        global.SetAllowRedraw(true);
      }
    } release{forChart, g};
    // Redraws are held back while the statistics are half set, since a draw at that point would
    // mix old and new figures.
    forChart.SetAllowRedraw(false);
    g.SetAllowRedraw(false);
    // The shared statistics are null except during InitilizeCharts; a single chart then takes its
    // own.
    ChartData::ProcessChartStatistics(forChart, state_.DataRecordSource, sharedStatistics_);
    // The shared X axis follows the charts as they are now, not only ever wider.
    ChartData::RecomputeGlobalX(g, state_.Charts);
  });
}

// Processes every chart anew, or notes that this is due while redraws are off; SetAllowRedraw
// makes up for it later. Several calls in that time thus cost one processing.
void ChartDisplay::InitilizeCharts() {
  Trapped("InitilizeCharts", {}, [&] {
    if (!allowRedraw_) {
      initializePending_ = true;
      return;
    }
    initializePending_ = false;
    values_.Clear();
    Axis& g = *state_.GlobalXAxis;
    g.SetAllowRedraw(false);
    // An empty list of charts just resets the global axis, so nothing of the old data remains if
    // there are no charts to process.
    ChartData::RecomputeGlobalX(g, {});
    // The loop runs over a copy, which keeps the charts alive and the iteration valid even if
    // something the processing sets off changes the list.
    std::vector<std::shared_ptr<PlotKit::Chart>> charts = state_.Charts;
    // Lives for this one run, in which the records stay as they are: charts that show the same
    // field of the same record set share one statistics call.
    ChartData::StatisticsOnce statistics;
    sharedStatistics_ = &statistics;
    // Clears the pointer on every way out, since it points at a local object and ProcessData would
    // otherwise use it after its end.
    struct Unshare {
      ChartData::StatisticsOnce*& shared;
      ~Unshare() { shared = nullptr; }
    } unshare{sharedStatistics_};
    for (const auto& chart : charts) ProcessData(*chart);
    g.SetAllowRedraw(true);
  });
}

// Has to run before the first layout, which reads the resolution, spacing and margin set here.
void ChartDisplay::SizeCharts() {
  Trapped("SizeCharts", {}, [&] {
    platform::ScreenMetrics screen = platform::PrimaryScreen();
    state_.PixelsPerInchX = static_cast<int32_t>(std::nearbyint(screen.LogicalDpiX));
    state_.PixelsPerInchY = static_cast<int32_t>(std::nearbyint(screen.LogicalDpiY));
    // Three points in pixels: 3 * 96 / 72 = 4 at 96 dpi, and 5 at 120 dpi.
    state_.Spacing = ChartRender::MulDiv(3, state_.PixelsPerInchY, 72);
    state_.Margin = state_.Spacing;
    state_.LabelSizes.Clear();  // a new screen may measure fonts anew
    InvalidateLayout();
  });
}

// Passes the switch to the charts and the global axis first and to the frame last. When it turns
// on, the pending processing runs while the frame still holds drawing back, so no draw shows
// unprocessed charts.
void ChartDisplay::SetAllowRedraw(bool value) {
  Trapped("AllowRedraw", {Arg(value)}, [&] {
    if (value == allowRedraw_) return;
    std::vector<std::shared_ptr<PlotKit::Chart>> charts = state_.Charts;
    for (const auto& chart : charts) chart->SetAllowRedraw(value);
    if (!charts.empty()) state_.GlobalXAxis->SetAllowRedraw(value);
    // Set before InitilizeCharts is called below, which would otherwise find redraws off and
    // merely mark itself pending again.
    allowRedraw_ = value;
    InvalidateLayout();
    if (!value) {
      ControlFrame::SetAllowRedraw(false);
      return;
    }
    if (initializePending_) {
      InitilizeCharts();
      DrawControl();  // owed until the frame's switch turns on below
    }
    ControlFrame::SetAllowRedraw(true);
  });
}

// Marks the layout stale even when the control is not ready, so that a property set early still
// counts at the first draw.
void ChartDisplay::DrawIfReady() {
  InvalidateLayout();
  if (Ready()) DrawControl();
}

// Layout and painting both ask here, so they agree on whether there is a border. A width without a
// style, or a style without a width, takes no room.
int32_t ChartDisplay::BorderInset() const {
  return look_.BorderWidth > 0 && look_.BorderStyle != BorderStyleEnum::None ? look_.BorderWidth : 0;
}

ChartLayout ChartDisplay::LayOutFor(platform::DeviceContext& dc, int32_t left, int32_t width, int32_t top,
                                    int32_t height) {
  // The screen's resolution is set on whatever surface comes in, so that text takes the same room
  // on a picture as in the control.
  dc.SetLogicalDpi(state_.PixelsPerInchX, state_.PixelsPerInchY);
  return ChartRender::LayoutCharts(dc, state_, left, width, top, height);
}

// The control's own layout, for its size: measured on a scratch surface at the
// screen's measures (text is measured by font, not by surface), and kept until
// the size or something it reads changes.
void ChartDisplay::PrepareDrawing() {
  // Stands ahead of the early return on purpose: a new BackColor needs no new layout, and
  // RenderCharts leaves its own page colour in the state, which is replaced here.
  state_.PageColor = platform::ResolveColor(look_.BackColor);
  const int32_t b = BorderInset();
  // The border takes room on both sides: a control 200 wide with a border of 2 leaves 196 for the
  // charts.
  const QSize room(width() - 2 * b, height() - 2 * b);
  if (!layoutStale_ && room == laidOutSize_) return;
  QImage scratch = platform::MakeSurface(QSize(1, 1), 1);
  platform::DeviceContext dc(scratch);
  dc.SetBkMode(platform::BackgroundMode::Transparent);
  dc.SetMapMode(MappingModeEnum::Pixels);
  lastLayout_ = LayOutFor(dc, b, room.width(), b, room.height());
  lastLayout_.ReduceSeries = reduceSeries_;
  // Reads through the value cache, so a new layout after a resize need not read the record sets
  // again.
  ChartRender::PrepareSeries(state_, lastLayout_, values_);
  // Marked fresh only after everything above succeeded; after an error the next pass tries again.
  layoutStale_ = false;
  laidOutSize_ = room;
  ++layoutPasses_;
}

// Relies on PrepareDrawing having run for the present size, since it paints the kept layout
// without checking it.
void ChartDisplay::PaintControl(platform::DeviceContext& dc) const {
  dc.SetLogicalDpi(state_.PixelsPerInchX, state_.PixelsPerInchY);
  ChartRender::PaintCharts(dc, state_, lastLayout_);
  // The border comes after the charts and so lies on top of them. Its corners are the outermost
  // pixels, 0 and 199 for a width of 200.
  const int32_t w = width(), h = height();
  if (BorderInset() > 0)
    Graphic::DrawBorder(dc, {0, 0, w - 1, h - 1}, borderColor_, look_.BorderStyle, PenLineStyleEnum::Solid, look_.BorderWidth);
}

// Does not draw by itself; the setting takes effect at the next draw, whose layout carries it on.
void ChartDisplay::SetSeriesReduction(bool value) {
  reduceSeries_ = value;
  InvalidateLayout();
}

// Paints the charts at any size, without the control's border and without touching lastLayout_.
// The sizes are raised to at least 1 so that the image exists, and it is filled white first, so an
// error before any painting still returns a blank page.
QImage ChartDisplay::RenderCharts(int32_t w, int32_t h) {
  QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  Trapped("RenderCharts", {Arg(w), Arg(h)}, [&] {
    state_.PageColor = 0xFFFFFF;  // a saved picture keeps the white page
    // The state has now been used for another size and page colour, so the control makes its own
    // layout anew at its next draw.
    InvalidateLayout();
    platform::DeviceContext dc(image);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    ChartLayout layout = LayOutFor(dc, 0, w, 0, h);
    layout.ReduceSeries = reduceSeries_;
    ChartRender::PaintCharts(dc, state_, layout);
  });
  return image;
}

// --- Appearance ---

void ChartDisplay::SetChartArrangement(ChartArrangementEnum value) {
  Trapped("ChartArrangement", {Arg::Type("ChartArrangementEnum")},
          [&] {
            // Comes first because setting the property can draw at once, and that draw must not
            // use the old layout.
            InvalidateLayout();
            ApplyProperty(state_.ChartArrangement, value, "ChartArrangement", Pass::Draw);
          });
}
// Leaves the layout alone, since PrepareDrawing resolves the colour at every pass.
void ChartDisplay::SetBackColor(uint32_t value) {
  Trapped("BackColor", {Arg::Type("OLE_COLOR")},
          [&] { SetAppearance(look_, &Appearance::BackColor, value, "BackColor", Pass::Draw, Compare::Always); });
}
void ChartDisplay::SetBorderColor(uint32_t value) {
  // Used by PaintControl alone, so the kept layout remains valid.
  Trapped("BorderColor", {Arg::Type("OLE_COLOR")},
          [&] { ApplyProperty(borderColor_, value, "BorderColor", Pass::Draw); });
}
void ChartDisplay::SetBorderStyle(BorderStyleEnum value) {
  Trapped("BorderStyle", {Arg::Type("BorderStyleEnum")},
          [&] {
            // A change to or from no border alters the inset and with it the room for the charts.
            InvalidateLayout();
            SetAppearance(look_, &Appearance::BorderStyle, value, "BorderStyle", Pass::Draw, Compare::Always);
          });
}
void ChartDisplay::SetBorderWidth(int32_t value) {
  Trapped("BorderWidth", {Arg(value)}, [&] {
    InvalidateLayout();
    SetAppearance(look_, &Appearance::BorderWidth, value, "BorderWidth", Pass::Draw, Compare::Always);
  });
}
void ChartDisplay::SetTextColor(uint32_t value) {
  Trapped("TextColor", {Arg::Type("OLE_COLOR")},
          [&] { ApplyProperty(state_.TextColor, value, "TextColor", Pass::Draw); });
}
void ChartDisplay::SetFootnoteHorizontalAlign(AlignEnum value) {
  Trapped("FootnoteHorizontalAlign", {Arg::Type("AlignEnum")}, [&] {
    InvalidateLayout();
    ApplyProperty(state_.FootnoteHorizontalAlign, static_cast<int32_t>(value), "FootnoteHorizontalAlign", Pass::Draw);
  });
}
void ChartDisplay::SetSeriesLabelAlign(AlignEnum value) {
  Trapped("SeriesLabelAlign", {Arg::Type("AlignEnum")}, [&] {
    // Stored without a comparison, so setting the same value again also makes a new layout.
    state_.SeriesLabelAlign = static_cast<int32_t>(value);
    DrawIfReady();
  });
}
void ChartDisplay::SetSeriesLabelPosition(SeriesLabelEnum value) {
  Trapped("SeriesLabelPosition", {Arg::Type("PlotKit.SeriesLabelEnum")}, [&] {
    state_.SeriesLabelPosition = value;
    DrawIfReady();
  });
}
void ChartDisplay::SetTitle(const QString& value) {
  Trapped("Title", {Arg(value.toStdString())}, [&] {
    state_.Title = value.toStdString();
    // The lines are derived from the title and must be split again whenever it changes.
    state_.TitleLines = ChartText::SplitLines(state_.Title);
    DrawIfReady();
    emit PropertyChanged(QStringLiteral("Title"));
  });
}
void ChartDisplay::SetMousePointer(int16_t value) {
  Trapped("MousePointer", {Arg::Type("MousePointerConstants")}, [&] { SetMousePointerOf(look_, value); });
}
void ChartDisplay::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] { SetMouseIconOf(look_, std::move(value)); });
}
QString ChartDisplay::ChartProperties() const {
  // Reading the property announces it and returns an empty text; the cast is needed because the
  // signal is not const.
  const_cast<ChartDisplay*>(this)->PropertyChanged(QStringLiteral("ChartProperties"));
  return {};
}
void ChartDisplay::SetChartProperties(const QString&) { emit PropertyChanged(QStringLiteral("ChartProperties")); }

QFont ChartDisplay::ToFont(const FontRecord& record) {
  QFont font;
  font.setFamily(record.Name());
  font.setItalic(record.Italic != 0);
  // A size of 0 means none was set and leaves the default size of QFont.
  if (record.Size != 0) font.setPointSizeF(record.Size);
  // Qt accepts font weights from 1 to 1000, so a stored weight outside that range is brought to
  // the nearer end.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(record.Weight, 1, 1000)));
  font.setUnderline(record.Underline != 0);
  font.setStrikeOut(record.Strikethrough != 0);
  return font;
}

// Stores the font in the record's own form and marks it as set by the host, which ends its scaling
// with the desktop font. All five font setters come through here.
void ChartDisplay::SetFont(FontRecord& record, const QFont& font, const char* name) {
  Trapped(name, {Arg::Type("StdFont")}, [&] {
    record.FaceName = FontRecord::FaceField(font.family());
    record.CharSet = 0;
    record.Italic = font.italic() ? 255 : 0;
    // The record holds whole points: 8.25 becomes 8.
    record.Size = static_cast<int32_t>(std::nearbyint(font.pointSizeF()));
    record.Weight = font.weight();
    record.Underline = font.underline() ? 255 : 0;
    record.Strikethrough = font.strikeOut() ? 255 : 0;
    // The record's place in Fonts() gives its bit: the series font at index 2 sets the bit of
    // value 4.
    const auto fonts = Fonts();
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == &record) fontsSet_ |= 1u << i;
    // Follows the marking above, so that the scale of this font goes to 1 before the redraw.
    FollowDesktopFonts();
    DrawIfReady();
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

// The order fixes which bit of fontsSet_ belongs to which font, so SetFont and FollowDesktopFonts
// must both take it from here.
std::array<FontRecord*, 5> ChartDisplay::Fonts() {
  return {&state_.TitleFont, &state_.FootnoteFont, &state_.SeriesFont, &state_.AxisTitleFont, &state_.AxisLabelFont};
}

// Tells whether a scale changed, so that event() redraws only when there is something new to show.
bool ChartDisplay::FollowDesktopFonts() {
  const double scale = platform::DesktopFontScale();
  bool changed = false;
  const auto fonts = Fonts();
  for (size_t i = 0; i < fonts.size(); ++i) {
    // At a desktop scale of 1.25, fonts the host left alone get 1.25, while one it has set keeps
    // the size it asked for.
    const double wanted = fontsSet_ & (1u << i) ? 1.0 : scale;
    if (fonts[i]->Scale != wanted) {
      fonts[i]->Scale = wanted;
      changed = true;
    }
  }
  return changed;
}

bool ChartDisplay::event(QEvent* event) {
  // The frame handles the event first, and its answer is returned whatever the font check does.
  const bool handled = ControlFrame::event(event);
  // A window hears of a new application font; a child through its font's change.
  if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange)
    Trapped("UserControl_FontChanged", {}, [&] {
      if (FollowDesktopFonts()) DrawIfReady();
    });
  return handled;
}

void ChartDisplay::SetAxisLabelFont(const QFont& font) { SetFont(state_.AxisLabelFont, font, "AxisLabelFont"); }
void ChartDisplay::SetAxisTitleFont(const QFont& font) { SetFont(state_.AxisTitleFont, font, "AxisTitleFont"); }
void ChartDisplay::SetFootnoteFont(const QFont& font) { SetFont(state_.FootnoteFont, font, "FootnoteFont"); }
void ChartDisplay::SetSeriesLabelFont(const QFont& font) { SetFont(state_.SeriesFont, font, "SeriesLabelFont"); }
void ChartDisplay::SetTitleFont(const QFont& font) { SetFont(state_.TitleFont, font, "TitleFont"); }

// --- Charts ---

std::shared_ptr<PlotKit::Chart> ChartDisplay::Chart(int32_t index) const {
  // Charts are numbered from 1; any other number gives null, which callers must expect.
  if (index < 1 || index > NumberCharts()) return nullptr;
  return state_.Charts[static_cast<size_t>(index - 1)];
}

// A new chart changes the layout whether or not its title asks for a redraw.
std::shared_ptr<PlotKit::Chart> ChartDisplay::NewChart() {
  InvalidateLayout();
  auto chart = std::make_shared<PlotKit::Chart>();
  // Connected before the caller sets the title, so that the control hears of that change.
  chart->SetChartEvents(chartEvents_);
  return chart;
}

std::shared_ptr<PlotKit::Chart> ChartDisplay::AddChart(const QString& title) {
  return Trapped("AddChart", {Arg(title.toStdString())}, [&] {
    auto chart = NewChart();
    // Added before the title is set, so a redraw the title brings about already includes the new
    // chart.
    state_.Charts.push_back(chart);
    chart->SetTitle(title.toStdString());
    return chart;
  }, std::shared_ptr<PlotKit::Chart>());
}

std::shared_ptr<PlotKit::Chart> ChartDisplay::InsertChart(int32_t beforeIndex, const QString& title) {
  return Trapped("InsertChart", {Arg(beforeIndex), Arg(title.toStdString())}, [&] {
    int32_t count = NumberCharts() + 1;
    // With 3 charts the places run from 1 to 4: a 0 becomes 1, and a 9 becomes 4, which appends.
    int32_t p = std::clamp(beforeIndex, 1, count);
    auto chart = NewChart();
    state_.Charts.insert(state_.Charts.begin() + (p - 1), chart);
    chart->SetTitle(title.toStdString());
    return chart;
  }, std::shared_ptr<PlotKit::Chart>());
}

void ChartDisplay::DeleteChartByNum(int32_t index) {
  Trapped("DeleteChartByNum", {Arg(index)}, [&] {
    // A number out of range is ignored without an error or a redraw.
    if (index < 1 || index > NumberCharts()) return;
    InvalidateLayout();
    state_.Charts.erase(state_.Charts.begin() + (index - 1));
    DrawControl();
  });
}

void ChartDisplay::DeleteChart(const QString& title) {
  Trapped("DeleteChart", {Arg(title.toStdString())}, [&] {
    std::string text = title.toStdString();
    // Goes backwards because each removal shifts the later charts down; going forwards would skip
    // the one after a removed chart. All charts with this title go, each with its own redraw
    // request.
    for (int32_t i = NumberCharts(); i >= 1; --i)
      if (Chart(i)->Title() == text) DeleteChartByNum(i);
  });
}

void ChartDisplay::ClearCharts() {
  Trapped("ClearCharts", {}, [&] {
    InvalidateLayout();
    state_.Charts.clear();
    // The surface is blanked at once, also while redraws are held back.
    bool held = !ControlFrame::AllowRedraw();
    // Opens just the frame's switch, for this one draw; allowRedraw_ is not touched, so other
    // requests stay held back.
    if (held) ControlFrame::SetAllowRedraw(true);
    DrawControl();
    if (held) ControlFrame::SetAllowRedraw(false);
  });
}

void ChartDisplay::SetDataRecordSource(std::shared_ptr<RecordSet> value) {
  Trapped("DataRecordSource", {Arg::Type("Tabula.Recordset")}, [&] {
    // Setting the same record set again does nothing, so changed records in it have to be
    // announced through RefreshData or RefreshChart.
    if (value == state_.DataRecordSource) return;
    state_.DataRecordSource = std::move(value);
    // Runs after the new source is stored, since charts and series without a record set of their
    // own are processed from it.
    InitilizeCharts();
    SizeCharts();
    DrawControl();
  });
}

// --- Surface events ---

void ChartDisplay::resizeEvent(QResizeEvent* event) {
  // Comes before the frame's handler, so that anything it draws finds the layout stale and the
  // screen measures up to date. The host hears of the new size last.
  if (Ready()) SizeCharts();
  ControlFrame::resizeEvent(event);
  if (Ready()) emit Resize();
}

void ChartDisplay::mousePressEvent(QMouseEvent* event) {
  int16_t button = WidgetPack::MouseButtonCode(event->button()), shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  emit MouseDown(button, shift, x, y);
}
void ChartDisplay::mouseMoveEvent(QMouseEvent* event) {
  // A move has no button of its own in Qt, so the set of buttons held down is passed instead.
  int16_t button = WidgetPack::MouseButtonsCode(event->buttons()), shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  emit MouseMove(button, shift, x, y);
}
void ChartDisplay::mouseReleaseEvent(QMouseEvent* event) {
  int16_t button = WidgetPack::MouseButtonCode(event->button()), shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  emit MouseUp(button, shift, x, y);
  // Click follows MouseUp, and only when the pointer is still inside the control; dragging out
  // before the release cancels it.
  if (rect().contains(event->position().toPoint())) emit Click();
}
// Qt sends this in place of the second press, so the host gets no second MouseDown, though the
// release that follows still raises MouseUp and Click.
void ChartDisplay::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }
void ChartDisplay::keyPressEvent(QKeyEvent* event) {
  int16_t code = static_cast<int16_t>(WidgetPack::VirtualKeyCode(*event));
  int16_t shift = WidgetPack::ShiftCode(event->modifiers());
  emit KeyDown(code, shift);
  // Keys that produce no text, such as the arrows, raise KeyDown alone. For the others the first
  // character's code is passed, 97 for a small a.
  if (!event->text().isEmpty()) {
    int16_t ascii = static_cast<int16_t>(event->text().at(0).unicode());
    emit KeyPress(ascii);
  }
}
void ChartDisplay::keyReleaseEvent(QKeyEvent* event) {
  int16_t code = static_cast<int16_t>(WidgetPack::VirtualKeyCode(*event));
  int16_t shift = WidgetPack::ShiftCode(event->modifiers());
  emit KeyUp(code, shift);
}

}  // namespace PlotKit
