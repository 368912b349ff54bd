#pragma once
// The climate data editor: one daily weather table in a grid, its station, its
// first and last date, the data check over a range with its report, and the
// Condense command. The file is read on the background worker: the window shows
// the months read so far, its display's button cancels the read, and the window
// takes the table only once the read has handed it over.

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kovadesk/climate/ClimateCheck.h"
#include "kovadesk/climate/ClimateUnits.h"
#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/shell/EditorFrame.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class RecordBinding;
class RecordSet;
namespace CellMat { class EntryGrid; }
namespace InkWell { class EntryBox; }
namespace WidgetPack { class ProgressDisplay; }

namespace Climate {

class FormClimateData : public Shell::EditorFrame {
  Q_OBJECT
 public:
  explicit FormClimateData(QWidget* parent = nullptr);
  ~FormClimateData() override;

  void UpdateUnitSystem() override;
  // Refreshes the first and last date and the check range (the whole table).
  void UpdateExtremes();
  // Runs the data check and shows its report in the text viewer.
  void CheckData();
  // Asks, then keeps only the core columns from the next save on.
  void Condense();

  // For tests: runs on the worker at every reading event (a test holds the read there).
  std::function<void(Runs::JobControl&, int32_t Line)> ReadingHook;
  bool Reading() const { return worker_.IsRunning(); }
  // Only part of the file was read (the read was cancelled or stopped at an error).
  bool Partial() const { return Document().PartlyRead(); }
  FileWriteEnum OutputFields() const { return outputFields_; }
  const std::shared_ptr<RecordSet>& Table() const { return dataRS_; }
  CellMat::EntryGrid* Grid() const { return grid_; }
  WidgetPack::ProgressDisplay* Progress() const { return progress_; }
  QPushButton* CheckButton() const { return check_; }
  QWidget* ReportWindow() const { return report_; }
  // The check's inputs as the window shows them.
  CheckOptions CheckInputs() const;
  void SetCheckInputs(const CheckOptions& options);
  QString StartDateText() const;
  QString EndDateText() const;

 protected:
  void ReadDocument() override;
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  bool WriteDocument(const std::string& saveAsPath) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;
  void Closing() override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // One builder per frame; the constructor lays out what they return.
  // The first and last date of the table.
  QHBoxLayout* BuildDates();
  // The daily weather grid with its Add and Delete buttons.
  QGroupBox* BuildData();
  // The data check: the variables and their limits, the date range and the Check button.
  QGroupBox* BuildCheck();
  // The Condense Data button in the frame's button row.
  void BuildCondense();
  // The display of the read in progress, with its cancel button.
  void BuildProgress();
  void FitDateColumn();
  void ReadFinished(const Runs::JobOutcome& outcome);
  void ApplyUnitSystem();
  void BindGrid();
  // The table's rows as the check reads them.
  std::vector<WeatherDay> Days() const;

  Runs::RunWorker worker_;
  std::shared_ptr<RecordSet> dataRS_;
  std::unique_ptr<RecordBinding> binding_;
  bool unitsPending_ = false;
  FileWriteEnum outputFields_ = UsedFields;
  UnitSystemEnum shown_ = Shell::English;
  // The units the limit boxes stand in.
  std::string precipitationUnits_ = "in", evaporationUnits_ = "in", temperatureUnits_ = "\u00b0F";
  QPointer<QWidget> report_;

  QLabel* startDate_ = nullptr;
  QLabel* endDate_ = nullptr;
  CellMat::EntryGrid* grid_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QCheckBox* checkDates_ = nullptr;
  std::array<QCheckBox*, WaterColumnCount> checkWater_{};
  std::array<InkWell::EntryBox*, WaterColumnCount> maxWater_{};
  QCheckBox* checkTemperatures_ = nullptr;
  InkWell::EntryBox* maxTemperature_ = nullptr;
  InkWell::EntryBox* minTemperature_ = nullptr;
  InkWell::EntryBox* from_ = nullptr;
  InkWell::EntryBox* to_ = nullptr;
  QPushButton* check_ = nullptr;
  QPushButton* condense_ = nullptr;
  WidgetPack::ProgressDisplay* progress_ = nullptr;
};

}  // namespace Climate
