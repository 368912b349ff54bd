#include "loamcurve/FormSoilWater.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Codepage.h"
#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "common/ReplaceFile.h"
#include "loamcurve/SoilWaterProgram.h"
#include "loamview/SoilWaterControl.h"
#include "plotkit/pages/FormImageSize.h"

namespace LoamCurve {

using Errors::Arg;

namespace {

// The windows of this program in the order they were opened.
QList<FormSoilWater*>& Windows() {
  static QList<FormSoilWater*> windows;
  return windows;
}

template <class F>
void Trapped(const char* procedure, std::vector<Arg> args, F&& body) {
  Errors::Trap(ProgramContext(), "FormSoilWater", procedure, std::move(args), std::forward<F>(body));
}

constexpr int MinWidthTwips = 7920;
constexpr int MinHeightTwips = 5925;
// The stored moisture of a new window's panel, % by volume.
constexpr double StartingMoisture = 13.65448;

int TwipsToPixels(const QWidget& widget, int twips) { return (twips * widget.logicalDpiY() + 720) / 1440; }

}  // namespace

FormSoilWater::FormSoilWater(SoilWaterProgram& program, QWidget* parent) : QWidget(parent), program_(program) {
  setObjectName("FormSoilWater");
  setAttribute(Qt::WA_DeleteOnClose);
  Windows().append(this);

  control_ = new LoamView::SoilWaterControl(this);
  control_->setObjectName("SWControl");
  control_->InitProperties();
  control_->SetEventLogInformation(program_.LogFile(), program_.ReportEMail(), program_.AppName());
  control_->SetBorderWidth(0);
  control_->SetDisplayUnitSelection(false);
  control_->SetPercentMoisture(static_cast<int32_t>(StartingMoisture + 0.5));

  // Apply stands left of Cancel whatever the style's dialog button order:
  // the texture dialog's row is laid out the same on every desktop.
  buttons_ = new QWidget(this);
  apply_button_ = new QPushButton("Apply", buttons_);
  cancel_button_ = new QPushButton("Cancel", buttons_);
  auto* pair = new QHBoxLayout(buttons_);
  pair->setContentsMargins(0, 0, 0, 0);
  pair->addStretch(1);
  pair->addWidget(apply_button_);
  pair->addWidget(cancel_button_);
  buttons_->hide();
  connect(&CBApply(), &QPushButton::clicked, this, [this] {
    Trapped("CBApply_Click", {}, [&] {
      apply_ = true;
      Unload();
    });
  });
  connect(&CBCancel(), &QPushButton::clicked, this, [this] { Trapped("CBCancel_Click", {}, [&] { Unload(); }); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control_, 1);
  // The panel fills the window to its edges; the button row stands the style's
  // margins in from them, as a dialog's would (Refresh gives it its margins
  // while it is shown: a hidden row takes no room).
  auto* buttonRow = new QHBoxLayout;
  buttonRow_ = buttonRow;
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->addWidget(buttons_);
  layout->addLayout(buttonRow);

  connect(control_, &LoamView::SoilWaterControl::Change, this, [this] { Trapped("SWControl_Change", {}, [&] { Refresh(); }); });
  connect(control_, &LoamView::SoilWaterControl::UnitSystemSet, this, [this](int32_t value) {
    Trapped("SWControl_UnitSystemSet", {Arg(value)}, [&] { program_.SetUnitSystem(value); });
  });
  connect(control_, &LoamView::SoilWaterControl::GravelUnitsSet, this, [this](int32_t value) {
    Trapped("SWControl_GravelUnitsSet", {Arg(value)}, [&] { program_.SetGravelUnits(value); });
  });
  connect(control_, &LoamView::SoilWaterControl::TensionRangeSet, this, [this](int32_t value) {
    Trapped("SWControl_TensionRangeSet", {Arg(value)}, [&] { program_.SetTensionRange(value); });
  });

  // The program's settings; a program still starting has 0 and sends them later.
  Trapped("Form_Load", {}, [&] {
    const QSignalBlocker blocker(control_);
    if (program_.UnitSystem() > 0) control_->SetUnitSystem(program_.UnitSystem());
    if (program_.GravelUnits() > 0) control_->SetGravelUnits(program_.GravelUnits());
    if (program_.TensionRange() > 0) control_->SetTenDisplayRange(program_.TensionRange());
    if (program_.SoilEquation() > 0) control_->SetSoilEquation(program_.SoilEquation());
  });
  Refresh();
}

FormSoilWater::~FormSoilWater() { Windows().removeAll(this); }

QList<FormSoilWater*> FormSoilWater::OpenWindows() { return Windows(); }

QPushButton& FormSoilWater::CBApply() const { return *apply_button_; }
QPushButton& FormSoilWater::CBCancel() const { return *cancel_button_; }

QSize FormSoilWater::MinimumTwips() const {
  // The button row adds its own height, with its margins and the spacing
  // above it, so that the panel keeps the design's room.
  const int spacing = layout() ? std::max(0, layout()->spacing()) : 0;
  const QMargins margins = buttonRow_->contentsMargins();
  const int buttonPixels = buttons_->sizeHint().height() + margins.top() + margins.bottom() + spacing;
  const int buttonTwips = buttonsShown_ ? buttonPixels * 1440 / std::max(1, logicalDpiY()) : 0;
  return {MinWidthTwips, MinHeightTwips + buttonTwips};
}

void FormSoilWater::Refresh() {
  setWindowTitle(QString("Sand: %1%, Clay: %2%").arg(control_->PercentSand()).arg(control_->PercentClay()));
  buttons_->setVisible(buttonsShown_);
  // The margins of a hidden row would still count in the window's least height.
  const QMargins margins = buttonsShown_ ? QMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this), 0,
                                                    style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this),
                                                    style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this))
                                         : QMargins();
  if (buttonRow_->contentsMargins() != margins) buttonRow_->setContentsMargins(margins);
  UpdateMinimumSize();
}

