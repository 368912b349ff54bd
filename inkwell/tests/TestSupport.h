#pragma once
// What the entry box tests share: the fixed test screen, a shown container with
// the library's errors caught, boxes placed on it, and screenshots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "inkwell/EntryBox.h"
#include "platform/Screen.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/KeepingPrompt.h"

namespace InkWellTest {

inline void UseTestScreen() {
  platform::guitest::UseTestScreen();
}

inline void Save(const QImage& image, const QString& name) {
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("inkwell"), name);
}

using platform::guitest::KeepingPrompt;

// The layout functions' measure in the tests: every character 7 pixels wide.
inline int32_t Fixed(const QString& text) { return static_cast<int32_t>(text.size()) * 7; }

// Events of one box, counted and in order.
struct EventLog {
  std::vector<std::string> Order;
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : Order) n += e == name;
    return n;
  }
  void Watch(InkWell::EntryBox& box) {
    QObject::connect(&box, &InkWell::EntryBox::ValueChanged, [this] { Order.push_back("ValueChanged"); });
    QObject::connect(&box, &InkWell::EntryBox::TextChanged, [this] { Order.push_back("TextChanged"); });
    QObject::connect(&box, &InkWell::EntryBox::Click, [this] { Order.push_back("Click"); });
    QObject::connect(&box, &InkWell::EntryBox::ButtonClick, [this] { Order.push_back("ButtonClick"); });
    QObject::connect(&box, &ControlFrame::PropertyChanged,
                     [this](const QString& name) { Order.push_back("Changed:" + name.toStdString()); });
  }
};

class BoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseTestScreen(); }
  void SetUp() override {
    InkWellContext().Prompt = &prompt;
    InkWellContext().Folder = folder.path().toStdString();
    container.resize(480, 360);
  }
  void TearDown() override {
    for (const std::string& report : prompt.Reports) ADD_FAILURE() << "error reported: " << report;
    InkWellContext().Prompt = nullptr;
  }
  // A new box of `type`, placed and shown; prompts are recorded instead of shown.
  InkWell::EntryBox& Place(int32_t type, int x = 10, int y = 10, int width = 120, int height = 21) {
    auto* box = new InkWell::EntryBox(&container);
    box->InitProperties();
    box->SetEntryType(type);
    box->setGeometry(x, y, width, height);
    box->ShowMessage = [this](const QString& title, const QString& text) {
      Messages.push_back((title + ": " + text).toStdString());
    };
    box->show();
    return *box;
  }
  void Show() {
    container.show();
    QApplication::processEvents();
  }
  // Gives the box the keyboard focus, as a click or Tab would.
  void Focus(InkWell::EntryBox& box) {
    Show();
    container.activateWindow();
    box.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // Types text into the box through its character handler.
  static void Type(InkWell::EntryBox& box, const QString& text) {
    for (QChar c : text) box.CharacterPress(c.unicode());
  }

  QTemporaryDir folder;
  KeepingPrompt prompt;
  QWidget container;
  std::vector<std::string> Messages;
};

}  // namespace InkWellTest
