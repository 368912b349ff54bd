/*
 * Builds and drives a panel that shows how a soil holds and conducts water. Property setters,
 * boxes with sliders, the class list and the texture triangle store the soil in soil_, then
 * Recalculate brings figures_ up to date and RefreshChildren rewrites the children named by part
 * flags. Moisture has a shorter path through CalculateMoisture, because it leaves the soil's
 * figures alone. The setters test Loading, so phase_ must be Loading while many fields are filled
 * and Live before the texture is handed to TakeTexture, which starts the first calculation.
 */
#include "loamview/SoilWaterControl.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/FileUtilities.h"
#include "inkwell/EntryBox.h"
#include "loamview/TextureTriangle.h"
#include "platform/SystemColors.h"
#include "plotkit/render/ChartDisplay.h"
#include "soilcalc/SoilPropertiesReport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/Slider.h"

namespace LoamView {

using namespace PlotKit;

using Errors::Arg;
using SoilHydrologyCalculations::ComputedTextures;
using SoilHydrologyCalculations::LeastTextureMinimum;
using SoilHydrologyCalculations::MaximumClay;
using SoilHydrologyCalculations::MaximumGravel;
using SoilHydrologyCalculations::MaximumSandPlusClay;
using WidgetPack::DisplayControl;
using WidgetPack::Slider;

namespace {

// The five slider groups: organic matter, salinity, gravel, compaction, moisture.
struct GroupDesign {
  const char* Title;
  int32_t EntryType;
  // EntryWidth counts the digits after the point in this format; an empty one sets no display
  // format and means no decimals.
  const char* Format;
  int32_t Length;
  // Small and Large are the steps of the slider. Ticks of 0 leaves its tick resolution unset.
  double Min, Max, Small, Large, Ticks;
  const char* Units;
};
// The position here is the group index used by ebInput_, slider_, groupUnits_ and the name table
// in InputChanged, so a row cannot move without them.
constexpr std::array<GroupDesign, 5> Groups = {{
    {"Organic Matter", InkWell::FloatingPoint, "0.0", 3, 0, 8, 0.1, 0.5, 1, "% Wt"},
    {"Salinity", InkWell::FloatingPoint, "0.0", 4, 0, 20, 0.1, 2.5, 5, "dS/m"},
    {"Gravel", InkWell::WholeNumber, "", 2, 0, 65, 1, 5, 0, "% Wt"},
    {"Compaction", InkWell::FloatingPoint, "0.00", 4, 0.9, 1.3, 0.01, 0.05, 0.1, ""},
    {"Moisture", InkWell::FloatingPoint, "0.0", 4, 0, 60, 0.1, 5, 0, "% Vol"},
}};

// Row labels of the result displays, and their units where fixed.
constexpr std::array<const char*, SoilWaterControl::DisplayCount> RowCaptions = {
    "Wilting Point", "Field Capacity", "Saturation", "Available Water", "Sat. Hydraulic Cond.",
    "Matric Bulk Density", "Matric Potential", "Matric + Osmotic", "Hydraulic Cond."};
// These are the English units, which ApplyUnitSystem rewrites for the unit system in use. The bulk
// density entry is empty because dcBulkDensityUnits_ shows that unit.
constexpr std::array<const char*, SoilWaterControl::DisplayCount> RowUnits = {
    "% Vol", "% Vol", "% Vol", "in/ft", "in/hr", "", "bar", "bar", "in/hr"};
constexpr std::array<const char*, SoilWaterControl::DisplayCount> UnitLabelNames = {
    "LWPUnits", "LFCUnits", "LSatUnits", "LPAWUnits", "LSatCondUnits", "", "LMatricTensionUnits",
    "LTotalTensionUnits", "LUSatCondUnits"};

}  // namespace


SoilWaterControl::SoilWaterControl(QWidget* parent) : ControlFrame("SoilWaterControl", LoamViewContext(), parent) {
  Trapped("UserControl_Initialize", {}, [&] {
    phase_ = Phase::Loading;
    // The soil starts outside its ranges so that the first values given are applied.
    soil_.PercentSand = soil_.PercentClay = 0;
    soil_.UnitSystem = static_cast<UnitSystemEnum>(0);
    soil_.SoilEquation = Saxton2005Texture;
    // Read first, as the contact file can replace the report address that the unit converter is
    // given further down.
    Errors::Step([&] { ReadContactTexts(); });
    Errors::Step([&] { CreateChildren(); });
    Errors::Step([&] {
      unitConverter_ = std::make_shared<UnitConversion>();
      const EventLogSettings& log = LoamViewContext().EventLog;
      unitConverter_->SetEventLogInformation(log.EventLogFile, log.ReportEMail, log.AppName);
    });
    Errors::Step([&] {
      // The fields are added under the names the chart's series ask for, before the chart gets the
      // record set.
      chartRS_ = std::make_shared<RecordSet>();
      for (const char* field : ChartFields) chartRS_->AddField(field, DTDouble);
      SetUpChart();
      chart_->SetDataRecordSource(chartRS_);
    });
    Library().DecimalPoint = ".";
    FollowDesktopFont(look_);
    phase_ = Phase::Live;
  });
}

SoilWaterControl::~SoilWaterControl() {
  // The children outlive this body: a closing panel hears nothing more from them.
  for (QObject* child : children()) disconnect(child, nullptr, this, nullptr);
  // chart_ is still null when creating the children failed before the chart was made. Otherwise it
  // is detached from the record set before the panel's members are destroyed.
  if (chart_) chart_->SetDataRecordSource(nullptr);
}

void SoilWaterControl::ReadContactTexts() { ReadContactFile(); }

// Returns the report address found in the file, or an empty string when the folder, either file or
// the record set is missing or the address is blank.
std::string ReadContactFile() {
  // Missing files leave the contact texts and the report address as they were.
  const std::string folder = LoamViewContext().Folder;
  const std::string templateFile = folder + "/ContactInfo.ftmp", dataFile = folder + "/ContactInfo.ini";
  if (folder.empty() || !FileUtilities::FileExists(templateFile) || !FileUtilities::FileExists(dataFile)) return {};
  Database database;
  database.SetTemplateFile(templateFile);
  database.SetDataFile(dataFile);
  std::shared_ptr<RecordSet> rs = database.OpenRecordset("General", FileReadEnum::Data, false);
  if (!rs) return {};
  ContactTexts& c = Contacts();
  auto read = [&](const char* field) { return QString::fromStdString(rs->ValueString(field)); };
  // An empty address in the contact file keeps the built-in report address.
  std::string mail = rs->ValueString("Report EMail");
  if (!mail.empty()) LoamViewContext().EventLog.ReportEMail = mail;
  // Unlike the address, these texts are stored without a test, so an empty field in the file
  // replaces an earlier text.
  c.PrimaryCompany = read("Primary Company");
  c.SecondaryCompany = read("Secondary Company");
  c.PrimaryWebPage = read("Primary Web Page");
  c.SecondaryWebPage = read("Secondary Web Page");
  c.ContactName = read("Contact Name");
  c.ContactPhone = read("Contact Phone");
  c.ContactEMail = read("Contact EMail");
  c.ProgramWebPage = read("Program Web Page");
  return mail;
}

// Gives each child this panel as parent, so Qt deletes them with it. Start values are set before
// the signals are connected, so that building the panel raises no input handler.
void SoilWaterControl::CreateChildren() {
  // The order is that of frame_ and of the names in eventFilter; frame 0 is the one
  // SetDisplayUnitSelection hides.
  const char* frameTitles[] = {"Units", "Soil Characteristics", "Organic Matter", "Salinity", "Gravel", "Compaction",
                               "Moisture"};
  for (int i = 0; i < 7; ++i) {
    frame_[i] = new QGroupBox(QString::fromLatin1(frameTitles[i]), this);
  }
  obUnits_[0] = new QRadioButton(QStringLiteral("English"), this);
  obUnits_[1] = new QRadioButton(QStringLiteral("Metric"), this);
  for (int i = 0; i < 2; ++i)
    connect(obUnits_[i], &QRadioButton::clicked, this, [this, i] {
      Trapped("OBUnits_Click", {Arg(i + 1)}, [&] { SetUnitSystem(i == 1 ? SI : English); });
    });

  tt_ = new TextureTriangle(this);
  tt_->InitProperties();
  connect(tt_, &TextureTriangle::TextureChange, this, [this](int32_t s, int32_t c) { TextureChanged(s, c); });
  connect(tt_, &TextureTriangle::MouseOver, this, [this](int32_t s, int32_t c) { TriangleMouseOver(s, c); });
  connect(tt_, &TextureTriangle::MouseUp, this, [this](int16_t& b, int16_t& s, float& x, float& y) {
    ReleasedOver("TT_MouseUp", b, s, x, y);
  });

  chart_ = new ChartDisplay(this);
  chart_->InitProperties();
  connect(chart_, &ChartDisplay::MouseUp, this, [this](int16_t& b, int16_t& s, float& x, float& y) {
    ReleasedOver("ChartSoilProperties_MouseUp", b, s, x, y);
  });

  // rowLabel_ has one entry more than the displays: the last one labels the texture class list.
  rowLabel_[DisplayCount] = new QLabel(QStringLiteral("Texture Class"), this);
  ebTextureClass_ = new InkWell::EntryBox(this);
  ebTextureClass_->InitProperties();
  ebTextureClass_->resize(120, 20);  // sized first, so that each setter lays it out at its width
  ebTextureClass_->SetEntryType(InkWell::ListAndButton);
  auto list = std::make_shared<InkWell::EntryList>();
  // The names come from the table that TextureClassChanged searches, so a chosen entry finds its
  // sand and clay again by name.
  for (const ClassPoint& point : TextureClassPoints())
    list->AddItem(std::string(point.Name), {}, point.Name, {}, {}, {}, 1);
  ebTextureClass_->SetListItems(list);
  ebTextureClass_->SetListID(1);
  ebTextureClass_->SetValueString(QStringLiteral("Silty Loam"));
  connect(ebTextureClass_, &InkWell::EntryBox::ValueChanged, this, [this] { TextureClassChanged(); });

  for (int i = 0; i < DisplayCount; ++i) {
    rowLabel_[i] = new QLabel(QString::fromLatin1(RowCaptions[i]), this);
    display_[i] = new DisplayControl(this);
    display_[i]->InitProperties();
    display_[i]->SetAlignment(2);  // right
    display_[i]->SetBorderStyle(BorderStyleEnum::Sunken);
    display_[i]->SetBorderWidth(1);
    display_[i]->SetBackColor(platform::SystemColor(platform::ColorWindow));
    // Bulk density shows its unit in a DisplayControl of its own. Its unitLabel_ entry stays null,
    // so code that walks unitLabel_ has to test for that.
    if (i == DBD) {
      unitLabel_[i] = nullptr;
      dcBulkDensityUnits_ = new DisplayControl(this);
      dcBulkDensityUnits_->InitProperties();
      dcBulkDensityUnits_->SetUnits(QStringLiteral("lb/ft^3"));
      dcBulkDensityUnits_->SetBorderStyle(BorderStyleEnum::None);
    } else {
      unitLabel_[i] = new QLabel(QString::fromLatin1(RowUnits[i]), this);
    }
  }

  for (int g = 0; g < 5; ++g) {
    const GroupDesign& d = Groups[g];
    auto* box = new InkWell::EntryBox(this);
    box->InitProperties();
    box->resize(44, 20);
    box->SetEntryType(d.EntryType);
    if (*d.Format) box->SetDisplayFormat(QString::fromLatin1(d.Format));
    box->SetMaxLength(d.Length);
    box->SetAllowNull(false);
    box->SetAllowZeroLength(false);
    box->SetMin(true);
    box->SetMax(true);
    box->SetSetToLimit(true);
    // The range precedes the start value, which is the lower limit: 0 for gravel, 0.9 for
    // compaction.
    box->Range(d.Min, d.Max);
    box->SetValueNumber(d.Min);
    ebInput_[g] = box;
    auto* slider = new Slider(this);
    slider->InitProperties();
    slider->resize(120, 32);
    slider->SetMinValue(d.Min);
    slider->SetMaxValue(d.Max);
    slider->SetSmallChange(d.Small);
    slider->SetLargeChange(d.Large);
    if (d.Ticks > 0) slider->SetTickResolution(d.Ticks);
    slider_[g] = slider;
    // Compaction has no unit, so its entry is null and must be tested before use.
    groupUnits_[g] = *d.Units ? new QLabel(QString::fromLatin1(d.Units), this) : nullptr;
    // Moisture does not alter the soil, so it has handlers that skip the property calculation; the
    // other four groups share InputChanged.
    if (g == MoistureGroup) {
      connect(box, &InkWell::EntryBox::ValueChanged, this, [this] { MoistureBoxChanged(); });
      connect(slider, &Slider::Change, this, [this] { MoistureSliderChanged(); });
    } else {
      connect(box, &InkWell::EntryBox::ValueChanged, this, [this, g] { InputChanged(g, false); });
      connect(slider, &Slider::Change, this, [this, g] { InputChanged(g, true); });
    }
  }
  Slider& compaction = *slider_[CompactionGroup];
  compaction.SetLabel(WidgetPack::Custom);
  // Five labels for the five ticks from 0.9 to 1.3 in steps of 0.1, with 1.0 as Normal. The label
  // index starts at 1.
  compaction.SetNumberCustomLabels(5);
  const char* labels[] = {"Loose", "Normal", "Dense", "Hard", "Sever"};
  for (int i = 0; i < 5; ++i) compaction.SetCustomLabels(i + 1, QString::fromLatin1(labels[i]));
  setFocusPolicy(Qt::ClickFocus);
  // findChildren also returns widgets nested inside the children. It runs last because a widget
  // made later would not pass its keys through eventFilter.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Finds the width that fits the wider of the group's two limits. The decimals are the characters
// after the point in the format: "0.00" gives 2, so compaction measures 0.90 and 1.30, while
// gravel's empty format gives none and measures 0 and 65.
int SoilWaterControl::EntryWidth(int group) const {
  const GroupDesign& d = Groups[group];
  const char* point = std::strchr(d.Format, '.');
  const int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
  int width = 0;
  for (double value : {d.Min, d.Max})
    width = std::max(width, ebInput_[group]->WidthToShow(QString::number(value, 'f', decimals)));
  return width;
}

// Sets up one chart with a moisture axis, a linear tension axis and a logarithmic conductivity
// axis. The scales are fixed, so the axes stay the same from one soil to the next; ApplyUnitSystem
// and WriteTensionAxis replace the limits of the value axes.
void SoilWaterControl::SetUpChart() {
  chart_->SetBackColor(0xFFFFFF);
  chart_->SetSeriesLabelPosition(SeriesLabelEnum::LegendRight);
  chart_->SetSeriesLabelAlign(AlignEnum::LeftTop);
  // Held until the end, so that the half-built chart is not drawn.
  chart_->SetAllowRedraw(false);
  std::shared_ptr<Chart> chart = chart_->AddChart();
  chart->SetPlotBorderWidth(0);
  Axis& x = *chart->XAxis();
  x.SetTitle("Soil Moisture");
  x.SetUnits("(% Vol.)");
  x.SetAutoScaleMax(false);
  x.SetAutoScaleMin(false);
  x.SetAutoMajorDivision(false);
  // UpdateGraph stops its whole percents at the same 60, so the two numbers belong together.
  x.SetScaleMaximum(60);
  x.SetScaleMinimum(0);
  x.SetMajorDivision(10);
  x.SetMinorDivisions(4);
  // The two value axes' titles stand beside their axes, turned to run along
  // them, and wrap to a second line where the chart is low: the plot keeps the
  // width the legend leaves.
  Axis& y = *chart->YAxis();
  y.SetTitle("Potential");
  y.SetTitleTextRotation(90);
  y.SetWrapTitle(true);
  y.SetAutoScaleMax(false);
  y.SetAutoScaleMin(false);
  y.SetAutoMajorDivision(false);
  y.SetScaleMinimum(0);
  y.SetScaleMaximum(15);
  y.SetMajorDivision(3);
  y.SetMinorDivisions(4);
  y.SetMinorTickPosition(TickPositionEnum::None);
  Axis& y2 = *chart->Y2Axis();
  y2.SetTitle("Hydraulic Cond.");
  y2.SetTitleTextRotation(90);
  y2.SetWrapTitle(true);
  // A logarithmic axis cannot start at 0; 0.0001 to 10 covers five powers of ten.
  y2.SetAxisLog(true);
  y2.SetAutoScaleMax(false);
  y2.SetAutoScaleMin(false);
  y2.SetScaleMaximum(10);
  y2.SetScaleMinimum(0.0001);
  y2.SetMinorDivisions(10);
  y2.SetMajorWidth(0);
  y2.SetMajorTickPosition(TickPositionEnum::None);
  struct SeriesDesign {
    const char* Label;
    // The record field to plot, which has to be spelled as in ChartFields; Label is only the text
    // shown for it, so the field Matric Tension appears as Matric Potential.
    const char* Y;
    int32_t Axis;
    uint32_t Color;
  };
  for (const SeriesDesign& d : {SeriesDesign{"Matric Potential", "Matric Tension", 1, 0x00FF00},
                                SeriesDesign{"Matric + Osmotic", "Total Tension", 1, 0x0000FF},
                                SeriesDesign{"Hydraulic Cond.", "Hydraulic Cond.", 2, 0xFF0000}}) {
    std::shared_ptr<Series> series = chart->AddSeries("Soil Moisture", d.Y);
    series->Label = d.Label;
    series->YAxis = d.Axis;
    series->LineColor = d.Color;
  }
  chart_->SetAllowRedraw(true);
}

// ---- Life cycle ---------------------------------------------------------------------

void SoilWaterControl::InitControlProperties() {
  // While loading, the setters below store their values without calculating.
  phase_ = Phase::Loading;
  displayUnitSelection_ = true;
  SetEnabled(true);
  SetMousePointer(0);
  SetMousePointerHot(2);
  SetPercentGravel(0);
  soil_.DensityFactor = 1.0;
  SetPercentMoisture(0);
  SetSalinityEC(0);
  SetPercentOrganicMatter(2.5);
  tenDisplayRange_ = Large;
  soil_.GravelUnits = Volume;
  // The values stored while loading reach their boxes and sliders.
  RefreshChildren(GravelLimits | OrganicMatterInput | SalinityInput | GravelInput | CompactionInput);
  phase_ = Phase::Live;
  // The unit system goes first, so that the figures and curves started by TakeTexture already have
  // their factors. On a new panel the texture is 0 and 0, so 20 and 20 count as a change and the
  // whole soil is calculated.
  SetUnitSystem(English);
  TakeTexture(20, 20, Triangle);
}

// Loads a saved panel. The defaults have to equal those in WriteControlProperties, since a
// property missing from the bag takes the default given here. The soil's inputs go straight to
// their fields, without the setters' limits and signals, and the calculation waits for the texture
// at the end.
void SoilWaterControl::ReadControlProperties(const platform::PropertyBag& bag) {
  phase_ = Phase::Loading;
  borderColor_ = bag.ReadColor(QStringLiteral("BorderColor"), platform::ButtonFaceColor);
  look_.BorderStyle = static_cast<BorderStyleEnum>(bag.ReadLong(QStringLiteral("BorderStyle"), 2));
  look_.BorderWidth = std::max(0, bag.ReadLong(QStringLiteral("BorderWidth"), 2));
  SetDisplayUnitSelection(bag.ReadBool(QStringLiteral("DisplayUnitSelection"), true));
  SetEnabled(bag.ReadBool(QStringLiteral("Enabled"), true));
  const QString font = bag.ReadString(QStringLiteral("Font"), QString());
  if (!font.isEmpty()) SetFont(platform::FontSpec::FromText(font));
  look_.MouseIcon = WidgetPack::PictureFromText(bag.ReadData(QStringLiteral("MouseIcon"), {}));
  mouseIconHot_ = WidgetPack::PictureFromText(bag.ReadData(QStringLiteral("MouseIconHot"), {}));
  look_.MousePointer = static_cast<int16_t>(bag.ReadLong(QStringLiteral("MousePointer"), 0));
  mousePointerHot_ = static_cast<int16_t>(bag.ReadLong(QStringLiteral("MousePointerHot"), 2));
  soil_.DensityFactor = bag.ReadDouble(QStringLiteral("Compaction"), 1.0);
  soil_.PercentGravel = bag.ReadLong(QStringLiteral("PercentGravel"), 0);
  percentMoisture_ = bag.ReadDouble(QStringLiteral("PercentMoisture"), 0);
  soil_.SalinityEC = bag.ReadDouble(QStringLiteral("SalinityEC"), 0);
  soil_.PercentOrganicMatter = bag.ReadDouble(QStringLiteral("PercentOrganicMatter"), 2.5);
  tenDisplayRange_ = static_cast<TenDisplayRangeEnum>(bag.ReadLong(QStringLiteral("TenDisplayRange"), Large));
  // The unit must be known before the gravel is limited below, because the maximum depends on it.
  soil_.GravelUnits = bag.ReadLong(QStringLiteral("GravelUnits"), Volume) == Volume ? Volume : Weight;
  // A loaded panel shows the gravel unit and limits it computes with, and its
  // stored inputs in their boxes and sliders.
  soil_.PercentGravel = std::clamp(soil_.PercentGravel, 0, MaximumGravel(soil_.GravelUnits));
  RefreshChildren(GravelLimits | OrganicMatterInput | SalinityInput | GravelInput | CompactionInput);
  phase_ = Phase::Live;
  SetUnitSystem(bag.ReadLong(QStringLiteral("UnitSystem"), English));
  // The texture comes after the other inputs, so that one calculation takes them all in.
  TakeTexture(bag.ReadLong(QStringLiteral("PercentSand"), 20), bag.ReadLong(QStringLiteral("PercentClay"), 20),
              Triangle);
  ResizeControl();
}

void SoilWaterControl::WriteControlProperties(platform::PropertyBag& bag) const {
  bag.WriteColor(QStringLiteral("BorderColor"), borderColor_, platform::ButtonFaceColor);
  bag.WriteLong(QStringLiteral("BorderStyle"), static_cast<int32_t>(look_.BorderStyle), 2);
  bag.WriteLong(QStringLiteral("BorderWidth"), look_.BorderWidth, 2);
  bag.WriteBool(QStringLiteral("DisplayUnitSelection"), displayUnitSelection_, true);
  bag.WriteBool(QStringLiteral("Enabled"), isEnabled(), true);
  bag.WriteString(QStringLiteral("Font"), look_.Font.ToText(), platform::FontSpec().ToText());
  bag.WriteString(QStringLiteral("MouseIcon"), WidgetPack::PictureToText(look_.MouseIcon), {});
  bag.WriteString(QStringLiteral("MouseIconHot"), WidgetPack::PictureToText(mouseIconHot_), {});
  bag.WriteLong(QStringLiteral("MousePointer"), look_.MousePointer, 0);
  bag.WriteLong(QStringLiteral("MousePointerHot"), mousePointerHot_, 2);
  bag.WriteLong(QStringLiteral("PercentClay"), soil_.PercentClay, 20);
  bag.WriteDouble(QStringLiteral("Compaction"), soil_.DensityFactor, 1.0);
  bag.WriteLong(QStringLiteral("PercentGravel"), soil_.PercentGravel, 0);
  bag.WriteDouble(QStringLiteral("PercentMoisture"), percentMoisture_, 0);
  bag.WriteLong(QStringLiteral("PercentSand"), soil_.PercentSand, 20);
  bag.WriteDouble(QStringLiteral("SalinityEC"), soil_.SalinityEC, 0);
  bag.WriteDouble(QStringLiteral("PercentOrganicMatter"), soil_.PercentOrganicMatter, 2.5);
  bag.WriteLong(QStringLiteral("TenDisplayRange"), tenDisplayRange_, Large);
  bag.WriteLong(QStringLiteral("UnitSystem"), soil_.UnitSystem, English);
  bag.WriteLong(QStringLiteral("GravelUnits"), soil_.GravelUnits, Volume);
}

// ---- The soil -----------------------------------------------------------------------

void SoilWaterControl::GetSoilProperties(int32_t& PercentSand, int32_t& PercentClay, double& PercentOrganicMatter,
                                         double& SalinityEC, int32_t& PercentGravel, double& BulkDensity) const {
  PercentSand = soil_.PercentSand;
  PercentClay = soil_.PercentClay;
  PercentOrganicMatter = soil_.PercentOrganicMatter;
  SalinityEC = soil_.SalinityEC;
  PercentGravel = soil_.PercentGravel;
  BulkDensity = figures_.BulkDensity;
}

// Takes over a whole soil with one calculation and one Change, where setting the properties singly
// would recalculate for each. Amounts and texture are brought into range rather than refused.
void SoilWaterControl::SetSoilProperties(int32_t PercentSand, int32_t PercentClay, double PercentOrganicMatter,
                                         double SalinityEC, int32_t PercentGravel, double BulkDensity) {
  Trapped("SetSoilProperties",
          {Arg(PercentSand), Arg(PercentClay), Arg(PercentOrganicMatter), Arg(SalinityEC), Arg(PercentGravel),
           Arg(BulkDensity)},
          [&] {
            // A soil given while the panel is loading or not ready is dropped, not kept for later.
            if (Loading() || !Ready()) return;
            // Negative amounts count as none.
            soil_.SalinityEC = std::clamp(SalinityEC, 0.0, 20.0);
            soil_.PercentOrganicMatter = std::clamp(PercentOrganicMatter, 0.0, 8.0);
            soil_.PercentGravel = std::clamp(PercentGravel, 0, MaximumGravel(soil_.GravelUnits));
            // The density given is the soil's: the equations derive the compaction from it.
            soil_.BulkDensity = figures_.BulkDensity = BulkDensity;
            // A factor of 0 makes the equations start from the density; without a density the
            // default compaction of 1 applies.
            soil_.DensityFactor = BulkDensity > 0 ? 0 : 1;
            int32_t sand = std::clamp(PercentSand, LeastTextureMinimum, ComputedTextures.SandMaximum());
            int32_t clay = std::clamp(PercentClay, LeastTextureMinimum, MaximumClay);
            // Sand keeps its value and clay gives way when the sum is too high. The limits held by
            // the triangle are applied after that.
            if (sand + clay > MaximumSandPlusClay) clay = MaximumSandPlusClay - sand;
            tt_->Limits().Limit(sand, clay);
            soil_.PercentSand = sand;
            soil_.PercentClay = clay;
            Recalculate(SalinityInput | OrganicMatterInput | GravelInput | Triangle);
            emit Change();
          });
}

// The common path for a new texture from a setter, the class list or the triangle. parts names the
// children to rewrite, 0 when the triangle itself moved. A texture that ends up unchanged after
// the limits only refreshes those children: no calculation and no Change.
void SoilWaterControl::TakeTexture(int32_t sand, int32_t clay, uint32_t parts) {
  tt_->Limits().Limit(sand, clay);
  if (sand == soil_.PercentSand && clay == soil_.PercentClay) {
    RefreshChildren(parts);
    return;
  }
  soil_.PercentSand = sand;
  soil_.PercentClay = clay;
  Recalculate(parts);
  emit Change();
}

void SoilWaterControl::SetPercentSand(int32_t value) {
  Trapped("PercentSand", {Arg(value)}, [&] {
    value = std::clamp(value, LeastTextureMinimum, ComputedTextures.SandMaximum());
    // While loading, a texture is ignored instead of stored; the loading methods hand theirs to
    // TakeTexture at the end.
    if (value == soil_.PercentSand || Loading()) return;
    TakeTexture(value, soil_.PercentClay, Triangle);
    emit PropertyChanged(QStringLiteral("PercentSand"));
  });
}

void SoilWaterControl::SetPercentClay(int32_t value) {
  Trapped("PercentClay", {Arg(value)}, [&] {
    value = std::clamp(value, LeastTextureMinimum, MaximumClay);
    // Clay is limited by the sand in force, so a host that sets both should set sand first: from
    // 80 % sand, a clay of 60 would be cut to 20 or less, even if sand 20 came next.
    if (value + soil_.PercentSand > MaximumSandPlusClay) value = MaximumSandPlusClay - soil_.PercentSand;
    if (value == soil_.PercentClay || Loading()) return;
    TakeTexture(soil_.PercentSand, value, Triangle);
    emit PropertyChanged(QStringLiteral("PercentClay"));
  });
}

// The shared setter for organic matter and salinity. field is a reference into soil_, and name
// serves both the error trap and PropertyChanged.
void SoilWaterControl::SetGroupInput(double& field, double value, double maximum, int group, const char* name) {
  Trapped(name, {Arg(value)}, [&] {
    value = std::clamp(value, 0.0, maximum);
    // The comparison follows the limiting, so a salinity of 25 when 20 is stored counts as no
    // change.
    if (value == field) return;
    field = value;
    if (!Loading()) Recalculate(InputPart(group));
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

void SoilWaterControl::SetPercentOrganicMatter(double value) {
  SetGroupInput(soil_.PercentOrganicMatter, value, 8, OrganicMatterGroup, "PercentOrganicMatter");
}

void SoilWaterControl::SetSalinityEC(double value) {
  SetGroupInput(soil_.SalinityEC, value, 20, SalinityGroup, "SalinityEC");
}

void SoilWaterControl::SetPercentGravel(int32_t value) {
  Trapped("PercentGravel", {Arg(value)}, [&] {
    const int32_t limited = std::clamp(value, 0, MaximumGravel(soil_.GravelUnits));
    // A value outside the range goes on even when its limit is already stored, so that the box and
    // slider are written back to that limit.
    if (limited == soil_.PercentGravel && limited == value) return;
    soil_.PercentGravel = limited;
    // Gravel changes the conductivity too: the moisture calculator and the chart follow.
    if (!Loading()) Recalculate(GravelInput);
    emit PropertyChanged(QStringLiteral("PercentGravel"));
  });
}

// The stored moisture keeps its decimals; only this result is whole. Halves go to the even number
// in the default rounding mode: 12.5 gives 12 and 13.5 gives 14.
int32_t SoilWaterControl::PercentMoisture() const {
  return static_cast<int32_t>(std::nearbyint(percentMoisture_));
}

void SoilWaterControl::SetPercentMoisture(int32_t value) {
  Trapped("PercentMoisture", {Arg(value)}, [&] {
    // Only the lower end is limited here. CalculateMoisture brings the value between wilting point
    // and saturation, and while loading that step is left out.
    const double moisture = std::max(value, 0);
    if (moisture == percentMoisture_) return;
    percentMoisture_ = moisture;
    if (!Loading()) {
      CalculateMoisture();
      RefreshChildren(MoistureInput | Figures);
    }
    emit PropertyChanged(QStringLiteral("PercentMoisture"));
  });
}

void SoilWaterControl::SetBulkDensity(double value) {
  Trapped("BulkDensity", {Arg(value)}, [&] {
    // A density from the host is the soil's own: the equations derive the compaction
    // from it. It stands for the figures' density until they are recalculated.
    soil_.BulkDensity = figures_.BulkDensity = value;
    // 0 as the factor marks the compaction as still to be derived. A density of 0 or less leaves
    // the compaction as it is.
    if (value > 0) soil_.DensityFactor = 0;
    if (!Loading()) Recalculate(0);
    emit PropertyChanged(QStringLiteral("BulkDensity"));
  });
}

void SoilWaterControl::SetSoilEquation(int32_t value) {
  Trapped("SoilEquation", {Arg::Type("SoilEquationEnum")}, [&] {
    const auto equation = static_cast<SoilEquationEnum>(std::clamp(value, 1, 3));
    if (equation == soil_.SoilEquation) return;
    // Stored before the triangle gets its new range, because a texture moved by SetRange is
    // calculated during that call.
    soil_.SoilEquation = equation;
    // The triangle offers the textures of the equations: the texture comes within
    // them. A texture the triangle moves is told to every host of the triangle by
    // its TextureChange, which the panel takes as it takes a user's move
    // (calculating with the new equations and raising Change).
    const TextureLimits limits = SoilHydrologyCalculations::TextureLimitsOf(equation);
    const int32_t sand = soil_.PercentSand, clay = soil_.PercentClay;
    tt_->SetRange(limits.ClayMinimum, limits.SandMinimum);
    // A changed soil_ shows that TextureChanged has already calculated and raised Change within
    // SetRange; going on would do both twice.
    if (soil_.PercentSand != sand || soil_.PercentClay != clay) return;
    // Here the panel took no move, but the new equations still call for new figures.
    soil_.PercentSand = tt_->PercentSand();
    soil_.PercentClay = tt_->PercentClay();
    Recalculate(0);
    emit Change();
  });
}

void SoilWaterControl::SetTenDisplayRange(int32_t value) {
  Trapped("TenDisplayRange", {Arg::Type("TenDisplayRangeEnum")}, [&] {
    if (value == tenDisplayRange_) return;
    tenDisplayRange_ = static_cast<TenDisplayRangeEnum>(value);
    // Only the axis changes; the figures and curves do not depend on the range.
    RefreshChildren(TensionAxis);
    emit PropertyChanged(QStringLiteral("TenDisplayRange"));
    emit TensionRangeSet(value);
  });
}

void SoilWaterControl::SetDisplayUnitSelection(bool value) {
  Trapped("DisplayUnitSelection", {Arg(value)}, [&] {
    displayUnitSelection_ = value;
    // The radio buttons are children of the panel, not of the frame, so hiding the frame does not
    // hide them.
    frame_[0]->setVisible(value);
    for (QRadioButton* button : obUnits_) {
      button->setEnabled(value);
      button->setVisible(value);
    }
    ResizeControl();
    emit PropertyChanged(QStringLiteral("DisplayUnitSelection"));
  });
}

void SoilWaterControl::SetBorderColor(ColorValue value) {
  Trapped("BorderColor", {Arg::Type("OLE_COLOR")}, [&] { ApplyProperty(borderColor_, value, "BorderColor", Pass::Draw); });
}

void SoilWaterControl::SetBorderStyle(BorderStyleEnum value) {
  Trapped("BorderStyle", {Arg::Type("BorderStyleEnum")},
          [&] { SetAppearance(look_, &Appearance::BorderStyle, value, "BorderStyle", Pass::Layout, Compare::Always); });
}

void SoilWaterControl::SetBorderWidth(int32_t value) {
  Trapped("BorderWidth", {Arg(value)}, [&] {
    SetAppearance(look_, &Appearance::BorderWidth, std::max(value, 0), "BorderWidth", Pass::Layout, Compare::Always);
  });
}

void SoilWaterControl::Size(double Width, double Height) {
  Trapped("Size", {Arg(Width), Arg(Height)}, [&] {
    if (Width > 0 && Height > 0) ControlFrame::Size(Width, Height);
  });
}

void SoilWaterControl::SetEnabled(bool value) {
  Trapped("Enabled", {Arg(value)}, [&] {
    setEnabled(value);
    emit PropertyChanged(QStringLiteral("Enabled"));
  });
}

void SoilWaterControl::SetAllowRedraw(bool value) {
  Trapped("AllowRedraw", {Arg(value)}, [&] {
    if (value == AllowRedraw()) return;
    tt_->SetAllowRedraw(value);
    for (int g = 0; g < 5; ++g) {
      ebInput_[g]->SetAllowRedraw(value);
      slider_[g]->SetAllowRedraw(value);
    }
    chart_->SetAllowRedraw(value);
    ControlFrame::SetAllowRedraw(value);
  });
}

void SoilWaterControl::SetAllowRefresh(bool value) {
  Trapped("AllowRefresh", {Arg(value)}, [&] {
    if (value == AllowRefresh()) return;
    tt_->SetAllowRefresh(value);
    for (int g = 0; g < 5; ++g) {
      ebInput_[g]->SetAllowRefresh(value);
      slider_[g]->SetAllowRefresh(value);
    }
    // The chart is only given a redraw switch, so it stays off unless both settings allow drawing:
    // turning refresh on while redraw is off leaves it off.
    chart_->SetAllowRedraw(value && AllowRedraw());
    ControlFrame::SetAllowRefresh(value);
  });
}

void SoilWaterControl::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")}, [&] {
    SetAppearance(look_, &Appearance::Font, value, "Font", [&] { ApplyFont(value); }, Compare::Always);
  });
}

// The font of the panel's children follows the panel's; then the panel lays out.
void SoilWaterControl::ApplyFont(const platform::FontSpec& value) {
  {
    QFont qfont = QWidget::font();
    if (!value.Name.isEmpty()) qfont.setFamily(value.Name);
    qfont.setPointSizeF(value.Size);
    qfont.setBold(value.Bold);
    qfont.setItalic(value.Italic);
    for (QGroupBox* frame : frame_) frame->setFont(qfont);
    for (QRadioButton* button : obUnits_) button->setFont(qfont);
    for (int i = 0; i < DisplayCount; ++i) {
      rowLabel_[i]->setFont(qfont);
      if (unitLabel_[i]) unitLabel_[i]->setFont(qfont);
      display_[i]->SetFont(value);
    }
    dcBulkDensityUnits_->SetFont(value);
    for (int g = 0; g < 5; ++g) {
      ebInput_[g]->SetFont(value);
      if (groupUnits_[g]) groupUnits_[g]->setFont(qfont);
    }
    tt_->SetFont(value);
    // Last, because the width an entry box needs depends on its font.
    ResizeControl();
  }
}

// Stored and reported; the triangle shows it (or the hot pointer over the triangle).
void SoilWaterControl::SetMousePointer(int16_t value) {
  Trapped("MousePointer", {Arg::Type("MousePointerConstants")}, [&] {
    SetAppearance(look_, &Appearance::MousePointer, int32_t{value}, "MousePointer", Pass::None, Compare::Always);
  });
}

void SoilWaterControl::SetMousePointerHot(int16_t value) {
  // Nothing is shown yet; TriangleMouseOver reads the value at the next mouse move over the
  // triangle.
  mousePointerHot_ = value;
  emit PropertyChanged(QStringLiteral("MousePointerHot"));
}

void SoilWaterControl::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] {
    SetAppearance(look_, &Appearance::MouseIcon, std::move(value), "MouseIcon", Pass::None, Compare::Always);
  });
}

