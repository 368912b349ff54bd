/*
 * Shows one soil document for editing: its layers, water table, boundary options, hydrologic group
 * and ground water chemistry. The values live in document_; edits in the grids write to it, call
 * MarkChanged, and have Refresh fill the controls from it again with their signals blocked. Grid
 * rows count from 0 and the profile's layers from 1, hence the row + 1 in the calls to the
 * profile. On saving, StoreDocument has to run before WriteDocument, which refuses the write on
 * the gravel fault found there. A soil water window can fill in one layer's texture; this window
 * stays disabled until it closes.
 */
#include "kovadesk/fieldinputs/FormSoil.h"

#include <QButtonGroup>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "common/VariantValue.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/soilwater/DeskSoilWater.h"
#include "soilcalc/SoilTexture.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldInputs {

using RecordSetPtr = std::shared_ptr<RecordSet>;
using SoilHydrologyCalculations::Volume;
using SoilHydrologyCalculations::Weight;

namespace {

// The day number of Dec 30, 1899, day 0 of the dates the files hold.
const QDate kDayZero(1899, 12, 30);

// A missing value and a NaN or infinity both give an empty text, so neither can appear in a cell
// as a number.
QString Number(const std::optional<double>& value, int decimals) {
  if (!value || !std::isfinite(*value)) return {};
  return QString::fromStdString(Text::NumberFormat(*value, decimals, 0, AlignLeft, 0, 0, false));
}

// A typed number ("." as the decimal point whatever the locale); nothing when empty.
std::optional<double> Parse(const QString& text, bool& ok) {
  // There are three outcomes: a number; nothing with ok true for an empty text, which callers may
  // take as clearing the value; and nothing with ok false for text that is no number.
  const QString t = text.trimmed();
  ok = true;
  if (t.isEmpty()) return std::nullopt;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) {
    ok = false;
    return std::nullopt;
  }
  return v;
}

// Keeps an empty box apart from a typed 0: the first gives no value, the second the number 0.
std::optional<double> BoxValue(InkWell::EntryBox* box) {
  if (box->ValueString().trimmed().isEmpty()) return std::nullopt;
  return box->ValueNumber();
}

QString DateText(const std::optional<double>& day) {
  if (!day) return {};
  // The fraction of a day is dropped before the date is built: 36692.75 becomes day 36692, which
  // is Jun 15, 2000. The year is not shown, since the table's dates are days of a year.
  return kDayZero.addDays(static_cast<qint64>(std::floor(*day))).toString("MMM dd");
}

// "Jun 15" (or "6/15"): the day number of that day in 2000.
std::optional<double> ParseDate(const QString& text) {
  // Runs of blanks are reduced to one, so that "Jun  15" still fits the format with its single
  // blank.
  const QString t = text.simplified();
  // The year is added to the text before it is parsed. As 2000 is a leap year, "Feb 29" is a valid
  // entry. "Jun 15" gives 36692, and "6/15" fails here and gives the same number through the
  // second format.
  QDate date = QDate::fromString(t + " 2000", "MMM d yyyy");
  if (!date.isValid()) date = QDate::fromString(t + "/2000", "M/d/yyyy");
  if (!date.isValid()) return std::nullopt;
  return static_cast<double>(kDayZero.daysTo(date));
}

// The shortest text of a value for an entry box ("." always).
QString Shortest(const std::optional<double>& value) {
  // Six decimals are written first and the idle zeros cut off: "2.500000" becomes "2.5", and
  // "3.000000" becomes "3." and then "3".
  QString text = Number(value, 6);
  // Zeros are cut only behind a decimal point; without this test "100" would shrink to "1".
  if (text.contains('.')) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
  }
  return text;
}

// The layer value a grid column edits (none: the depth and the columns not edited).
std::optional<LayerValue> ValueOfColumn(int column) {
  // LayerEdited relies on this mapping twice: to find the limits of the column, and to name the
  // value it stores. A column added to the stored ones there needs its case here too, because the
  // result is dereferenced without a further test.
  switch (column) {
    case ColThickness: return LayerValue::Thickness;
    case ColSand: return LayerValue::Sand;
    case ColClay: return LayerValue::Clay;
    case ColOrganicMatter: return LayerValue::OrganicMatter;
    case ColGravel: return LayerValue::Gravel;
    case ColBulkDensity: return LayerValue::BulkDensity;
    default: return std::nullopt;
  }
}

QGroupBox* Frame(const QString& title, QWidget* parent, const char* name) {
  auto* frame = new QGroupBox(title, parent);
  frame->setObjectName(name);
  return frame;
}

