/*
 * Edits a crop file: general values in boxes and lists, and five dated curves in one grid and a
 * chart. LoadDocument takes the tables from the database, converts them to the units shown and
 * binds them; the grid then shows the curve named by current_, while the chart draws the curves
 * together. Grid edits go straight into the curve tables, and the record bindings redraw the
 * chart. The boxes write through to the general record, but the lists are read first in
 * StoreDocument. Depths are held in the unit shown, depthUnits_, so a change of unit converts the
 * tables themselves.
 */
#include "kovadesk/fieldinputs/FormCrop.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "cellmat/EntryGrid.h"
#include "common/SharedEnums.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/GridFrame.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/model/Series.h"
#include "plotkit/render/ChartDisplay.h"
#include "tabula/Database.h"
#include "tabula/EventBlockers.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordBinding.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldInputs {

using RecordSetPtr = std::shared_ptr<RecordSet>;
using Shell::Q;

namespace {

// The same text the form is registered under in RegisterFieldInputsWindows; it is also the name
// handed to Trapped with each handler.
constexpr const char* kCropObject = "FormCrop";

// The series colours, chosen for the chart's white page: blue, green, olive,
// purple and red (colour values are blue * 65536 + green * 256 + red).
constexpr uint32_t kCanopyColor = 0xFF0000;
constexpr uint32_t kGreennessColor = 0x00FF00;
constexpr uint32_t kRootDepthColor = 0x008080;
constexpr uint32_t kUptakeColor = 0x800080;
constexpr uint32_t kYieldColor = 0x0000FF;
// 12632256 is 0xC0C0C0, that is 192 each for blue, green and red.
constexpr uint32_t kGridColor = 12632256;  // light grey

// The item texts are themselves what the file stores: StoreDocument writes the selected text and
// SelectExact looks for it letter by letter. Rewording an item would leave files with the old text
// without a selection.
const QStringList kLandUses = {"Fallow", "Row Crop", "Small Grain", "Close Seed Legume",
                               "Pasture or Range", "Meadow", "Woods"};
const QStringList kTreatments = {"Natural", "Straight Row", "Contoured", "Terraced"};
const QStringList kConditions = {"Poor", "Fair", "Good"};

const char* const kCanopyField = "Maximum Canopy Interception";
const char* const kSoilField = "Maximum Soil Surface Interception";
const char* const kWiltingField = "Wilting Point Factor";

// Makes a number box inside a holder widget. The holder is what belongs in a layout, so callers
// add box->parentWidget(), not the box. The lower limit is always set; mostValue counts only when
// `most` is true.
InkWell::EntryBox* MakeBox(QWidget* parent, const char* name, double least, bool most, double mostValue) {
  auto* holder = new Shell::HintBox(parent);
  auto* box = new InkWell::EntryBox(holder);
  // The width follows the font: room for five digits, the point and two decimals.
  holder->Hold(box, [box] { return QSize(box->WidthToShow("00000.00"), box->LeastHeight()); });
  box->setObjectName(name);
  box->InitProperties();
  box->SetEntryType(InkWell::FloatingPoint);
  box->SetDisplayFormat("0.00");
  box->SetAllowNull(false);
  box->SetAllowZeroLength(false);
  box->SetMin(true);
  box->SetMinValue(least);
  box->SetMax(most);
  if (most) box->SetMaxValue(mostValue);
  return box;
}

// Selects the item whose text is exactly the stored one (case counts); none otherwise.
void SelectExact(QComboBox* list, const std::string& stored) {
  QSignalBlocker block(list);
  list->setCurrentIndex(list->findText(Q(stored), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// No selection is stored as an empty string, the counterpart of the -1 that findText gives
// SelectExact for a text not in the list.
std::string Selected(const QComboBox* list) {
  return list->currentIndex() < 0 ? std::string() : list->currentText().toStdString();
}

}  // namespace

FormCrop::FormCrop(QWidget* parent) : EditorFrame({.TypeWord = "Crop", .CaptionPrefix = "Crop: ", .Noun = "crop", .HelpTopic = "::/Crop.htm"}, parent) {
  setObjectName(kCropObject);
  auto* column = new QVBoxLayout(Content());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(BuildCurves(), 1);

  // The general values: interception, wilting point, curve number options.
  auto* valuesRow = new QHBoxLayout;
  valuesRow->addWidget(BuildInterception());
  valuesRow->addWidget(BuildWiltingPoint());
  valuesRow->addWidget(BuildCurveOptions(), 1);
  column->addLayout(valuesRow);

  SetLeastClientArea(9420, 5145);
  // Needs chart_, which BuildCurves has made. The series are added later, in BindChart, because
  // they need the loaded curves.
  BuildChart();
}

// The curves: tabs, grid and buttons on the left, the chart on the right.
QGroupBox* FormCrop::BuildCurves() {
  auto* curvesFrame = new QGroupBox("Crop Curves", Content());
  curvesFrame->setObjectName("FCropCurves");
  auto* curvesRow = new QHBoxLayout(curvesFrame);
  auto* left = new QVBoxLayout;
  tabs_ = new QTabBar(curvesFrame);
  tabs_->setObjectName("TCCropCurves");
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(false);
  // The tabs are added in the order of CropCurve, so a tab's index is the curve's number; the tab
  // handler and ShowCurve both rely on that.
  for (const CropCurveKind& kind : CropCurveKinds()) tabs_->addTab(kind.Tab);
  left->addWidget(tabs_);
  // A day of the year and its value (the value column's field follows the tab).
  const Shell::GridFrame frame =
      BuildGridFrame(curvesFrame, {.Name = "EGCropCurves",
                                   .Columns = {{.Field = "Date",
                                                .Caption = "Date",
                                                .Type = InkWell::DateTimeAndButton,
                                                .Format = "mmm dd",
                                                .InternalFormat = "mmm dd, yyyy",
                                                .Min = FirstCurveDay(),
                                                .Max = LastCurveDay(),
                                                .ButtonCanGetFocus = true,
                                                .UpdateDateSelect = true,
                                                .Width = 1290},
                                               {.Min = 0, .AllowNull = true, .Width = 1005}},
                                   .Rows = 6,
                                   .ButtonNames = "CropCurves",
                                   .FocusAfterDelete = true});
  grid_ = frame.Grid;
  add_ = frame.Add;
  delete_ = frame.Delete;
  left->addWidget(frame.Box, 1);
  left->addLayout(frame.Buttons);
  curvesRow->addLayout(left);
  chart_ = new PlotKit::ChartDisplay(curvesFrame);
  chart_->setObjectName("ChartCurves");
  chart_->InitProperties();
  // Measured in text, 50 average characters by 18 lines, so that the least size grows with the
  // font.
  chart_->setMinimumSize(fontMetrics().averageCharWidth() * 50, fontMetrics().height() * 18);
  curvesRow->addWidget(chart_, 1);

  // Connected after the tabs are in: QTabBar makes the first tab added current and signals it, and
  // ShowCurve would then run before grid_ and delete_ exist.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    Shell::Trapped(kCropObject, "TCCropCurves_TabChanging", {}, [&] { ShowCurve(static_cast<CropCurve>(index)); });
  });
  connect(grid_, &CellMat::EntryGrid::ActiveRowChanged, this,
          [this](int32_t row) { delete_->setEnabled(row >= 1); });
  // Looks only at the date column of the new row, whose record is -1. If June 5 is typed and
  // record 3 already has exactly that date, RecordWithDate gives 3, CheckNewRowDate shows the
  // message and moves to record 3, and Undo then takes the typed date back. A date not yet in the
  // curve returns before the Undo and stays.
  connect(grid_, &CellMat::EntryGrid::ColumnLostFocus, this,
          [this](int32_t row, int32_t column, const VariantValue& value, int32_t record) {
            Shell::Trapped(kCropObject, "EGCropCurves_ColumnLostFocus", {}, [&] {
              const RecordSetPtr& curve = curves_[current_];
              if (column != 1 || record != -1 || !curve || curve->RecordCount() < 1 || value.IsNull()) return;
              const int32_t before = RecordWithDate(*curve, value.ToDouble());
              if (before == 0) return;
              CheckNewRowDate(value.ToDouble());
              grid_->Undo(column, row);
            });
          });
  // The duplicate check when the focus leaves the grid (after the focus change).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Counts only focus that was in the grid or one of its child widgets.
    if (!Loaded() || !old || (!grid_->isAncestorOf(old) && old != grid_)) return;
    // Moving between the grid and its own cell editors is not leaving it. A null `now`, as when
    // the whole program loses the focus, does count as leaving.
    if (now && (now == grid_ || grid_->isAncestorOf(now))) return;
    // With the form as context object the call is dropped if the form is destroyed before the
    // event loop gets to it.
    QTimer::singleShot(0, this, [this] {
      Shell::Trapped(kCropObject, "EGCropCurves_LostFocus", {}, [&] { VerifyCropCurves(); });
    });
  });
  return curvesFrame;
}

