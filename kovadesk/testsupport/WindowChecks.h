#pragma once
// The checks every editor window takes: F1 opens its page, its
// pictures (plain, dark, 14 pt), its texts' contrast, and its layout at every
// test font size; a file it cannot read whole is never written over; and where
// the keyboard starts when it opens.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "commongui/HelpPages.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"

namespace DeskTest {

inline void CheckHelpPicturesAndLayout(QWidget& window, const std::string& page, const std::string& name, QSize size,
                                       const std::function<QWidget*()>& make, const std::string& area) {
  std::vector<QUrl> opened;
  CommonGui::OpenUrlReplaced hook([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  window.setFocus();
  QTest::keyClick(&window, Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].toString().endsWith(QString::fromStdString(page))) << opened[0].toString().toStdString();

  window.parentWidget()->resize(size);
  QApplication::processEvents();
  SaveWindowScreenshots(*window.parentWidget(), name, area);
  const QImage image = platform::guitest::Grab(window);
  const auto contrast = platform::guitest::ContrastFaults(image, platform::guitest::LabelTexts(window));
  EXPECT_TRUE(contrast.empty()) << platform::guitest::FaultLines(contrast);
  const auto faults = platform::guitest::LayoutFaultsAtEverySize(make, [&](QWidget& w, double points) {
    if (points == 14) SaveScreenshot(platform::guitest::Grab(w), name + "-14pt", area);
  });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// Opens `path` in a new document window of class `formClass` as the program
// does (loaded, added to the document area, shown) and waits until the window
// has read its file; null when it did not.
inline QWidget* OpenAndWait(const std::string& formClass, const std::string& path) {
  QWidget* window = Shell::LoadForm(formClass);
  auto* document = dynamic_cast<Shell::DocumentForm*>(window);
  if (!document) return nullptr;
  document->SetFileName(path);
  Shell::ShowForm(window);
  QWidget* form = window->findChild<QWidget*>("FForm");
  if (!form || !WaitFor([&] { return form->isEnabled(); }, 20000)) return nullptr;
  QApplication::processEvents();
  return window;
}

// Where the keyboard starts in an editor window just opened (OpenAndWait) and
// where Tab goes from there: the focus is in its first field, the description;
// Tab moves on to the next field, not to the buttons along the window's foot;
// Shift+Tab from the first field goes round to the last of those buttons
// (Cancel), and once more to the one left of it: the buttons come after every
// field. One line a fault.
inline std::vector<std::string> OpeningFocusFaults(QWidget& window) {
  std::vector<std::string> faults;
  const auto name = [&](const QWidget* w) {
    if (!w) return std::string("nothing");
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty()) text += " " + w->objectName().toStdString();
    if (!window.isAncestorOf(w)) return text + " outside the window";
    const QPoint at = w->mapTo(&window, QPoint(0, 0));
    return text + " at " + std::to_string(at.x()) + ", " + std::to_string(at.y());
  };
  QWidget* first = window.findChild<QWidget*>("TBDescription");
  auto* ok = window.findChild<QWidget*>("CBOK");
  auto* cancel = window.findChild<QWidget*>("CBCancel");
  if (!first || !ok || !cancel) return {"no description, Save & Exit or Cancel"};
  // Along the foot: at the height of Save & Exit.
  const auto atFoot = [&](const QWidget* w) {
    if (!w || !window.isAncestorOf(w)) return false;
    const int middle = w->mapTo(&window, QPoint(0, w->height() / 2)).y();
    const int top = ok->mapTo(&window, QPoint(0, 0)).y();
    return middle >= top && middle < top + ok->height();
  };
  if (QApplication::focusWidget() != first) {
    faults.push_back("the focus is on " + name(QApplication::focusWidget()) + ", not on the description");
    first->setFocus(Qt::OtherFocusReason);
  }
  QTest::keyClick(first, Qt::Key_Tab);
  QWidget* next = QApplication::focusWidget();
  if (next == first || !window.isAncestorOf(next) || atFoot(next))
    faults.push_back("Tab from the description goes to " + name(next));
  first->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(first, Qt::Key_Tab, Qt::ShiftModifier);
  if (QApplication::focusWidget() != cancel)
    faults.push_back("Shift+Tab from the description goes to " + name(QApplication::focusWidget()) +
                     ", not round to Cancel");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  QWidget* left = QApplication::focusWidget();
  if (!atFoot(left) || left == cancel || left->mapTo(&window, QPoint()).x() >= cancel->mapTo(&window, QPoint()).x())
    faults.push_back("Shift+Tab once more goes to " + name(left) + ", not to the button left of Cancel");
  return faults;
}

// Spoils the file at `path` as a damaged or foreign file would be: the first
// `from` replaced by `to`, or with `from` empty the whole file replaced by `to`.
inline void SpoilFile(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(path);
  if (from.empty()) {
    bytes = to;
  } else {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << path;
    bytes.replace(at, from.size(), to);
  }
  WriteBytes(path, bytes);
}

// Opens `path`, whose bytes the test has spoiled (a line the reader cannot
// take, or nothing of the type at all), in a window of class `formClass`, and
// checks what a user who edits and saves it meets: the window says the file
// was read only in part, Save never writes over the file (it offers another
// name, and the same name is refused), Save As writes the other name. The file
// keeps every byte. `saveAs` is the other name; the window is closed at the end.
inline void CheckSpoiledFileIsKept(const std::string& formClass, const std::string& path,
                                   const std::string& saveAs) {
  SCOPED_TRACE(formClass + " " + path);
  const std::string before = ReadBytes(path);
  std::vector<QString> messages;
  const auto informBefore = Shell::Inform;
  Shell::Inform = [&](const QString&, const QString& text) { messages.push_back(text); };
  QWidget* window = Shell::LoadForm(formClass);
  ASSERT_NE(window, nullptr);
  auto* document = dynamic_cast<Shell::DocumentForm*>(window);
  auto* saving = dynamic_cast<Shell::DataSaving*>(window);
  ASSERT_TRUE(document && saving);
  document->SetFileName(path);
  Shell::ShowForm(window);
  QWidget* form = window->findChild<QWidget*>("FForm");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(WaitFor([&] { return form->isEnabled(); }, 20000));
  EXPECT_TRUE(window->windowTitle().endsWith(" (partly read)")) << window->windowTitle().toStdString();
  const QString name = QString::fromStdString(path.substr(path.find_last_of('/') + 1));
  bool told = false;
  for (const QString& message : messages) told = told || message.contains(name);
  EXPECT_TRUE(told) << "no message names " << name.toStdString();

  auto* description = window->findChild<QLineEdit*>("TBDescription");
  ASSERT_NE(description, nullptr);
  description->setText(description->text() + " edited");
  std::vector<std::string> offered;
  Shell::SetCommonDialog([&](const Shell::FileRequest& request) {
    offered.push_back(request.CurrentFile);
    return path;  // the same name: refused
  });
  EXPECT_FALSE(saving->SaveData());
  EXPECT_FALSE(offered.empty()) << "Save did not offer another name";
  EXPECT_TRUE(ReadBytes(path) == before) << "the file was written over";
  Shell::SetCommonDialog([&](const Shell::FileRequest&) { return saveAs; });
  EXPECT_TRUE(saving->SaveData());
  EXPECT_EQ(document->FileName(), saveAs);
  EXPECT_NE(ReadBytes(saveAs).find("edited"), std::string::npos);
  EXPECT_TRUE(ReadBytes(path) == before);
  Shell::SetCommonDialog(nullptr);
  document->CloseForm();
  QApplication::processEvents();
  Shell::Inform = informBefore;
}

}  // namespace DeskTest