QLabel* UnitLabel(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// A row of `grid`: the label, the box, its unit.
void BoxRow(QGridLayout* grid, int row, const QString& label, InkWell::EntryBox* box, QLabel* units) {
  auto* l = new QLabel(label, grid->parentWidget());
  grid->addWidget(l, row, 0);
  // The grid takes the box's parent widget, not the box itself. Whoever hides or moves a row has
  // to use that parent as well, as nutrientControls_ does.
  grid->addWidget(box->parentWidget(), row, 1);
  grid->addWidget(units, row, 2);
}

}  // namespace

// Builds the controls first and connects them afterwards, because the connections use the pointers
// that the Build methods set. The window starts with a new profile, which LoadDocument replaces
// along with the rest of document_.
FormSoil::FormSoil(QWidget* parent)
    : EditorFrame({.TypeWord = "Soil", .CaptionPrefix = "Soil: ", .Noun = "soil", .HelpTopic = "::/Soil.htm"}, parent) {
  setObjectName("FormSoil");
  auto* column = new QVBoxLayout(Content());
  column->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  column->addLayout(top, 1);

  top->addWidget(BuildLayers(), 3);
  top->addWidget(BuildWaterTable(), 1);

  // The bottom row: boundary options, hydrologic group, ground water chemistry.
  auto* bottom = new QHBoxLayout;
  column->addLayout(bottom);
  bottom->addWidget(BuildBoundary(), 3);
  bottom->addWidget(BuildHydroGroup());
  bottom->addWidget(BuildGroundWater());

  SetLeastClientArea(9420, 5145);

  // Edits: each changes the state, which the window then shows again.
  connect(layers_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    LayerEdited(item->row(), item->column());
  });
  connect(layers_, &QTableWidget::currentCellChanged, this, [this] { UpdateDeleteButtons(); });
  connect(waterTable_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    WaterTableEdited(item->row(), item->column());
  });
  connect(waterTable_, &QTableWidget::currentCellChanged, this, [this] { UpdateDeleteButtons(); });
  connect(add_, &QPushButton::clicked, this, [this] {
    document_.Profile.Add();
    MarkChanged();
    Refresh();
    layers_->setFocus();
  });
  connect(insert_, &QPushButton::clicked, this, [this] {
    const int row = layers_->currentRow();
    // Without a current row there is no place to insert at. With row 2 current, the profile is
    // asked to insert at layer 3.
    if (row < 0) return;
    document_.Profile.Insert(row + 1);
    MarkChanged();
    Refresh();
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    // Delete reports whether it removed a layer, and a refused one leaves the document unmarked.
    // With no current row the layer passed is 0.
    if (document_.Profile.Delete(layers_->currentRow() + 1)) MarkChanged();
    Refresh();
    layers_->setFocus();
  });
  connect(addWaterTable_, &QPushButton::clicked, this, [this] {
    document_.Profile.WaterTable.push_back({});
    MarkChanged();
    Refresh();
    // Refresh has to come first: the new row exists in the table only after it.
    waterTable_->setCurrentCell(static_cast<int>(document_.Profile.WaterTable.size()) - 1, 0);
    waterTable_->setFocus();
  });
  connect(deleteWaterTable_, &QPushButton::clicked, this, [this] {
    const int row = waterTable_->currentRow();
    // The row is checked against the vector and not the table, since erase past its end would be
    // undefined.
    if (row < 0 || row >= static_cast<int>(document_.Profile.WaterTable.size())) return;
    document_.Profile.WaterTable.erase(document_.Profile.WaterTable.begin() + row);
    MarkChanged();
    Refresh();
    waterTable_->setFocus();
  });
  connect(groupButtons_, &QButtonGroup::idClicked, this, [this](int id) {
    // The button ids 1 to 4 become the letters "A" to "D": id 3 gives 'A' + 2, which is "C".
    // Refresh does the reverse. idClicked comes from a user's click and not from setChecked, so
    // showing a document does not mark it as changed.
    document_.General.HydrologicGroup = std::string(1, static_cast<char>('A' + id - 1));
    MarkChanged();
  });
  // Ties a box to one member of the general values. A change of the text marks the document as
  // changed at once, while the member itself is written on ValueChanged. An emptied box stores no
  // value instead of 0.
  auto boxEdits = [this](InkWell::EntryBox* box, std::optional<double> SoilGeneral::*member) {
    connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
    connect(box, &InkWell::EntryBox::ValueChanged, this, [this, box, member] {
      document_.General.*member = BoxValue(box);
      MarkChanged();
    });
  };
  boxEdits(fc_, &SoilGeneral::FC);
  boxEdits(drainage_, &SoilGeneral::MaxDrainageRate);
  boxEdits(evapCond_, &SoilGeneral::EvaporationConductivity);
  boxEdits(salinity_, &SoilGeneral::Salinity);
  boxEdits(nitrate_, &SoilGeneral::Nitrate);
  boxEdits(tracer_, &SoilGeneral::Tracer);

  document_.Profile = SoilProfile::New();
}

