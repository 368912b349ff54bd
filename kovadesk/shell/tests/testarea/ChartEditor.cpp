/*
 * Edits one small record, a description and a depth kept in inches, in a window built on the
 * shell's editor frame. Loading copies the "General" table into state_, storing copies it back,
 * and Refresh shows the depth in the user's unit. A typed depth travels the other way: it is
 * parsed, converted to inches, compared with the old value and shown again. The description is
 * held by the frame's box while the window is open and reaches state_ only when the document is
 * loaded or stored.
 */
#include "ChartEditor.h"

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
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace TestArea {

namespace {
// The unit AnnualInches is held in; Annual converts from it and SetAnnual back to it, so both must
// name the same one.
constexpr const char* StoredDepth = "in";

Shell::EditorKind PanKind() {
  return {.TypeWord = "Evaporation Defaults",
          .CaptionPrefix = "Evaporation Default Data: ",
          .Noun = "evaporation defaults",
          .HelpTopic = ChartEditor::HelpTopic,
          // A file saved as read keeps every byte.
          .OutputFields = AllFields,
          .KeepExtraInfo = true};
}
}  // namespace

PanRecord PanRecord::Load(Database& data) {
  PanRecord record;
  std::shared_ptr<RecordSet> general = data.AddTable("General");
  // A document without a record gives an empty description and no depth.
  if (general->RecordCount() < 1) return record;
  general->MoveFirst();
  record.Description = general->ValueString("Description");
  // A null depth leaves the optional empty, which keeps "no value" apart from a depth of 0.
  if (!general->ValueIsNull("Annual Evaporation")) record.AnnualInches = general->ValueNumber("Annual Evaporation");
  return record;
}

void PanRecord::Store(Database& data) const {
  std::shared_ptr<RecordSet> general = data.AddTable("General");
  // MoveFirst and the setters below need a record to work on, so an empty table gets one first.
  if (general->RecordCount() < 1) general->AddRecord();
  general->MoveFirst();
  general->SetValueString(Description, "Description");
  // A missing depth goes out as null, not 0, so that Load finds it missing again.
  if (AnnualInches) general->SetValueNumber(*AnnualInches, "Annual Evaporation");
  else general->SetValue(VariantValue::Null(), "Annual Evaporation");
  general->UpdateRecord();
}

// Converts on a copy and leaves the record alone: 50 stored inches come back as 127 when the unit
// asked for is the centimetre. Without a conversion the 50 comes back as it is.
std::optional<double> PanRecord::Annual(UnitConversion* conversion, const std::string& units) const {
  if (!AnnualInches) return std::nullopt;
  const UnitChange change = conversion ? conversion->Change(StoredDepth, units) : UnitChange();
  return change.Converts() ? change.Apply(*AnnualInches) : *AnnualInches;
}

void PanRecord::SetAnnual(double value, UnitConversion* conversion, const std::string& units) {
  // The units stand in the opposite order to Annual: 127 typed in centimetres is stored as 50.
  const UnitChange change = conversion ? conversion->Change(units, StoredDepth) : UnitChange();
  AnnualInches = change.Converts() ? change.Apply(value) : value;
}

ChartEditor::ChartEditor() : Shell::EditorFrame(PanKind()) {
  setObjectName("ChartEditor");
  auto* layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  // Its caption wraps: stopped short of another window's title bar at a larger
  // font, the window grows down instead of cutting it.
  caption_ = new QLabel("A chart editor of the test area", Content());
  caption_->setWordWrap(true);
  layout->addWidget(caption_);
  auto* form = new QFormLayout;
  // A label stands above its box: the window then asks for no more width than
  // its caption's line and is not stopped by another window's title bar at a
  // larger font.
  form->setRowWrapPolicy(QFormLayout::WrapAllRows);
  auto* row = new QHBoxLayout;
  evaporation_ = new QLineEdit(Content());
  evaporation_->setObjectName("AnnualEvaporation");
  units_ = new QLabel(Content());
  row->addWidget(evaporation_);
  row->addWidget(units_);
  row->addStretch();
  auto* evaporationLabel = new QLabel("Annual &evaporation:", Content());
  evaporationLabel->setBuddy(evaporation_);
  form->addRow(evaporationLabel, row);
  layout->addLayout(form);
  layout->addStretch();
  // Needs evaporation_, so it comes after the box is made.
  SizeFromFont();
  connect(evaporation_, &QLineEdit::editingFinished, this, &ChartEditor::EvaporationEdited);
  resize(360, 160);
}

QSize ChartEditor::sizeHint() const {
  const QMargins margins = layout()->contentsMargins();
  // Rounded up with one pixel to spare, so that a fraction of a pixel does not wrap the caption:
  // an advance of 200.3 gives 202.
  const int line = static_cast<int>(std::ceil(QFontMetricsF(caption_->font()).horizontalAdvance(caption_->text()))) + 1;
  // Room for a description of some forty letters beside its label.
  const int room = QWidget::sizeHint().width() + 20 * fontMetrics().averageCharWidth();
  const int width = std::max(room, line + margins.left() + margins.right());
  // The wrapping caption makes the height depend on the width, so the height is asked for the
  // width just chosen and never falls below the plain hint.
  return {width, std::max(heightForWidth(width), QWidget::sizeHint().height())};
}

// The box belongs to the frame and is found by its object name; findChild gives null if no child
// has that name.
QLineEdit* ChartEditor::DescriptionBox() const { return findChild<QLineEdit*>("TBDescription"); }

void ChartEditor::LoadDocument(Database& data) {
  state_ = PanRecord::Load(data);
  SetDescription(QString::fromStdString(state_.Description));
}

void ChartEditor::StoreDocument(Database& data) {
  // Edits of the description do not touch state_, so it is fetched here before the record is
  // written.
  state_.Description = Description().toStdString();
  state_.Store(data);
}

void ChartEditor::Broadcast(const std::string& fileName) { Shell::UpdateEvapDefaults(fileName); }

void ChartEditor::Refresh() {
  const QSignalBlocker quietEvaporation(evaporation_);
  const std::optional<double> shown = state_.Annual(Shell::Globals().SharedUnitConversion.get(), DepthUnits());
  // Six significant digits: 123.4567 shows as 123.457, and a missing depth as an empty box.
  const QString text = shown ? QString::number(*shown, 'g', 6) : QString();
  // setText moves the cursor and clears the undo history, so a box that already shows the right
  // text is left alone.
  if (evaporation_->text() != text) evaporation_->setText(text);
  units_->setText(QString::fromStdString(DepthUnits()));
}

void ChartEditor::EvaporationEdited() {
  Shell::Trapped("ChartEditor", "TBAnnualEvaporation_LostFocus", {}, [&] {
    bool number = false;
    const double shown = evaporation_->text().toDouble(&number);  // "." always: toDouble ignores the locale
    // An empty box fails to parse too, so clearing it brings the stored depth back.
    if (number) {
      const std::optional<double> before = state_.AnnualInches;
      state_.SetAnnual(shown, Shell::Globals().SharedUnitConversion.get(), DepthUnits());
      if (state_.AnnualInches != before) MarkChanged();
    }
    // Text that is no number is not kept: the stored value shows again.
    Refresh();
  });
}

std::string ChartEditor::DepthUnits() { return Shell::UnitOf(Shell::UnitKind::SmallDepth); }

void ChartEditor::ToggleMenu() {
  // Counted on each call, so that the tests can tell how often activation reached the window.
  ++ToggleMenuCalls;
  for (const char* item : {"MenuSaveChart", "MenuSaveChartAs", "MenuPrintChart"})
    Shell::MainWindow()->Item(item)->setEnabled(true);
}

void ChartEditor::SizeFromFont() {
  // A box for a depth as wide as seven digits, a point and two decimals.
  evaporation_->setMaximumWidth(fontMetrics().horizontalAdvance("0000000.00") + 2 * fontMetrics().averageCharWidth());
}

void ChartEditor::changeEvent(QEvent* event) {
  EditorFrame::changeEvent(event);
  // The width limit is in pixels measured from the old font, so it is worked out again.
  if (event->type() == QEvent::FontChange) SizeFromFont();
}

}  // namespace TestArea