// The largest interception depths of the canopy and of the soil surface.
QGroupBox* FormCrop::BuildInterception() {
  auto* interception = new QGroupBox("Maximum Interception", Content());
  auto* interceptionGrid = new QGridLayout(interception);
  // No upper limit for either depth: with `most` false the last argument is ignored.
  canopy_ = MakeBox(interception, "EBMaxCanopyInterception", 0, false, 0);
  soilSurface_ = MakeBox(interception, "EBMaxSoilSurfaceInterception", 0, false, 0);
  canopyUnits_ = new QLabel(interception);
  canopyUnits_->setObjectName("DCMaxCanopyInterceptionUnits");
  soilSurfaceUnits_ = new QLabel(interception);
  soilSurfaceUnits_->setObjectName("DCMaxSoilSurfaceInterceptionUnits");
  interceptionGrid->addWidget(new QLabel("Canopy Surface:", interception), 0, 0);
  interceptionGrid->addWidget(canopy_->parentWidget(), 0, 1);
  interceptionGrid->addWidget(canopyUnits_, 0, 2);
  interceptionGrid->addWidget(new QLabel("Soil Surface:", interception), 1, 0);
  interceptionGrid->addWidget(soilSurface_->parentWidget(), 1, 1);
  interceptionGrid->addWidget(soilSurfaceUnits_, 1, 2);
  WatchGeneralBox(canopy_, kCanopyField);
  WatchGeneralBox(soilSurface_, kSoilField);
  return interception;
}