void SoilWaterControl::SetMouseIconHot(std::shared_ptr<QImage> value) {
  Trapped("MouseIconHot", {Arg::Type("Picture")}, [&] {
    mouseIconHot_ = std::move(value);
    emit PropertyChanged(QStringLiteral("MouseIconHot"));
  });
}

// ---- Input handlers -----------------------------------------------------------------
// Each stores what the user changed, recalculates and writes the other children:
// the child that raised the event keeps its own value.

void SoilWaterControl::InputChanged(int group, bool fromSlider) {
  // Indexed by source and group in the order of Groups; moisture is absent because it has its own
  // handlers.
  static const char* names[2][4] = {
      {"EBOrganicMatter_ValueChanged", "EBSalinity_ValueChanged", "EBGravel_ValueChanged", "EBCompaction_ValueChanged"},
      {"SliderOrganicMatter_Change", "SliderSalinity_Change", "SliderGravel_Change", "SliderCompaction_Change"}};
  Trapped(names[fromSlider][group], {}, [&] {
    const QObject* source = fromSlider ? static_cast<QObject*>(slider_[group]) : ebInput_[group];
    const double value = fromSlider ? slider_[group]->Value() : ebInput_[group]->ValueNumber();
    switch (group) {
      case OrganicMatterGroup: soil_.PercentOrganicMatter = value; break;
      case SalinityGroup: soil_.SalinityEC = value; break;
      case GravelGroup: soil_.PercentGravel = static_cast<int32_t>(std::nearbyint(value)); break;
      // A factor above 0 puts the user's compaction in place of a density given by the host.
      default: soil_.DensityFactor = value; break;
    }
    // Every input, gravel too, changes the conductivity at the chosen moisture.
    Recalculate(InputPart(group), source);
    emit Change();
  });
}

