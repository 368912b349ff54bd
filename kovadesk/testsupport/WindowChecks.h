#pragma once
// The checks every editor window takes: F1 opens its page, its
// pictures (plain, dark, 14 pt), its texts' contrast, and its layout at every
// test font size; and a file it cannot read whole is never written over.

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

// The file at `path` spoiled as SpoilFile does, checked as above with Save As
// to "<name>-kept.<ext>" beside it, and put back as it was.
inline void CheckSpoiledFileIsKept(const std::string& formClass, const std::string& path, const std::string& from,
                                   const std::string& to) {
  const std::string original = ReadBytes(path);
  SpoilFile(path, from, to);
  const size_t dot = path.rfind('.');
  CheckSpoiledFileIsKept(formClass, path, path.substr(0, dot) + "-kept" + path.substr(dot));
  WriteBytes(path, original);
}

// Begin on a project window (its file read only in part) that `begin`
// presses: one "Data Error" that says so, nothing running, and the project's
// folder (its file, its input, its results) as it was.
inline void CheckPartlyReadProjectIsNotRun(QWidget& window, const std::function<bool()>& begin,
                                           const std::function<bool()>& running, const std::string& folder) {
  ASSERT_TRUE(window.windowTitle().endsWith(" (partly read)"));
  const auto before = FolderBytes(folder);
  std::vector<QString> told;
  const auto informBefore = Shell::Inform;
  Shell::Inform = [&](const QString& title, const QString& text) { told.push_back(title + ": " + text); };
  EXPECT_FALSE(begin());
  Shell::Inform = informBefore;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].startsWith("Data Error: Only part of this file was read")) << told[0].toStdString();
  EXPECT_FALSE(running());
  EXPECT_TRUE(FolderBytes(folder) == before) << "the project's folder was written";
}

}  // namespace DeskTest
