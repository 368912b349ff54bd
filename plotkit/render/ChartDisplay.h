#pragma once
// The chart control: a vertical stack of charts drawn from record sets. A host
// adds charts (AddChart), configures their axes and series, binds record sets
// (DataRecordSource of the control, a chart or a series) and dresses the
// control; the control processes the data into statistics, scales the axes,
// lays the charts out and draws them in one off-screen pass. Changes inside
// the charts reach it through its relay object; AllowRedraw False holds back
// redraws and re-processing until it turns True again.

#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"
#include "plotkit/PlotKitTypes.h"
#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/model/ChartEventPassing.h"
#include "plotkit/render/ChartData.h"
#include "plotkit/render/ChartDisplayState.h"
#include "plotkit/render/ChartLayout.h"
#include "widgetpack/ControlFrame.h"

class QPrinter;
class RecordSet;

namespace PlotKit {

class ChartDisplay : public ControlFrame {
  Q_OBJECT
 public:
  explicit ChartDisplay(QWidget* parent = nullptr);
  ~ChartDisplay() override;

  // --- Data and redraw requests ---
  void ProcessData(PlotKit::Chart& forChart);
  void RefreshChart();
  void RefreshData(PlotKit::Chart& forChart);
  void InitilizeCharts();  // (sic) processes the data of all charts again
  void SizeCharts();       // screen resolution, font heights, spacing and margin

  // --- Appearance ---
  ChartArrangementEnum ChartArrangement() const { return state_.ChartArrangement; }
  void SetChartArrangement(ChartArrangementEnum value);
  QFont AxisLabelFont() const { return ToFont(state_.AxisLabelFont); }
  void SetAxisLabelFont(const QFont& font);
  QFont AxisTitleFont() const { return ToFont(state_.AxisTitleFont); }
  void SetAxisTitleFont(const QFont& font);
  QFont FootnoteFont() const { return ToFont(state_.FootnoteFont); }
  void SetFootnoteFont(const QFont& font);
  QFont SeriesLabelFont() const { return ToFont(state_.SeriesFont); }
  void SetSeriesLabelFont(const QFont& font);
  QFont TitleFont() const { return ToFont(state_.TitleFont); }
  void SetTitleFont(const QFont& font);
  uint32_t BackColor() const { return look_.BackColor; }  // the surface's colour; the charts are drawn on white
  void SetBackColor(uint32_t value);
  uint32_t BorderColor() const { return borderColor_; }
  void SetBorderColor(uint32_t value);
  BorderStyleEnum BorderStyle() const { return look_.BorderStyle; }
  void SetBorderStyle(BorderStyleEnum value);
  int32_t BorderWidth() const { return look_.BorderWidth; }
  void SetBorderWidth(int32_t value);
  uint32_t TextColor() const { return state_.TextColor; }
  void SetTextColor(uint32_t value);
  AlignEnum FootnoteHorizontalAlign() const { return static_cast<AlignEnum>(state_.FootnoteHorizontalAlign); }
  void SetFootnoteHorizontalAlign(AlignEnum value);
  AlignEnum SeriesLabelAlign() const { return static_cast<AlignEnum>(state_.SeriesLabelAlign); }
  void SetSeriesLabelAlign(AlignEnum value);
  SeriesLabelEnum SeriesLabelPosition() const { return state_.SeriesLabelPosition; }
  void SetSeriesLabelPosition(SeriesLabelEnum value);
  QString Title() const { return QString::fromStdString(state_.Title); }
  void SetTitle(const QString& value);
  int16_t MousePointer() const { return static_cast<int16_t>(look_.MousePointer); }
  void SetMousePointer(int16_t value);
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  // Named after the chart property page; holds nothing.
  QString ChartProperties() const;
  void SetChartProperties(const QString& value);

  // --- Charts ---
  std::shared_ptr<PlotKit::Chart> Chart(int32_t index) const;
  int32_t NumberCharts() const { return static_cast<int32_t>(state_.Charts.size()); }
  std::shared_ptr<PlotKit::Chart> AddChart(const QString& title = {});
  std::shared_ptr<PlotKit::Chart> InsertChart(int32_t beforeIndex, const QString& title = {});
  void DeleteChart(const QString& title);
  void DeleteChartByNum(int32_t index);
  void ClearCharts();
  const std::shared_ptr<Axis>& XAxis() const { return state_.GlobalXAxis; }
  const std::shared_ptr<RecordSet>& DataRecordSource() const { return state_.DataRecordSource; }
  void SetDataRecordSource(std::shared_ptr<RecordSet> value);

  // Holds back redraws and re-processing (hides the frame's switch).
  bool AllowRedraw() const { return allowRedraw_; }
  void SetAllowRedraw(bool value);