void FormSoilWater::UpdateMinimumSize() {
  // The design's least size, or more when the panel needs more for the desktop
  // font (its least size grows with it) and the button row its own height.
  const QSize twips = MinimumTwips();
  QSize least(TwipsToPixels(*this, twips.width()), TwipsToPixels(*this, twips.height()));
  if (layout()) least = least.expandedTo(layout()->totalMinimumSize());
  if (least != minimumSize()) setMinimumSize(least);
  // A window in a document frame: the frame is held to the size that shows the
  // whole window, whoever sizes it (a larger desktop font while it is open, the
  // tiling of the Window menu, the user), and the document area scrolls to what
  // does not fit. A maximised frame has no title bar nor border, so its size
  // hint is the window's alone then: the frame takes its least size once
  // restored (the window is resized then).
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (!frame->isMinimized() && !frame->isShaded() && !frame->isMaximized()) {
      const QSize needed = frame->minimumSizeHint();
      if (needed != frame->minimumSize()) frame->setMinimumSize(needed);
    }
  }
}

bool FormSoilWater::event(QEvent* event) {
  if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) && layout()) UpdateMinimumSize();
  return QWidget::event(event);
}

int32_t FormSoilWater::PercentSand() const { return control_->PercentSand(); }
void FormSoilWater::SetPercentSand(int32_t value) {
  Trapped("PercentSand", {Arg(value)}, [&] { control_->SetPercentSand(value); });
}
int32_t FormSoilWater::PercentClay() const { return control_->PercentClay(); }
void FormSoilWater::SetPercentClay(int32_t value) {
  Trapped("PercentClay", {Arg(value)}, [&] { control_->SetPercentClay(value); });
}
int32_t FormSoilWater::PercentGravel() const { return control_->PercentGravel(); }
void FormSoilWater::SetPercentGravel(int32_t value) {
  Trapped("PercentGravel", {Arg(value)}, [&] { control_->SetPercentGravel(value); });
}
double FormSoilWater::Salinity() const { return control_->SalinityEC(); }
void FormSoilWater::SetSalinity(double value) {
  Trapped("Salinity", {Arg(value)}, [&] { control_->SetSalinityEC(value); });
}
double FormSoilWater::BulkDensity() const { return control_->BulkDensity(); }

void FormSoilWater::About() { control_->HelpAbout(); }
QString FormSoilWater::HelpPageOf(const QString& request) { return LoamView::SoilWaterControl::HelpPage(request); }

void FormSoilWater::HelpContents() { control_->HelpContents(); }
void FormSoilWater::HelpIndex() { control_->HelpIndex(); }
void FormSoilWater::HelpSearch() { control_->HelpSearch(); }

