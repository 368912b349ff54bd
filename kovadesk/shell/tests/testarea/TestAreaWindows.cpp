#include "TestAreaWindows.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"

namespace TestArea {

int ToggleMenuCalls = 0;

namespace {

// A chart editor in miniature: it writes its document through the one
// replace-file writer, asks the shell's three-way question on closing, and
// enables the chart items of the main window while it is active.
class ChartEditor : public QWidget,
                    public Shell::DocumentForm,
                    public Shell::ChangeTracking,
                    public Shell::DataSaving,
                    public Shell::MenuToggling {
 public:
  ChartEditor() {
    setObjectName("ChartEditor");
    auto* layout = new QVBoxLayout(this);
    // Its text wraps: stopped short of another window's title bar at a larger
    // font, the window grows down instead of cutting it.
    text_ = new QLabel("A chart editor of the test area", this);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    resize(360, 160);
  }
  // As wide as its text on one line, where the area leaves it room.
  QSize sizeHint() const override {
    const QMargins margins = layout()->contentsMargins();
    const int line = static_cast<int>(std::ceil(QFontMetricsF(text_->font()).horizontalAdvance(text_->text()))) + 1;
    const int width = std::max(QWidget::sizeHint().width(), line + margins.left() + margins.right());
    return {width, heightForWidth(width)};
  }
  std::string FileName() const override { return fileName_; }
  void SetFileName(const std::string& fileName) override {
    if (!fileName_.empty() || fileName.empty()) return;
    fileName_ = Shell::DocumentPath(fileName);
    setWindowTitle(QString::fromStdString("Evaporation Default Data: " + DisplayName()));
  }
  void CloseForm() override { close(); }
  bool Changed() const override { return changed_; }
  bool SaveData() override {
    if (!FileUtilities::ReplaceFile(FileUtilities::NativePath(fileName_), "General\r\nDescription\r\nsaved\r\n"))
      return false;
    changed_ = false;
    Shell::UpdateEvapDefaults(fileName_);
    return true;
  }
  bool SaveDataAs() override { return false; }
  void ToggleMenu() override {
    ++ToggleMenuCalls;
    for (const char* item : {"MenuSaveChart", "MenuSaveChartAs", "MenuPrintChart"})
      Shell::MainWindow()->Item(item)->setEnabled(true);
  }
  void MarkChanged() { changed_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (changed_ && !Shell::SaveQuestionAllowsClose(
                        QString::fromStdString("Save changes to evaporation defaults: \"" + DisplayName() + "\"?"),
                        [this] { return SaveData(); })) {
      event->ignore();
      return;
    }
    event->accept();
  }

 private:
  std::string DisplayName() const {
    return Shell::DisplayPath(fileName_, Shell::DocumentTypeIndex("Evaporation Defaults"));
  }
  QLabel* text_;
  std::string fileName_;
  bool changed_ = false;
};

}  // namespace

void MarkChanged(QWidget* window) {
  if (auto* editor = dynamic_cast<ChartEditor*>(window)) editor->MarkChanged();
}

void RegisterTestAreaWindows() { Shell::RegisterForm<ChartEditor>("FormEvaporationDefaults"); }

}  // namespace TestArea