// The wilting point factor.
QGroupBox* FormCrop::BuildWiltingPoint() {
  auto* wilting = new QGroupBox("Wilting Point", Content());
  auto* wiltingGrid = new QGridLayout(wilting);
  wiltingPoint_ = MakeBox(wilting, "EBWPFactor", 0.25, true, 1.25);
  wiltingGrid->addWidget(new QLabel("Factor", wilting), 0, 0);
  wiltingGrid->addWidget(wiltingPoint_->parentWidget(), 0, 1);
  wiltingGrid->setRowStretch(1, 1);
  WatchGeneralBox(wiltingPoint_, kWiltingField);
  return wilting;
}

// The land use, treatment and condition the curve number is looked up by.
QGroupBox* FormCrop::BuildCurveOptions() {
  auto* options = new QGroupBox("Hydrological Curve Options", Content());
  auto* optionsGrid = new QGridLayout(options);
  auto list = [options, optionsGrid](const char* name, const QString& label, const QStringList& items, int at) {
    auto* combo = new QComboBox(options);
    combo->setObjectName(name);
    combo->addItems(items);
    // A combo box selects its first item when items are added to an empty list. Setting -1 undoes
    // that; otherwise a new file would show, and on saving store, a land use nobody chose.
    combo->setCurrentIndex(-1);
    optionsGrid->addWidget(new QLabel(label, options), 0, at);
    optionsGrid->addWidget(combo, 1, at);
    return combo;
  };
  landUse_ = list("CBLandUse", "Land Use", kLandUses, 0);
  treatment_ = list("CBTreatmentPractice", "Treatment / Practice", kTreatments, 1);
  condition_ = list("CBCondition", "Hydrologic Condition", kConditions, 2);
  // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling the
  // lists on load does not mark the document changed.
  for (QComboBox* combo : {landUse_, treatment_, condition_})
    connect(combo, &QComboBox::activated, this, [this] { MarkChanged(); });
  return options;
}

