/*
 * Puts the two property pages into tabs and routes the dialog's buttons to them. Both pages get
 * the same selection at construction and report changes through ChangedSet, which turns the Apply
 * button on. The edits stay in the pages until Apply runs.
 */
#include "plotkit/pages/ChartPropertiesDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "plotkit/pages/ChartPropertiesPage.h"
#include "plotkit/pages/GlobalXAxisPage.h"

namespace PlotKit {

ChartPropertiesDialog::ChartPropertiesDialog(const std::vector<ChartDisplay*>& selection, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Chart Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  charts_ = new ChartPropertiesPage(pages);
  globalX_ = new GlobalXAxisPage(pages);
  pages->addTab(charts_, charts_->windowTitle());
  pages->addTab(globalX_, globalX_->windowTitle());
  layout->addWidget(pages);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  apply_ = buttons->button(QDialogButtonBox::Apply);
  apply_->setEnabled(false);
  layout->addWidget(buttons);
  charts_->SelectionChanged(selection);
  globalX_->SelectionChanged(selection);
  // Connected after the pages have taken the selection, so that only what happens later can turn
  // Apply on.
  connect(charts_, &ChartPropertiesPage::ChangedSet, this, [this] { apply_->setEnabled(true); });
  connect(globalX_, &GlobalXAxisPage::ChangedSet, this, [this] { apply_->setEnabled(true); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  // Applies before closing; Cancel just rejects and leaves the controls as last applied.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// A page that reports no change is skipped, so its settings are not written over the controls.
void ChartPropertiesDialog::Apply() {
  if (charts_->Changed()) charts_->ApplyChanges();
  if (globalX_->Changed()) globalX_->ApplyChanges();
  apply_->setEnabled(false);
}

}  // namespace PlotKit