void SoilWaterControl::MoistureBoxChanged() {
  Trapped("EBMoisture_ValueChanged", {}, [&] {
    percentMoisture_ = ebInput_[MoistureGroup]->ValueNumber();
    // CalculateMoisture would raise such a number to the wilting point and the box would be
    // overwritten. With a wilting point of 0.12, an entry of 5 therefore stays and the three
    // figures become 0.
    if (figures_.WiltingPoint * 100 > percentMoisture_) {
      // Drier than the wilting point: nothing to say about it, and the typed value stays.
      hydraulicCond_ = matricTension_ = totalTension_ = 0;
      RefreshChildren(MoistureInput | Figures, ebInput_[MoistureGroup]);
    } else {
      CalculateMoisture();
      // No source is named here, so the box is rewritten too: a number above saturation has just
      // been lowered to it.
      RefreshChildren(MoistureInput | Figures);
    }
    emit PropertyChanged(QStringLiteral("PercentMoisture"));
  });
}

void SoilWaterControl::MoistureBoxLostFocus() {
  Trapped("EBMoisture_LostFocus", {}, [&] {
    const double value = ebInput_[MoistureGroup]->ValueNumber();
    if (value == percentMoisture_) return;
    percentMoisture_ = value;
    CalculateMoisture();
    RefreshChildren(MoistureInput | Figures);
  });
}

