// kova-gallery: the controls in their main states, one page each.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <vector>
#include <cstdio>

#include "gallery/Gallery.h"
#include "platform/testing/GuiTesting.h"
#include "widgetpack/ControlFrame.h"
#include "platform/IndicatorStyle.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kova-gallery"));
  // Unchecked check boxes and option buttons stay visible on a dark palette.
  platform::UseOutlinedIndicators();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Shows each Kova control in its main states."));
  parser.addHelpOption();
  QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                 QStringLiteral("Save every page as DIR/<module>/<page>.png, and again as "
                                                "DIR/dark/<module>/<page>.png (a dark palette) and "
                                                "DIR/large-font/<module>/<page>.png (a 14 pt font), and quit."),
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

  // Each page in a scroll area, so that a page taller or wider than the window scrolls.
  QTabWidget window;
  window.setWindowTitle(QStringLiteral("Kova gallery"));
  std::vector<QWidget*> shown;
  for (const gallery::Page& page : pages.Pages()) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    QWidget* content = page.Make();
    area->setWidget(content);
    shown.push_back(content);
    window.addTab(area, page.Module + ": " + page.Name);
  }

  if (!parser.isSet(screenshots)) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(900, 640);
    window.resize(QSize(900, 640).boundedTo(room));
    window.show();
    return application.exec();
  }

  // Offscreen: the same pages, each laid out at its preferred size and saved, then
  // again with a dark palette (DIR/dark/...) and with a 14 pt font (DIR/large-font/...).
  QString folder = parser.value(screenshots);
  int failures = 0;
  window.resize(900, 640);
  window.show();
  auto saveAll = [&](const QString& into) {
    for (int i = 0; i < window.count(); ++i) {
      window.setCurrentIndex(i);
      QWidget* page = shown[static_cast<size_t>(i)];
      // A control that sizes itself to a new font does so when it is next laid
      // out; its host then asks for room again: let both happen before measuring.
      for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
      }
      page->adjustSize();
      page->resize(page->sizeHint().expandedTo(page->minimumSizeHint()));
      QApplication::processEvents();
      const gallery::Page& info = pages.Pages()[static_cast<size_t>(i)];
      // Every control a state's host holds is shown whole, at any font: the host grew with it.
      for (ControlFrame* control : page->findChildren<ControlFrame*>()) {
        QWidget* host = control->parentWidget();
        if (host && host != page && host->parentWidget() == page && !qobject_cast<ControlFrame*>(host) &&
            control->isVisibleTo(page) && !host->rect().contains(control->geometry())) {
          std::fprintf(stderr, "kova-gallery: %s/%s in %s: a %s leaves its host\n", qPrintable(info.Module),
                       qPrintable(info.Name), qPrintable(into), control->ClassName());
          ++failures;
        }
      }
      if (info.Check)
        for (const QString& fault : info.Check(*page)) {
          std::fprintf(stderr, "kova-gallery: %s/%s in %s: %s\n", qPrintable(info.Module), qPrintable(info.Name),
                       qPrintable(into), qPrintable(fault));
          ++failures;
        }
      QString path = platform::guitest::SaveScreenshot(page->grab().toImage(), into, info.Module, info.Name);
      if (path.isEmpty()) {
        std::fprintf(stderr, "kova-gallery: cannot save %s/%s\n", qPrintable(info.Module), qPrintable(info.Name));
        ++failures;
      } else {
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
      }
    }
  };
  saveAll(folder);
  for (auto look : {platform::guitest::Look::Dark, platform::guitest::Look::LargeFont}) {
    platform::guitest::LookScope scope(look);
    saveAll(folder + '/' + platform::guitest::LookFolder(look));
  }
  return failures == 0 ? 0 : 1;
}
