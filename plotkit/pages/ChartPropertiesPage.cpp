/*
 * Edits the charts of the selected controls on a private copy and writes that copy back only on
 * ApplyChanges. SelectionChanged copies the first control's charts into charts_, and chartNumber_
 * and seriesNumber_, both counted from 1 with 0 for none, say which chart and series the controls
 * show. Edits go through EditChart and EditSeries, or through the shared axis editor, and end in
 * MarkChanged. Fill and the functions below it carry data the other way, from the copy to the
 * controls, with loaded_ false so that the signals they cause write nothing.
 */
#include "plotkit/pages/ChartPropertiesPage.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "plotkit/model/Chart.h"
#include "plotkit/pages/AxisEditor.h"
#include "plotkit/pages/ChartCopy.h"
#include "plotkit/render/ChartDisplay.h"
#include "platform/EventFilters.h"
#include "platform/Screen.h"
#include "widgetpack/PageSupport.h"
#include "widgetpack/ScrollBar.h"

namespace PlotKit {

namespace {
// The statistic lines in the order of the list; no choice edits the Y minimum.
struct StatisticFields {
  // Pointers to members, not to values: one set names the same three fields in whichever series is
  // current.
  int32_t Series::*style;
  uint32_t Series::*color;
  double Series::*width;
};
// The index is the row chosen in the statistic list, so the two orders must change together. Row
// 1, X Average, gives the XAvg fields; both row 5 and the -1 of an empty choice end in the
// default.
StatisticFields StatisticOf(int index) {
  switch (index) {
    case 0: return {&Series::XMaxStyle, &Series::XMaxColor, &Series::XMaxWidth};
    case 1: return {&Series::XAvgStyle, &Series::XAvgColor, &Series::XAvgWidth};
    case 2: return {&Series::XMinStyle, &Series::XMinColor, &Series::XMinWidth};
    case 3: return {&Series::YMaxStyle, &Series::YMaxColor, &Series::YMaxWidth};
    case 4: return {&Series::YAvgStyle, &Series::YAvgColor, &Series::YAvgWidth};
    default: return {&Series::YMinStyle, &Series::YMinColor, &Series::YMinWidth};
  }
}

// The Insert, Add and Delete buttons of a list, in a row at the right of `into`;
// their names end in `what` ("CBInsertChart" ...).
std::array<QPushButton*, 3> EditButtons(QWidget& parent, QBoxLayout& into, const char* what) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  // Filled in the order of the captions, and the callers unpack the array in that order, so a
  // change here must be made there too.
  std::array<QPushButton*, 3> buttons{};
  int i = 0;
  for (const char* caption : {"Insert", "Add", "Delete"}) {
    row->addWidget(buttons[i] = new QPushButton(QString::fromLatin1(caption), &parent));
    buttons[i++]->setObjectName(QStringLiteral("CB%1%2").arg(QLatin1String(caption), QLatin1String(what)));
  }
  into.addLayout(row);
  return buttons;
}
}  // namespace

