/*
 * Gives each GUI test a fresh container, error prompt and temporary folder. SetUp connects the
 * three library contexts to them, the test body creates its widgets under the container, and
 * TearDown takes it all apart and turns recorded errors into failures.
 */
#pragma once
// What the CellMat tests share: the fixed test screen, a shown container whose
// errors are recorded (and fail the test unless expected), and screenshots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include "cellmat/CellMatTypes.h"
#include "common/Errors.h"
#include "inkwell/InkWellTypes.h"
#include "platform/Screen.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/KeepingPrompt.h"
#include "widgetpack/ControlFrame.h"

namespace CellMatTest {

inline void UseTestScreen() {
  platform::guitest::UseTestScreen();
}

inline void Save(const QImage& image, const QString& name) {
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("cellmat"), name);
}

using platform::guitest::KeepingPrompt;

class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseTestScreen(); }
  void SetUp() override {
    for (LibraryContext* c : {&CellMatContext(), &InkWellContext(), &WidgetPackContext()}) {
      c->Prompt = &prompt;
      c->Folder = folder.path().toStdString();
    }
    container = new QWidget;
    container->resize(640, 480);
  }
  // The container goes first, so errors raised while its widgets are destroyed are still recorded.
  // The contexts outlive the fixture, so their pointers to its prompt must be cleared before it is
  // gone.
  void TearDown() override {
    delete container;
    for (LibraryContext* c : {&CellMatContext(), &InkWellContext(), &WidgetPackContext()}) c->Prompt = nullptr;
    if (!expectErrors)
      for (const std::string& report : prompt.Reports) ADD_FAILURE() << "error reported: " << report;
  }
  void Show() {
    container->show();
    container->activateWindow();
    // Handles the pending show and activation events, which focus checks depend on.
    QApplication::processEvents();
  }
  std::string File(const char* name) const { return (folder.path() + "/" + name).toStdString(); }

  QTemporaryDir folder;
  KeepingPrompt prompt;
  bool expectErrors = false;
  QWidget* container = nullptr;
};

}  // namespace CellMatTest
