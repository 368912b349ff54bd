/*
 * Each test gets its own prompt, temporary folder and container. SetUp points the three library
 * contexts at the prompt, Place adds controls, Show displays them, and TearDown turns leftover
 * reports into failures.
 */
#pragma once
// What the LoamView tests share: the fixed test screen and a container whose
// controls report errors to a prompt that fails the test unless expected.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "inkwell/InkWellTypes.h"
#include "loamview/LoamViewTypes.h"
#include "widgetpack/tests/TestSupport.h"

namespace LoamViewTest {

class PanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { WidgetPackTest::UseTestScreen(); }
  void SetUp() override {
    for (LibraryContext* library : {&LoamViewContext(), &WidgetPackContext(), &InkWellContext()}) {
      library->Prompt = &prompt;
      library->EventLog = {};
    }
    LoamViewContext().Folder = folder.path().toStdString();
    container.resize(900, 700);
  }
  void TearDown() override {
    // A test that expects a report must clear prompt.Reports before it ends.
    for (const std::string& report : prompt.Reports) ADD_FAILURE() << "error reported: " << report;
    // The contexts outlive the fixture, so a pointer kept here would dangle.
    for (LibraryContext* library : {&LoamViewContext(), &WidgetPackContext(), &InkWellContext()})
      library->Prompt = nullptr;
  }
  // Pass init as false to load the control through ReadProperties instead.
  template <class Control>
  Control& Place(int x, int y, int width, int height, bool init = true) {
    // The container, as Qt parent, deletes the control.
    auto* control = new Control(&container);
    if (init) control->InitProperties();
    control->setGeometry(x, y, width, height);
    control->show();
    return *control;
  }
  void Show() {
    container.show();
    QApplication::processEvents();
  }
  static void Save(const QImage& image, const QString& name) {
    platform::guitest::SaveTestScreenshot(image, QStringLiteral("loamview"), name);
  }

  // Members are destroyed in reverse order, so the controls go before the prompt and folder.
  QTemporaryDir folder;
  WidgetPackTest::KeepingPrompt prompt;
  QWidget container;
};

}  // namespace LoamViewTest
