/*
 * Values travel from the first selected control's axis into working_, through the editor's fields,
 * and on apply out to the axes of the stored selection. ApplyChanges uses the pointers kept by the
 * last SelectionChanged, so those controls must still exist when it runs.
 */
#include "plotkit/pages/GlobalXAxisPage.h"

#include <QVBoxLayout>

#include "plotkit/model/Axis.h"
#include "plotkit/pages/AxisEditor.h"
#include "plotkit/pages/ChartCopy.h"
#include "plotkit/pages/PageWidgets.h"
#include "plotkit/render/ChartDisplay.h"

namespace PlotKit {

GlobalXAxisPage::GlobalXAxisPage(QWidget* parent) : QWidget(parent), working_(std::make_shared<Axis>()) {
  setWindowTitle(QStringLiteral("Global X Axis"));
  auto* layout = new QVBoxLayout(this);
  editor_ = new AxisEditor(true, this);
  layout->addWidget(editor_);
  connect(editor_, &AxisEditor::Edited, this, [this] {
    changed_ = true;
    emit ChangedSet();
  });
}

GlobalXAxisPage::~GlobalXAxisPage() {
  // The working axis goes with this body: a box's pending edit must not reach it.
  DetachPage(*this);
  editor_->Forget();
}

void GlobalXAxisPage::SelectionChanged(const std::vector<ChartDisplay*>& selection) {
  selection_ = selection;
  // With nothing selected the working axis keeps its former values, but ApplyChanges then has no
  // control to write them to.
  if (selection_.empty()) {
    editor_->ShowAxis(nullptr);
    return;
  }
  ChartCopy::CopyAxis(*selection_.front()->XAxis(), *working_);
  editor_->ShowAxis(working_.get());
}

void GlobalXAxisPage::ApplyChanges() {
  for (ChartDisplay* control : selection_) {
    control->SetAllowRedraw(false);
    ChartCopy::CopyAxis(*working_, *control->XAxis());
    control->SetAllowRedraw(true);
  }
}

}  // namespace PlotKit