// Any change of the text marks the document changed; a change of the value also goes into the
// general record at once. The lambda keeps the `field` pointer, so it must point to text that
// lives as long as the box, such as the constants above.
void FormCrop::WatchGeneralBox(InkWell::EntryBox* box, const char* field) {
  connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  connect(box, &InkWell::EntryBox::ValueChanged, this, [this, box, field] {
    WriteGeneral(field, box->ValueNumber());
    MarkChanged();
  });
}

// Defined here, where RecordBinding is a complete type, which the unique pointers in bindings_
// need in order to delete what they hold.
FormCrop::~FormCrop() = default;

// The chart picture takes its file name from the first name the document gets; later calls leave
// it alone. Whether this is the first must be read before the base class sets the name.
void FormCrop::SetFileName(const std::string& fileName) {
  const bool first = FileName().empty();
  EditorFrame::SetFileName(fileName);
  if (first) picture_.SetFile(Viewers::ChartPicture::NameFor(FileName()));
}

// The picture follows the document's name, not the result: it is renamed whenever the name differs
// afterwards, whatever `written` says.
bool FormCrop::SaveDataAs() {
  const std::string before = FileName();
  const bool written = EditorFrame::SaveDataAs();
  if (FileName() != before) picture_.SetFile(Viewers::ChartPicture::NameFor(FileName()));
  return written;
}

// Sets up what does not depend on the document. The order of the two AddChart calls matters, since
// BindChart and Refresh reach the upper chart as Chart(1) and the lower as Chart(2).
void FormCrop::BuildChart() {
  chart_->SetBackColor(0xFFFFFF);
  chart_->SetChartArrangement(PlotKit::ChartArrangementEnum::Compact);
  chart_->SetSeriesLabelAlign(static_cast<AlignEnum>(0));
  chart_->SetSeriesLabelPosition(static_cast<PlotKit::SeriesLabelEnum>(4));
  std::shared_ptr<PlotKit::Chart> upper = chart_->AddChart();
  std::shared_ptr<PlotKit::Chart> lower = chart_->AddChart();
  upper->SetRelativeWeight(3);
  lower->SetRelativeWeight(2);
  // The year 2000 whole, by month.
  for (PlotKit::Axis* axis : {chart_->XAxis().get(), upper->XAxis().get(), lower->XAxis().get()}) {
    // The limits are fixed on the x axes of both charts, so that the months line up and the parts
    // of the year without entries stay visible.
    axis->SetAutoScaleMin(false);
    axis->SetAutoScaleMax(false);
    axis->SetScaleMinimum(FirstCurveDay());
    axis->SetScaleMaximum(LastCurveDay());
    axis->SetDateGroup(true);
    axis->SetScaleFormat("mmm");
    axis->SetAutoMajorDivision(false);
    axis->SetMajorDivision(1);
    axis->SetMinorDivisions(1);
    axis->SetLabelTextRotation(90);
    axis->SetMajorColor(kGridColor);
  }
  PlotKit::Axis& percent = *upper->YAxis();
  // The setting is read here once, when the form is built; the uptake tab and series read it again
  // at each load.
  percent.SetTitle(Shell::Globals().NutrientsEnabled ? "Canopy, Greenness, & Nit.-N Uptake " : "Canopy & Greenness");
  percent.SetUnits("(%)");
  percent.SetTitleTextRotation(90);
  percent.SetAutoScaleMin(false);
  percent.SetAutoScaleMax(false);
  percent.SetScaleMinimum(0);
  // The same range of 0 to 100 that SetUpGrid allows for the percent curves; steps of 20 cut it
  // into five.
  percent.SetScaleMaximum(100);
  percent.SetAutoMajorDivision(false);
  percent.SetMajorDivision(20);
  percent.SetMinorDivisions(4);
  percent.SetMajorColor(kGridColor);
  percent.SetMinorColor(kGridColor);
  PlotKit::Axis& depth = *upper->Y2Axis();
  depth.SetTitle("Root Depth ");
  depth.SetTitleTextRotation(90);
  // Depth grows downwards from the top edge. This axis gets no fixed limits here, so its scale
  // follows the root depths, which is why RefreshChart treats their changes differently.
  depth.SetReverseOrder(true);
  depth.SetMajorDivision(1);
  depth.SetMajorWidth(0);
  depth.SetMinorDivisions(4);
  depth.SetMajorColor(kGridColor);
  PlotKit::Axis& yield = *lower->YAxis();
  yield.SetTitle("Yield Sus.");
  yield.SetTitleTextRotation(90);
  yield.SetAutoScaleMin(false);
  yield.SetAutoScaleMax(false);
  // The limits of -0.1 and 0.5 match those SetUpGrid sets for entry; steps of 0.1 give six
  // divisions.
  yield.SetScaleMinimum(-0.1);
  yield.SetScaleMaximum(0.5);
  yield.SetAutoMajorDivision(false);
  yield.SetMajorDivision(0.1);
  yield.SetMinorDivisions(4);
  yield.SetMinorTickPosition(PlotKit::TickPositionEnum::None);
  yield.SetMajorColor(kGridColor);
}

