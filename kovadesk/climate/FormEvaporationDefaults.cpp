/*
 * Builds an editor window around one evaporation state and keeps its controls, totals and chart in
 * step with it. An edit handler writes its number into state_, recomputes what depends on it,
 * marks the document changed and calls Refresh, which copies state_ back into the controls and
 * ends by redrawing the chart. The controls are therefore a view: StoreDocument saves from state_
 * and takes just the description from the frame. A change of unit system converts the state and
 * refreshes, while LoadDocument replaces the state and does not call Refresh itself. Months run 1
 * to 12 in the rows and 0 to 11 in the state's arrays.
 */
#include "kovadesk/climate/FormEvaporationDefaults.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "cellmat/EntryRow.h"
#include "common/DateTime.h"
#include "common/SharedEnums.h"
#include "common/Text.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/model/Series.h"
#include "plotkit/render/ChartDisplay.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Climate {

using RecordSetPtr = std::shared_ptr<RecordSet>;

namespace {

// The chart's series colours, chosen for its white page (colour values: blue, green).
constexpr uint32_t kPetColor = 16711680;
// 65280 is 0x00FF00, the same in either byte order; 16711680 above is 0xFF0000, which is blue
// because red sits in the low byte.
constexpr uint32_t kEvaporationColor = 65280;
constexpr uint32_t kGridColor = 12632256;  // light grey
// A twip is 1/1440 inch, so 540 is 0.375 inch: 36 pixels at 96 dpi. The four rows share this
// width, which lets one month header serve them together.
constexpr int kColumnTwips = 540;

// A total that is infinite or not a number gives an empty text, in line with the empty cells
// Refresh shows for such values.
QString RightOneDecimal(double value) {
  if (!std::isfinite(value)) return {};
  return QString::fromStdString(Text::NumberFormat(value, 1, 0, AlignRight, 0, 0, false));
}

// The month names over the rows' columns.
class MonthHeader : public QWidget {
 public:
  // The header keeps a plain pointer to the row and asks it for widths at each layout, so the row
  // has to live as long as the header does; here both sit on the same page.
  MonthHeader(QWidget* parent, CellMat::EntryRow* under) : QWidget(parent), under_(under) {
    static const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int c = 1; c <= 12; ++c) {
      labels_[c - 1] = new QLabel(kMonths[c - 1], this);
      labels_[c - 1]->setAlignment(Qt::AlignCenter);
    }
  }
  QSize sizeHint() const override { return {under_->LaidOutWidth(0), fontMetrics().height() + 4}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The placement the row gives its columns.
    CellMat::RowLayoutInput input;
    // Integer division with both operands guarded: 96 dpi gives 15 twips per pixel, and a dpi of 0
    // or one above 1440 still gives at least 1.
    input.TwipsPerPixel = std::max(1, 1440 / std::max(1, logicalDpiX()));
    for (int c = 1; c <= 12; ++c) input.Widths.push_back(under_->LaidOutColumnWidth(c));
    const CellMat::RowLayout placed = CellMat::ComputeRowLayout(input);
    for (int c = 1; c <= 12; ++c)
      labels_[c - 1]->setGeometry(placed.Lefts[c - 1], 0, placed.Widths[c - 1], height());
  }

 private:
  CellMat::EntryRow* under_;
  std::array<QLabel*, 12> labels_{};
};

// Makes one twelve-month row of numbers inside its own hint box. The caller gets the row, but it
// is the box, reached through parentWidget(), that goes into the grid layout.
CellMat::EntryRow* MakeRow(QWidget* parent, const char* name, const QString& format) {
  auto* box = new Shell::HintBox(parent);
  auto* row = new CellMat::EntryRow(box);
  // The size is worked out when the box asks for it, not once here, so it takes in the columns
  // that are set up below.
  box->Hold(row, [row] { return QSize(row->LaidOutWidth(0), row->LeastHeight()); });
  row->setObjectName(name);
  row->InitProperties();
  row->SetNumberColumns(12);
  for (int c = 1; c <= 12; ++c) {
    row->SetColumnWidth(c, kColumnTwips);
    row->SetColumnEntryType(c, InkWell::FloatingPoint);
    row->SetColumnDisplayFormat(c, format);
    // These limits concern what is entered: no empty cell and nothing below 0. Refresh still puts
    // a Null in a cell whose computed value is not finite.
    row->SetColumnAllowNull(c, false);
    row->SetColumnAllowZeroLength(c, false);
    row->SetColumnMin(c, true);
    row->SetColumnMinValue(c, 0);
  }
  return row;
}

}  // namespace

