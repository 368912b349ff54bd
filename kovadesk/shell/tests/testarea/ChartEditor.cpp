#include "ChartEditor.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "TestAreaWindows.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "units/UnitConversion.h"

namespace TestArea {

namespace {
constexpr std::string_view Object = "ChartEditor";
constexpr const char* StoredDepth = "in";
}  // namespace

ChartEditor::ChartEditor()
    : general_([this] {
        // Any change of the record, the window's own writes included, marks the
        // document changed and shows it.
        RecordBinding::Handlers on;
        on.RecordChangeComplete = [this](int32_t) {
          document_.SetChanged();
          Refresh();
        };
        return on;
      }()) {
  setObjectName("ChartEditor");
  auto* layout = new QVBoxLayout(this);
  // Its caption wraps: stopped short of another window's title bar at a larger
  // font, the window grows down instead of cutting it.
  caption_ = new QLabel("A chart editor of the test area", this);
  caption_->setWordWrap(true);
  layout->addWidget(caption_);
  auto* form = new QFormLayout;
  // Narrow, a label stands above its box: the window then wraps rather than
  // widening when another window's title bar stops it at a larger font.
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  description_ = new QLineEdit(this);
  description_->setObjectName("Description");
  form->addRow("&Description:", description_);
  auto* row = new QHBoxLayout;
  evaporation_ = new QLineEdit(this);
  evaporation_->setObjectName("AnnualEvaporation");
  units_ = new QLabel(this);
  row->addWidget(evaporation_);
  row->addWidget(units_);
  row->addStretch();
  auto* evaporationLabel = new QLabel("Annual &evaporation:", this);
  evaporationLabel->setBuddy(evaporation_);
  form->addRow(evaporationLabel, row);
  layout->addLayout(form);
  layout->addStretch();
  SizeFromFont();
  connect(description_, &QLineEdit::textEdited, this, &ChartEditor::DescriptionEdited);
  connect(evaporation_, &QLineEdit::editingFinished, this, &ChartEditor::EvaporationEdited);
  resize(360, 160);
}

QSize ChartEditor::sizeHint() const {
  const QMargins margins = layout()->contentsMargins();
  const int line = static_cast<int>(std::ceil(QFontMetricsF(caption_->font()).horizontalAdvance(caption_->text()))) + 1;
  // Room for a description of some forty letters beside its label.
  const int room = QWidget::sizeHint().width() + 20 * fontMetrics().averageCharWidth();
  const int width = std::max(room, line + margins.left() + margins.right());
  return {width, std::max(heightForWidth(width), QWidget::sizeHint().height())};
}

void ChartEditor::SetFileName(const std::string& fileName) {
  // The first path is the window's for good; it is read when first shown.
  if (!document_.Path().empty() || fileName.empty()) return;
  document_.SetPath(fileName);
  setWindowTitle(QString::fromStdString("Evaporation Default Data: " + DisplayName()));
}

void ChartEditor::Load() {
  if (loaded_ || document_.Path().empty()) return;
  loaded_ = true;
  Shell::Trapped(Object, "Load", {document_.Path()}, [&] {
    general_.Attach(nullptr);
    document_.Read();
    std::shared_ptr<RecordSet> general = document_.Tables().GetTable("General");
    if (general && general->RecordCount() > 0) general->MoveFirst();
    general_.Attach(general);
    Refresh();
  });
}

void ChartEditor::Refresh() {
  const QSignalBlocker quietDescription(description_);
  const QSignalBlocker quietEvaporation(evaporation_);
  const VariantValue stored = Field("Description");
  const QString description = stored.IsMissing() ? QString() : QString::fromStdString(stored.ToText());
  if (description_->text() != description) {
    description_->setText(description);
    description_->setCursorPosition(0);
  }
  const VariantValue depth = Field("Annual Evaporation");
  QString shown;
  if (depth.IsNumeric()) {
    const double inches = depth.ToDouble();
    const UnitChange change = Shell::Globals().SharedUnitConversion
                                  ? Shell::Globals().SharedUnitConversion->Change(StoredDepth, DepthUnits())
                                  : UnitChange();
    shown = QString::number(change.Converts() ? change.Apply(inches) : inches, 'g', 6);
  }
  if (evaporation_->text() != shown) evaporation_->setText(shown);
  units_->setText(QString::fromStdString(DepthUnits()));
}

VariantValue ChartEditor::Field(const std::string& field) const {
  // A new document has no record yet: its fields read as empty.
  return general_.AbsolutePosition() >= 1 ? general_.Read(general_.FieldIndex(field)) : VariantValue::Null();
}

void ChartEditor::Write(const std::string& field, const VariantValue& value) {
  std::shared_ptr<RecordSet> general = general_.Source();
  if (!general) return;
  if (general->RecordCount() == 0) general->AddRecord();
  general_.Write(value, general_.FieldIndex(field));
  general->UpdateRecord();
}

void ChartEditor::DescriptionEdited(const QString& text) {
  Shell::Trapped(Object, "TBDescription_Change", {}, [&] { Write("Description", VariantValue(text.toStdString())); });
}

void ChartEditor::EvaporationEdited() {
  Shell::Trapped(Object, "TBAnnualEvaporation_LostFocus", {}, [&] {
    bool number = false;
    const double shown = evaporation_->text().toDouble(&number);  // "." always: toDouble ignores the locale
    if (!number) {
      Refresh();
      return;
    }
    const UnitChange change = Shell::Globals().SharedUnitConversion
                                  ? Shell::Globals().SharedUnitConversion->Change(DepthUnits(), StoredDepth)
                                  : UnitChange();
    Write("Annual Evaporation", VariantValue(change.Converts() ? change.Apply(shown) : shown));
  });
}

std::string ChartEditor::DepthUnits() const { return Shell::UnitOf(Shell::UnitKind::SmallDepth); }

std::string ChartEditor::DisplayName() const {
  return Shell::DisplayPath(document_.Path(), Shell::DocumentTypeIndex(document_.Type()));
}

bool ChartEditor::SaveData() {
  bool written = false;
  Shell::Trapped(Object, "SaveData", {}, [&] {
    Load();
    // A read-only file is saved under another name.
    if (document_.ReadOnly()) {
      written = SaveDataAs();
      return;
    }
    written = document_.Save();
    if (written) Shell::UpdateEvapDefaults(document_.Path());
  });
  return written;
}

bool ChartEditor::SaveDataAs() {
  bool written = false;
  Shell::Trapped(Object, "SaveDataAs", {}, [&] {
    Load();
    const std::string chosen = Shell::FileSelection(document_.Type(), Shell::FOESaveAs, document_.Path());
    if (chosen.empty() || !document_.SaveAs(chosen)) return;
    written = true;
    setWindowTitle(QString::fromStdString("Evaporation Default Data: " + DisplayName()));
    Shell::UpdateEvapDefaults(document_.Path());
  });
  return written;
}

void ChartEditor::ToggleMenu() {
  ++ToggleMenuCalls;
  for (const char* item : {"MenuSaveChart", "MenuSaveChartAs", "MenuPrintChart"})
    Shell::MainWindow()->Item(item)->setEnabled(true);
}

void ChartEditor::SizeFromFont() {
  // A box for a depth as wide as seven digits, a point and two decimals.
  evaporation_->setMaximumWidth(fontMetrics().horizontalAdvance("0000000.00") + 2 * fontMetrics().averageCharWidth());
}

void ChartEditor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) SizeFromFont();
}

bool ChartEditor::event(QEvent* event) { return Shell::HelpKey(event, HelpTopic) || QWidget::event(event); }

void ChartEditor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Load();
}

void ChartEditor::closeEvent(QCloseEvent* event) {
  if (Changed() && !Shell::SaveQuestionAllowsClose(
                       QString::fromStdString("Save changes to evaporation defaults: \"" + DisplayName() + "\"?"),
                       [this] { return SaveData(); })) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace TestArea
