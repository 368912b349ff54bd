#pragma once
// The chart property pages in a dialog of our own: "Charts" and "Global X
// Axis" as tabs, with OK, Cancel and Apply. Apply (and OK) hands the edits of
// every page that changed to the selected controls.

#include <QDialog>
#include <vector>

class QPushButton;

namespace PlotKit {

class ChartDisplay;
class ChartPropertiesPage;
class GlobalXAxisPage;

class ChartPropertiesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ChartPropertiesDialog(const std::vector<ChartDisplay*>& selection, QWidget* parent = nullptr);

  ChartPropertiesPage& Charts() { return *charts_; }
  GlobalXAxisPage& GlobalX() { return *globalX_; }
  void Apply();

 private:
  ChartPropertiesPage* charts_;
  GlobalXAxisPage* globalX_;
  QPushButton* apply_;
};

}  // namespace PlotKit
