// kova-gallery: the controls in their main states, one page each.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTabWidget>
#include <cstdio>

#include "gallery/Gallery.h"
#include "platform/testing/GuiTesting.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kova-gallery"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Shows each Kova control in its main states."));
  parser.addHelpOption();
  QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                 QStringLiteral("Save every page as DIR/<module>/<page>.png and quit."),
                                 QStringLiteral("DIR"));
  parser.addOption(screenshots);
  parser.process(application);

  // Screenshots use the fixed test font and classic colours, so they compare across machines.
  if (parser.isSet(screenshots)) platform::guitest::UseTestEnvironment();
  gallery::Gallery pages;
  gallery::RegisterPlatformPages(pages);
  gallery::RegisterCommonGuiPages(pages);
  gallery::RegisterWidgetPackPages(pages);
  gallery::RegisterInkWellPages(pages);
  gallery::RegisterPlotKitPages(pages);
  gallery::RegisterPaneKitPages(pages);
  gallery::RegisterCellMatPages(pages);
  gallery::RegisterLoamViewPages(pages);

  QTabWidget window;
  window.setWindowTitle(QStringLiteral("Kova gallery"));
  for (const gallery::Page& page : pages.Pages()) window.addTab(page.Make(), page.Module + ": " + page.Name);

  if (!parser.isSet(screenshots)) {
    window.resize(900, 640);
    window.show();
    return application.exec();
  }

  // Offscreen: the same pages, each laid out at its preferred size and saved.
  QString folder = parser.value(screenshots);
  int failures = 0;
  window.resize(900, 640);
  window.show();
  for (int i = 0; i < window.count(); ++i) {
    window.setCurrentIndex(i);
    QWidget* page = window.widget(i);
    page->adjustSize();
    QApplication::processEvents();
    const gallery::Page& info = pages.Pages()[static_cast<size_t>(i)];
    QString path = platform::guitest::SaveScreenshot(page->grab().toImage(), folder, info.Module, info.Name);
    if (path.isEmpty()) {
      std::fprintf(stderr, "kova-gallery: cannot save %s/%s\n", qPrintable(info.Module), qPrintable(info.Name));
      ++failures;
    } else {
      std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    }
  }
  return failures == 0 ? 0 : 1;
}