// The layers, and the buttons that add, insert and delete them.
QGroupBox* FormSoil::BuildLayers() {
  auto* profile = Frame("Soil Layers", Content(), "FProfile");
  auto* profileColumn = new QVBoxLayout(profile);
  layers_ = new QTableWidget(0, SoilColumns, profile);
  layers_->setObjectName("EGSP");
  layers_->setHorizontalHeaderLabels({"Layer", "Depth", "Thickness", "Texture", "Sand", "Clay", "Organic\nMatter",
                                      "Gravel", "Bulk\nDensity"});
  layers_->verticalHeader()->hide();
  layers_->setSelectionMode(QAbstractItemView::SingleSelection);
  layers_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layers_->setMinimumHeight(fontMetrics().height() * 6);
  profileColumn->addWidget(layers_, 1);
  auto* layerButtons = new QHBoxLayout;
  add_ = new QPushButton("Add", profile);
  add_->setObjectName("CBAdd");
  insert_ = new QPushButton("Insert", profile);
  insert_->setObjectName("CBInsert");
  delete_ = new QPushButton("Delete", profile);
  delete_->setObjectName("CBDelete");
  layerButtons->addWidget(add_);
  layerButtons->addWidget(insert_);
  layerButtons->addWidget(delete_);
  layerButtons->addStretch(1);
  profileColumn->addLayout(layerButtons);
  return profile;
}

// The water table.
QGroupBox* FormSoil::BuildWaterTable() {
  auto* water = Frame("Water Table", Content(), "FWaterTable");
  auto* waterColumn = new QVBoxLayout(water);
  // Starts without rows; Refresh makes one for each entry of the profile's WaterTable, in the same
  // order, so that a row number is also the index into that vector.
  waterTable_ = new QTableWidget(0, 2, water);
  waterTable_->setObjectName("EGWaterTable");
  waterTable_->setHorizontalHeaderLabels({"Date", "Depth"});
  waterTable_->verticalHeader()->hide();
  waterTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  waterTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  waterTable_->setMinimumWidth(fontMetrics().horizontalAdvance("Jun 30 ") * 3);
  waterColumn->addWidget(waterTable_, 1);
  auto* waterButtons = new QHBoxLayout;
  addWaterTable_ = new QPushButton("Add", water);
  addWaterTable_->setObjectName("CBAddWaterTable");
  deleteWaterTable_ = new QPushButton("Delete", water);
  deleteWaterTable_->setObjectName("CBDeleteWaterTable");
  waterButtons->addWidget(addWaterTable_);
  waterButtons->addWidget(deleteWaterTable_);
  waterButtons->addStretch(1);
  waterColumn->addLayout(waterButtons);
  return water;
}

// Sets the limits the boxes hold their entries to: 50 to 300 for the first, 0 to 100 for the
// evaporation percent, and for the drainage rate a least value of 0 without an upper limit. The
// drainage unit's label is kept in a member because its text follows the unit system; the two
// percent labels stay as they are.
QGroupBox* FormSoil::BuildBoundary() {
  auto* boundary = Frame("Boundary Options", Content(), "FBoundaryOptions");
  auto* boundaryGrid = new QGridLayout(boundary);
  fc_ = Shell::HeldEntryBox(boundary, "EBFC", "0000", false);
  fc_->SetEntryType(InkWell::WholeNumber);
  fc_->SetMin(true);
  fc_->SetMinValue(50);
  fc_->SetMax(true);
  fc_->SetMaxValue(300);
  drainage_ = Shell::HeldEntryBox(boundary, "EBDrainageRate", "0000.00", false);
  drainage_->SetEntryType(InkWell::FloatingPoint);
  drainage_->SetDisplayFormat("0.00");
  drainage_->SetMin(true);
  drainage_->SetMinValue(0);
  evapCond_ = Shell::HeldEntryBox(boundary, "EBEvapCond", "00000", false);
  evapCond_->SetEntryType(InkWell::WholeNumber);
  evapCond_->SetMin(true);
  evapCond_->SetMinValue(0);
  evapCond_->SetMax(true);
  evapCond_->SetMaxValue(100);
  drainageUnits_ = UnitLabel(boundary, "in/day");
  drainageUnits_->setObjectName("DCDrainageRateUnits");
  BoxRow(boundaryGrid, 0, "Percent image layer FC before downward drainage.", fc_, UnitLabel(boundary, "% Vol."));
  BoxRow(boundaryGrid, 1, "Maximum image layer flow rate (Deep Drainage).", drainage_, drainageUnits_);
  BoxRow(boundaryGrid, 2, "Soil water evaporation conductivity percent.", evapCond_, UnitLabel(boundary, "%"));
  boundaryGrid->setColumnStretch(0, 1);
  return boundary;
}

