#pragma once
// The evaporation defaults editor: the estimation method, the annual
// evaporation and its monthly distribution, the PET coefficients, the derived
// monthly and daily rows and their step chart.

#include <array>
#include <memory>
#include <string>

#include "kovadesk/climate/EvaporationDefaults.h"
#include "kovadesk/shell/EditorFrame.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class RecordSet;
namespace CellMat { class EntryRow; }
namespace InkWell { class EntryBox; }
namespace PlotKit { class ChartDisplay; }

namespace Climate {

class FormEvaporationDefaults : public Shell::EditorFrame {
  Q_OBJECT
 public:
  explicit FormEvaporationDefaults(QWidget* parent = nullptr);
  ~FormEvaporationDefaults() override;

  void UpdateUnitSystem() override;

  // The state the window shows (tests read it).
  const EvaporationDefaults& State() const { return state_; }
  const std::string& AnnualUnits() const { return state_.AnnualUnits; }
  // The controls, for tests.
  QComboBox* MethodList() const { return method_; }
  InkWell::EntryBox* AnnualBox() const { return annual_; }
  CellMat::EntryRow* DistributionRow() const { return distribution_; }
  CellMat::EntryRow* MonthlyRow() const { return monthly_; }
  CellMat::EntryRow* DailyRow() const { return daily_; }
  CellMat::EntryRow* CoefficientRow() const { return coefficient_; }
  PlotKit::ChartDisplay* Chart() const { return chart_; }
  QString DistributionTotalText() const;
  QString MonthlyTotalText() const;
  QString AnnualPetText() const;

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;

 private:
  // One builder per frame; the constructor lays out what they return.
  // The method, the annual evaporation and the monthly distribution, evaporation and PET coefficient rows.
  QWidget* BuildEntries();
  // The annual PET and its units.
  QHBoxLayout* BuildAnnualPet();
  // The step chart of daily evaporation and PET through the year.
  PlotKit::ChartDisplay* BuildChart();
  void RefreshChart();
  // The depth unit of the current unit system: "in" or "cm".
  static std::string ShownDepth();

  EvaporationDefaults state_;
  std::shared_ptr<RecordSet> chartRS_;

  QComboBox* method_ = nullptr;
  InkWell::EntryBox* annual_ = nullptr;
  QLabel* annualUnits_label_ = nullptr;
  CellMat::EntryRow* distribution_ = nullptr;
  CellMat::EntryRow* monthly_ = nullptr;
  CellMat::EntryRow* daily_ = nullptr;
  CellMat::EntryRow* coefficient_ = nullptr;
  QLabel* distributionTotal_ = nullptr;
  QLabel* monthlyTotal_ = nullptr;
  QLabel* monthlyUnits_ = nullptr;
  QLabel* dailyUnits_ = nullptr;
  QLabel* annualPet_ = nullptr;
  QLabel* annualPetUnits_ = nullptr;
  PlotKit::ChartDisplay* chart_ = nullptr;
};

}  // namespace Climate
