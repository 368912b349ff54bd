/*
 * Sets up the one QApplication, reads files, saves widget pictures and drives modal dialogs from a
 * polling timer. The application must exist before a dialog is awaited, as the timer is its child.
 * The timer also fires inside a dialog's own event loop, so a blocking dialog can be acted on.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/Redraw.h"
#include "platform/testing/GuiTesting.h"

namespace GuiTest {

void EnsureApplication() {
  if (QApplication::instance()) return;
  // QApplication refers to argc and argv for its whole life, so they are static.
  static int argc = 1;
  static char name[] = "commongui-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  // Screenshots are drawn again with a dark palette and a large font.
  platform::KeepRedraws(true);
  (void)app;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string SaveScreenshot(QWidget* widget, const std::string& name) {
  return platform::guitest::SaveScreenshotInLooks(platform::guitest::Grab(*widget), QStringLiteral(KOVA_SCREENSHOT_DIR),
                                                  QStringLiteral("commongui"), QString::fromStdString(name))
      .toStdString();
}

void WhenModalShows(std::function<void(QWidget*)> act, const char* className, int milliseconds) {
  auto* timer = new QTimer(QApplication::instance());
  auto started = std::make_shared<qint64>(0);
  std::string wanted = className ? className : "";
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act, wanted, milliseconds, started]() {
    *started += timer->interval();
    QWidget* modal = QApplication::activeModalWidget();
    bool found = modal && modal->isVisible() && (wanted.empty() || modal->inherits(wanted.c_str()));
    // Ticks are counted, not clock time: with 10000, the 1000th tick gives up without calling act.
    if (!found && *started < milliseconds) return;
    // Stopped before act, which may run the event loop and let another tick call it again.
    timer->stop();
    timer->deleteLater();
    if (found) act(modal);
  });
  timer->start(10);
}

}  // namespace GuiTest