QGroupBox* FormSoil::BuildHydroGroup() {
  auto* group = Frame("Hydrologic Group", Content(), "FHydroGroup");
  auto* groupColumn = new QVBoxLayout(group);
  groupButtons_ = new QButtonGroup(this);
  const char* captions[4] = {"A - Sand", "B", "C", "D - Clay"};
  for (int i = 1; i <= 4; ++i) {
    groups_[i - 1] = new QRadioButton(captions[i - 1], group);
    groups_[i - 1]->setObjectName(QString("OBHydroGroup%1").arg(i));
    // The id is given explicitly, as the click handler computes the letter from it. Without one,
    // QButtonGroup would assign negative ids of its own.
    groupButtons_->addButton(groups_[i - 1], i);
    groupColumn->addWidget(groups_[i - 1]);
  }
  groupColumn->addStretch(1);
  return group;
}

// Makes three boxes that may be empty and take nothing below 0; salinity also has an upper limit
// of 20. The nitrate and tracer rows are built by hand instead of by BoxRow because their labels
// are needed afterwards for nutrientControls_.
QGroupBox* FormSoil::BuildGroundWater() {
  auto* chemistry = Frame("Ground Water Chemistry", Content(), "FGroundWater");
  auto* chemistryGrid = new QGridLayout(chemistry);
  auto chemistryBox = [&](const char* name) {
    InkWell::EntryBox* box = Shell::HeldEntryBox(chemistry, name, "00000", false);
    box->SetEntryType(InkWell::FloatingPoint);
    box->SetDisplayFormat("0");
    box->SetAllowNull(true);  // no value: no ground water chemistry
    box->SetMin(true);
    box->SetMinValue(0);
    return box;
  };
  salinity_ = chemistryBox("EBSalinity");
  salinity_->SetMax(true);
  salinity_->SetMaxValue(20);
  nitrate_ = chemistryBox("EBNitrate");
  tracer_ = chemistryBox("EBTracer");
  BoxRow(chemistryGrid, 0, "Salinity", salinity_, UnitLabel(chemistry, "dS/m"));
  auto* nitrateLabel = new QLabel("Nitrate-N", chemistry);
  auto* nitrateUnits = UnitLabel(chemistry, "ppm");
  chemistryGrid->addWidget(nitrateLabel, 1, 0);
  chemistryGrid->addWidget(nitrate_->parentWidget(), 1, 1);
  chemistryGrid->addWidget(nitrateUnits, 1, 2);
  auto* tracerLabel = new QLabel("Tracer", chemistry);
  auto* tracerUnits = UnitLabel(chemistry, "ppm");
  chemistryGrid->addWidget(tracerLabel, 2, 0);
  chemistryGrid->addWidget(tracer_->parentWidget(), 2, 1);
  chemistryGrid->addWidget(tracerUnits, 2, 2);
  chemistryGrid->setRowStretch(3, 1);
  // Refresh shows or hides these six widgets together, so a row is left with no stray label or
  // unit. Salinity is not among them and stays visible.
  nutrientControls_ = {nitrateLabel, nitrate_->parentWidget(), nitrateUnits,
                       tracerLabel, tracer_->parentWidget(), tracerUnits};
  return chemistry;
}

// Gives null when no texture window is open, so callers test the result instead of texture_.
SoilWater::DeskSoilWater* FormSoil::TextureWindow() const {
  return qobject_cast<SoilWater::DeskSoilWater*>(texture_.data());
}

FormSoil::~FormSoil() {
  // Cuts the signals first, so that a texture window which outlives this one cannot call
  // TextureClosed on an object being destroyed.
  if (texture_) texture_->disconnect(this);
}

std::string FormSoil::ShownThickness() const { return Shell::UnitOf(Shell::UnitKind::Depth); }
std::string FormSoil::ShownDensity() const { return Shell::UnitOf(Shell::UnitKind::Density); }
std::string FormSoil::ShownDrainage() const { return Shell::UnitOf(Shell::UnitKind::Conductivity); }
PercentEnum FormSoil::ShownGravel() const {
  // Any setting other than Volume counts as weight.
  return static_cast<PercentEnum>(Shell::Globals().GravelUnits == Volume ? Volume : Weight);
}
// Read anew for each edit, because the profile's thickness unit changes with the unit system and a
// stored factor would go stale.
double FormSoil::InchFactor() const { return Shell::ProgramUnits()->Conversion("in", document_.Profile.ThicknessUnits); }

