// LoamView: the texture triangle at two texture ranges and the soil water panel
// in English and SI units, and the About box over its faint triangle.
#include "gallery/Gallery.h"
#include "loamview/FormAboutSoilWater.h"
#include "loamview/SoilWaterControl.h"
#include "loamview/TextureTriangle.h"

namespace gallery {

void RegisterLoamViewPages(Gallery& gallery) {
  gallery.Add("loamview", "TextureTriangle", [] {
    auto* page = new StatesPage(2);
    for (int minimum : {2, 5}) {
      auto* triangle = new LoamView::TextureTriangle;
      triangle->InitProperties();
      triangle->setFixedSize(360, 300);
      triangle->SetRange(minimum, minimum);
      int32_t sand = 40, clay = 30;
      triangle->SetTexture(sand, clay);
      page->AddState(minimum == 2 ? "Least sand and clay 2 %" : "Least sand and clay 5 % (1986 equations)",
                     triangle);
    }
    return page;
  });
  gallery.Add("loamview", "SoilWaterControl", [] {
    auto* page = new StatesPage(1);
    for (bool si : {false, true}) {
      // At its classic size, or its least size where a larger font needs more.
      auto* host = new Holder;
      auto* panel = new LoamView::SoilWaterControl(host);
      panel->InitProperties();
      panel->resize(860, 640);
      panel->SetSoilProperties(40, 20, 2.5, 1, 10, 0);
      panel->SetPercentMoisture(25);
      if (si) {
        panel->SetUnitSystem(LoamView::SI);
        // Picture pointers over the triangle: green over a texture it computes, blue elsewhere.
        panel->SetMouseIcon(SamplePointerPicture(QColor(70, 130, 220)));
        panel->SetMouseIconHot(SamplePointerPicture(QColor(60, 170, 80)));
        panel->SetMousePointer(99);
        panel->SetMousePointerHot(99);
      }
      page->AddState(si ? "Loam, SI units, picture pointers over the triangle (hover)" : "Loam, English units", host);
    }
    return page;
  });
  gallery.Add("loamview", "FormAboutSoilWater", [] {
    auto* page = new StatesPage(1);
    auto* about = new LoamView::FormAboutSoilWater;
    about->setWindowFlags(Qt::Widget);  // shown inside the page
    about->setFixedSize(about->size());
    page->AddState("The texts over a faint texture triangle", about);
    return page;
  });
}

}  // namespace gallery