ChartPropertiesPage::ChartPropertiesPage(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Charts"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Chart Number:"), this));
  // The number stands once, in its box, with the arrows that change it beside it.
  chartLabel_ = new QLabel(this);
  chartLabel_->setObjectName(QStringLiteral("LChartNumber"));
  chartLabel_->setFrameStyle(QFrame::Box | QFrame::Plain);
  // Room for four digits of the box's font, also after the font changes.
  auto fitNumber = [box = chartLabel_] {
    // Four digits, the frame and the margin on both sides, and 4 pixels to spare: with digits 7
    // pixels wide, a frame of 1 and no margin that is 28 + 2 + 0 + 4 = 34. The label is captured
    // as a pointer because the event filter calls this long after the constructor is done.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 2 * box->frameWidth() +
                         2 * box->margin() + 4);
  };
  fitNumber();
  platform::EventFilterRegistry::Add(chartLabel_, [fitNumber](QObject*, QEvent* event) {
    if (event->type() == QEvent::FontChange) fitNumber();
    return false;
  });
  chartSpin_ = new WidgetPack::ScrollBar(this);
  chartSpin_->setObjectName(QStringLiteral("SBChartNumber"));
  chartSpin_->InitProperties();
  chartSpin_->SetLargeChange(1);
  chartSpin_->SetMaxValue(1);
  chartSpin_->SetReverseDirection(true);
  top->addLayout(WidgetPack::BoxWithSpin(chartLabel_, chartSpin_));
  top->addStretch();
  layout->addLayout(top);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);

  auto* general = new QWidget(tabs_);
  auto* g = new QFormLayout(general);
  g->addRow(QStringLiteral("Title:"), title_ = new TextBlock(3, general));
  g->addRow(QStringLiteral("Footnote:"), footnote_ = new TextBlock(3, general));
  // The chart type is chosen here but kept nowhere: a chart draws its series by their own styles.
  g->addRow(QStringLiteral("Chart Type:"), chartType_ = new ValueList(PageLists::ChartTypes(), general));
  g->addRow(QStringLiteral("Relative Size:"), weight_ = new QSpinBox(general));
  title_->setObjectName(QStringLiteral("TBTitle"));
  footnote_->setObjectName(QStringLiteral("TBFootnote"));
  chartType_->setObjectName(QStringLiteral("CBChartType"));
  weight_->setRange(0, Chart::MaxRelativeWeight);
  g->addRow(QStringLiteral("Plot Border Width:"), borderWidth_ = NumberBox(0, 100, 2, general));
  g->addRow(QStringLiteral("Plot Border Color:"), borderColor_ = new ColorEntry(general));
  borderWidth_->setObjectName(QStringLiteral("EBPlotBorderWidth"));
  borderColor_->setObjectName(QStringLiteral("EBColor1"));
  // The order of the tabs is relied on: General is 0, the axes are 1 to 3 and Series is 4.
  // ShowAxisTab tells the axis from this index, so a tab put in earlier would shift them.
  tabs_->addTab(general, QStringLiteral("General"));
  // The three axis tabs show one editor; the tab chooses the axis it edits.
  for (const char* name : {"X Axis", "Y Axis (Primary)", "YAxis (Secondary)"})
    new QVBoxLayout(tabs_->widget(tabs_->addTab(new QWidget(tabs_), QString::fromLatin1(name))));
  axisEditor_ = new AxisEditor(false, tabs_->widget(1));
  tabs_->widget(1)->layout()->addWidget(axisEditor_);
  // The series tab keeps the frames of its form side by side, so that the page
  // stays about as tall as its axis tabs.
  auto* series = new QWidget(tabs_);
  auto* s = new QVBoxLayout(series);
  auto* pick = new QHBoxLayout;
  pick->addWidget(new QLabel(QStringLiteral("Series Number:"), series));
  pick->addWidget(seriesSpin_ = new QSpinBox(series));
  seriesSpin_->setObjectName(QStringLiteral("SBSeriesNumber"));
  seriesSpin_->setRange(0, 0);
  pick->addWidget(stepped_ = new QCheckBox(QStringLiteral("Stepped:"), series));
  pick->addStretch();
  pick->addWidget(new QLabel(QStringLiteral("Y Axis:"), series));
  pick->addWidget(yAxis_ = new ValueList({{"Primary", 1}, {"Secondary", 2}}, series));
  yAxis_->setObjectName(QStringLiteral("CBYAxis"));
  stepped_->setObjectName(QStringLiteral("CBStepped"));
  s->addLayout(pick);
  auto* data = new QGroupBox(QStringLiteral("Data"), series);
  auto* d = new QFormLayout(data);
  d->addRow(QStringLiteral("Label:"), label_ = new QLineEdit(data));
  d->addRow(QStringLiteral("Y Field:"), yField_ = new QLineEdit(data));
  d->addRow(QStringLiteral("X Field:"), xField_ = new QLineEdit(data));
  label_->setObjectName(QStringLiteral("TBSeriesLabel"));
  yField_->setObjectName(QStringLiteral("TBYDataField"));
  xField_->setObjectName(QStringLiteral("TBXDataField"));
  s->addWidget(data);
  auto* looks = new QGridLayout;
  // Makes one titled frame of the grid and returns its form. The grid itself has no parent yet; it
  // gets one when it is added to the tab's layout below.
  auto frame = [&](const char* title, int row, int column) {
    auto* box = new QGroupBox(QString::fromLatin1(title), series);
    looks->addWidget(box, row, column);
    return new QFormLayout(box);
  };
  QFormLayout* marker = frame("Marker", 0, 0);
  marker->addRow(QStringLiteral("Style:"), markerStyle_ = new ValueList(PageLists::Markers(), series));
  marker->addRow(QStringLiteral("Color:"), markerColor_ = new ColorEntry(series));
  marker->addRow(QStringLiteral("Size:"), markerSize_ = NumberBox(0, 100, 2, series));
  markerSize_->setObjectName(QStringLiteral("EBMarkerSize"));
  QFormLayout* line = frame("Line", 0, 1);
  line->addRow(QStringLiteral("Style:"), lineStyle_ = new ValueList(PageLists::PenStyles(), series));
  line->addRow(QStringLiteral("Color:"), lineColor_ = new ColorEntry(series));
  line->addRow(QStringLiteral("Width:"), lineWidth_ = NumberBox(0, 100, 2, series));
  QFormLayout* bar = frame("Bar", 1, 0);
  bar->addRow(QStringLiteral("Style:"), barStyle_ = new ValueList(PageLists::FillStyles(), series));
  bar->addRow(QStringLiteral("Color:"), barColor_ = new ColorEntry(series));
  bar->addRow(QStringLiteral("Width:"), barWidth_ = NumberBox(0, 1000, 2, series));
  QFormLayout* fill = frame("Fill", 1, 1);
  fill->addRow(QStringLiteral("Style:"), fillStyle_ = new ValueList(PageLists::FillStyles(), series));
  fill->addRow(QStringLiteral("Color:"), fillColor_ = new ColorEntry(series));
  s->addLayout(looks);
  auto* stats = new QGroupBox(QStringLiteral("Statistics"), series);
  auto* st = new QGridLayout(stats);
  st->addWidget(new QLabel(QStringLiteral("Statistic:"), stats), 0, 0);
  st->addWidget(statistic_ = new ValueList({{"X Maximum", 0}, {"X Average", 1}, {"X Minimum", 2}, {"Y Maximum", 3},
                                            {"Y Average", 4}, {"Y Minimum", 5}}, stats), 0, 1);
  st->addWidget(new QLabel(QStringLiteral("Style:"), stats), 0, 2);
  st->addWidget(statisticStyle_ = new ValueList(PageLists::PenStyles(), stats), 0, 3);
  st->addWidget(new QLabel(QStringLiteral("Color:"), stats), 1, 0);
  st->addWidget(statisticColor_ = new ColorEntry(stats), 1, 1);
  st->addWidget(new QLabel(QStringLiteral("Width:"), stats), 1, 2);
  st->addWidget(statisticWidth_ = NumberBox(0, 100, 2, stats), 1, 3);
  s->addWidget(stats);
  const auto [insertSeries, addSeries, deleteSeries] = EditButtons(*series, *s, "Series");
  // Only the Delete button is kept as a member, because Fill and FillSeries disable it when there
  // is nothing to delete. Insert and Add stay enabled.
  deleteSeries_ = deleteSeries;
  s->addStretch();
  tabs_->addTab(series, QStringLiteral("Series"));

  const auto [insertChart, addChart, deleteChart] = EditButtons(*this, *layout, "Chart");
  deleteChart_ = deleteChart;

  connect(chartSpin_, &WidgetPack::ScrollBar::Change, this, [this] { ShowChart(chartSpin_->Value()); });
  // Connected after all tabs are in place: adding the first tab to an empty tab widget already
  // raises currentChanged, at a time when the axis editor does not exist yet.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { ShowAxisTab(); });
  connect(insertChart, &QPushButton::clicked, this, [this] { InsertChart(); });
  connect(addChart, &QPushButton::clicked, this, [this] { AddChart(); });
  connect(deleteChart, &QPushButton::clicked, this, [this] { DeleteChart(); });
  // The editor has already written into the axis of the working copy, so the page only has to note
  // the change.
  connect(axisEditor_, &AxisEditor::Edited, this, [this] { MarkChanged(); });

  // Title and footnote go into the copy at every change of their text.
  connect(title_, &TextBlock::Edited, this, [this] { EditChart([&](Chart& c) { c.SetTitle(title_->Text()); }); });
  connect(footnote_, &TextBlock::Edited, this, [this] { EditChart([&](Chart& c) { c.SetFootnote(footnote_->Text()); }); });
  connect(weight_, &QSpinBox::editingFinished, this, [this] { EditChart([&](Chart& c) { c.SetRelativeWeight(weight_->value()); }); });
  connect(borderWidth_, &QDoubleSpinBox::editingFinished, this, [this] { EditChart([&](Chart& c) { c.SetPlotBorderWidth(borderWidth_->value()); }); });
  connect(borderColor_, &ColorEntry::ValueChanged, this, [this](uint32_t v) { EditChart([&](Chart& c) { c.SetPlotBorderColor(v); }); });

  // Raised by setValue as well as by the user, which is why FillSeries blocks the box's signals
  // while it sets range and number.
  connect(seriesSpin_, &QSpinBox::valueChanged, this, [this](int v) { ShowSeries(v); });
  connect(addSeries, &QPushButton::clicked, this, [this] {
    if (!Current()) return;
    // A new series plots field 2 against field 1 of the chart's records.
    Current()->AddSeries("1", "2");
    MarkChanged();
    // Fill has to run before the number is set, because it widens the range. With two series and
    // the first shown, it makes the range 1 to 3 and stays on 1; setting 3 then raises
    // valueChanged, and ShowSeries moves on to the new one. For the first series of a chart Fill
    // already lands on 1, and setting 1 again does nothing.
    Fill();
    seriesSpin_->setValue(Current()->NumberSeries());
  });
  connect(insertSeries, &QPushButton::clicked, this, [this] {
    if (!Current()) return;
    // A chart without series has seriesNumber_ 0, which is lifted to the first place. The number
    // is kept after the insertion, so Fill shows whichever series then stands at it.
    seriesNumber_ = std::max(seriesNumber_, 1);
    Current()->InsertSeries(seriesNumber_, 1, 2);
    MarkChanged();
    Fill();
  });
  connect(deleteSeries, &QPushButton::clicked, this, [this] {
    if (!Current() || !CurrentSeries()) return;
    // The number stays and FillSeries brings it into range: deleting the third of three shows the
    // second, deleting the first shows the one that moved up, and deleting the only one leaves 0.
    Current()->DeleteSeries(seriesNumber_);
    MarkChanged();
    Fill();
  });
  auto text = [this](QLineEdit* box, std::string Series::*field) {
    // Stored at every change the user makes, as the chart's title is.
    connect(box, &QLineEdit::textEdited, this, [this, box, field] { EditSeries([&](Series& s) { s.*field = box->text().toStdString(); }); });
  };
  text(xField_, &Series::XDataField);
  text(yField_, &Series::YDataField);
  text(label_, &Series::Label);
  // The helpers for the series take a pointer to the field, as series settings are plain members;
  // EditSeries finds the current series when the signal comes.
  auto list = [this](ValueList* box, int32_t Series::*field) {
    connect(box, &QComboBox::activated, this, [this, box, field] { EditSeries([&](Series& s) { s.*field = box->Value(); }); });
  };
  list(yAxis_, &Series::YAxis);
  list(markerStyle_, &Series::MarkerStyle);
  list(lineStyle_, &Series::LineStyle);
  list(barStyle_, &Series::BarFillStyle);
  list(fillStyle_, &Series::FillStyle);
  auto colour = [this](ColorEntry* box, uint32_t Series::*field) {
    connect(box, &ColorEntry::ValueChanged, this, [this, field](uint32_t v) { EditSeries([&](Series& s) { s.*field = v; }); });
  };
  colour(markerColor_, &Series::MarkerColor);
  colour(lineColor_, &Series::LineColor);
  colour(barColor_, &Series::BarColor);
  colour(fillColor_, &Series::FillColor);
  auto number = [this](QDoubleSpinBox* box, double Series::*field) {
    connect(box, &QDoubleSpinBox::editingFinished, this, [this, box, field] { EditSeries([&](Series& s) { s.*field = box->value(); }); });
  };
  number(lineWidth_, &Series::LineWidth);
  number(barWidth_, &Series::BarWidth);
  // The size is typed like the widths and kept in whole points, a half to the even one.
  connect(markerSize_, &QDoubleSpinBox::editingFinished, this, [this] {
    // A size of 6.5 is kept as 6 and 7.5 as 8, while the box shows the typed number until the
    // series is filled in again.
    EditSeries([&](Series& s) { s.MarkerSize = platform::RoundHalfEven(markerSize_->value()); });
  });
  connect(stepped_, &QCheckBox::toggled, this, [this](bool on) { EditSeries([&](Series& s) { s.Stepped = on; }); });
  // Choosing a statistic only changes which fields are shown, so it neither writes nor marks the
  // page as changed.
  connect(statistic_, &QComboBox::activated, this, [this] { FillStatistic(); });
  connect(statisticStyle_, &QComboBox::activated, this, [this] {
    // The row is looked up at the moment of the edit, so the write goes to the statistic chosen
    // now: with X Minimum chosen, a new style goes into XMinStyle. Color and width below work the
    // same way.
    EditSeries([&](Series& s) { s.*StatisticOf(statistic_->currentIndex()).style = statisticStyle_->Value(); });
  });
  connect(statisticColor_, &ColorEntry::ValueChanged, this, [this](uint32_t v) {
    EditSeries([&](Series& s) { s.*StatisticOf(statistic_->currentIndex()).color = v; });
  });
  connect(statisticWidth_, &QDoubleSpinBox::editingFinished, this, [this] {
    EditSeries([&](Series& s) { s.*StatisticOf(statistic_->currentIndex()).width = statisticWidth_->value(); });
  });
  customColors_.fill(0xFFFFFFu);
  // One set of custom colours is shared by the page's colour entries. The search goes through all
  // descendants, so it reaches those inside the axis editor too, and it must run after the last
  // entry has been made.
  for (ColorEntry* entry : findChildren<ColorEntry*>()) entry->SetCustomColors(&customColors_);
  Fill();
}