void FormSoil::LoadDocument(Database& data) {
  const Shell::NonFiniteAction action(Document());
  // The document is loaded straight into the units now shown, so Refresh can display its numbers
  // without converting them.
  document_ = SoilDocument::Load(data, *Shell::ProgramUnits(),
                                 {ShownThickness(), ShownDensity(), ShownDrainage(), ShownGravel()});
  // A document without a description leaves the window's present one in place.
  if (document_.Description) SetDescription(Shell::Q(*document_.Description));
}

void FormSoil::StoreDocument(Database& data) {
  document_.Description = Description().toStdString();
  // A layer whose gravel cannot be converted stops the write before anything is stored.
  gravelFault_ = document_.Store(data, *Shell::ProgramUnits());
}

// Returns false, with a message shown, when a layer cannot be saved, and hands over to the base
// class once every layer has passed.
bool FormSoil::WriteDocument(const std::string& saveAsPath) {
  if (gravelFault_) {
    Shell::Inform("Data Error", QString("Layer %1 has gravel by volume but no bulk density above 0, so its gravel "
                                        "cannot be saved by weight. Enter the layer's bulk density.")
                                    .arg(gravelFault_));
    // Cleared once reported, so that the same fault is not announced again by a later write.
    gravelFault_ = 0;
    return false;
  }
  // Sand and clay are held to their sum only here, so that a texture can be
  // typed one value after the other; a file's layer no soil can have is
  // refused here too. The layers the user edits are named before
  // the evaporation and image layers that follow them.
  const int n = document_.Profile.Count();
  std::vector<int> order;
  // With five layers the order is 2, 3, 4, 1, 5. With one layer it is just 1, and with two it is
  // 1, 2. The loop below stops at the first fault, so this order decides which layer the user
  // hears about.
  for (int k = 2; k < n; ++k) order.push_back(k);
  if (n >= 1) order.push_back(1);
  if (n >= 2) order.push_back(n);
  for (int k : order) {
    // An empty saveAsPath means saving under the document's own path, which the message then
    // names.
    const std::string fault = SoilHydrologyCalculations::ImpossibleLayerText(
        saveAsPath.empty() ? Document().Path() : saveAsPath, k, document_.Profile.Checked(k, *Shell::ProgramUnits()));
    if (!fault.empty()) {
      Shell::Inform("Data Error", Shell::Q(fault));
      return false;
    }
  }
  return EditorFrame::WriteDocument(saveAsPath);
}

void FormSoil::Broadcast(const std::string& fileName) { Shell::UpdateSoil(fileName); }

// Converts the numbers in document_ themselves, not just their display, so the values and their
// units stay in step. MarkChanged is not called: a change of units is no edit by the user. Values
// that are not finite are emptied before they are shown.
void FormSoil::UpdateUnitSystem() {
  Shell::Trapped(objectName().toStdString(), "UpdateUnitSystem", {}, [&] {
    const Shell::NonFiniteAction action(Document());
    document_.ConvertUnits(ShownThickness(), ShownDensity(), ShownDrainage(), *Shell::ProgramUnits());
    document_.EmptyNonFinite();
    Refresh();
  });
}

// Needs the units because going between weight and volume involves more than a factor. Like
// UpdateUnitSystem, it does not mark the document as changed.
void FormSoil::UpdateGravelUnits() {
  Shell::Trapped(objectName().toStdString(), "UpdateGravelUnits", {}, [&] {
    document_.Profile.ConvertGravelTo(ShownGravel(), *Shell::ProgramUnits());
    Refresh();
  });
}

