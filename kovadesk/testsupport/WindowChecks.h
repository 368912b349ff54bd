#pragma once
// The checks every editor window takes: F1 opens its page, its
// pictures (plain, dark, 14 pt), its texts' contrast, and its layout at every
// test font size; a file it cannot read whole is never written over; and where
// the keyboard starts when it opens.

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cellmat/EntryGrid.h"
#include "commongui/HelpPages.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/DisplayControl.h"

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

// The columns of the entry grids shown in `window` that it does not show
// whole: a grid its holders show only in part (a grid does not scroll
// sideways: what is cut off cannot be reached), a header narrower than its
// caption's longest line or its units (as wide as the header would size
// itself to show them), and a shown cell narrower than the text it shows.
// One line each.
inline std::vector<std::string> CutColumnFaults(const QWidget& window) {
  std::vector<std::string> faults;
  const auto size = [](QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
  for (const CellMat::EntryGrid* grid : window.findChildren<CellMat::EntryGrid*>()) {
    if (!grid->isVisibleTo(&window)) continue;
    const std::string name = grid->objectName().toStdString();
    QRect shown = grid->rect();
    for (const QWidget* w = grid; w != &window && w->parentWidget(); w = w->parentWidget())
      shown = shown.translated(w->pos()) & w->parentWidget()->rect();
    if (shown.size() != grid->size())
      faults.push_back(name + ": " + size(shown.size()) + " of its " + size(grid->size()) + " shown");
    for (int32_t c = 1; c <= grid->HeaderCount(); ++c) {
      const WidgetPack::DisplayControl* header = grid->Header(c);
      if (!header->isVisibleTo(&window) || header->width() <= 0) continue;
      const WidgetPack::DisplayLayout& l = header->Layout();
      const int needs = std::max(l.WidestLine, l.UnitsWidth) + 2 + l.BorderAllowance;
      if (needs > header->width())
        faults.push_back(name + " column " + std::to_string(c) + " \"" + header->Caption().toStdString() + "\" " +
                         header->Units().toStdString() + ": the header is " + std::to_string(header->width()) +
                         " wide, its caption needs " + std::to_string(needs));
    }
    for (int32_t n = 1; n <= grid->NumberRows() && n <= grid->RowCount(); ++n) {
      const CellMat::EntryRow* row = grid->R(n);
      if (!row->isVisibleTo(&window)) continue;
      for (int32_t c = 1; c <= grid->NumberColumns(); ++c) {
        const InkWell::EntryBox& cell = *row->EB(c);
        if (!cell.isVisibleTo(&window) || cell.EditText().isEmpty()) continue;
        const int needs = cell.WidthToShow(cell.EditText());
        if (needs > cell.width())
          faults.push_back(name + " row " + std::to_string(n) + " column " + std::to_string(c) + " \"" +
                           cell.EditText().toStdString() + "\": the cell is " + std::to_string(cell.width()) +
                           " wide, its text needs " + std::to_string(needs));
      }
    }
  }
  return faults;
}

// The captions `window` shows that their room cuts, measured with their font's
// metrics: an entry grid's header whose caption lines or units are wider than
// the header inside its border, or taller together than the header (the units
// would run into the caption above); a tab whose caption is wider than the room
// its style gives the text, or a tab its bar shows only in part. One line each.
inline std::vector<std::string> CaptionFaults(const QWidget& window) {
  std::vector<std::string> faults;
  for (const CellMat::EntryGrid* grid : window.findChildren<CellMat::EntryGrid*>()) {
    if (!grid->isVisibleTo(&window)) continue;
    for (int32_t c = 1; c <= grid->HeaderCount(); ++c) {
      const WidgetPack::DisplayControl* header = grid->Header(c);
      if (!header->isVisibleTo(&window) || header->width() <= 0) continue;
      const QFontMetrics metrics(header->font());
      const WidgetPack::DisplayLayout& l = header->Layout();
      int widest = metrics.horizontalAdvance(header->Units());
      for (const QString& line : l.Lines) widest = std::max(widest, metrics.horizontalAdvance(line));
      const std::string name = grid->objectName().toStdString() + " column " + std::to_string(c) + " \"" +
                               header->Caption().toStdString() + "\" " + header->Units().toStdString();
      if (widest + l.BorderAllowance > header->width())
        faults.push_back(name + ": " + std::to_string(widest) + " wide in a header " + std::to_string(header->width()) +
                         " wide");
      const int lines = static_cast<int>(l.Lines.size()) + (header->Units().isEmpty() ? 0 : 1);
      if (lines * metrics.height() + l.BorderAllowance > header->height() + metrics.leading() + 2)
        faults.push_back(name + ": " + std::to_string(lines) + " lines of " + std::to_string(metrics.height()) +
                         " in a header " + std::to_string(header->height()) + " high");
    }
  }
  for (const QTabBar* bar : window.findChildren<QTabBar*>()) {
    if (!bar->isVisibleTo(&window)) continue;
    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
      QStyleOptionTab option;
      option.initFrom(bar);
      option.rect = bar->tabRect(i);
      option.text = bar->tabText(i);
      option.shape = bar->shape();
      option.documentMode = bar->documentMode();
      const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
      const QString caption = bar->tabText(i).remove(QLatin1Char('&'));
      const std::string name = bar->objectName().toStdString() + " tab \"" + caption.toStdString() + "\"";
      if (metrics.horizontalAdvance(caption) > text.width())
        faults.push_back(name + ": " + std::to_string(metrics.horizontalAdvance(caption)) + " wide in room " +
                         std::to_string(text.width()) + " wide");
      if (!bar->rect().contains(option.rect))
        faults.push_back(name + " at " + std::to_string(option.rect.x()) + ", " + std::to_string(option.rect.width()) +
                         " wide, is cut by its bar, " + std::to_string(bar->width()) + " wide");
    }
  }
  return faults;
}