ChartPropertiesPage::~ChartPropertiesPage() {
  // The working copy goes with this body, before the boxes: one that has the
  // focus loses it while the window is taken apart, and its pending edit must
  // reach neither the page nor the charts.
  DetachPage(*this);
  // The editor is a child widget, destroyed only after the page's own members. It points into an
  // axis of the working copy, so it has to let go before charts_ is gone.
  axisEditor_->Forget();
}

// Turns the number into a place in the vector: chart 3 is charts_[2]. Any number out of range,
// including the 0 of an empty page, gives null, and callers test for that.
Chart* ChartPropertiesPage::Current() const {
  if (chartNumber_ < 1 || chartNumber_ > NumberCharts()) return nullptr;
  return charts_[static_cast<size_t>(chartNumber_ - 1)].get();
}

// The pointer is borrowed from the chart, so it should be fetched anew after series are added or
// deleted and not stored.
Series* ChartPropertiesPage::CurrentSeries() const {
  Chart* chart = Current();
  return chart ? chart->Series(seriesNumber_).get() : nullptr;
}

void ChartPropertiesPage::MarkChanged() {
  // Set before the signal, so that a listener finds the page already marked.
  changed_ = true;
  emit ChangedSet();
}

// Runs the write on the current chart of the working copy, unless the page is being filled or
// shows no chart. The controls on screen are not touched before ApplyChanges.
template <class F>
void ChartPropertiesPage::EditChart(F&& write) {
  if (!loaded_ || !Current()) return;
  write(*Current());
  MarkChanged();
}

