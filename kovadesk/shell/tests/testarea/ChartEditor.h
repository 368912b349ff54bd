#pragma once
// The reference editor: a whole document window in miniature, the shape every
// editor of the main program copies (README, "How to add a window").
//
//  - The document (Shell::Document) holds the file, its changed state and its
//    tables; the window holds only its widgets and a binding to the one table
//    it edits.
//  - The window listens to that table through a RecordBinding: every change of
//    a record, whoever made it, marks the document changed and refreshes.
//  - Refresh() is the one place that writes the controls, under QSignalBlocker,
//    so that it never hears its own writes; the controls' edits go to the
//    table, never to other controls.
//  - Save, Save As, the close question, the unit system broadcast and F1 come
//    from the shell; the window only says what is particular to it.
//
// Its document is an evaporation defaults file in miniature: a description and
// an annual evaporation stored in inches, shown in the user's unit system. It
// is also a chart editor: while it is active, the main window's chart items are on.

#include <QWidget>
#include <memory>
#include <string>

#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/DocumentForm.h"
#include "tabula/RecordBinding.h"

class QLabel;
class QLineEdit;

namespace TestArea {

class ChartEditor : public QWidget,
                    public Shell::DocumentForm,
                    public Shell::ChangeTracking,
                    public Shell::DataSaving,
                    public Shell::UnitSystemUpdating,
                    public Shell::MenuToggling {
 public:
  ChartEditor();

  // The document window protocol.
  std::string FileName() const override { return document_.Path(); }
  void SetFileName(const std::string& fileName) override;
  void CloseForm() override { close(); }
  bool Changed() const override { return document_.Changed(); }
  bool SaveData() override;
  bool SaveDataAs() override;
  void UpdateUnitSystem() override { Refresh(); }
  void ToggleMenu() override;

  // The controls, for tests.
  QLineEdit* Description() const { return description_; }
  QLineEdit* AnnualEvaporation() const { return evaporation_; }
  QLabel* EvaporationUnits() const { return units_; }

  static constexpr const char* HelpTopic = "::/TestArea.htm";

  // Wide enough for a description and its caption on one line, where the
  // area leaves it room.
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The depth box's width, from the font (again when the font changes).
  void SizeFromFont();
  // Reads the document once, when the window is first shown or first saved.
  void Load();
  // Writes every control from the document and the unit system.
  void Refresh();
  // The user's edits, written to the table.
  void DescriptionEdited(const QString& text);
  void EvaporationEdited();
  // A field of the edited record (Null while there is none), and a write to it
  // (the record made first when there is none).
  VariantValue Field(const std::string& field) const;
  void Write(const std::string& field, const VariantValue& value);
  // The user's depth unit and its change from the stored inches.
  std::string DepthUnits() const;
  std::string DisplayName() const;

  Shell::Document document_{"Evaporation Defaults"};
  bool loaded_ = false;
  RecordBinding general_;
  QLabel* caption_;
  QLineEdit* description_;
  QLineEdit* evaporation_;
  QLabel* units_;
};

}  // namespace TestArea