void FormSoilWater::UpdateGravelUnits() {
  Trapped("UpdateGravelUnits", {}, [&] {
    const QSignalBlocker blocker(control_);
    control_->SetGravelUnits(program_.GravelUnits());
  });
}
void FormSoilWater::UpdateUnitSystem() {
  Trapped("UpdateUnitSystem", {}, [&] {
    const QSignalBlocker blocker(control_);
    control_->SetUnitSystem(program_.UnitSystem());
  });
}
void FormSoilWater::UpdateTensionRange() {
  Trapped("UpdateTensionRange", {}, [&] {
    const QSignalBlocker blocker(control_);
    control_->SetTenDisplayRange(program_.TensionRange());
  });
}
void FormSoilWater::UpdateSoilEquation() {
  Trapped("UpdateSoilEquation", {}, [&] {
    control_->SetSoilEquation(program_.SoilEquation());
    Refresh();
  });
}

void FormSoilWater::SetSoilProperties(int32_t PercentSand, int32_t PercentClay, double PercentOrganicMatter,
                                      double Salinity, int32_t PercentGravel, double BulkDensity, bool ShowButtons) {
  Trapped("SetSoilProperties",
          {Arg(PercentSand), Arg(PercentClay), Arg(PercentOrganicMatter), Arg(Salinity), Arg(PercentGravel),
           Arg(BulkDensity), Arg(ShowButtons)},
          [&] {
            buttonsShown_ = ShowButtons;
            control_->SetSoilProperties(PercentSand, PercentClay, PercentOrganicMatter, Salinity, PercentGravel,
                                        BulkDensity);
            Refresh();
          });
}

void FormSoilWater::GetSoilProperties(int32_t& PercentSand, int32_t& PercentClay, double& PercentOrganicMatter,
                                      double& Salinity, int32_t& PercentGravel, double& BulkDensity) const {
  control_->GetSoilProperties(PercentSand, PercentClay, PercentOrganicMatter, Salinity, PercentGravel, BulkDensity);
}

void FormSoilWater::FormActivate() { Trapped("Form_Activate", {}, [&] { program_.ActivateLCV(); }); }
void FormSoilWater::FormDeactivate() { Trapped("Form_Deactivate", {}, [&] { program_.Deactivate(); }); }

void FormSoilWater::Unload() {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    frame->close();
  } else {
    close();
  }
}

void FormSoilWater::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (unloaded_) return;
  unloaded_ = true;
  Trapped("Form_Unload", {}, [&] { program_.Deactivate(); });
  // Leaves the list first, so that a table saved from the handler no longer has it.
  Windows().removeAll(this);
  emit FormUnloading();
}

// ---- Saving ----

QStringList FormSoilWater::BitmapFilters() {
  return {"All Files (*.*)", "Bitmap Files (*.bmp)", "PNG Files (*.png)", "SVG Files (*.svg)"};
}
QStringList FormSoilWater::TextFilters() { return {"All Files (*.*)", "Text Files (*.txt)"}; }