// As EditChart, for the current series; without one the edit is dropped and the page is not
// marked.
template <class F>
void ChartPropertiesPage::EditSeries(F&& write) {
  if (!loaded_ || !CurrentSeries()) return;
  write(*CurrentSeries());
  MarkChanged();
}

// Only the first control is read; the others matter again when the changes are applied. The
// control pointers are kept without ownership, so the controls must outlive the selection or a new
// selection must replace it.
void ChartPropertiesPage::SelectionChanged(const std::vector<ChartDisplay*>& selection) {
  loaded_ = false;
  selection_ = selection;
  charts_.clear();
  if (!selection_.empty()) {
    ChartDisplay& first = *selection_.front();
    // Charts are numbered from 1 in the control and from 0 in charts_. Each is copied, so edits
    // leave the control's own charts alone.
    for (int32_t i = 1; i <= first.NumberCharts(); ++i) charts_.push_back(ChartCopy::CopyChart(*first.Chart(i)));
  }
  // Series number 0 is not final: FillSeries raises it to 1 if the chart has any series.
  chartNumber_ = charts_.empty() ? 0 : 1;
  seriesNumber_ = 0;
  Fill();
}

// Replaces the charts of each selected control; nothing is merged. If the first control had two
// charts and another had five, both end with the two of the working copy. Every control gets
// copies of its own, so they share no chart with each other or with the page, and the page can go
// on editing.
void ChartPropertiesPage::ApplyChanges() {
  loaded_ = false;
  for (ChartDisplay* control : selection_) {
    // Redrawing is held off while the charts are cleared and rebuilt one by one, so no half-filled
    // state is drawn. It is allowed again before the charts are initialized and the control
    // refreshed.
    control->SetAllowRedraw(false);
    control->ClearCharts();
    for (const auto& chart : charts_) ChartCopy::CopyChartInto(*chart, *control->AddChart(QString::fromStdString(chart->Title())));
    control->SetAllowRedraw(true);
    control->InitilizeCharts();
    control->RefreshChart();
  }
  loaded_ = true;
}