  // --- Output ---
  // Prints one page per copy on `printer` (its page with a one-inch margin), or
  // asks for a printer in a print dialog when none is given. A host that wants
  // the charts wider on the page gives a smaller margin, in inches.
  void PrintChart(QPrinter* printer = nullptr, double marginInches = 1.0);
  // Writes the charts drawn at `width` by `height` pixels; the file's extension
  // picks the format: ".svg" a scalable drawing, ".png" PNG, anything else a
  // Windows bitmap (BMP), as the chart was always saved.
  void SaveChart(const QString& filePath, int32_t width, int32_t height);
  // The charts drawn into an image of that size (what SaveChart writes).
  QImage RenderCharts(int32_t width, int32_t height);

  // --- For the renderer, the property pages and tests ---
  ChartDisplayState& State() { return state_; }
  const ChartDisplayState& State() const { return state_; }
  bool InitializePending() const { return initializePending_; }
  int ProcessCount() const { return processCount_; }
  // The layout the control draws with (empty before the first drawing), and how
  // many times it was computed: only when the size, the data or a property changed.
  const ChartLayout& LastLayout() const { return lastLayout_; }
  // The border's width when one is drawn, else 0: the charts are laid out inside it.
  int32_t BorderInset() const;
  int LayoutPasses() const { return layoutPasses_; }
  // How many times a series' values were read from a record set: once after
  // each data change, never by a redraw with nothing changed.
  int ValueReads() const { return values_.Reads(); }
  // False draws every point of the series instead of what paints pixels (the
  // same picture, slower): for comparisons.
  void SetSeriesReduction(bool value);

 signals:
  void Click();
  void DblClick();
  void KeyDown(int16_t& keyCode, int16_t& shift);
  void KeyPress(int16_t& keyAscii);
  void KeyUp(int16_t& keyCode, int16_t& shift);
  void MouseDown(int16_t& button, int16_t& shift, float& x, float& y);
  void MouseMove(int16_t& button, int16_t& shift, float& x, float& y);
  void MouseUp(int16_t& button, int16_t& shift, float& x, float& y);
  void Resize();

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void PrepareDrawing() override;
  bool HasLayout() const override { return false; }
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;

  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Relay : ChartEventListener, AxisListener {
    ChartDisplay* owner = nullptr;
    void RefreshChart() override { owner->RequestRedraw(); }
    void RefreshData(PlotKit::Chart& forChart) override { owner->RefreshData(forChart); }
  };
  static QFont ToFont(const FontRecord& record);
  void SetFont(FontRecord& record, const QFont& font, const char* name);
  // The five fonts in the order of fontsSet_'s bits.
  std::array<FontRecord*, 5> Fonts();
  // Scales each font nobody set by the desktop's font size; true when one changed.
  bool FollowDesktopFonts();
  void DrawIfReady();
  // A redraw request from inside: a chart, an axis or a series changed, not the
  // data behind them.
  void RequestRedraw();
  bool Idle() const { return Ready() && !processing_; }
  std::shared_ptr<PlotKit::Chart> NewChart();
  // The charts laid out for another surface (a page, a picture) at the state's
  // measures: scales, label sizes, legends and plot areas, computed once for it.
  ChartLayout LayOutFor(platform::DeviceContext& dc, int32_t left, int32_t width, int32_t top, int32_t height);

  // The layout is computed again before the next drawing: called by every change
  // of what it reads (charts, data, fonts, titles, legend, border), and by laying
  // out elsewhere (printing, saving), which rescales the axes for another size.
  // A new size is noticed when the drawing is prepared.
  void InvalidateLayout() { layoutStale_ = true; }

  ChartDisplayState state_;
  ChartLayout lastLayout_;
  ChartData::ValueCache values_;  // the series' values, kept from the last data change
  // While InitilizeCharts processes every chart: the fields' statistics, taken
  // once for all of them.
  ChartData::StatisticsOnce* sharedStatistics_ = nullptr;
  bool reduceSeries_ = true;
  bool layoutStale_ = true;
  QSize laidOutSize_;
  int layoutPasses_ = 0;
  std::shared_ptr<ChartEventPassing> chartEvents_;
  Relay relay_;
  // The surface's back colour, a sunken border two pixels wide, the mouse
  // pointer (the charts' fonts and text colour are the renderer's state).
  Appearance look_{platform::FontSpec{}, 0x80000008u, 0x80000005u, BorderStyleEnum::Sunken, 2, 0, nullptr};
  uint32_t borderColor_ = 0x8000000Fu;
  uint32_t fontsSet_ = 0;  // a bit for each of Fonts() set by a setter or a stored non-default font
  bool allowRedraw_ = true;
  bool initializePending_ = false;
  bool processing_ = false;
  int processCount_ = 0;
};

}  // namespace PlotKit