QString FormSoilWater::DefaultChooseSaveFile(const QString& kind, const QStringList& filters, const QString& current) {
  QFileDialog dialog(this);
  // Qt's own dialog: the desktop's cannot match extensions without regard to case.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  // Qt's dialog asks before it replaces an existing file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  // A name typed without an extension takes the chosen filter's ("All Files": the
  // first type's), so the question about replacing a file asks about the right one.
  const QString firstSuffix = kind == "Data" ? "txt" : "bmp";
  auto followFilter = [&dialog, firstSuffix](const QString& chosen) {
    const QString suffix = chosen.section("(*.", 1).section(')', 0, 0);
    dialog.setDefaultSuffix(suffix.isEmpty() || suffix == "*" ? firstSuffix : suffix);
  };
  connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
  dialog.selectNameFilter(filters.value(1));
  followFilter(filters.value(1));
  if (!current.isEmpty()) dialog.selectFile(current);
  if (FileDialogShown) FileDialogShown(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void FormSoilWater::SaveAs(Kind kind) {
  const QString name = kind == Kind::Chart ? "Chart" : kind == Kind::Data ? "Data" : "Image";
  QString& fileName = kind == Kind::Chart ? chartFileName_ : kind == Kind::Data ? dataFileName_ : imageFileName_;
  const QStringList filters = kind == Kind::Data ? TextFilters() : BitmapFilters();
  if (kind == Kind::Data) dataWritten_ = false;
  const QString chosen =
      ChooseSaveFile ? ChooseSaveFile(name, filters, fileName) : DefaultChooseSaveFile(name, filters, fileName);
  if (chosen.isEmpty()) return;
  fileName = chosen;
  if (kind == Kind::Data) SaveData();
  else SavePicture(kind);
}

void FormSoilWater::SaveChartAs() { Trapped("SaveChartAs", {}, [&] { SaveAs(Kind::Chart); }); }
void FormSoilWater::SaveDataAs() { Trapped("SaveDataAs", {}, [&] { SaveAs(Kind::Data); }); }
void FormSoilWater::SaveImageAs() { Trapped("SaveImageAs", {}, [&] { SaveAs(Kind::Image); }); }
void FormSoilWater::SaveChart() { Trapped("SaveChart", {}, [&] { SavePicture(Kind::Chart); }); }
void FormSoilWater::SaveImage() { Trapped("SaveImage", {}, [&] { SavePicture(Kind::Image); }); }

void FormSoilWater::SavePicture(Kind kind) {
  const bool chart = kind == Kind::Chart;
  const QString& fileName = chart ? chartFileName_ : imageFileName_;
  if (fileName.isEmpty()) {
    SaveAs(kind);
    return;
  }
  int32_t& width = chart ? chartBitmapWidth_ : imageBitmapWidth_;
  int32_t& height = chart ? chartBitmapHeight_ : imageBitmapHeight_;
  PlotKit::FormImageSize dialog(this, program_.LogFile(), program_.ReportEMail(), program_.AppName());
  if (width > 0) dialog.SetImageWidth(width);
  if (height > 0) dialog.SetImageHeight(height);
  if (RunSizeDialog) RunSizeDialog(dialog);
  else dialog.exec();
  if (dialog.Cancel()) return;
  width = dialog.ImageWidth();
  height = dialog.ImageHeight();
  if (chart) control_->SaveSoilChart(fileName, width, height);
  else control_->SaveTextureTriangle(fileName, width, height);
}

QByteArray FormSoilWater::PropertyTable(const LoamView::SoilWaterControl& headerSource) {
  QString text = headerSource.Headers() + "\r\n" + headerSource.Units() + "\r\n";
  for (const FormSoilWater* window : Windows()) text += window->SWControl().SoilProperties() + "\r\n";
  // The table holds only ASCII; a character without a Windows-1252 byte becomes "?".
  const std::string bytes = Codepage::FromUtf8(text.toStdString(), [](char32_t) { return std::string("?"); });
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void FormSoilWater::SaveData() {
  dataWritten_ = false;
  Trapped("SaveData", {}, [&] {
    if (dataFileName_.isEmpty()) {
      SaveAs(Kind::Data);
      return;
    }
    const QByteArray table = PropertyTable(*control_);
    int error = 0;
    if (!FileUtilities::ReplaceFile(dataFileName_.toStdString(), std::string_view(table.data(), table.size()), &error))
      throw NumberedError(Errors::PathFileAccessError, "The file cannot be written: " + dataFileName_.toStdString());
    dataWritten_ = true;
  });
}

// ---- Printing ----

void FormSoilWater::PrintChart(QPrinter* printer) {
  Trapped("PrintChart", {Arg(printer ? 1 : 0)}, [&] { control_->PrintSoilChart(printer); });
}
void FormSoilWater::PrintImage(QPrinter* printer) {
  Trapped("PrintImage", {Arg(printer ? 1 : 0)}, [&] { control_->PrintTextureTriangle(printer); });
}

void FormSoilWater::PrintData(QPrinter* printer) {
  Trapped("PrintData", {Arg(printer ? 1 : 0)}, [&] {
    QPrinter own;
    int copies = 1;
    if (!printer) {
      QPrintDialog dialog(&own, this);
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
      dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
      dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
      if (dialog.exec() != QDialog::Accepted) return;
      printer = &own;
      copies = std::max(1, own.copyCount());
      own.setCopyCount(1);
    }
    printer->setDocName("Soil Characteristics");
    QPainter painter(printer);
    if (!painter.isActive()) throw NumberedError(Errors::DeviceIOError, "The printer cannot be started.");
    // Every open window's table on one page, one under the other.
    for (int copy = 0; copy < copies; ++copy) {
      if (copy > 0) printer->newPage();
      int32_t position = 0;
      for (FormSoilWater* window : Windows()) window->SWControl().PrintSoilProperties(printer, position);
    }
    painter.end();
  });
}

}  // namespace LoamCurve