void ChartPropertiesPage::ShowChart(int32_t number) {
  if (number == chartNumber_) return;
  chartNumber_ = number;
  // The series number belongs to the chart just left; 0 makes FillSeries start at the new chart's
  // first series.
  seriesNumber_ = 0;
  Fill();
}

// Refills the series controls only. The early return also covers a number that FillSeries has
// already settled on.
void ChartPropertiesPage::ShowSeries(int32_t number) {
  if (number == seriesNumber_) return;
  seriesNumber_ = number;
  loaded_ = false;
  FillSeries();
  loaded_ = true;
}

// Appends the chart and shows it. It works on an empty page as well: the first chart becomes
// number 1.
void ChartPropertiesPage::AddChart() {
  charts_.push_back(std::make_shared<Chart>());
  chartNumber_ = NumberCharts();
  seriesNumber_ = 0;
  MarkChanged();
  Fill();
}

void ChartPropertiesPage::InsertChart() {
  // The new chart takes the place of the current one, which moves up by one: inserting at 2 of 3
  // makes the old second chart the third. On an empty page the number 0 is clamped to 1, and the
  // chart goes in at the beginning.
  int32_t at = std::clamp(chartNumber_, 1, NumberCharts() + 1);
  charts_.insert(charts_.begin() + (at - 1), std::make_shared<Chart>());
  chartNumber_ = at;
  seriesNumber_ = 0;
  MarkChanged();
  Fill();
}

