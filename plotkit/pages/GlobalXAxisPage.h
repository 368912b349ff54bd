#pragma once
// The "Global X Axis" property page: edits a working copy of the first selected
// control's global X axis and, on apply, copies it into the global X axis of
// every selected control, each redrawn once.

#include <QWidget>
#include <memory>
#include <vector>

namespace PlotKit {

class Axis;
class AxisEditor;
class ChartDisplay;

class GlobalXAxisPage : public QWidget {
  Q_OBJECT
 public:
  explicit GlobalXAxisPage(QWidget* parent = nullptr);
  ~GlobalXAxisPage() override;

  void SelectionChanged(const std::vector<ChartDisplay*>& selection);
  void ApplyChanges();
  bool Changed() const { return changed_; }
  Axis& WorkingAxis() { return *working_; }
  AxisEditor& Editor() { return *editor_; }

 signals:
  void ChangedSet();

 private:
  std::shared_ptr<Axis> working_;
  std::vector<ChartDisplay*> selection_;
  AxisEditor* editor_;
  bool changed_ = false;
};

}  // namespace PlotKit
