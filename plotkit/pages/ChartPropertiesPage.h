#pragma once
// The "Charts" property page: a working copy of the first selected control's
// charts, edited on the tabs "General", "X Axis", "Y Axis (Primary)",
// "YAxis (Secondary)" and "Series"; applying rebuilds the charts of every
// selected control from the copy.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "plotkit/pages/PageWidgets.h"

namespace WidgetPack {
class ScrollBar;
}

namespace PlotKit {

class AxisEditor;
class Chart;
class ChartDisplay;
class Series;

class ChartPropertiesPage : public QWidget {
  Q_OBJECT
 public:
  explicit ChartPropertiesPage(QWidget* parent = nullptr);
  ~ChartPropertiesPage() override;

  void SelectionChanged(const std::vector<ChartDisplay*>& selection);
  void ApplyChanges();
  bool Changed() const { return changed_; }

  // The working copy (for tests).
  int32_t NumberCharts() const { return static_cast<int32_t>(charts_.size()); }
  const std::shared_ptr<Chart>& WorkingChart(int32_t index) const { return charts_[static_cast<size_t>(index - 1)]; }
  int32_t ChartNumber() const { return chartNumber_; }
  int32_t SeriesNumber() const { return seriesNumber_; }
  void ShowChart(int32_t number);
  void ShowSeries(int32_t number);
  void AddChart();
  void InsertChart();
  void DeleteChart();
  QTabWidget& Tabs() { return *tabs_; }
  // The page's own controls, for tests that drive it as the user does.
  template <class T>
  T* Control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

 signals:
  void ChangedSet();

 private:
  Chart* Current() const;
  Series* CurrentSeries() const;
  void Fill();
  void FillSeries();
  void FillStatistic();
  void ShowAxisTab();
  void MarkChanged();
  template <class F>
  void EditChart(F&& write);
  template <class F>
  void EditSeries(F&& write);

  std::vector<std::shared_ptr<Chart>> charts_;
  std::vector<ChartDisplay*> selection_;
  int32_t chartNumber_ = 0;
  int32_t seriesNumber_ = 0;
  bool loaded_ = false;
  bool changed_ = false;
  platform::CustomColors customColors_{};  // shared by the page's colour entries

  QLabel* chartLabel_;
  WidgetPack::ScrollBar* chartSpin_;
  QTabWidget* tabs_;
  // General
  TextBlock *title_, *footnote_;
  ValueList* chartType_;
  QPushButton* deleteChart_;
  QSpinBox* weight_;
  QDoubleSpinBox* borderWidth_;
  ColorEntry* borderColor_;
  AxisEditor* axisEditor_;
  // Series
  QSpinBox* seriesSpin_;
  QPushButton* deleteSeries_;
  QLineEdit *xField_, *yField_, *label_;
  ValueList *yAxis_, *markerStyle_, *lineStyle_, *fillStyle_, *barStyle_, *statistic_, *statisticStyle_;
  QCheckBox* stepped_;
  ColorEntry *markerColor_, *lineColor_, *fillColor_, *barColor_, *statisticColor_;
  QDoubleSpinBox *markerSize_, *lineWidth_, *barWidth_, *statisticWidth_;
};

}  // namespace PlotKit