void ChartPropertiesPage::DeleteChart() {
  if (!Current()) return;
  charts_.erase(charts_.begin() + (chartNumber_ - 1));
  // Keeps the number unless the last chart was deleted: after deleting 3 of 3 it is 2, after
  // deleting 1 of 3 it stays 1 and shows the next chart, and after the only chart it becomes 0.
  chartNumber_ = std::min(chartNumber_, NumberCharts());
  seriesNumber_ = 0;
  MarkChanged();
  Fill();
}

// Moves the one axis editor into the axis tab now in front and gives it that tab's axis of the
// current chart, or null without a chart. On the General and Series tabs it does nothing. It runs
// both when the tab changes and at the end of Fill, since a new chart brings new axes.
void ChartPropertiesPage::ShowAxisTab() {
  int tab = tabs_->currentIndex();
  Chart* chart = Current();
  if (tab >= 1 && tab <= 3) {
    tabs_->widget(tab)->layout()->addWidget(axisEditor_);
    // Adding the editor to another tab's layout gives it a new parent, and a widget is hidden when
    // its parent changes.
    axisEditor_->show();
    axisEditor_->ShowAxis(chart ? (tab == 1 ? chart->XAxis() : tab == 2 ? chart->YAxis() : chart->Y2Axis()).get() : nullptr);
  }
}

