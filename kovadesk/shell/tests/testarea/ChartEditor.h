#pragma once
// The reference editor: a whole document window in miniature, the shape every
// editor of the main program copies (README, "How to add a window").
//
//  - What the window edits is a plain state (PanRecord) with its load and store
//    apart from the widget, and its calculation (the depth in the unit shown);
//    it is tested without a window.
//  - The window is built on the shell's editor frame (Shell::EditorFrame): the
//    document, the caption, the description, Save and Save As, a file read only
//    in part, the close question and F1 come from there; the window says only
//    what is particular to it (its kind, load, store, refresh and broadcast).
//  - Refresh() is the one place that writes the controls, under QSignalBlocker,
//    so that it never hears its own writes; a control's edit changes the state,
//    marks the document changed and refreshes, never writes another control.
//
// Its document is an evaporation defaults file in miniature: a description and
// an annual evaporation stored in inches, shown in the user's unit system. It
// is also a chart editor: while it is active, the main window's chart items are on.

#include <optional>
#include <string>

#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/EditorFrame.h"

class Database;
class QLabel;
class QLineEdit;
class UnitConversion;

namespace TestArea {

// What the reference editor edits: the "General" record of its document.
struct PanRecord {
  std::string Description;
  std::optional<double> AnnualInches;  // empty: the file holds none

  // From the document's tables (an empty record when it holds none).
  static PanRecord Load(Database& data);
  // Into the document's tables, the record made when there is none.
  void Store(Database& data) const;

  // The annual evaporation in `units`, and set from a value in `units`; without
  // a conversion (none known, or none between the units) the value is in inches.
  std::optional<double> Annual(UnitConversion* conversion, const std::string& units) const;
  void SetAnnual(double value, UnitConversion* conversion, const std::string& units);
};

class ChartEditor : public Shell::EditorFrame, public Shell::MenuToggling {
 public:
  ChartEditor();

  void UpdateUnitSystem() override { Refresh(); }
  void ToggleMenu() override;

  const PanRecord& State() const { return state_; }
  // The controls, for tests.
  QLineEdit* DescriptionBox() const;
  QLineEdit* AnnualEvaporation() const { return evaporation_; }
  QLabel* EvaporationUnits() const { return units_; }

  static constexpr const char* HelpTopic = "::/TestArea.htm";

  // Wide enough for a description and its caption on one line, where the
  // area leaves it room.
  QSize sizeHint() const override;

 protected:
  void LoadDocument(Database& data) override;
  void StoreDocument(Database& data) override;
  void Broadcast(const std::string& fileName) override;
  void Refresh() override;
  void changeEvent(QEvent* event) override;

 private:
  // The depth box's width, from the font (again when the font changes).
  void SizeFromFont();
  void EvaporationEdited();
  // The user's depth unit.
  static std::string DepthUnits();

  PanRecord state_;
  QLabel* caption_;
  QLineEdit* evaporation_;
  QLabel* units_;
};

}  // namespace TestArea