// Runs at each load, once curves_ holds the new tables. Clearing first keeps a second load from
// adding the series twice and drops those bound to the earlier tables.
void FormCrop::BindChart() {
  std::shared_ptr<PlotKit::Chart> upper = chart_->Chart(1);
  std::shared_ptr<PlotKit::Chart> lower = chart_->Chart(2);
  upper->ClearSeries();
  lower->ClearSeries();
  auto series = [](PlotKit::Chart& chart, const RecordSetPtr& data, const char* field, const char* label,
                   uint32_t color, int32_t axis) {
    std::shared_ptr<PlotKit::Series> s = chart.AddSeries("Date", field);
    s->SetDataRecordSource(data);
    s->Label = label;
    s->LineColor = color;
    s->LineWidth = 1.5;
    s->LineStyle = PlotKit::PlotStyle::PenSolid;
    s->YAxis = axis;
    return s;
  };
  series(*upper, curves_[Canopy], "Percent", "Canopy", kCanopyColor, 1);
  series(*upper, curves_[Greenness], "Percent", "Greenness", kGreennessColor, 1);
  // Root depth is the one series on axis 2, the reversed depth axis; the others in this chart are
  // percentages on axis 1.
  series(*upper, curves_[RootDepth], "Depth", "Root Depth", kRootDepthColor, 2);
  auto uptake = series(*upper, curves_[NitUptake], "Percent", "Nit.-N Uptake", kUptakeColor, 1);
  // With nutrients off the uptake series stays in the chart, bound to its data, but without a
  // visible line or a label.
  if (!Shell::Globals().NutrientsEnabled) {
    uptake->LineStyle = PlotKit::PlotStyle::PenInvisible;
    uptake->Label.clear();
  }
  series(*lower, curves_[YieldSus], "Susceptibility", "Yield Sus.", kYieldColor, 1);
  chart_->InitilizeCharts();
}

void FormCrop::RefreshChart(bool data) {
  // The root depths scale the upper chart's depth axis: their change processes
  // that chart again. Any other curve's change is only drawn again, its values
  // read anew (a repaint alone would draw the values read before the edit).
  if (data) chart_->RefreshData(*chart_->Chart(1));
  else chart_->RefreshChart();
}

