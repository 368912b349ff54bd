#pragma once
// The graph viewer: the graph file (".grf") of a field or pond run drawn as
// stacked charts over a time window that scrolls.
//
// What it can draw comes from the graph options file of its graph type
// ("Field" or "Pond"; System\Graph\<type>.<ext>): chart groups as tabs, each
// with a checkable list of charts; ticking one builds the chart, each series
// from its own copy of its data column converted to the unit of its axis (the
// data read from the file are shared and never changed). The graph file is
// read off the GUI thread by the background worker into a record set handed
// over when complete; meanwhile the progress display shows the months read and
// its button stops the read (the part read is shown). Closing the window during
// a read stops the read and waits for it to unwind first.

#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/viewers/ChartPicture.h"
#include "kovadesk/viewers/TimeWindow.h"
#include "kovadesk/viewers/ResultViewer.h"

class Database;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QPushButton;
class QTabWidget;
class QToolButton;
class RecordSet;

namespace PlotKit {
class ChartDisplay;
}
namespace WidgetPack {
class ProgressDisplay;
class ScrollBar;
}

namespace Viewers {

class FormViewGraph : public ResultViewer,
                      public Shell::ChartOutput,
                      public Shell::UnitSystemUpdating {
  Q_OBJECT
 public:
  explicit FormViewGraph(QWidget* parent = nullptr);
  ~FormViewGraph() override;

  std::string FileName() const override { return fileName_; }
  // A new path (made absolute against the data root) is read at once; the
  // path already shown is not read again.
  void SetFileName(const std::string& fileName) override;
  const std::string& GraphType() const { return graphType_; }
  // Finds and opens the graph options file of the type; a new type rebuilds the
  // tabs and lists and reads the data again.
  void SetGraphType(const std::string& graphType);

  // Reads the graph file (in the background) and resets the display.
  void UpdateData();
  void UpdateGroups();
  void UpdateCharts();
  // Converts the charts on display to the units of the current unit system,
  // each series again from the file's values.
  void UpdateUnitSystem() override;

  void PrintChart() override;
  void PrintChart(QPrinter& printer);
  // Saves the charts as a picture at the image path (asking for one first when
  // there is none) at the size the image size question gives; BMP, PNG or SVG
  // by the path's extension.
  void SaveChart() override;
  void SaveChartAs() override;
  const std::string& ImageFile() const { return picture_.File(); }
  QSize ImageSize() const { return picture_.Size(); }

  // True while the graph file is being read.
  bool Reading() const { return worker_.IsRunning(); }
  // The data read, shared by every chart (null before the first read ends).
  const std::shared_ptr<RecordSet>& Data() const { return dataRS_; }
  const TimeWindow& Window() const { return window_; }

  // Replaces the size question of a picture save (the image size dialog,
  // preset with the last size chosen): given that size (empty before the first)
  // and the window, the size to save at, or nothing when cancelled. Null: the dialog.
  // (The question every chart picture shares: ChartPicture::AskImageSize.)
  static std::function<std::optional<QSize>(QSize last, QWidget* parent)>& AskImageSize;
  // Test seam: runs on the reading thread at every reading event (every 31 lines).
  static std::function<void(Runs::JobControl& control, int32_t line)> ReadingHook;
  // The most columns of a graph file that are read; a wider file is refused
  // with a message (the chart lists and the read stay quick up to it).
  static constexpr int32_t MaxColumns = 100000;
  // The database a running read fills (expired once the read has let go of it).
  std::weak_ptr<Database> ReadingDatabase() const { return readingDB_; }

  // The display of a background read, and the frame it disables meanwhile.
  WidgetPack::ProgressDisplay* Progress() const { return PD; }
  QWidget* Form() const { return FForm; }

  // Controls (public for tests).
  PlotKit::ChartDisplay* Graph;
  QTabWidget* TCGraphOptions;
  std::vector<QListWidget*> LVGraphOptions;
  QPushButton* CBUnselectAll;
  QWidget* FControlButtons;
  QToolButton* CBBeginning;
  QToolButton* CBBackwardLarge;
  QToolButton* CBBackwardSmall;
  QLabel* LSpanNumber;
  WidgetPack::ScrollBar* SBSpan;
  QLabel* LSpanUnits;
  QToolButton* CBForwardSmall;
  QToolButton* CBForwardLarge;
  QToolButton* CBEnding;

  // The handlers.
  void LVGraphOptions_ItemCheck(int index, QListWidgetItem* item);
  void CBUnselectAll_Click();
  void StepClick(int32_t months);
  void CBBeginning_Click();
  void CBEnding_Click();
  void SBSpan_Change();

 protected:
  QSize sizeHint() const override;
  std::string HelpTopic() const override { return "::/ViewGraph.htm"; }
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WidgetPack::ProgressDisplay* PD;
  QWidget* FForm;
  QPointer<QWidget> focusBeforeRead_;  // the control that had the focus when a read disabled the controls

  // A chart on display: its title and where it came from.
  struct Shown {
    std::string Title, Key, Leading, Trailing, Group;
  };
  void LayOut();
  // The span's number, bar and units, sized from their font.
  void SizeSpanFromFont();
  // The width the chart lists' column needs for the widest entry listed, in pixels (0: none listed).
  int ListColumnWidth() const;
  void ReadFinished(const Runs::JobOutcome& outcome);
  // Enables or disables the controls while a read runs. A control that had
  // the focus hands it to the window itself meanwhile and gets it back: a
  // disabled control drops the focus, and the main window, activated again,
  // would give it to another document window, which then comes in front.
  void SetFormEnabled(bool enabled);
  void ApplyWindow();
  void AddChart(const Shown& shown);
  // Gives every series of the chart its values in the units of its axis.
  void ConvertSeries(const Shown& shown);
  std::string AxisUnits(const Shown& shown, bool secondary);
  void ReleaseData();
  std::vector<std::string> DataFieldNames();

  std::string fileName_, graphType_, dataTemplate_;
  ChartPicture picture_;
  std::shared_ptr<Database> optionsDB_, dataDB_;
  std::shared_ptr<RecordSet> chartsRS_, fieldsRS_, stylesRS_, dataRS_;
  std::weak_ptr<Database> readingDB_;
  std::vector<Shown> shown_;
  TimeWindow window_;
  Runs::RunWorker worker_;
  bool layOutPending_ = false;  // a layout after a font change is queued
  bool loaded_ = false;
  bool checking_ = false;
};

}  // namespace Viewers