void SoilWaterControl::MoistureSliderChanged() {
  Trapped("SliderMoisture_Change", {}, [&] {
    percentMoisture_ = slider_[MoistureGroup]->Value();
    CalculateMoisture();
    // The slider is rewritten as well, since its position may have been outside wilting point and
    // saturation and has then been corrected.
    RefreshChildren(MoistureInput | Figures);
  });
}

void SoilWaterControl::TextureClassChanged() {
  Trapped("EBTextureClass_ValueChanged", {}, [&] {
    const QString name = ebTextureClass_->ValueString();
    // A name that is not in the table changes nothing. A class that is found sets the texture to
    // its one listed point, also when the current texture already belongs to that class.
    for (const ClassPoint& point : TextureClassPoints()) {
      if (name != QLatin1String(point.Name)) continue;
      TakeTexture(point.Sand, point.Clay, Triangle);
      return;
    }
  });
}

void SoilWaterControl::TextureChanged(int32_t sand, int32_t clay) {
  Trapped("TT_TextureChange", {Arg(sand), Arg(clay)}, [&] {
    // A texture outside the range of the equations is ignored and the soil stays as it was.
    if (!ComputedTextures.Holds(sand, clay)) return;
    TakeTexture(sand, clay, 0);
  });
}

void SoilWaterControl::TriangleMouseOver(int32_t sand, int32_t clay) {
  Trapped("TT_MouseOver", {Arg(sand), Arg(clay)}, [&] {
    const QString name = QString::fromStdString(SoilPropertiesReport::TextureClass(sand, clay, 0));
    tt_->setToolTip(name);
    // The same test as in TextureChanged: the hot pointer shows where a texture would be taken.
    const bool hot = ComputedTextures.Holds(sand, clay);
    tt_->SetMouseIcon(hot ? mouseIconHot_ : look_.MouseIcon);
    tt_->SetMousePointer(hot ? mousePointerHot_ : static_cast<int16_t>(look_.MousePointer));
  });
}