void FormCrop::LoadDocument(Database& data) {
  // Named so that it lasts until the load ends; an unnamed object would be gone before the first
  // table is read.
  const Shell::NonFiniteAction action(Document());
  general_ = data.AddTable("General");
  GeneralTable::DropLeadingRecord(*general_);
  for (const char* field : {kCanopyField, kSoilField, kWiltingField}) general_->AddField(field, DTDouble);
  for (const char* field : {"Description", "Land Use", "Treatment / Practice", "Hydrologic Condition"})
    general_->AddField(field);
  std::shared_ptr<UnitConversion> units = Shell::ProgramUnits();
  if (general_->RecordCount() > 0) {
    general_->MoveFirst();
    SetDescription(Q(general_->ValueString("Description")));
    SelectExact(landUse_, general_->ValueString("Land Use"));
    SelectExact(treatment_, general_->ValueString("Treatment / Practice"));
    SelectExact(condition_, general_->ValueString("Hydrologic Condition"));
    Shell::ConvertShownColumn(*units, *general_, kWiltingField, "");
    // The factor is a bare number, so the field's unit is set empty whatever unit the file gave
    // it.
    general_->SetFieldUnits("", kWiltingField);
    // Null, zero and negative factors all become 1. For the interception depths below zero is a
    // valid value, so there only null is replaced, by 0.
    if (general_->ValueIsNull(kWiltingField) || general_->ValueNumber(kWiltingField) <= 0)
      general_->SetValueNumber(1, kWiltingField);
    for (const char* field : {kCanopyField, kSoilField})
      if (general_->ValueIsNull(field)) general_->SetValueNumber(0, field);
    general_->UpdateRecord();
  } else {
    // A new or empty file: the design values, in inches.
    general_->AddRecord(std::vector<VariantValue>{kCanopyField, kSoilField, kWiltingField},
                        std::vector<VariantValue>{VariantValue(0.1), VariantValue(0.05), VariantValue(1.0)});
    // The units must be set before ConvertDepths runs, as it converts from the unit each field
    // carries: with centimetres shown, 0.1 in becomes 0.254 and 0.05 in becomes 0.127.
    general_->SetFieldUnits("in", kCanopyField);
    general_->SetFieldUnits("in", kSoilField);
    general_->SetFieldUnits("", kWiltingField);
    general_->MoveFirst();
  }
  for (int k = 0; k < CropCurveCount; ++k) {
    const CropCurveKind& kind = CropCurveKinds()[k];
    RecordSetPtr curve = data.AddTable(kind.Table);
    curve->AddField("Date", DTDate, {}, "mmm dd, yyyy");
    curve->AddField(kind.ValueField, DTDouble);
    // A root depth without a unit is taken as inches, which gives ConvertDepths a unit to start
    // from: 12 is then shown as 30.48 in centimetres.
    if (curve->FieldUnits(kind.ValueField).empty() && k == RootDepth) curve->SetFieldUnits("in", kind.ValueField);
    // Root depth is left to ConvertDepths, and yield susceptibility has no unit to convert.
    if (k == Canopy || k == Greenness || k == NitUptake) Shell::ConvertShownColumn(*units, *curve, kind.ValueField, "%");
    // CheckCurveDays compares each record only with the one before it, so it finds duplicates only
    // in date order.
    curve->SetSort("[Date]");
    curves_[k] = curve;
    RecordBinding::Handlers on;
    const bool depth = k == RootDepth;
    on.RecordChangeComplete = [this, depth](int32_t) { RefreshChart(depth); };
    on.RecordsetChangeComplete = [this, depth](int32_t) { RefreshChart(depth); };
    // Replaces the binding of an earlier load, so that its handlers go away with it.
    bindings_[k] = std::make_unique<RecordBinding>(on);
    bindings_[k]->Attach(curve);
  }
  depthUnits_.clear();
  // ConvertDepths comes before ShowCurve because it sets depthUnits_, the unit SetUpGrid puts on
  // the root depth column.
  ConvertDepths();
  BindChart();
  // Only the tab is hidden: the uptake curve is still loaded, and VerifyCropCurves still checks
  // it.
  tabs_->setTabVisible(NitUptake, Shell::Globals().NutrientsEnabled);
  ShowCurve(Canopy);
}

// Converts the two interception depths and the root depths in place, at load and at each change of
// units. The events are blocked meanwhile, so the chart is not redrawn by the bindings; the
// callers bring the boxes, grid and chart up to date afterwards.
void FormCrop::ConvertDepths() {
  const std::string target = Shell::UnitOf(Shell::UnitKind::Depth);
  std::shared_ptr<UnitConversion> units = Shell::ProgramUnits();
  if (general_) {
    const RecordSetEventBlocker quiet(*general_);
    Shell::ConvertShownColumn(*units, *general_, kCanopyField, target);
    Shell::ConvertShownColumn(*units, *general_, kSoilField, target);
  }
  if (const RecordSetPtr& roots = curves_[RootDepth]) {
    const RecordSetEventBlocker quiet(*roots);
    Shell::ConvertShownColumn(*units, *roots, "Depth", target);
  }
  depthUnits_ = target;
  // A depth the conversion carried past a number is shown empty, not formatted.
  Shell::NonFiniteAction::Empty(Document().Tables());
}

