#pragma once
// FormSoilWater: the soil water window. It holds one soil water panel filling its
// client area and two buttons, Apply and Cancel, shown only while it serves as a
// texture dialog. The panel does the soil work; the window passes the program-wide
// display settings to it and back, names itself after the soil shown, and saves
// and prints the panel's chart, property table and texture triangle.
//
// The window reaches its program only through SoilWaterProgram, so the standalone
// program and the main program share it. Files are chosen through the hooks below
// (Qt's save dialog by default), so tests and hosts can answer without a dialog.

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLayout;
class QPrinter;
class QFileDialog;
class QPushButton;

namespace LoamView { class SoilWaterControl; }
namespace PlotKit { class FormImageSize; }

namespace LoamCurve {

class SoilWaterProgram;

class FormSoilWater : public QWidget {
  Q_OBJECT
 public:
  explicit FormSoilWater(SoilWaterProgram& program, QWidget* parent = nullptr);
  ~FormSoilWater() override;

  // The shipped help page (in the "LoamCurve" help folder) that the panel's
  // help requests open: "contents", "index" or "search".
  static QString HelpPageOf(const QString& request);

  // True once Apply was pressed.
  bool Apply() const { return apply_; }
  void SetApply(bool value) { apply_ = value; }
  int32_t PercentSand() const;
  void SetPercentSand(int32_t value);
  int32_t PercentClay() const;
  void SetPercentClay(int32_t value);
  int32_t PercentGravel() const;
  void SetPercentGravel(int32_t value);
  double Salinity() const;  // dS/m
  void SetSalinity(double value);
  double BulkDensity() const;  // g/cm^3

  void About();
  void HelpContents();
  void HelpIndex();
  void HelpSearch();
  // A null printer lets the user choose one.
  void PrintChart(QPrinter* printer = nullptr);
  void PrintData(QPrinter* printer = nullptr);
  void PrintImage(QPrinter* printer = nullptr);
  void SaveChartAs();
  void SaveDataAs();
  void SaveImageAs();
  void SaveChart();
  void SaveData();
  void SaveImage();

  // Take the program's current setting.
  void UpdateGravelUnits();
  void UpdateUnitSystem();
  void UpdateTensionRange();
  void UpdateSoilEquation();

  void SetSoilProperties(int32_t PercentSand, int32_t PercentClay, double PercentOrganicMatter, double Salinity,
                         int32_t PercentGravel, double BulkDensity, bool ShowButtons);
  void GetSoilProperties(int32_t& PercentSand, int32_t& PercentClay, double& PercentOrganicMatter, double& Salinity,
                         int32_t& PercentGravel, double& BulkDensity) const;

  // The host's frame tells the window when it gains or loses the focus.
  void FormActivate();
  void FormDeactivate();
  // Closes the window (its frame too, when it sits in one).
  void Unload();

  LoamView::SoilWaterControl& SWControl() const { return *control_; }
  QPushButton& CBApply() const;
  QPushButton& CBCancel() const;
  bool ButtonsShown() const { return buttonsShown_; }
  QString ChartFileName() const { return chartFileName_; }
  QString DataFileName() const { return dataFileName_; }
  QString ImageFileName() const { return imageFileName_; }
  // Whether the last Save or Save As of the property table wrote the file.
  bool DataWritten() const { return dataWritten_; }
  // The minimum size in twips: 7920 x 5925, plus the button row while it is shown.
  // The window's least size is this or the panel's least size, whichever is larger.
  QSize MinimumTwips() const;

  // The open soil water windows of the program, in the order they were opened.
  static QList<FormSoilWater*> OpenWindows();

  // Hooks. ChooseSaveFile(kind, filters, current name) returns the chosen path or an
  // empty text when cancelled ("Chart", "Data", "Image"); the default shows Qt's save
  // dialog, which asks before replacing a file. RunSizeDialog shows the preset image
  // size dialog and returns once it is closed.
  std::function<QString(const QString& kind, const QStringList& filters, const QString& current)> ChooseSaveFile;
  std::function<void(PlotKit::FormImageSize& dialog)> RunSizeDialog;
  // Test hook: called with Qt's save dialog just before it is shown.
  static inline std::function<void(QFileDialog& dialog)> FileDialogShown;

  // The save dialog's filters of the pictures and of the property table.
  static QStringList BitmapFilters();
  static QStringList TextFilters();
  // The table of every open window: the headers and units once, then one row each.
  static QByteArray PropertyTable(const LoamView::SoilWaterControl& headerSource);

 signals:
  // The last step of closing; the window and its panel can still be read.
  void FormUnloading();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  enum class Kind { Chart, Data, Image };
  void Refresh();  // caption and buttons from the panel and the state
  void UpdateMinimumSize();
  void SaveAs(Kind kind);
  void SavePicture(Kind kind);
  QString DefaultChooseSaveFile(const QString& kind, const QStringList& filters, const QString& current);

  SoilWaterProgram& program_;
  LoamView::SoilWaterControl* control_ = nullptr;
  QWidget* buttons_ = nullptr;  // Apply, then Cancel, at the right
  QPushButton* apply_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QLayout* buttonRow_ = nullptr;  // the buttons with their margins
  bool apply_ = false;
  bool buttonsShown_ = false;
  bool unloaded_ = false;  // FormUnloading is raised once
  bool dataWritten_ = false;
  QString chartFileName_, dataFileName_, imageFileName_;
  int32_t chartBitmapWidth_ = 0, chartBitmapHeight_ = 0;  // pixels; 0: not chosen yet
  int32_t imageBitmapWidth_ = 0, imageBitmapHeight_ = 0;
};

}  // namespace LoamCurve
