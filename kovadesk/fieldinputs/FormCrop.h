#pragma once
// The crop editor: the description, the three options the field project looks
// the crop's curve number up by, the wilting point factor, the two largest
// interception depths, and the five day-of-year curves, edited one at a time in
// a grid beside a chart of all five on a white page.

#include <array>
#include <memory>
#include <string>

#include "kovadesk/fieldinputs/CropCurves.h"
#include "kovadesk/shell/EditorFrame.h"
#include "kovadesk/viewers/ChartPicture.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;
class RecordBinding;
class RecordSet;
namespace CellMat { class EntryGrid; }
namespace InkWell { class EntryBox; }
namespace PlotKit { class ChartDisplay; }

namespace FieldInputs {

class FormCrop : public Shell::EditorFrame, public Shell::ChartOutput, public Shell::MenuToggling {
  Q_OBJECT
 public:
  explicit FormCrop(QWidget* parent = nullptr);
  ~FormCrop() override;

  // The chart picture's name follows the document's (again after Save As).
  void SetFileName(const std::string& fileName) override;
  bool SaveDataAs() override;
  void UpdateUnitSystem() override;
  void ToggleMenu() override;

  // The chart commands of the main window.
  void PrintChart() override;
  void SaveChart() override;
  void SaveChartAs() override;
  const Viewers::ChartPicture& Picture() const { return picture_; }

  // The duplicate check of the five curves (before every save, and when the
  // grid loses the focus). False when the user kept duplicates (Cancel).
  bool VerifyCropCurves();
  // The entry check of a date typed into the new row.
  void CheckNewRowDate(double date);

  // The curve shown in the grid, and the curves' record sets (tests).
  CropCurve CurrentCurve() const { return current_; }
  void ShowCurve(CropCurve curve);
  const std::shared_ptr<RecordSet>& Curve(CropCurve curve) const { return curves_[curve]; }
  const std::shared_ptr<RecordSet>& General() const { return general_; }
  // The depth unit shown: "in" or "cm".
  const std::string& DepthUnits() const { return depthUnits_; }

  // The controls (tests).
  QComboBox* LandUseList() const { return landUse_; }
  QComboBox* TreatmentList() const { return treatment_; }
  QComboBox* ConditionList() const { return condition_; }
  InkWell::EntryBox* WiltingPointBox() const { return wiltingPoint_; }
  InkWell::EntryBox* CanopyBox() const { return canopy_; }
  InkWell::EntryBox* SoilSurfaceBox() const { return soilSurface_; }
  QLabel* CanopyUnitsLabel() const { return canopyUnits_; }
  QTabBar* Tabs() const { return tabs_; }
  CellMat::EntryGrid* Grid() const { return grid_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }
  PlotKit::ChartDisplay* Chart() const { return chart_; }

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;

 private:
  // One builder per frame; the constructor lays out what they return.
  // The curves: their tabs, the grid of the one shown, its buttons and the chart.
  QGroupBox* BuildCurves();
  // The largest canopy and soil surface interception depths, with their units.
  QGroupBox* BuildInterception();
  // The wilting point factor.
  QGroupBox* BuildWiltingPoint();
  // The three lists the crop's curve number is looked up by.
  QGroupBox* BuildCurveOptions();
  // A typed value marks the change; an accepted one is written to the general record too.
  void WatchGeneralBox(InkWell::EntryBox* box, const char* field);
  void BuildChart();
  void BindChart();
  void SetUpGrid();
  // Converts the interception depths and the root depths to the shown unit.
  void ConvertDepths();
  void WriteGeneral(const char* field, double value);
  void RefreshChart(bool data);

  std::shared_ptr<RecordSet> general_;
  std::array<std::shared_ptr<RecordSet>, CropCurveCount> curves_;
  std::array<std::unique_ptr<RecordBinding>, CropCurveCount> bindings_;
  CropCurve current_ = Canopy;
  std::string depthUnits_ = "in";
  Viewers::ChartPicture picture_;

  QComboBox* landUse_ = nullptr;
  QComboBox* treatment_ = nullptr;
  QComboBox* condition_ = nullptr;
  InkWell::EntryBox* wiltingPoint_ = nullptr;
  InkWell::EntryBox* canopy_ = nullptr;
  InkWell::EntryBox* soilSurface_ = nullptr;
  QLabel* canopyUnits_ = nullptr;
  QLabel* soilSurfaceUnits_ = nullptr;
  QTabBar* tabs_ = nullptr;
  CellMat::EntryGrid* grid_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  PlotKit::ChartDisplay* chart_ = nullptr;
};

}  // namespace FieldInputs