// Does nothing before a load or without a general record; StoreDocument adds a missing record and
// reads the boxes again. The values are kept in the first record, hence the MoveFirst.
void FormCrop::WriteGeneral(const char* field, double value) {
  if (!general_ || general_->RecordCount() < 1) return;
  general_->MoveFirst();
  general_->SetValueNumber(value, field);
  general_->UpdateRecord();
}

void FormCrop::ShowCurve(CropCurve curve) {
  current_ = curve;
  {
    // When the call comes from code, setting the tab would otherwise signal currentChanged and run
    // ShowCurve a second time.
    QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(curve);
  }
  SetUpGrid();
}

// Fits the value column to the curve in current_. The record source is taken off first, so that
// the new field is not looked for in the earlier curve's table (Canopy, for example, is declared
// with Percent and not Depth), and put back once the column is set.
void FormCrop::SetUpGrid() {
  grid_->SetAllowRedraw(false);
  grid_->SetRecordSource(nullptr);
  const CropCurveKind& kind = CropCurveKinds()[current_];
  grid_->SetColumnDataField(2, kind.ValueField);
  grid_->SetColumnCaption(2, kind.ValueField);
  if (current_ == YieldSus) {
    grid_->SetColumnEntryType(2, InkWell::FloatingPoint);
    grid_->SetColumnDisplayFormat(2, "0.00");
    grid_->SetColumnUnits(2, {});
    grid_->SetColumnMinValue(2, -0.1);
    grid_->SetColumnMax(2, true);
    grid_->SetColumnMaxValue(2, 0.5);
  } else {
    grid_->SetColumnEntryType(2, InkWell::WholeNumber);
    grid_->SetColumnDisplayFormat(2, "0");
    grid_->SetColumnMinValue(2, 0);
    grid_->SetColumnMaxValue(2, 100);
    // For root depth the 100 set above is switched off as a limit, because a depth may exceed 100
    // in some units; the percent curves keep it.
    grid_->SetColumnMax(2, current_ != RootDepth);
    grid_->SetColumnUnits(2, current_ == RootDepth ? Q(depthUnits_) : QString("%"));
  }
  grid_->SetColumnMin(2, true);
  if (const RecordSetPtr& data = curves_[current_]) {
    grid_->SetRecordSource(data);
    // The date selection starts from the curve's latest date. An empty curve has none, so the
    // default is then left as it was.
    if (data->RecordCount() > 0) grid_->SetColumnDefaultDateSelectValue(1, data->MaxDbl("Date"));
  }
  delete_->setEnabled(curves_[current_] && curves_[current_]->RecordCount() > 0);
  grid_->SetAllowRedraw(true);
}

// Leads the user to the record that already holds the date. It searches again by itself and does
// nothing when there is no match; taking back the typed date is left to the caller.
void FormCrop::CheckNewRowDate(double date) {
  const RecordSetPtr& curve = curves_[current_];
  const int32_t existing = RecordWithDate(*curve, date);
  if (existing == 0) return;
  Shell::Alert("Data Error", Q(EntryDuplicateMessage(date)));
  curve->SetAbsolutePosition(existing);
  grid_->RefreshControlData(true);
  RefreshChart(current_ == RootDepth);
}

// Checks all the curves, not just the one shown, and stops at the first Cancel, leaving later
// curves unchecked. With June 5 entered three times it asks twice: OK then Cancel deletes the
// second entry, keeps the third and returns false. What was deleted before the Cancel stays
// deleted.
bool FormCrop::VerifyCropCurves() {
  for (int k = 0; k < CropCurveCount; ++k) {
    const RecordSetPtr& curve = curves_[k];
    if (!curve) continue;
    bool deleted = false;
    const bool whole = CheckCurveDays(*curve, [&](double day) {
      grid_->RefreshControlData(true);
      if (!Shell::AskOkCancel(Shell::MessageIcon::Critical, "Data Error",
                              Q(DuplicateMessage(static_cast<CropCurve>(k), day))))
        return false;
      deleted = true;
      return true;
    });
    // CheckCurveDays blocks the curve's events, so the binding has not redrawn the chart; that is
    // made up for here, also when the check was stopped after a deletion.
    if (deleted) {
      MarkChanged();
      RefreshChart(k == RootDepth);
      grid_->RefreshControlData(true);
    }
    if (!whole) {
      // Puts the user back in the grid to settle the duplicates by hand; leaving it again asks
      // again.
      grid_->setFocus();
      return false;
    }
  }
  return true;
}