bool SoilWaterControl::eventFilter(QObject* watched, QEvent* event) {
  // The panel sees its children's keys first: F1 opens the help contents anywhere on it.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // F1 with a modifier key is left to the child. For plain F1, returning true keeps the child
    // from handling it as well.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      keyPressEvent(key);
      return true;
    }
  }
  // The event is not consumed here: it goes on to the base class below like the others.
  if (watched == ebInput_[MoistureGroup] && event->type() == QEvent::FocusOut) MoistureBoxLostFocus();
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < 7; ++i) {
      if (watched != frame_[i]) continue;
      static const char* names[] = {"FUnits_MouseUp", "FCharacteristics_MouseUp", "FOrganicMatter_MouseUp",
                                    "FSalinity_MouseUp", "FGravel_MouseUp", "FCompaction_MouseUp", "FMoisture_MouseUp"};
      auto* mouse = static_cast<QMouseEvent*>(event);
      ReleasedOver(names[i], WidgetPack::MouseButtonCode(mouse->button()), WidgetPack::ShiftCode(mouse->modifiers()),
                   static_cast<float>(mouse->position().x()), static_cast<float>(mouse->position().y()));
    }
  }
  return ControlFrame::eventFilter(watched, event);
}

QString SoilWaterControl::GravelUnitsCaption() const { return groupUnits_[GravelGroup]->text(); }

// Finds a unit label's text by its name in UnitLabelNames. The null test skips bulk density, which
// has no label, and an unknown name gives an empty string.
QString SoilWaterControl::UnitCaption(const char* labelName) const {
  for (int i = 0; i < DisplayCount; ++i)
    if (unitLabel_[i] && qstrcmp(UnitLabelNames[i], labelName) == 0) return unitLabel_[i]->text();
  return {};
}

}  // namespace LoamView