// Brings every control in line with chartNumber_; whoever changes the list of charts or the number
// calls it afterwards. It sets loaded_ to true at the end even without a chart, because EditChart
// and EditSeries test for a current one themselves.
void ChartPropertiesPage::Fill() {
  loaded_ = false;
  Chart* chart = Current();
  // Changing the maximum or the value could otherwise raise Change and lead back into ShowChart in
  // the middle of the filling.
  chartSpin_->blockSignals(true);
  // The maximum is set before the value, so that the number of a chart just added is already
  // within reach.
  chartSpin_->SetMaxValue(std::max(1, NumberCharts()));
  if (chart) chartSpin_->SetValue(chartNumber_);
  chartSpin_->blockSignals(false);
  chartLabel_->setText(chart ? QString::number(chartNumber_) : QString());
  for (QWidget* w : std::initializer_list<QWidget*>{deleteChart_, title_, footnote_, weight_, chartType_, borderWidth_,
                                                    borderColor_})
    w->setEnabled(chart != nullptr);
  title_->SetText(chart ? chart->Title() : std::string());
  footnote_->SetText(chart ? chart->Footnote() : std::string());
  // The chosen chart type stays while another chart is shown; with none shown the list is empty.
  if (!chart) chartType_->setCurrentIndex(-1);
  weight_->setValue(chart ? chart->RelativeWeight() : 0);
  borderWidth_->setValue(chart ? chart->PlotBorderWidth() : 0);
  borderColor_->SetValue(chart ? chart->PlotBorderColor() : 0);
  FillSeries();
  ShowAxisTab();
  loaded_ = true;
}

// Expects loaded_ to be false, as Fill and ShowSeries see to, because setting the check box and
// the entries raises signals that would otherwise write into the series. It corrects seriesNumber_
// first and only then fetches the series, so the controls show the corrected one.
void ChartPropertiesPage::FillSeries() {
  Chart* chart = Current();
  seriesSpin_->blockSignals(true);
  int32_t count = chart ? chart->NumberSeries() : 0;
  // The number shown and the series edited are always the same one.
  seriesNumber_ = count > 0 ? std::clamp(seriesNumber_, 1, count) : 0;
  // Three series give the range 1 to 3. Without series it is 0 to 1, and the box shows 0.
  seriesSpin_->setRange(count > 0 ? 1 : 0, std::max(1, count));
  seriesSpin_->setValue(seriesNumber_);
  seriesSpin_->blockSignals(false);
  Series* s = CurrentSeries();
  for (QWidget* w : std::initializer_list<QWidget*>{deleteSeries_, stepped_, label_, yAxis_, yField_, xField_, markerStyle_,
                                                    markerColor_, markerSize_, lineStyle_, lineColor_, lineWidth_,
                                                    barStyle_, barColor_, barWidth_, fillStyle_, fillColor_})
    w->setEnabled(s != nullptr);
  xField_->setText(s ? QString::fromStdString(s->XDataField) : QString());
  yField_->setText(s ? QString::fromStdString(s->YDataField) : QString());
  label_->setText(s ? QString::fromStdString(s->Label) : QString());
  // Only 2 is the secondary axis; any other value draws on the primary one.
  yAxis_->SetValue(s ? (s->YAxis == 2 ? 2 : 1) : -99);
  stepped_->setChecked(s && s->Stepped);
  markerStyle_->SetValue(s ? s->MarkerStyle : -99);
  markerColor_->SetValue(s ? s->MarkerColor : 0);
  markerSize_->setValue(s ? s->MarkerSize : 0);
  lineStyle_->SetValue(s ? s->LineStyle : -99);
  lineColor_->SetValue(s ? s->LineColor : 0);
  lineWidth_->setValue(s ? s->LineWidth : 0);
  barStyle_->SetValue(s ? s->BarFillStyle : -99);
  barColor_->SetValue(s ? s->BarColor : 0);
  barWidth_->setValue(s ? s->BarWidth : 0);
  fillStyle_->SetValue(s ? s->FillStyle : -99);
  fillColor_->SetValue(s ? s->FillColor : 0);
  // Comes last, because the statistic fields belong to the series settled on above.
  FillStatistic();
}

void ChartPropertiesPage::FillStatistic() {
  // Called from FillSeries with loaded_ false and from the statistic list with loaded_ true.
  // Restoring the earlier state, and not simply setting true, keeps an outer filling protected
  // until it is finished.
  bool was = loaded_;
  loaded_ = false;
  Series* s = CurrentSeries();
  StatisticFields f = StatisticOf(statistic_->currentIndex());
  for (QWidget* w : std::initializer_list<QWidget*>{statisticStyle_, statisticColor_, statisticWidth_}) w->setEnabled(s != nullptr);
  statisticStyle_->SetValue(s ? s->*f.style : -99);
  statisticColor_->SetValue(s ? s->*f.color : 0);
  statisticWidth_->setValue(s ? s->*f.width : 0);
  loaded_ = was;
}

}  // namespace PlotKit
