#pragma once
// The soil editor: the layers of a soil profile with their thickness, texture,
// gravel and bulk density; the boundary options; the hydrologic group; the
// ground water chemistry; and the water table by day of the year. A layer's
// texture can be taken from the soil water window, which opens as the shell
// opens any window, while only this window waits for it.
//
// The file always holds gravel by weight; the window shows it on the program's
// gravel basis and converts with each layer's bulk density.

#include <QPointer>
#include <array>
#include <optional>
#include <string>

#include "kovadesk/fieldinputs/SoilProfile.h"
#include "kovadesk/shell/EditorFrame.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace InkWell { class EntryBox; }
namespace SoilWater { class DeskSoilWater; }

namespace FieldInputs {

// The layer grid's columns (0-based, as the table widget counts them).
enum SoilColumn : int {
  ColLayer = 0, ColDepth, ColThickness, ColTexture, ColSand, ColClay, ColOrganicMatter, ColGravel, ColBulkDensity,
  SoilColumns
};

class FormSoil : public Shell::EditorFrame, public Shell::GravelUnitsUpdating {
  Q_OBJECT
 public:
  explicit FormSoil(QWidget* parent = nullptr);
  ~FormSoil() override;

  void UpdateUnitSystem() override;
  void UpdateGravelUnits() override;

  // The state the window shows (tests read it).
  const SoilProfile& Profile() const { return document_.Profile; }
  const SoilGeneral& General() const { return document_.General; }
  // The controls, for tests.
  QTableWidget* LayerGrid() const { return layers_; }
  QTableWidget* WaterTableGrid() const { return waterTable_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* InsertButton() const { return insert_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* AddWaterTableButton() const { return addWaterTable_; }
  QPushButton* DeleteWaterTableButton() const { return deleteWaterTable_; }
  QRadioButton* GroupOption(int index) const { return groups_[index - 1]; }  // 1 to 4
  InkWell::EntryBox* FCBox() const { return fc_; }
  InkWell::EntryBox* DrainageRateBox() const { return drainage_; }
  // The texture window while it is open.
  SoilWater::DeskSoilWater* TextureWindow() const;

  // A layer cell typed by the user (row 0-based): the edit rules run as for the grid.
  void EditLayerCell(int row, int column, const QString& text);
  // Opens the texture window for a layer row (0-based).
  void OpenTexture(int row);

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  bool WriteDocument(const std::string& saveAsPath) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;
  void Closing() override;

 private:
  // One builder per frame; the constructor lays out what they return.
  QGroupBox* BuildLayers();
  QGroupBox* BuildWaterTable();
  QGroupBox* BuildBoundary();
  QGroupBox* BuildHydroGroup();
  QGroupBox* BuildGroundWater();
  void TextureClosed();
  void LayerEdited(int row, int column);
  void WaterTableEdited(int row, int column);
  void UpdateDeleteButtons();
  std::string ShownThickness() const;
  std::string ShownDensity() const;
  std::string ShownDrainage() const;
  // The gravel basis of the program's gravel units (Options).
  PercentEnum ShownGravel() const;
  double InchFactor() const;

  SoilDocument document_;
  // The layer row whose texture window is open.
  int textureRow_ = -1;
  // The first layer whose gravel cannot be written by weight (0: none), found before a write.
  int gravelFault_ = 0;

  QTableWidget* layers_ = nullptr;
  QTableWidget* waterTable_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* addWaterTable_ = nullptr;
  QPushButton* deleteWaterTable_ = nullptr;
  QButtonGroup* groupButtons_ = nullptr;
  std::array<QRadioButton*, 4> groups_{};
  InkWell::EntryBox* fc_ = nullptr;
  InkWell::EntryBox* drainage_ = nullptr;
  InkWell::EntryBox* evapCond_ = nullptr;
  InkWell::EntryBox* salinity_ = nullptr;
  InkWell::EntryBox* nitrate_ = nullptr;
  InkWell::EntryBox* tracer_ = nullptr;
  QLabel* drainageUnits_ = nullptr;
  std::array<QWidget*, 6> nutrientControls_{};
  QPointer<QWidget> texture_;  // a SoilWater::DeskSoilWater
  QMetaObject::Connection passFocus_;
};

}  // namespace FieldInputs
