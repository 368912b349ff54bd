#pragma once
// The field project window: the climate, management and soil files of a field
// study with what each says (the climate data's dates, the rotation's crops and
// deepest root, the soil's group, layers and depth), the curve numbers of each
// rotation year, the simulation period and the outputs; on the project frame
// (Viewers::ProjectFrame), its Begin checks the linked files and the period,
// and its run writes the model input and runs the field model.

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kovadesk/fieldproject/FieldSummaries.h"
#include "kovadesk/viewers/ProjectFrame.h"
#include "modelinput/FieldInput.h"
#include "tabula/RecordBinding.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QTabBar;
class RecordSet;
namespace CellMat {
class EntryGrid;
}
namespace InkWell {
class EntryBox;
}
namespace Shell {
class TypeFileList;
}

namespace FieldProject {

struct FieldBeginCheckInput;

class FormFieldProject : public Viewers::ProjectFrame, public Shell::FileInfoUpdating {
  Q_OBJECT
 public:
  explicit FormFieldProject(QWidget* parent = nullptr);
  ~FormFieldProject() override;

  void UpdateUnitSystem() override;
  void UpdateFileOptions() override;
  bool SaveData() override;
  bool SaveDataAs() override;
  void UpdateClimateFileInfo(std::string& fileName) override;
  void UpdateClimateDataFileInfo(std::string& fileName) override;
  void UpdateSoilFileInfo(std::string& fileName) override;
  void UpdateCropFileInfo(std::string& fileName) override;
  void UpdateManagementFileInfo(std::string& fileName) override;

  // The project as the writer takes it (the model input is BasePath() + ".kvf"):
  // the saved tables and what lies beside them.
  ModelInput::FieldProjectSnapshot Snapshot();

  // The summaries.
  const ClimateSummary& Climate() const { return climate_; }
  const RotationSummary& Rotation() const { return rotation_; }
  const SoilSummary& Soil() const { return soil_; }
  QString ClimateDatesText() const;
  QString SoilText() const;
  QString RotationText() const;
  const std::shared_ptr<RecordSet>& CurveNumbers() const { return scscn_; }

  // For tests.
  InkWell::EntryBox* FileEntry(int index) const { return files_[index]; }  // 0 climate, 1 management, 2 soil
  InkWell::EntryBox* StartDate() const { return startDate_; }
  InkWell::EntryBox* EndDate() const { return endDate_; }
  QRadioButton* ManualOption() const { return manual_; }
  // Observed data: tab 0 to 5 (moisture, salinity, nitrate, ammonium, tracer, runoff).
  void SelectObservedTab(int tab);
  void AddObservedDate();
  void DeleteObservedDate();
  CellMat::EntryGrid* ObservedDatesGrid() const { return obsDatesGrid_; }
  CellMat::EntryGrid* ObservedValuesGrid() const { return obsValuesGrid_; }
  const std::shared_ptr<RecordSet>& ObservedDates(int tab) const { return obsDates_[tab]; }
  const std::shared_ptr<RecordSet>& ObservedValues(int kind) const { return obsValues_[kind]; }

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;
  void Closing() override;
  // Begin's checks: the linked files, what they say, and the period.
  bool CheckBeforeRun() override;
  Runs::ModelRun PrepareRun() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window's frames (FieldProjectFrames.cpp), in the order they are built.
  QGroupBox* BuildFiles(QWidget* page);
  QGroupBox* BuildObservedData(QWidget* page);
  QHBoxLayout* BuildObservedGrids(QGroupBox* observed);
  QGroupBox* BuildCurveNumbers(QWidget* page);
  QGroupBox* BuildPeriod(QWidget* page);
  QGroupBox* BuildOutputs(QWidget* page);
  // The lists of the linked files' types (0 climate, 1 management, 2 soil).
  void BuildLists();
  void SelectFile(int index);
  void FileChanged(int index);
  // `linked`: as ReadClimateSummary's.
  void ReadClimate(const std::function<void(const ClimateSummary&)>& linked = {});
  void ReadRotation();
  void ReadSoil();
  void RebuildCurveNumbers();
  void ShowSummaries();
  // What Begin's checks take of the project and its linked files (FieldBeginCheck).
  bool GatherBeginCheck(FieldBeginCheckInput& in);
  // A linked file that is no regular file (a device, a pipe) is never read:
  // Begin reports it once, as the file error it is, naming it. True when it was one.
  bool ReportedNotAFile(const std::string& path);
  // Where the content has less room than the linked data's frames and the
  // output choices need side by side (a small main window, a large font), the
  // choices stand in two columns beside the simulation period, so that the
  // window scrolls up and down at most, never sideways.
  void ArrangeOutputs(bool fontChanged);
  // A window not maximised grows (within the document area) to the height its
  // content now asks for.
  void GrowToShowContent();
  std::string LinkedPath(int index) const;
  void BindObservedTab();
  // Gives the current date of the current tab one value row per soil layer.
  void UpdateObservedDate();
  // Shows every value row (saving and the writer read them all), then the current date's again.
  void UnfilterValues();
  // The dates sets' events, whatever adds or deletes a date (the buttons, the
  // grid's menu): a deleted date's values go with it, a new date gets its key
  // and its layer rows, and either is a change of the project.
  void DeletingObservedDate(int kind);
  void ObservedDatesChanged(int tab, int32_t reason);

  std::shared_ptr<RecordSet> scscn_;
  std::array<std::unique_ptr<Shell::TypeFileList>, 3> lists_;
  std::array<InkWell::EntryBox*, 3> files_{};
  QLabel* climateDates_ = nullptr;
  QLabel* rotationInfo_ = nullptr;
  QLabel* soilInfo_ = nullptr;
  CellMat::EntryGrid* grid_ = nullptr;
  QRadioButton* calculated_ = nullptr;
  QRadioButton* manual_ = nullptr;
  InkWell::EntryBox* startDate_ = nullptr;
  InkWell::EntryBox* endDate_ = nullptr;
  std::array<QCheckBox*, 7> outputs_{};
  QGroupBox* output_ = nullptr;
  QGridLayout* outputGrid_ = nullptr;
  std::vector<QWidget*> outputChoices_;  // in reading order
  QHBoxLayout* lower_ = nullptr;
  QHBoxLayout* periodRow_ = nullptr;
  bool outputsBeside_ = false;
  int sideBySide_ = 0;
  QComboBox* detailed_ = nullptr;
  QTabBar* obsTabs_ = nullptr;
  CellMat::EntryGrid* obsDatesGrid_ = nullptr;
  CellMat::EntryGrid* obsValuesGrid_ = nullptr;
  QPushButton* addObs_ = nullptr;
  QPushButton* deleteObs_ = nullptr;
  QRadioButton* simulateCN_ = nullptr;
  QRadioButton* simulateObserved_ = nullptr;
  std::array<std::shared_ptr<RecordSet>, 6> obsDates_;
  std::array<std::shared_ptr<RecordSet>, 5> obsValues_;
  std::unique_ptr<RecordBinding> obsMoves_;
  std::array<std::unique_ptr<RecordBinding>, 6> obsDateEvents_;

  ClimateSummary climate_;
  RotationSummary rotation_;
  SoilSummary soil_;
  bool ready_ = false;
  std::string runoffUnits_ = "in", amountUnits_ = "lb/acre";
};

}  // namespace FieldProject
