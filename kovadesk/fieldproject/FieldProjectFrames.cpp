// The field project window's frames, each built once by the window's constructor,
// and how the output choices stand among them as the room changes.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "cellmat/EntryGrid.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/fieldproject/FormFieldProject.h"
#include "kovadesk/shell/GridFrame.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"

namespace FieldProject {

namespace {

const char* const kFileFields[3] = {"Climate File", "Management File", "Soil File"};
const char* const kOutputCaptions[7] = {"Annual", "Monthly", "Daily", "Irrigation", "Graph", "Salinity", "Nitrogen"};

}  // namespace

QGroupBox* FormFieldProject::BuildFiles(QWidget* page) {
  auto* files = new QGroupBox("Database Files", page);
  files->setObjectName("FDatabaseFiles");
  auto* fileGrid = new QGridLayout(files);
  static const char* const kEntryNames[3] = {"EBClimateFile", "EBManagementFile", "EBSoilFile"};
  static const char* const kLabels[3] = {"Loc. Climate:", "Management:", "Soil:"};
  static const char* const kLabelNames[3] = {"LClimate", "LManagement", "LSoilFile"};
  // The climate data's date range, under its caption above the column of the files' summaries.
  auto* dates = new QLabel("Date Range", files);
  dates->setObjectName("LDates");
  fileGrid->addWidget(dates, 0, 2);
  climateDates_ = new QLabel(files);
  climateDates_->setObjectName("LClimateDates");
  rotationInfo_ = new QLabel(files);
  rotationInfo_->setObjectName("LRotation");
  soilInfo_ = new QLabel(files);
  soilInfo_->setObjectName("LSoil");
  QLabel* infos[3] = {climateDates_, rotationInfo_, soilInfo_};
  for (int i = 0; i < 3; ++i) {
    files_[i] = Shell::HeldEntryBox(files, kEntryNames[i], "Management/sample-rotation.kmg", false);
    files_[i]->parentWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    files_[i]->SetEntryType(InkWell::ListAndButton);
    files_[i]->SetButtonCaption("Select File");
    files_[i]->SetAlignment(AlignLeft);
    files_[i]->SetFieldName(kFileFields[i]);
    infos[i]->setWordWrap(true);
    infos[i]->setMinimumWidth(fontMetrics().horizontalAdvance("Jan 01, 2000 - Dec 31, 2000"));
    auto* label = new QLabel(kLabels[i], files);
    label->setObjectName(kLabelNames[i]);
    fileGrid->addWidget(label, i + 1, 0);
    fileGrid->addWidget(files_[i]->parentWidget(), i + 1, 1);
    fileGrid->addWidget(infos[i], i + 1, 2);
    connect(files_[i], &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
    connect(files_[i], &InkWell::EntryBox::ValueChanged, this, [this, i] { FileChanged(i); });
    connect(files_[i], &InkWell::EntryBox::ButtonClick, this, [this, i] { SelectFile(i); });
  }
  fileGrid->setColumnStretch(1, 3);
  fileGrid->setColumnStretch(2, 1);
  return files;
}

QGroupBox* FormFieldProject::BuildObservedData(QWidget* page) {
  auto* observed = new QGroupBox("Observed Soil Data (Optional)", page);
  observed->setObjectName("FObservedData");
  auto* observedColumn = new QVBoxLayout(observed);
  obsTabs_ = new QTabBar(observed);
  obsTabs_->setObjectName("TCObservedData");
  for (const char* caption : {"Moisture", "Salinity", "Nitrate-N", "Ammonium-N", "Tracer", "Runoff"})
    obsTabs_->addTab(caption);
  obsTabs_->setExpanding(false);
  // Where the window is narrower than all six captions (a large font), the
  // bar scrolls its tabs rather than widening the window past the screen.
  obsTabs_->setUsesScrollButtons(true);
  obsTabs_->setElideMode(Qt::ElideNone);
  observedColumn->addWidget(obsTabs_);
  observedColumn->addLayout(BuildObservedGrids(observed), 1);
  simulateCN_ = new QRadioButton("Simulate with Curve Number", observed);
  simulateCN_->setObjectName("OBObserved1");
  simulateObserved_ = new QRadioButton("Simulate with Observed", observed);
  simulateObserved_->setObjectName("OBObserved2");
  observedColumn->addWidget(simulateCN_);
  observedColumn->addWidget(simulateObserved_);
  auto* obsButtons = new QHBoxLayout;
  addObs_ = new QPushButton("Add", observed);
  addObs_->setObjectName("CBAddObservedData");
  deleteObs_ = new QPushButton("Delete", observed);
  deleteObs_->setObjectName("CBDeleteObservedData");
  obsButtons->addWidget(addObs_);
  obsButtons->addWidget(deleteObs_);
  obsButtons->addStretch(1);
  observedColumn->addLayout(obsButtons);
  connect(obsTabs_, &QTabBar::currentChanged, this, [this] { BindObservedTab(); });
  connect(addObs_, &QPushButton::clicked, this, [this] { AddObservedDate(); });
  connect(deleteObs_, &QPushButton::clicked, this, [this] { DeleteObservedDate(); });
  connect(simulateObserved_, &QRadioButton::toggled, this, [this] { MarkChanged(); });
  // An observation is of a day: a date row without its date is refused where
  // it is added (the dialog's OK), never stored, saved or written.
  connect(obsDatesGrid_, &CellMat::EntryGrid::WillAddRecord, this,
          [this](CellMat::FieldValues& fields, int32_t, bool& cancel) {
            Shell::Trapped("FormFieldProject", "EGObservedDates_WillAddRecord", {}, [&] {
              // An empty date box holds day 0 (Dec 30, 1899), which no observation has.
              const auto date = std::find(fields.Names.begin(), fields.Names.end(), QStringLiteral("Date"));
              const size_t at = static_cast<size_t>(date - fields.Names.begin());
              if (date != fields.Names.end() && at < fields.Values.size() && !fields.Values[at].IsMissing() &&
                  !fields.Values[at].IsString() && fields.Values[at].ToDouble() > 0)
                return;
              cancel = true;
              Shell::Inform("Data Error", "An observation needs its date: a row without a date is not added.");
            });
          });
  // A date entered leads on to its layer values; the dates grid keeps its row meanwhile.
  connect(obsDatesGrid_, &CellMat::EntryGrid::ExitRow, this, [this](bool& nextLine) {
    if (obsTabs_->currentIndex() == 5) return;
    if (obsValuesGrid_->isVisibleTo(this)) obsValuesGrid_->setFocus();
    nextLine = false;
  });
  RecordBinding::Handlers moves;
  moves.MoveComplete = [this](int32_t position) {
    deleteObs_->setEnabled(position >= 1);
    if (ready_ && obsTabs_->currentIndex() < 5) UpdateObservedDate();
  };
  obsMoves_ = std::make_unique<RecordBinding>(std::move(moves));
  for (int tab = 0; tab < 6; ++tab) {
    RecordBinding::Handlers h;
    if (tab < 5)
      h.WillChangeRecordset = [this, tab](int32_t reason) {
        if (reason == RecordDelete) DeletingObservedDate(tab);
      };
    h.RecordsetChangeComplete = [this, tab](int32_t reason) { ObservedDatesChanged(tab, reason); };
    obsDateEvents_[static_cast<size_t>(tab)] = std::make_unique<RecordBinding>(std::move(h));
  }
  return observed;
}

// The observed data's two grids side by side: the tab's dates and the values of the date shown.
QHBoxLayout* FormFieldProject::BuildObservedGrids(QGroupBox* observed) {
  auto* obsGrids = new QHBoxLayout;
  // The grids lay their columns' widths out grown with the desktop font
  // (widths are given at the classic size); a width measured at the font in
  // use is given back at the classic size, or it would grow twice.
  const double charTwips = Shell::ClassicTwips(*this, fontMetrics().averageCharWidth());
  // The value column's captions break at their spaces: room for the longest word.
  const double observedTwips =
      Shell::ClassicTwips(*this, fontMetrics().horizontalAdvance("Observed") + 2 * fontMetrics().averageCharWidth());
  // Widths in whole twips.
  const auto whole = [](double twips) { return std::trunc(twips); };
  // The dates of the tab's observations (a date's own rows come and go with
  // the grid's menu) and the values of the date shown, one per soil layer.
  obsDatesGrid_ = BuildGridFrame(observed, {.Name = "EGObservedDates",
                                            .Columns = {{.Field = "Date",
                                                         .Caption = "Date",
                                                         .Type = InkWell::DateTimeAndButton,
                                                         .Format = "mmm dd, yyyy",
                                                         .AllowNull = false,
                                                         .UpdateDateSelect = true,
                                                         .Width = whole(std::max(1365.0, 16 * charTwips))},
                                                        {.Width = whole(std::max({765.0, 10 * charTwips, observedTwips}))}},
                                            .HeaderHeight = 480,
                                            .AutoAddNew = false,
                                            .BorderWidth = 1,
                                            .RowCommands = Shell::GridRows::Own})
                      .Grid;
  // The values follow the dates and the soil's layers: no row of them is added
  // or deleted on its own.
  obsValuesGrid_ = BuildGridFrame(observed, {.Name = "EGObservedValues",
                                             .Columns = {{.Field = "Layer",
                                                          .Caption = "Layer",
                                                          .Type = InkWell::WholeNumberLabel,
                                                          .Width = whole(std::max(510.0, 6 * charTwips))},
                                                         {.Field = "Value",
                                                          .Caption = "Value",
                                                          .Min = 0,
                                                          .AllowNull = false,
                                                          .Width = whole(std::max(720.0, 9 * charTwips))}},
                                             .HeaderHeight = 480,
                                             .AutoAddNew = false,
                                             .BorderWidth = 1,
                                             .RowCommands = Shell::GridRows::Fixed})
                       .Grid;
  for (CellMat::EntryGrid* grid : {obsDatesGrid_, obsValuesGrid_}) obsGrids->addWidget(grid->parentWidget());
  obsGrids->addStretch(1);
  return obsGrids;
}

QGroupBox* FormFieldProject::BuildCurveNumbers(QWidget* page) {
  auto* numbers = new QGroupBox("Runoff Curve Numbers", page);
  numbers->setObjectName("FCurveNumbers");
  auto* numbersColumn = new QVBoxLayout(numbers);
  auto* options = new QHBoxLayout;
  calculated_ = new QRadioButton("Calculated", numbers);
  calculated_->setObjectName("OBSCSCN1");
  manual_ = new QRadioButton("Manual", numbers);
  manual_->setObjectName("OBSCSCN2");
  options->addWidget(new QLabel("Use:", numbers));
  options->addWidget(calculated_);
  options->addWidget(manual_);
  options->addStretch(1);
  numbersColumn->addLayout(options);
  // Each column as wide as its own content (a number up to 100) or its
  // caption's longest word, whichever is wider, at the grid's font: the header
  // wraps the caption at its spaces, so the grid grows with the font no more
  // than its texts do.
  const auto fit = [](CellMat::EntryGrid& grid, int32_t c) {
    const QFontMetrics metrics = grid.fontMetrics();
    int widest = metrics.horizontalAdvance("100");
    for (const QString& word : grid.ColumnCaption(c).split(' ', Qt::SkipEmptyParts))
      widest = std::max(widest, metrics.horizontalAdvance(word));
    grid.SetColumnWidth(c, Shell::ClassicTwips(grid, widest + 2 * metrics.averageCharWidth()));
  };
  // The calculated numbers are shown, the manual ones typed.
  const auto number = [&](const char* field, const char* caption, bool manual) {
    return Shell::GridColumn{.Field = field,
                             .Caption = caption,
                             .Type = InkWell::WholeNumber,
                             .Format = "0",
                             .Min = 0,
                             .Max = 100,
                             .AllowNull = false,
                             .Enabled = manual,
                             .Fit = fit};
  };
  // One row per rotation year, rebuilt from the management file: none is added or deleted here.
  const Shell::GridFrame frame = BuildGridFrame(
      numbers, {.Name = "EGSCSCN",
                .Columns = {{.Field = "Rotation Year",
                             .Caption = "Rotation Year",
                             .Type = InkWell::WholeNumberLabel,
                             .Format = "0",
                             .AllowNull = false,
                             .Enabled = false,
                             .Fit = fit},
                            number("Fallow (Calculated)", "Fallow (Calculated)", false),
                            number("Crop (Calculated)", "Crop (Calculated)", false),
                            number("Fallow (Manual Entry)", "Fallow (Manual)", true),
                            number("Crop (Manual Entry)", "Crop (Manual)", true)},
                .AutoAddNew = false,
                .BorderWidth = 1,
                .RowCommands = Shell::GridRows::Fixed});
  grid_ = frame.Grid;
  numbersColumn->addWidget(frame.Box, 1);
  connect(manual_, &QRadioButton::toggled, this, [this] { MarkChanged(); });
  return numbers;
}

QGroupBox* FormFieldProject::BuildPeriod(QWidget* page) {
  auto* period = new QGroupBox("Simulation Period", page);
  period->setObjectName("FSimulationPeriod");
  auto* periodGrid = new QGridLayout(period);
  // The period's boxes keep their designed width; only the file boxes and the description stretch.
  startDate_ = Shell::HeldDateBox(period, "EBStartDate", "May 30, 2000", 1455);
  endDate_ = Shell::HeldDateBox(period, "EBEndDate", "May 30, 2000", 1455);
  for (auto [box, field] : {std::pair{startDate_, "Simulation Start Date"}, std::pair{endDate_, "Simulation End Date"}}) {
    box->SetDisplayFormat("mmm dd, yyyy");
    box->SetFieldName(field);
    connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  }
  periodGrid->addWidget(new QLabel("Start Date:", period), 0, 0);
  periodGrid->addWidget(startDate_->parentWidget(), 0, 1);
  periodGrid->addWidget(new QLabel("End Date:", period), 1, 0);
  periodGrid->addWidget(endDate_->parentWidget(), 1, 1);
  periodGrid->setColumnStretch(2, 1);
  return period;
}

QGroupBox* FormFieldProject::BuildOutputs(QWidget* page) {
  auto* output = new QGroupBox("Output Budgets", page);
  output_ = output;
  output->setObjectName("FOutput");
  outputGrid_ = new QGridLayout(output);
  for (int k = 0; k < 7; ++k) {
    outputs_[k] = new QCheckBox(kOutputCaptions[k], output);
    outputs_[k]->setObjectName(QString("CB") + kOutputCaptions[k]);
    connect(outputs_[k], &QCheckBox::toggled, this, [this] { MarkChanged(); });
    if (k == 5) {
      auto* detailedBox = new QWidget(output);
      auto* detailedRow = new QHBoxLayout(detailedBox);
      detailedRow->setContentsMargins(0, 0, 0, 0);
      detailed_ = new QComboBox(detailedBox);
      detailed_->setObjectName("CBDetailed");
      detailed_->addItems({"Off", "Min", "Med", "Max"});
      detailedRow->addWidget(detailed_);
      detailedRow->addWidget(new QLabel("Detailed", detailedBox));
      detailedRow->addStretch(1);
      outputChoices_.push_back(detailedBox);
      connect(detailed_, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    }
    outputChoices_.push_back(outputs_[k]);
  }
  for (int i = 0; i < static_cast<int>(outputChoices_.size()); ++i) outputGrid_->addWidget(outputChoices_[i], i, 0);
  outputGrid_->setRowStretch(static_cast<int>(outputChoices_.size()), 1);
  return output;
}

void FormFieldProject::ArrangeOutputs(bool fontChanged) {
  const int choices = static_cast<int>(outputChoices_.size());
  const auto place = [&](bool beside) {
    if (beside == outputsBeside_) return;
    outputsBeside_ = beside;
    (beside ? lower_ : periodRow_)->removeWidget(output_);
    for (QWidget* choice : outputChoices_) outputGrid_->removeWidget(choice);
    const int rows = beside ? (choices + 1) / 2 : choices;
    outputGrid_->setRowStretch((choices + 1) / 2, 0);
    outputGrid_->setRowStretch(choices, 0);
    for (int i = 0; i < choices; ++i) outputGrid_->addWidget(outputChoices_[i], i % rows, i / rows);
    outputGrid_->setRowStretch(rows, 1);
    (beside ? periodRow_ : lower_)->addWidget(output_);
    // The window, opened at the height the choices needed beside the other
    // frames, grows to show them beneath as far as the document area lets it.
    if (beside) QMetaObject::invokeMethod(this, [this] { GrowToShowContent(); }, Qt::QueuedConnection);
  };
  // The width the three frames need side by side is measured while they
  // stand so (again after a change of font).
  if (fontChanged) place(false);
  if (!outputsBeside_) sideBySide_ = Content()->minimumSizeHint().width();
  place(Content()->parentWidget()->width() < sideBySide_);
}

void FormFieldProject::GrowToShowContent() {
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!frame || !frame->mdiArea() || frame->isMaximized() || frame->isMinimized()) return;
  // The summaries wrap their lines: the height at the width there is.
  const QWidget* room = Content()->parentWidget();
  const int wanted = std::max({Content()->sizeHint().height(), Content()->minimumSizeHint().height(),
                               Content()->hasHeightForWidth() ? Content()->heightForWidth(room->width()) : 0});
  const int missing = wanted - room->height();
  const int area = frame->mdiArea()->viewport()->height();
  if (missing <= 0 || frame->height() >= area) return;
  const int height = std::min(frame->height() + missing, area);
  frame->setGeometry(frame->x(), std::clamp(frame->y(), 0, area - height), frame->width(), height);
}

}  // namespace FieldProject