// The main window's size a window must open whole in at a test font size:
// a small laptop's at the classic sizes, a 1600x1000 desktop's at 14 pt.
inline QSize MainWindowSizeAt(double points) { return points >= 14 ? QSize(1600, 1000) : QSize(1366, 768); }

// What keeps `window` (in the main window's document area) from being whole
// as it stands there: the area or the window's content scrolls sideways, or
// the window is wider than the area or runs out of its side, or one of its
// push buttons (Begin Simulation, Save & Exit, Cancel, ...) is not fully in
// view (out of the area, or cut by a scrolled part of the window), and every
// layout fault and every cut grid column.
inline std::vector<std::string> InViewFaults(QWidget& window) {
  std::vector<std::string> faults;
  auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
  if (!sub || !sub->mdiArea()) return {"not in the document area"};
  QMdiArea* area = sub->mdiArea();
  const QWidget* view = area->viewport();
  const QString room = QStringLiteral("%1x%2").arg(view->width()).arg(view->height());
  if (area->horizontalScrollBar()->maximum() > 0)
    faults.push_back(QStringLiteral("the document area (%1) scrolls sideways by %2")
                         .arg(room)
                         .arg(area->horizontalScrollBar()->maximum())
                         .toStdString());
  if (sub->width() > view->width())
    faults.push_back(QStringLiteral("the window is %1 wide in %2").arg(sub->width()).arg(room).toStdString());
  else if (sub->x() < 0 || sub->geometry().right() >= view->width())
    faults.push_back(QStringLiteral("the window at x %1, %2 wide, runs out of %3")
                         .arg(sub->x())
                         .arg(sub->width())
                         .arg(room)
                         .toStdString());
  // An editor's content scrolls where the window has less room than it asks
  // for: up and down at most.
  if (auto* content = window.findChild<QScrollArea*>("ContentArea"); content && content->horizontalScrollBar()->maximum() > 0)
    faults.push_back(QStringLiteral("the window's content (%1 wide) scrolls sideways by %2")
                         .arg(content->viewport()->width())
                         .arg(content->horizontalScrollBar()->maximum())
                         .toStdString());
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
    const QRect shown(button->mapTo(view, QPoint(0, 0)), button->size());
    // What of the button its parents up to the window leave in view.
    QRect kept = shown;
    for (const QWidget* w = button->parentWidget(); w && w != sub; w = w->parentWidget())
      kept &= QRect(w->mapTo(view, QPoint(0, 0)), w->size());
    if (!view->rect().contains(shown) || kept != shown)
      faults.push_back(QStringLiteral("\"%1\" at %2,%3 %4x%5 is not whole in %6")
                           .arg(button->text(), QString::number(shown.x()), QString::number(shown.y()),
                                QString::number(shown.width()), QString::number(shown.height()), room)
                           .toStdString());
  }
  for (const std::string& fault : platform::guitest::LayoutFaults(window)) faults.push_back(fault);
  for (const std::string& fault : CutColumnFaults(window)) faults.push_back(fault);
  return faults;
}