// Brings all controls in line with document_ and reads nothing back from them except the current
// cell. Handlers also call it to undo an entry they refuse, since the old value is still in the
// document.
void FormSoil::Refresh() {
  // Without these blockers each setText would raise itemChanged, and LayerEdited would store the
  // rounded text and call Refresh again from inside itself.
  const QSignalBlocker blockLayers(layers_);
  const QSignalBlocker blockWater(waterTable_);
  const QSignalBlocker blockGroups(groupButtons_);
  const int n = document_.Profile.Count();
  // Taken before the row count changes, which can move or clear the current row.
  const int current = layers_->currentRow();
  layers_->setRowCount(n);
  const QString thickness = Shell::Q(document_.Profile.ThicknessUnits);
  layers_->setHorizontalHeaderLabels({"Layer", "Depth\n" + thickness, "Thickness\n" + thickness, "Texture",
                                      "Sand\n% Wt.", "Clay\n% Wt.", "Organic\nMatter", "Gravel\n" +
                                      Shell::Q(GravelUnitsOf(document_.Profile.GravelBasis)),
                                      "Bulk Density\n" + Shell::Q(document_.Profile.DensityUnits)});
  for (int k = 1; k <= n; ++k) {
    const SoilLayer& layer = document_.Profile.Layers[k - 1];
    // The first and the last layer are shown but cannot be edited. With five layers, layers 2 to 4
    // are open to the user.
    const bool editable = k != 1 && k != n;
    auto set = [&](int col, const QString& text, bool edit) {
      QTableWidgetItem* item = layers_->item(k - 1, col);
      if (!item) {
        item = new QTableWidgetItem;
        layers_->setItem(k - 1, col, item);
      }
      item->setText(text);
      item->setTextAlignment(col == ColLayer ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      // The flags are set anew each time, because an insert or delete can turn a row from the
      // fixed last layer into an editable one, or back.
      Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
      if (edit) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
    };
    set(ColLayer, Shell::Q(document_.Profile.Label(k)), false);
    set(ColDepth, Number(document_.Profile.Depth(k), 1), editable);
    set(ColThickness, Number(layer.Thickness, 1), editable);
    set(ColTexture, {}, false);
    set(ColSand, Number(layer.Sand, 0), editable);
    set(ColClay, Number(layer.Clay, 0), editable);
    set(ColOrganicMatter, Number(layer.OrganicMatter, 2), editable);
    set(ColGravel, Number(layer.Gravel, 1), editable);
    set(ColBulkDensity, Number(layer.BulkDensity, 2), editable);
    // A row's button is made once and then reused; making another at each Refresh would also
    // replace the one whose click may be running.
    auto* button = qobject_cast<QToolButton*>(layers_->cellWidget(k - 1, ColTexture));
    if (!button) {
      button = new QToolButton(layers_);
      button->setText("...");
      button->setToolTip("Texture from the soil water window");
      // The button looks up its own row when clicked, so no row number that might have gone out of
      // date is stored in it.
      connect(button, &QToolButton::clicked, this, [this, button] {
        for (int r = 0; r < layers_->rowCount(); ++r)
          if (layers_->cellWidget(r, ColTexture) == button) OpenTexture(r);
      });
      layers_->setCellWidget(k - 1, ColTexture, button);
    }
    button->setEnabled(editable);
  }
  // A current row that no longer exists, as after deleting near the end, is not restored. The
  // column falls back to 0 when there was none.
  if (current >= 0 && current < n) layers_->setCurrentCell(current, std::max(0, layers_->currentColumn()));

  const int rows = static_cast<int>(document_.Profile.WaterTable.size());
  waterTable_->setRowCount(rows);
  waterTable_->setHorizontalHeaderLabels({"Date", "Depth\n" + thickness});
  for (int r = 0; r < rows; ++r) {
    const WaterTableRow& row = document_.Profile.WaterTable[r];
    for (int col = 0; col < 2; ++col) {
      QTableWidgetItem* item = waterTable_->item(r, col);
      // New items keep Qt's default flags, which include editing, so both columns can be typed
      // into.
      if (!item) {
        item = new QTableWidgetItem;
        waterTable_->setItem(r, col, item);
      }
      item->setText(col == 0 ? DateText(row.Date) : Number(row.Depth, 1));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }

  // "C" gives 3, which checks the third button. A document without a group shows the first, and
  // the clamp below turns any other character into the nearest end: "F" gives 6 and then 4.
  const int group = document_.General.HydrologicGroup.empty() ? 1 : document_.General.HydrologicGroup[0] - 'A' + 1;
  groups_[std::clamp(group, 1, 4) - 1]->setChecked(true);
  for (auto [box, value] : {std::pair{fc_, document_.General.FC}, std::pair{drainage_, document_.General.MaxDrainageRate},
                             std::pair{evapCond_, document_.General.EvaporationConductivity},
                             std::pair{salinity_, document_.General.Salinity}, std::pair{nitrate_, document_.General.Nitrate},
                             std::pair{tracer_, document_.General.Tracer}}) {
    // Otherwise ValueChanged would write the shortened text back into the document and mark it as
    // changed just for being shown.
    const QSignalBlocker block(box);
    // A missing value is shown as an empty box and not as 0, which BoxValue would later read as a
    // real entry.
    if (value) box->SetValueString(Shortest(value));
    else box->SetValue(VariantValue::Null());
  }
  drainageUnits_->setText(Shell::Q(document_.General.DrainageUnits));
  for (QWidget* w : nutrientControls_) w->setVisible(Shell::Globals().NutrientsEnabled);
  // Called directly, because the blocked tables did not report a change of their current cell.
  UpdateDeleteButtons();
}

// A current row of -1 becomes layer 0 in the question to the profile, while the other two buttons
// test the row itself.
void FormSoil::UpdateDeleteButtons() {
  delete_->setEnabled(document_.Profile.MayDelete(layers_->currentRow() + 1));
  insert_->setEnabled(layers_->currentRow() >= 0);
  deleteWaterTable_->setEnabled(waterTable_->currentRow() >= 0 && waterTable_->rowCount() > 0);
}

// Puts a text into a cell from code, with the same checks and effects as typing. Cells that do not
// exist or are not editable are left alone, which covers the first and last layers.
void FormSoil::EditLayerCell(int row, int column, const QString& text) {
  QTableWidgetItem* item = layers_->item(row, column);
  if (!item || !(item->flags() & Qt::ItemIsEditable)) return;
  layers_->setCurrentCell(row, column);
  item->setText(text);  // raises itemChanged, as a typed value does
}

// Takes one typed cell into the profile in three steps: parse the text, hold it to its column's
// limits, store it. Each way out that follows a valid row ends in Refresh, so the grid shows what
// the document holds, whether or not the entry was taken.
void FormSoil::LayerEdited(int row, int column) {
  Shell::Trapped(objectName().toStdString(), "LayerEdited", {}, [&] {
    const int k = row + 1;
    if (k < 1 || k > document_.Profile.Count()) return;
    bool ok = false;
    std::optional<double> value = Parse(layers_->item(row, column)->text(), ok);
    // Text that is no number is dropped without a message, and Refresh puts the old value back.
    if (!ok) {
      Refresh();
      return;
    }
    // A value outside its column's limits (or a thickness outside its layer's
    // range) never reaches the layer: the message, and the cell shows its
    // previous value again and keeps the focus.
    auto refuse = [&](const RangeFault& fault) {
      // The message comes before Refresh, so the typed text is still in the cell while the user
      // reads why it was refused.
      Shell::Inform("Value out of Range", Shell::Q(fault.Message()));
      Refresh();
      layers_->setCurrentCell(row, column);
    };
    const std::optional<LayerValue> which = ValueOfColumn(column);
    // An empty cell skips the limits, since there is no number to check; the cases below decide
    // what emptiness means for each column.
    if (value && (which || column == ColDepth)) {
      const ColumnLimits limits =
          which ? document_.Profile.Limits(*which, *Shell::ProgramUnits()) : SoilProfile::DepthLimits();
      if (auto fault = limits.Check(*value)) return refuse(*fault);
      // What is stored is the value as the column takes it, which need not be the typed number.
      value = limits.Taken(*value);
    }
    switch (column) {
      case ColThickness:
        // A layer cannot be left without a thickness: an emptied cell stores nothing, and Refresh
        // restores the old number.
        if (!value) break;
        // This is a second check, after the column's own limits: the profile may still refuse the
        // value for this particular layer.
        if (auto fault = document_.Profile.SetThickness(k, *value, InchFactor())) return refuse(*fault);
        MarkChanged();
        break;
      case ColDepth:
        if (value) document_.Profile.SetDepth(k, *value, InchFactor());
        MarkChanged();
        break;
      case ColSand:
      case ColClay:
      case ColOrganicMatter:
      case ColGravel:
      case ColBulkDensity:
        // Sand and clay are not checked against each other here: the user types one after the other.
        document_.Profile.SetTexture(k, *which, value);
        MarkChanged();
        break;
      default: break;
    }
    // The whole grid is filled again, not just the edited cell, as a new thickness also shifts the
    // depths.
    Refresh();
  });
}

void FormSoil::WaterTableEdited(int row, int column) {
  Shell::Trapped(objectName().toStdString(), "WaterTableEdited", {}, [&] {
    if (row < 0 || row >= static_cast<int>(document_.Profile.WaterTable.size())) return;
    const QString text = waterTable_->item(row, column)->text();
    if (column == 0) {
      const auto day = ParseDate(text);
      // An emptied date is stored as no date. Text that cannot be read as one changes nothing, and
      // the Refresh at the end brings back the former date.
      if (day || text.trimmed().isEmpty()) {
        document_.Profile.WaterTable[row].Date = day;
        MarkChanged();
      }
    } else {
      bool ok = false;
      const auto depth = Parse(text, ok);
      // The limits are asked only when there is a number; an empty depth passes and is stored as
      // no value.
      if (auto fault = ok && depth ? SoilProfile::DepthLimits().Check(*depth) : std::nullopt) {
        Shell::Inform("Value out of Range", Shell::Q(fault->Message()));
        Refresh();
        waterTable_->setCurrentCell(row, column);
        return;
      }
      if (ok) {
        document_.Profile.WaterTable[row].Depth = depth;
        MarkChanged();
      }
    }
    Refresh();
  });
}

void FormSoil::OpenTexture(int row) {
  Shell::Trapped(objectName().toStdString(), "OpenTexture", {}, [&] {
    // One texture window at a time, and only for the layers between the first and the last: with
    // five layers, rows 1 to 3.
    if (texture_ || row < 1 || row >= document_.Profile.Count() - 1) return;
    auto* window = qobject_cast<SoilWater::DeskSoilWater*>(Shell::LoadForm("FormSoilWater"));
    if (!window) return;
    texture_ = window;
    textureRow_ = row;
    const SoilLayer& layer = document_.Profile.Layers[row];
    // The soil water window works in g/cm^3 whatever unit the grid shows. A layer without a
    // density starts there with 1.32.
    const double density = document_.Profile.DensityGramsPerCm3(row + 1, *Shell::ProgramUnits()).value_or(1.32);
    window->UpdateUnitSystem();
    // Sand, clay and gravel go over as whole numbers, so 42.6 arrives as 43. Missing ones go as 0.
    window->SetSoilProperties(static_cast<int32_t>(std::lround(layer.Sand.value_or(0))),
                              static_cast<int32_t>(std::lround(layer.Clay.value_or(0))),
                              layer.OrganicMatter.value_or(0), 0,
                              static_cast<int32_t>(std::lround(layer.Gravel.value_or(0))), density, true);
    connect(window, &SoilWater::DeskSoilWater::FormUnloading, this, &FormSoil::TextureClosed);
    Shell::ShowForm(window);
    // While the texture window is open, this window passes the focus on to it
    // whenever its frame becomes the active one.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      // A guarded pointer, because the call queued below may come due after the window has been
      // destroyed.
      QPointer<SoilWater::DeskSoilWater> open = window;
      // The connection is kept so that it can be cut on closing. The zero timer lets the running
      // activation finish before the other window is brought forward.
      passFocus_ = connect(frame, &QMdiSubWindow::windowStateChanged, this,
                           [open](Qt::WindowStates, Qt::WindowStates now) {
                             if (open && (now & Qt::WindowActive))
                               QTimer::singleShot(0, open, [open] { Shell::ShowForm(open); });
                           });
    }
    // Only this window waits: the other documents and the menus stay usable.
    setEnabled(false);
  });
}

// Runs when the texture window unloads, and takes its values over if the user applied them. The
// state set by OpenTexture is undone first, so this window is usable again whichever way the rest
// goes.
void FormSoil::TextureClosed() {
  Shell::Trapped(objectName().toStdString(), "TextureClosed", {}, [&] {
    // Fetched before texture_ is cleared, since TextureWindow reads that pointer.
    SoilWater::DeskSoilWater* window = TextureWindow();
    texture_ = nullptr;
    // Has to be cut before this window is shown again below, or its activation would pass the
    // focus back to the closing one.
    disconnect(passFocus_);
    setEnabled(true);
    if (!window) return;
    window->disconnect(this);
    const int row = textureRow_;
    textureRow_ = -1;
    // The row is checked again because the profile may have become shorter since the window was
    // opened.
    if (window->Apply() && row >= 0 && row < document_.Profile.Count()) {
      int32_t sand = 0, clay = 0, gravel = 0;
      double organic = 0, salinity = 0, density = 0;
      window->GetSoilProperties(sand, clay, organic, salinity, gravel, density);
      auto units = Shell::ProgramUnits();
      // Converted in place before the limits are asked, as the density is compared and stored in
      // the profile's own unit.
      Shell::ConvertShown(*units, density, "g/cm^3", document_.Profile.DensityUnits);
      // The grid takes these values as it takes typed ones: one outside its
      // column's limits (the soil water window allows more gravel) leaves the
      // layer's own value.
      const std::pair<LayerValue, double> values[] = {{LayerValue::Sand, sand},
                                                      {LayerValue::Clay, clay},
                                                      {LayerValue::OrganicMatter, organic},
                                                      {LayerValue::Gravel, gravel},
                                                      {LayerValue::BulkDensity, density}};
      for (const auto& [which, value] : values) {
        const ColumnLimits limits = document_.Profile.Limits(which, *units);
        // Each value is judged by itself, so one that is refused does not keep the other four from
        // being stored.
        if (!limits.Check(value)) document_.Profile.SetTexture(row + 1, which, limits.Taken(value));
      }
      MarkChanged();
      Refresh();
    }
    // A window that is no longer loaded is not brought back to the screen.
    if (Loaded()) Shell::ShowForm(this);
    setFocus();
  });
}

void FormSoil::Closing() {
  // The texture window closes with its soil window, without its values.
  if (SoilWater::DeskSoilWater* window = TextureWindow()) {
    // Disconnected before Unload, whose FormUnloading signal would otherwise run TextureClosed and
    // show this window again while it is closing.
    window->disconnect(this);
    texture_ = nullptr;
    disconnect(passFocus_);
    window->SetApply(false);
    window->Unload();
  }
}

}  // namespace FieldInputs
