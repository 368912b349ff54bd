#pragma once
// The pond project window: a pond's depths and depth-area-volume table, its
// seepage, water table, outlet pipe, the watershed fields, irrigated fields and
// input ponds that feed it, its external input and pumps, the wetland growing
// season, the simulation period and the outputs; on the project frame
// (Viewers::ProjectFrame), its Begin checks the project's values and the run
// files it names, and its run writes the pond model input and runs the pond model.
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kovadesk/pond/RunFileList.h"
#include "kovadesk/viewers/ProjectFrame.h"
#include "modelinput/PondInput.h"
#include "tabula/RecordBinding.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class RecordSet;
namespace CellMat {
class EntryGrid;
}
namespace InkWell {
class EntryBox;
}

namespace Pond {

class FormPondProject : public Viewers::ProjectFrame, public Shell::FileInfoUpdating {
  Q_OBJECT
 public:
  explicit FormPondProject(QWidget* parent = nullptr);
  ~FormPondProject() override;

  void UpdateUnitSystem() override;
  void UpdateFileOptions() override;
  // After a field or pond run: `fileName` is the run's base path (or its
  // output file); the item of the file the run wrote is read again.
  void UpdateFieldFileInfo(std::string& fileName) override;
  void UpdatePondFileInfo(std::string& fileName) override;

  // The project as the writer takes it (the model input is BasePath() + ".pnd"):
  // the saved tables and what lies beside them.
  ModelInput::PondProjectSnapshot Snapshot();

  // For tests.
  QTabWidget* Tabs() const { return tabs_; }
  CellMat::EntryGrid* Grid(const std::string& table) const;
  const std::shared_ptr<RecordSet>& Table(const std::string& table) const;
  InkWell::EntryBox* Entry(const std::string& field) const;
  QLabel* UnitLabel(const std::string& field) const;  // beside Entry(field); null where none
  QCheckBox* Output(int index) const { return outputs_[index]; }
  RunFileList& FieldList() const { return *fieldList_; }
  RunFileList& PondList() const { return *pondList_; }

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;
  // Begin's checks: the values the input file holds, and the run files the project names.
  bool CheckBeforeRun() override;
  Runs::ModelRun PrepareRun() override;

 private:
  struct GridPage;
  // One builder per frame or tab; the constructor lays out what they return.
  QGroupBox* BuildProfile(QWidget* page);
  QWidget* BuildDepths();
  QGroupBox* BuildSeason(QWidget* page);
  QGroupBox* BuildPeriod(QWidget* page);
  QGroupBox* BuildOutputs(QWidget* page);
  // A row of `grid`: the caption and a date box bound to the "General" field.
  void AddDateRow(QWidget* owner, QGridLayout* grid, int row, const char* caption, const char* field, bool dayOfYear);
  void BuildGridTab(const GridPage& page);
  // A row of `grid`: the caption, a number box bound to the "General" field, its unit.
  void AddNumberRow(QWidget* owner, QGridLayout* grid, int row, const char* field, const char* caption,
                    const char* format);
  void SelectFile(CellMat::EntryGrid* grid, bool& setValue, VariantValue& value);
  // The list of the files a grid's first column names; null for the other grids.
  RunFileList* ListOf(const CellMat::EntryGrid* grid) const;
  // Lists the field and pond run files of their folders.
  void SetFileData();
  // The default days of the simulation period's date selectors: the days every
  // watershed field was simulated for; none when a field is missing or unsimulated.
  void UpdateDateRange();
  // The file entries' button (drop-down list or file selection) and the lists' texts.
  void ApplyFileOptions();
  // Runs `change` of the file lists with the grids that show them quiet, then
  // redraws those grids: what a list's change redraws is no edit of the project.
  void ChangeFileLists(const std::function<void()>& change);
  void DepthAreaChanged(std::string& fieldName);
  void DepthAreaRecordsChanged();

  std::vector<std::pair<std::string, std::shared_ptr<RecordSet>>> tables_;
  std::vector<std::pair<std::string, CellMat::EntryGrid*>> grids_;
  std::vector<InkWell::EntryBox*> entries_;
  std::vector<QLabel*> unitLabels_;  // beside entries_ (null where none)
  RecordBinding depthAreaEvents_;
  RecordBinding watershedEvents_;
  std::unique_ptr<RunFileList> fieldList_, pondList_;
  QTabWidget* tabs_ = nullptr;
  std::array<QCheckBox*, 7> outputs_{};
  // The snapshot Begin's checks passed, which the run writes.
  std::optional<ModelInput::PondProjectSnapshot> checked_;
};

}  // namespace Pond
