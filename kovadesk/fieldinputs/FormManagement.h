#pragma once
// The management editor: the crop rotation (a crop file for each rotation
// year), and for the rotation year shown its irrigation (method, timing and
// depth options with their values, the water's chemistry) and the chemicals
// applied. Every per-year table shows the records of the year chosen in the
// rotation.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kovadesk/fieldinputs/ManagementTables.h"
#include "kovadesk/shell/EditorFrame.h"
#include "tabula/EventBlockers.h"

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class RecordBinding;
namespace CellMat { class EntryGrid; }
class QLabel;
namespace InkWell { class EntryBox; class EntryList; }
namespace Shell { class TypeFileList; }

namespace FieldInputs {

class FormManagement : public Shell::EditorFrame, public Shell::FileInfoUpdating {
  Q_OBJECT
 public:
  explicit FormManagement(QWidget* parent = nullptr);
  ~FormManagement() override;

  void UpdateUnitSystem() override;
  void UpdateFileOptions() override;
  // A crop file was written (or met in the rotation): its entry in the crop
  // list is read again. When the user chose to save an open crop editor of the
  // file and nothing was written, the entry keeps its description.
  void UpdateCropFileInfo(std::string& fileName) override;

  // Rotation years: the number, the one shown, and the three buttons' work.
  int32_t NumberRotationYears() const { return years_; }
  int32_t CurrentRotationYear() const { return currentYear_; }
  void ShowRotationYear(int32_t year);
  void AddRotationYear();
  void InsertRotationYear();
  void DeleteRotationYear();
  // The options of the year shown (Part of the irrigation tab).
  void SetIrrigTiming(int32_t option);
  void SetIrrigDepth(int32_t option);
  int32_t CurrentTimingOption() const { return timingOption_; }
  int32_t CurrentDepthOption() const { return depthOption_; }

  const ManagementTables& Tables() const { return tables_; }
  const std::shared_ptr<InkWell::EntryList>& CropList() const;
  // The controls (tests).
  QTabWidget* TabsControl() const { return tabs_; }
  CellMat::EntryGrid* RotationGrid() const { return rotation_; }
  CellMat::EntryGrid* TimingGrid() const { return timing_; }
  CellMat::EntryGrid* DepthGrid() const { return depth_; }
  QComboBox* MethodList() const { return method_; }
  QComboBox* TimingList() const { return timingList_; }
  QComboBox* DepthList() const { return depthList_; }
  InkWell::EntryBox* ExtraBox() const { return extra_; }
  InkWell::EntryBox* MaxDepthBox() const { return maxDepth_; }

  // Timing option 5 needs the soil layer of the year shown, 2 to 20.
  bool SaveExitAllowed() override;

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;

 private:
  // One builder per tab; each returns its page.
  QWidget* BuildCrop();
  QWidget* BuildIrrigation();
  // The irrigation page's timing, depth and water chemistry: a grid frame each.
  QHBoxLayout* BuildIrrigationFrames(QWidget* page);
  QWidget* BuildNitrogen();
  void ShowSelectFileButton();
  // Lifts the per-year filters, runs `work` over whole tables, and shows the year again.
  template <class Work>
  void OverWholeTables(Work work);
  void FilterToYear();
  void RefreshUnitLabels();
  void ShapeTimingGrid();
  // The grids bound to the rotation: the crops, and the year lists of the irrigation and nitrogen tabs.
  std::array<CellMat::EntryGrid*, 3> RotationGrids() const;
  void ShapeDepthGrid();
  bool Si() const;
  RecordSet* ShownIrrigation() const;

  ManagementTables tables_;
  int32_t years_ = 0;
  int32_t currentYear_ = 0;
  int32_t timingOption_ = -2;
  int32_t depthOption_ = -2;
  bool unitsSi_ = false;
  // Busy while the window walks its whole tables (the rotation's moves then are
  // its own, no year chosen) or refreshes a crop list item (whose question
  // about an unsaved crop editor may come back as a crop file update).
  ReentryGuard busy_;
  std::unique_ptr<Shell::TypeFileList> crops_;
  std::unique_ptr<RecordBinding> rotationBinding_;
  // Watches the rotation ahead of its controls: whether the document was
  // changed before the rotation's current record moved.
  std::unique_ptr<RecordBinding> rotationWatch_;
  bool changedBeforeMove_ = true;

  QTabWidget* tabs_ = nullptr;
  CellMat::EntryGrid* rotation_ = nullptr;
  CellMat::EntryGrid* years_grid_ = nullptr;
  CellMat::EntryGrid* nitrogenYears_ = nullptr;
  CellMat::EntryGrid* timing_ = nullptr;
  CellMat::EntryGrid* depth_ = nullptr;
  CellMat::EntryGrid* chemistry_ = nullptr;
  CellMat::EntryGrid* applied_ = nullptr;
  QComboBox* method_ = nullptr;
  QComboBox* timingList_ = nullptr;
  QComboBox* depthList_ = nullptr;
  QPushButton* addTiming_ = nullptr;
  QPushButton* addDepth_ = nullptr;
  // Boxes bound to the shown "Irrigation" record, and to the current "Rotation" record.
  std::vector<InkWell::EntryBox*> irrigationBoxes_;
  std::vector<InkWell::EntryBox*> rotationBoxes_;
  InkWell::EntryBox* maxDepth_ = nullptr;
  InkWell::EntryBox* extra_ = nullptr;
  QLabel* extraLabel_ = nullptr;
  std::vector<QLabel*> depthUnits_, massUnits_;
  // The "Max Annual Nitrate-N:" row (label, box, unit), shown only with the nutrient inputs.
  std::vector<QWidget*> maxNitrateRow_;
};

}  // namespace FieldInputs