// Brings the general record up to date for the save. The curves need no copying, since the grid
// works on their tables directly, and general_ is the table LoadDocument took from the database,
// so the parameter is not needed.
void FormCrop::StoreDocument(Database& /*data*/) {
  // Whatever the user answers, the save goes on (kept duplicates are written).
  VerifyCropCurves();
  if (!general_) return;
  if (general_->RecordCount() < 1) general_->AddRecord();
  general_->MoveFirst();
  general_->SetValueString(Description().toStdString(), "Description");
  general_->SetValueString(Selected(landUse_), "Land Use");
  general_->SetValueString(Selected(treatment_), "Treatment / Practice");
  general_->SetValueString(Selected(condition_), "Hydrologic Condition");
  // The boxes are read again here because WriteGeneral skips a value when there was no record to
  // hold it.
  general_->SetValueNumber(canopy_->ValueNumber(), kCanopyField);
  general_->SetValueNumber(soilSurface_->ValueNumber(), kSoilField);
  general_->SetValueNumber(wiltingPoint_->ValueNumber(), kWiltingField);
  general_->UpdateRecord();
}

void FormCrop::Broadcast(const std::string& fileName) { Shell::UpdateCrop(fileName); }

// The tables are converted first, then the boxes and axis show the new values. The grid is set up
// anew only for root depth, whose column carries the unit; for the other curves a refresh is
// enough.
void FormCrop::UpdateUnitSystem() {
  Shell::Trapped(kCropObject, "UpdateUnitSystem", {}, [&] {
    if (!Loaded()) return;
    const Shell::NonFiniteAction action(Document());
    ConvertDepths();
    Refresh();
    if (current_ == RootDepth) SetUpGrid();
    else grid_->RefreshControlData();
  });
}

void FormCrop::Refresh() {
  if (general_ && general_->RecordCount() > 0) {
    general_->MoveFirst();
    for (auto [box, field] : {std::pair{canopy_, kCanopyField}, std::pair{soilSurface_, kSoilField},
                              std::pair{wiltingPoint_, kWiltingField}}) {
      // Without the block, showing a value would count as an edit: WatchGeneralBox would write it
      // back and mark the document changed.
      QSignalBlocker block(box);
      box->SetValueNumber(general_->ValueIsNull(field) ? 0 : general_->ValueNumber(field));
    }
  }
  canopyUnits_->setText(Q(depthUnits_));
  soilSurfaceUnits_->setText(Q(depthUnits_));
  chart_->Chart(1)->Y2Axis()->SetUnits("(" + depthUnits_ + ")");
  // Changed depths need the upper chart processed again, so that its depth axis is scaled to the
  // new numbers.
  if (curves_[RootDepth]) RefreshChart(true);
}

void FormCrop::ToggleMenu() {
  for (const char* item : {"MenuSaveChart", "MenuSaveChartAs", "MenuPrintChart"})
    if (QAction* action = Shell::MainWindow()->Item(item)) action->setEnabled(true);
}

void FormCrop::PrintChart() {
  Shell::Trapped(kCropObject, "PrintChart", {}, [&] {
    // Held by reference, so what the user chooses in the dialog stays with the shared printer.
    QPrinter& printer = Shell::SharedPrinter();
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Made after the dialog is accepted, so the busy cursor covers the printing and not the user's
    // choices.
    Shell::BusyCursor busy;
    chart_->PrintChart(&printer);
  });
}

void FormCrop::SaveChart() {
  // picture_ already has its file name from SetFileName or SaveDataAs.
  Shell::Trapped(kCropObject, "SaveChart", {}, [&] { picture_.Save(*chart_, this); });
}

void FormCrop::SaveChartAs() {
  Shell::Trapped(kCropObject, "SaveChartAs", {}, [&] { picture_.SaveAs(*chart_, this); });
}

}  // namespace FieldInputs