// What keeps `window` from being whole when it fills the document area: it
// is maximised, and InViewFaults says.
inline std::vector<std::string> FitFaults(QWidget& window) {
  auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
  if (!sub || !sub->mdiArea()) return {"not in the document area"};
  sub->showMaximized();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  return InViewFaults(window);
}

// The main window's size on a first start where the screen leaves it room.
inline constexpr QSize kFirstMainWindowSize{900, 640};

// What keeps a window opened through `open` in a main window of the size it
// first opens at (kFirstMainWindowSize), at the default font, from being whole:
// InViewFaults at the size it opens at, then FitFaults, each line saying which.
// A picture of the main window is kept ("<name>-900x640").
inline std::vector<std::string> FirstSizeFaults(const std::function<QWidget*()>& open, const std::string& name,
                                                const std::string& module) {
  Shell::MDIFormMain* main = Shell::MainWindow();
  if (!main) return {"no main window"};
  main->showNormal();
  main->resize(kFirstMainWindowSize);
  QApplication::processEvents();
  QWidget* window = open();
  if (!window) return {"no window"};
  std::vector<std::string> faults;
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  for (const std::string& fault : InViewFaults(*window)) faults.push_back("as opened: " + fault);
  for (const std::string& fault : FitFaults(*window)) faults.push_back("maximised: " + fault);
  SaveScreenshot(platform::guitest::Grab(*main), name + "-900x640", module);
  return faults;
}

// Opens a new window through `open` (it returns the window, shown in the main
// window's document area) at each test font size, in a main window of
// MainWindowSizeAt that size, and hands it to `check` with the size and the
// list of faults; a size that opens no window says so. Each window is closed
// afterwards, and the main window's size restored.
inline std::vector<std::string> OpenedAtEverySize(
    const std::function<QWidget*()>& open,
    const std::function<void(QWidget& window, double points, std::vector<std::string>& faults)>& check) {
  std::vector<std::string> faults;
  Shell::MDIFormMain* main = Shell::MainWindow();
  if (!main) return {"no main window"};
  const QSize before = main->size();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    main->showNormal();
    main->resize(MainWindowSizeAt(points));
    QApplication::processEvents();
    QWidget* window = open();
    if (!window) {
      faults.push_back(QStringLiteral("%1 pt: no window").arg(points).toStdString());
      return;
    }
    check(*window, points, faults);
    if (auto* document = dynamic_cast<Shell::DocumentForm*>(window)) document->CloseForm();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
  main->resize(before);
  QApplication::processEvents();
  return faults;
}

// Opens a new window through `open` (it returns the window, shown in the
// main window's document area) at each test font size, in a main window of
// MainWindowSizeAt that size, and returns FitFaults prefixed by the size;
// each window is closed afterwards, and the main window's size restored.
// A picture of each is kept ("<name>-fit-<points>pt").
inline std::vector<std::string> FitFaultsAtEverySize(const std::function<QWidget*()>& open, const std::string& name,
                                                     const std::string& module) {
  return OpenedAtEverySize(open, [&](QWidget& window, double points, std::vector<std::string>& faults) {
    for (const std::string& fault : FitFaults(window))
      faults.push_back(QStringLiteral("%1 pt: ").arg(points).toStdString() + fault);
    SaveScreenshot(platform::guitest::Grab(*Shell::MainWindow()),
                   name + "-fit-" + QString::number(points).toStdString() + "pt", module);
  });
}