FormEvaporationDefaults::FormEvaporationDefaults(QWidget* parent)
    : EditorFrame({.TypeWord = "Evaporation Defaults",
                   .CaptionPrefix = "Evaporation Default Data: ",
                   .Noun = "evaporation defaults",
                   .HelpTopic = "::/EvaporationDefaults.htm"},
                  parent) {
  setObjectName("FormEvaporationDefaults");
  auto* column = new QVBoxLayout(Content());
  column->setContentsMargins(0, 0, 0, 0);

  column->addWidget(BuildEntries());
  column->addLayout(BuildAnnualPet());
  // The stretch of 1 gives the chart the spare height; the entries and the annual PET line have
  // none.
  column->addWidget(BuildChart(), 1);

  SetLeastClientArea(9360, 4425);

  // Gives the state default values before any document is loaded, labelled with the current depth
  // unit. The edit handlers and Refresh work on this state, so it has to be usable from the start.
  state_ = EvaporationDefaults::New();
  state_.AnnualUnits = ShownDepth();
}

// The method, the annual evaporation and the monthly rows, with their edits.
QWidget* FormEvaporationDefaults::BuildEntries() {
  // The entries scroll sideways when the window is narrower than their columns.
  auto* scroll = new Shell::SidewaysScrollArea(Content(), true);
  scroll->setObjectName("Entries");
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);

  auto label = [page](const QString& text) {
    auto* l = new QLabel(text, page);
    return l;
  };
  method_ = new QComboBox(page);
  method_->setObjectName("CBEstimationMethod");
  // The order of the items is a rule: index 0 is PenmanLake and index 1 is Pan, both in the
  // handler below and in Refresh. A reordered or added item needs both places changed.
  method_->addItems({MethodName(PenmanLake), MethodName(Pan)});
  grid->addWidget(label("Evaporation Estimation Method:"), 0, 0);
  grid->addWidget(method_, 0, 1, Qt::AlignLeft);

  auto* annualBox = new Shell::HintBox(page);
  annual_ = new InkWell::EntryBox(annualBox);
  // The pointer is copied into the lambda under its own name because a member cannot be captured
  // directly; the box is made wide enough for five digits before the point.
  annualBox->Hold(annual_, [box = annual_] { return QSize(box->WidthToShow("00000.00"), box->LeastHeight()); });
  annual_->setObjectName("EBAnnualEvap");
  annual_->InitProperties();
  annual_->SetEntryType(InkWell::FloatingPoint);
  annual_->SetDisplayFormat("0.0");
  annual_->SetAllowNull(false);
  annual_->SetAllowZeroLength(false);
  annual_->SetMin(true);
  annual_->SetMinValue(0);
  annualUnits_label_ = label({});
  auto* annualRow = new QHBoxLayout;
  annualRow->addWidget(annualBox);
  annualRow->addWidget(annualUnits_label_);
  annualRow->addStretch(1);
  grid->addWidget(label("Annual Evap:"), 1, 0);
  grid->addLayout(annualRow, 1, 1);

  distribution_ = MakeRow(page, "ERMonthlyDistribution", "0.0");
  // Each month's share is a percentage, so it is capped at 100. The cap is per cell: twelve valid
  // shares can still add up to something else than 100, which the total beside the row makes
  // visible.
  for (int c = 1; c <= 12; ++c) {
    distribution_->SetColumnMax(c, true);
    distribution_->SetColumnMaxValue(c, 100);
  }
  monthly_ = MakeRow(page, "ERMonthlyEvap", "0.00");
  daily_ = MakeRow(page, "ERDailyEvap", "0.000");
  coefficient_ = MakeRow(page, "ERPetCoef", "0.00");
  auto* months = new MonthHeader(page, distribution_);
  months->setObjectName("LMonth");

  distributionTotal_ = label({});
  distributionTotal_->setObjectName("LMonthlyDistributionTotal");
  monthlyTotal_ = label({});
  monthlyTotal_->setObjectName("LMonthlyTotal");
  monthlyUnits_ = label({});
  dailyUnits_ = label({});
  for (QLabel* l : {distributionTotal_, monthlyTotal_}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  grid->addWidget(months, 2, 1, Qt::AlignLeft);
  grid->addWidget(label("Total"), 2, 2, Qt::AlignRight);
  grid->addWidget(label("Monthly Distribution:"), 3, 0);
  grid->addWidget(distribution_->parentWidget(), 3, 1);
  grid->addWidget(distributionTotal_, 3, 2);
  grid->addWidget(label("% Annual"), 3, 3);
  grid->addWidget(label("Monthly Evap:"), 4, 0);
  grid->addWidget(monthly_->parentWidget(), 4, 1);
  grid->addWidget(monthlyTotal_, 4, 2);
  grid->addWidget(monthlyUnits_, 4, 3);
  grid->addWidget(label("Daily Evap:"), 5, 0);
  grid->addWidget(daily_->parentWidget(), 5, 1);
  grid->addWidget(dailyUnits_, 5, 3);
  grid->addWidget(label("PET Coefficient:"), 6, 0);
  grid->addWidget(coefficient_->parentWidget(), 6, 1);
  grid->setColumnStretch(4, 1);
  scroll->setWidget(page);

  // Edits: each changes the state, which the window then shows again.
  connect(method_, &QComboBox::activated, this, [this](int index) {
    // The activated signal comes from the user's choice and not from setCurrentIndex, so Refresh
    // cannot trigger this. It is also sent when the current item is picked again, which then marks
    // the document changed too.
    state_.SetMethod(index == 0 ? PenmanLake : Pan);
    MarkChanged();
    Refresh();
  });
  // A change of the text already marks the document as changed; the state itself takes a number
  // when ValueChanged arrives.
  connect(annual_, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  connect(annual_, &InkWell::EntryBox::ValueChanged, this, [this] {
    state_.Annual = annual_->ValueNumber();
    // Annual is an input of the derived values, so they are recomputed before Refresh shows them;
    // without this the monthly and daily rows would show figures for the old annual value.
    state_.Derive();
    MarkChanged();
    Refresh();
  });
  // Wires one row to the state. The row pointer and the apply function are copied into the
  // connection because this helper's parameters are gone by the time an edit arrives.
  auto rowEdits = [this](CellMat::EntryRow* row, auto apply) {
    connect(row, &CellMat::EntryRow::TextChanged, this, [this](int32_t) { MarkChanged(); });
    connect(row, &CellMat::EntryRow::ValueChanged, this, [this, row, apply](int32_t c) {
      // The apply functions index twelve-element arrays with month - 1, so a column outside 1 to
      // 12 must stop here.
      if (c < 1 || c > 12) return;
      apply(c, row->ColumnValueNumber(c));
      MarkChanged();
      Refresh();
    });
  };
  // Only this row writes its share and then derives. Monthly and daily edits go through setters of
  // the state, and a coefficient is stored alone, since the annual PET and the chart points are
  // asked from the state anew in Refresh.
  rowEdits(distribution_, [this](int m, double v) {
    state_.Distribution[m - 1] = v;
    state_.Derive();
  });
  rowEdits(monthly_, [this](int m, double v) { state_.SetMonthly(m, v); });
  rowEdits(daily_, [this](int m, double v) { state_.SetDaily(m, v); });
  rowEdits(coefficient_, [this](int m, double v) { state_.Coefficient[m - 1] = v; });
  return scroll;
}

// The annual PET, at the right under the entries.
QHBoxLayout* FormEvaporationDefaults::BuildAnnualPet() {
  annualPet_ = new QLabel(Content());
  annualPet_->setObjectName("LAnnualPETValue");
  annualPetUnits_ = new QLabel(Content());
  annualPet_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* petRow = new QHBoxLayout;
  petRow->addStretch(1);
  petRow->addWidget(new QLabel("Annual PET:", Content()));
  petRow->addWidget(annualPet_);
  petRow->addWidget(annualPetUnits_);
  return petRow;
}

FormEvaporationDefaults::~FormEvaporationDefaults() = default;

std::string FormEvaporationDefaults::ShownDepth() { return Shell::UnitOf(Shell::UnitKind::Depth); }

// The daily evaporation and PET of a year, by month, on the chart's own table.
PlotKit::ChartDisplay* FormEvaporationDefaults::BuildChart() {
  chart_ = new PlotKit::ChartDisplay(Content());
  chart_->setObjectName("CDEvaporation");
  chart_->InitProperties();
  chart_->setMinimumHeight(fontMetrics().height() * 14);

  chartRS_ = std::make_shared<RecordSet>();
  // The chart's own table, filled by this window, which redraws the chart
  // itself: it raises no events for the window's life.
  chartRS_->SetRaiseEvents(false);
  chartRS_->AddField("Date", DTDate, "Date", "mmm dd, yyyy");
  chartRS_->AddField("Estimated", DTDouble);
  chartRS_->AddField("Potential", DTDouble);
  // One record for each point of a default state's chart, with the date filled in and both values
  // empty. RefreshChart later overwrites the values by position and adds no records, so a state's
  // chart must keep this number and order of points.
  for (const auto& point : EvaporationDefaults::New().Chart())
    chartRS_->AddRecord(std::vector<VariantValue>{"Date", "Estimated", "Potential"},
                        std::vector<VariantValue>{VariantValue::Date(point.Date), VariantValue(), VariantValue()});

  // The page stays white on every desktop, so that the series keep the colours
  // chosen for it; the chart's texts follow the white page.
  chart_->SetBackColor(0xFFFFFF);
  chart_->SetSeriesLabelAlign(static_cast<AlignEnum>(0));
  chart_->SetSeriesLabelPosition(static_cast<PlotKit::SeriesLabelEnum>(4));
  chart_->SetDataRecordSource(chartRS_);
  std::shared_ptr<PlotKit::Chart> chart = chart_->AddChart();
  // The year 2000 whole, by month, on the chart's own axis and the display's shared one.
  for (PlotKit::Axis* axis : {chart_->XAxis().get(), chart->XAxis().get()}) {
    PlotKit::Axis& x = *axis;
    x.SetAutoScaleMin(false);
    x.SetAutoScaleMax(false);
    x.SetScaleMinimum(DateTime::DateSerial(2000, 1, 1));
    // Dates count in whole days, so the last second of December 31 is the day plus 86399/86400.
    // Ending at the bare date would cut that day off the axis.
    x.SetScaleMaximum(DateTime::DateSerial(2000, 12, 31) + 86399.0 / 86400.0);
    x.SetDateGroup(true);
    x.SetScaleFormat("mmm");
    x.SetAutoMajorDivision(false);
    x.SetMajorDivision(1);
    x.SetMinorDivisions(1);
    x.SetLabelTextRotation(90);
    x.SetMajorColor(kGridColor);
  }
  PlotKit::Axis& y = *chart->YAxis();
  y.SetTitle("Daily Evaporation");
  y.SetTitleTextRotation(90);
  // The lower end is fixed at 0 so that heights compare as amounts; the upper end is not set here.
  y.SetAutoScaleMin(false);
  y.SetScaleMinimum(0);
  y.SetMinorDivisions(4);
  y.SetMajorColor(kGridColor);
  chart->SetFootnote("* PET = Daily Evap * PET Coefficient");
  auto series = [&](const char* field, const char* text, uint32_t color) {
    std::shared_ptr<PlotKit::Series> s = chart->AddSeries("Date", field);
    s->Label = text;
    s->LineColor = color;
    s->LineWidth = 1.5;
    s->LineStyle = PlotKit::PlotStyle::PenSolid;
  };
  series("Potential", "PET *", kPetColor);
  series("Estimated", "Daily Evap", kEvaporationColor);
  chart_->InitilizeCharts();
  return chart_;
}

// Copies the state's points into the chart's table: point k goes to record k + 1, so January's
// first point, k = 0, lands in record 1. Because the table raises no events, the chart has to be
// told to reread it at the end.
void FormEvaporationDefaults::RefreshChart() {
  const auto points = state_.Chart();
  for (size_t k = 0; k < points.size(); ++k) {
    const auto record = static_cast<int32_t>(k + 1);
    chartRS_->SetRecordValueNumber(record, points[k].Estimated, "Estimated");
    chartRS_->SetRecordValueNumber(record, points[k].Potential, "Potential");
  }
  // Charts are numbered from 1; this is the single one added in BuildChart.
  std::shared_ptr<PlotKit::Chart> chart = chart_->Chart(1);
  chart->YAxis()->SetUnits(state_.AnnualUnits);
  chart_->RefreshData(*chart);
}

QString FormEvaporationDefaults::DistributionTotalText() const { return distributionTotal_->text(); }
QString FormEvaporationDefaults::MonthlyTotalText() const { return monthlyTotal_->text(); }
QString FormEvaporationDefaults::AnnualPetText() const { return annualPet_->text(); }

void FormEvaporationDefaults::LoadDocument(Database& data) {
  // Stays in scope until the function returns, so it spans the whole load.
  const Shell::NonFiniteAction action(Document());
  state_ = EvaporationDefaults::Load(data, *Shell::ProgramUnits(), ShownDepth());
  // Tells the user that the annual figure stands in a unit that is no depth. The state keeps that
  // unit, and the unit labels show it.
  if (state_.AnnualAsStored)
    Shell::Inform(Shell::Q(Shell::Globals().AppName),
                  Shell::Q("The annual evaporation is stored in " + state_.AnnualUnits +
                           ", which is not a depth: it is shown and saved as it is stored."));
  SetDescription(Shell::Q(state_.Description));
}

void FormEvaporationDefaults::StoreDocument(Database& data) {
  // The description is edited in the frame and not in the state, so it has to be copied over
  // before Store writes the state out.
  state_.Description = Description().toStdString();
  state_.Store(data);
}

void FormEvaporationDefaults::Broadcast(const std::string& fileName) { Shell::UpdateEvapDefaults(fileName); }

// Converts just the annual value and derives the rest from it; shares and coefficients have no
// unit. For example, 50 in becomes 127 cm and the monthly and daily rows follow from that. If a
// loaded value does not convert, both the number and its unit stay as they are.
void FormEvaporationDefaults::UpdateUnitSystem() {
  Shell::Trapped(objectName().toStdString(), "UpdateUnitSystem", {}, [&] {
    const Shell::NonFiniteAction action(Document());
    const std::string target = ShownDepth();
    if (Loaded() &&
        Shell::ConvertShown(*Shell::ProgramUnits(), state_.Annual, state_.AnnualUnits, target).Converts()) {
      state_.AnnualUnits = target;
      state_.EmptyNonFinite();
      state_.Derive();
    } else if (!Loaded()) {
      // With nothing loaded there is no stored amount to preserve, so the unit changes and the
      // number is not scaled.
      state_.AnnualUnits = target;
    }
    Refresh();
  });
}

// Shows the whole state again. Signals are blocked while values are written, so that a write is
// not taken for an edit, which would mark the document changed and call Refresh from within
// itself.
void FormEvaporationDefaults::Refresh() {
  {
    QSignalBlocker block(method_);
    method_->setCurrentIndex(state_.Method == PenmanLake ? 0 : 1);
  }
  {
    QSignalBlocker block(annual_);
    annual_->SetValueNumber(state_.Annual);
  }
  for (auto [row, values] : {std::pair{distribution_, &state_.Distribution}, std::pair{monthly_, &state_.Monthly},
                             std::pair{daily_, &state_.Daily}, std::pair{coefficient_, &state_.Coefficient}}) {
    QSignalBlocker block(row);
    // Holds the row's own refresh until the twelve cells are written; it has to be switched on
    // again after the loop.
    row->SetAllowRefresh(false);
    // A value past a number (the product of two large ones) is shown empty.
    for (int m = 1; m <= 12; ++m)
      if (std::isfinite((*values)[m - 1])) row->SetColumnValueNumber(m, (*values)[m - 1]);
      else row->SetColumnValue(m, VariantValue::Null());
    row->SetAllowRefresh(true);
  }
  const QString units = Shell::Q(state_.AnnualUnits);
  // One unit serves the four labels because the annual, monthly, daily and PET figures are depths
  // in the unit of the annual value.
  for (QLabel* l : {annualUnits_label_, monthlyUnits_, dailyUnits_, annualPetUnits_}) l->setText(units);
  distributionTotal_->setText(RightOneDecimal(state_.DistributionTotal()));
  monthlyTotal_->setText(RightOneDecimal(state_.MonthlyTotal()));
  annualPet_->setText(RightOneDecimal(state_.AnnualPET()));
  RefreshChart();
}

}  // namespace Climate
