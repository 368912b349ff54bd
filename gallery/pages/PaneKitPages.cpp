// PaneKit: a window hooked by the window extender, to be maximised on a desktop:
// it is held within its maximised size (480 x 320 pixels, frame included) where
// the window manager honours a window's size limits.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gallery/Gallery.h"
#include "panekit/WindowExtender.h"

namespace gallery {

void RegisterPaneKitPages(Gallery& gallery) {
  gallery.Add("panekit", "WindowExtender", [] {
    auto* page = new StatesPage(1);
    auto* open = new QPushButton(QStringLiteral("Open a window held within 480 x 320 when maximised"));
    QObject::connect(open, &QPushButton::clicked, open, [open] {
      auto* window = new QWidget(open, Qt::Window);
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->setWindowTitle(QStringLiteral("Maximise me"));
      auto* layout = new QVBoxLayout(window);
      layout->addWidget(new QLabel(QStringLiteral("At least 240 x 160, at most 480 x 320 when maximised.")));
      // The extender outlives the window it hooks and goes with it.
      auto* extender = new WindowExtender(open);
      QObject::connect(window, &QObject::destroyed, extender, &QObject::deleteLater);
      extender->SetScaleMode(MappingModeEnum::Pixels);
      extender->SetMinWidth(240);
      extender->SetMinHeight(160);
      extender->SetMaximizedWidth(480);
      extender->SetMaximizedHeight(320);
      extender->Hook(window);
      window->resize(300, 200);
      window->show();
    });
    page->AddState("Minimum and maximised sizes", open);
    return page;
  });
}

}  // namespace gallery