// Opens a new window through `open` at each test font size in a main window
// of MainWindowSizeAt that size, and returns its CaptionFaults, and any of its
// scroll areas that scrolls sideways, as it opens and maximised, every tab of
// its tab bars shown in turn; each line says the size and which. The window
// is closed afterwards, and the main window's size restored.
inline std::vector<std::string> CaptionFaultsAtEverySize(const std::function<QWidget*()>& open) {
  const auto settle = [] {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
  };
  return OpenedAtEverySize(open, [&](QWidget& window, double points, std::vector<std::string>& faults) {
    settle();
    const auto check = [&](const std::string& how) {
      const std::string at = QStringLiteral("%1 pt, ").arg(points).toStdString() + how + ": ";
      const QList<QTabWidget*> found = window.findChildren<QTabWidget*>();
      const std::vector<QTabWidget*> tabs(found.begin(), found.end());
      std::vector<int> shown;
      for (QTabWidget* t : tabs) shown.push_back(t->currentIndex());
      const auto collect = [&] {
        for (const std::string& fault : CaptionFaults(window)) faults.push_back(at + fault);
        for (const QScrollArea* area : window.findChildren<QScrollArea*>())
          if (area->isVisibleTo(&window) && area->horizontalScrollBar()->maximum() > 0)
            faults.push_back(at + area->objectName().toStdString() + " scrolls sideways by " +
                             std::to_string(area->horizontalScrollBar()->maximum()));
      };
      collect();
      for (size_t k = 0; k < tabs.size(); ++k) {
        for (int i = 0; i < tabs[k]->count(); ++i) {
          if (i == shown[k]) continue;
          tabs[k]->setCurrentIndex(i);
          settle();
          collect();
        }
        tabs[k]->setCurrentIndex(shown[k]);
      }
    };
    check("as opened");
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
      sub->showMaximized();
      settle();
      check("maximised");
    }
  });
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
// name, and the same name is refused), Save As writes the other name, which
// the caption then names without " (partly read)". The file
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
  EXPECT_FALSE(window->windowTitle().endsWith(" (partly read)")) << window->windowTitle().toStdString();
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

// The project at `path` spoiled as SpoilFile does, checked as
// CheckSpoiledFileIsKept checks it, then opened again in a window of class
// `formClass` (a project window of type `Form`), where Begin runs nothing as
// CheckPartlyReadProjectIsNotRun checks; then put back as it was.
template <class Form>
inline void CheckSpoiledProjectIsNotRun(const std::string& formClass, const std::string& path,
                                        const std::string& from, const std::string& to) {
  SCOPED_TRACE(from + " -> " + to);
  const std::string original = ReadBytes(path);
  CheckSpoiledFileIsKept(formClass, path, from, to);
  SpoilFile(path, from, to);
  auto* window = dynamic_cast<Form*>(Shell::LoadForm(formClass));
  ASSERT_NE(window, nullptr);
  window->SetFileName(path);
  Shell::ShowForm(window);
  ASSERT_TRUE(WaitFor([&] { return window->Loaded(); }));
  CheckPartlyReadProjectIsNotRun(*window, [&] { return window->Begin(); }, [&] { return window->Running(); },
                                 path.substr(0, path.find_last_of('/')));
  window->CloseForm();
  QApplication::processEvents();
  WriteBytes(path, original);
  const size_t dot = path.rfind('.');
  std::filesystem::remove(path.substr(0, dot) + "-kept" + path.substr(dot));
}

// The box's width at the default font: the designed width at the screen's
// logical DPI, or the room of the date and its button where that is more.
template <class DateBox>
inline int DesignedDateWidth(const DateBox& box, int twips, const QString& sample) {
  return std::max((twips * box.logicalDpiX() + 720) / 1440, box.WidthToShow(sample));
}

// The widths of `boxes` in the window's frame at its size hint and maximised
// in a 1600 x 1000 main window.
inline std::vector<std::pair<int, int>> NormalAndMaximised(QWidget& window, const std::vector<QWidget*>& boxes) {
  QWidget* frame = window.parentWidget();
  window.window()->resize(1600, 1000);
  frame->showNormal();
  frame->resize(frame->sizeHint());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  std::vector<std::pair<int, int>> widths;
  for (QWidget* box : boxes) widths.push_back({box->width(), 0});
  frame->showMaximized();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  for (size_t i = 0; i < boxes.size(); ++i) widths[i].second = boxes[i]->width();
  frame->showNormal();
  QApplication::processEvents();
  return widths;
}

// Opens `path` in a window of class `formClass`, checks where the keyboard
// starts and where Tab goes (OpeningFocusFaults), and closes the window.
inline void CheckOpeningFocus(const std::string& formClass, const std::string& path) {
  QWidget* window = OpenAndWait(formClass, path);
  ASSERT_NE(window, nullptr) << formClass;
  const auto faults = OpeningFocusFaults(*window);
  EXPECT_TRUE(faults.empty()) << formClass << platform::guitest::FaultLines(faults);
  dynamic_cast<Shell::DocumentForm*>(window)->CloseForm();
  QApplication::processEvents();
}

}  // namespace DeskTest
