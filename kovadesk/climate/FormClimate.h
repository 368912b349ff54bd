#pragma once
// The location climate editor: the weather data files that supply
// precipitation, evaporation and air temperature, the evaporation defaults
// file, the site adjustments and the cold weather constants. Its two file lists
// hold the files of their types' folders with what the editor shows of each
// (station, date range, method, annual evaporation); with "File Selection
// Method" 1 and the standard folders only, each file entry drops down its list,
// else its "Select File" button opens the file selector.

#include <array>
#include <memory>
#include <string>

#include "kovadesk/shell/EditorFrame.h"
#include "tabula/EventBlockers.h"
#include "tabula/TabulaTypes.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class RecordSet;
namespace InkWell {
class EntryBox;
class EntryList;
}
namespace Shell {
class TypeFileList;
}

namespace Climate {

class FormClimate : public Shell::EditorFrame, public Shell::FileInfoUpdating {
  Q_OBJECT
 public:
  explicit FormClimate(QWidget* parent = nullptr);
  ~FormClimate() override;

  void UpdateUnitSystem() override;
  // Leaves the caption alone: sets the file entries' buttons and the lists' texts.
  void UpdateFileOptions() override;
  // The shell's broadcasts after such a file was written: its list entry is read again.
  void UpdateClimateDataFileInfo(std::string& fileName) override;
  void UpdateEvapDefaultsFileInfo(std::string& fileName) override;

  // For tests.
  InkWell::EntryBox* ClimateFileEntry(int index) const { return climateFile_[index - 1]; }  // 1 to 3
  InkWell::EntryBox* EvapDefaultsEntry() const { return evapDefaults_; }
  InkWell::EntryBox* NumberEntry(const std::string& field) const;
  QCheckBox* UseFileBox(int index) const { return useFile_[index - 1]; }  // 2 or 3
  QString DatesText(int index) const;
  QString MethodText() const;
  QString AnnualEvapDefaultText() const;
  const std::shared_ptr<InkWell::EntryList>& ClimateDataList() const;
  const std::shared_ptr<InkWell::EntryList>& EvapDefaultsList() const;
  const std::shared_ptr<RecordSet>& General() const { return general_; }

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;

 private:
  // One builder per frame; the constructor lays out what they return.
  // The evaporation defaults file with its estimation method and annual evaporation.
  QGridLayout* BuildEvapDefaults(QWidget* page);
  // The precipitation, evaporation and air temperature files with their date ranges.
  QGroupBox* BuildDataFiles(QWidget* page);
  // The study and data sites' annual precipitation and evaporation, and their temperature difference.
  QGroupBox* BuildAdjustments(QWidget* page);
  // The snow accumulation and melt temperatures, the melt rate and the soil freezing factor.
  QGroupBox* BuildColdWeather(QWidget* page);
  // The weather data files' and evaporation defaults files' lists.
  void BuildLists();
  void ClimateFileChanged(int index);
  void EvapDefaultsChanged();
  void SelectFile(InkWell::EntryBox* entry, const char* typeWord);
  void ApplyUseFiles();
  void ApplyFileOptions();
  std::string ShownDepth() const;
  std::string ShownTemperature() const;

  std::shared_ptr<RecordSet> general_;
  // Refreshing a list item may ask about an unsaved editor of its file, whose
  // answer comes back here as an update of the same lists.
  ReentryGuard listRefresh_;
  std::unique_ptr<Shell::TypeFileList> climateDataFiles_, evapDefaultsFiles_;
  double annualEvapDefault_ = 0;
  std::string annualEvapDefaultUnits_ = "in";

  std::array<InkWell::EntryBox*, 3> climateFile_{};
  std::array<QLabel*, 3> dates_{};
  std::array<QCheckBox*, 3> useFile_{};  // 2 and 3 (index 1 and 2)
  InkWell::EntryBox* evapDefaults_ = nullptr;
  QLabel* method_ = nullptr;
  QLabel* annualEvapDefault_label_ = nullptr;
  QLabel* annualEvapUnits_ = nullptr;
  std::array<InkWell::EntryBox*, 9> numbers_{};
  QLabel* precipUnits_ = nullptr;
  QLabel* evapUnits_ = nullptr;
  std::array<QLabel*, 3> temperatureUnits_{};
};

}  // namespace Climate
