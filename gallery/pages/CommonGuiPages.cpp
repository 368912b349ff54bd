// The border routine in every style, on the button face and on a colour.
#include "gallery/Gallery.h"
#include "platform/Graphic.h"
#include "platform/SystemColors.h"

namespace gallery {

// Adds one page of four canvases, one for each pairing of colour and pen. Every canvas draws the
// border styles 0 to 4 from left to right and the widths 1, 2 and 4 from top to bottom.
void RegisterCommonGuiPages(Gallery& gallery) {
  gallery.Add(QStringLiteral("commongui"), QStringLiteral("Borders"), [] {
    auto* page = new StatesPage(2);
    struct Variant {
      const char* Caption;
      ColorValue Color;
      PenLineStyleEnum Pen;
    } variants[] = {{"Button face, solid pen", platform::ButtonFaceColor, PenLineStyleEnum::Solid},
                    {"Steel blue, solid pen", RGBColor(70, 130, 180), PenLineStyleEnum::Solid},
                    {"Button face, dotted pen", platform::ButtonFaceColor, PenLineStyleEnum::Dot},
                    {"Olive, dash pen", RGBColor(128, 128, 0), PenLineStyleEnum::Dash}};
    for (const Variant& v : variants) {
      // `v` is captured by value because the canvas paints after this builder has returned and its
      // local array is gone.
      page->AddState(QString::fromLatin1(v.Caption), new Canvas(QSize(5 * 56 + 8, 3 * 56 + 8), [v](platform::DeviceContext& dc) {
        dc.FillRect({0, 0, 5 * 56 + 8, 3 * 56 + 8}, {FillStyleEnum::Solid, platform::SystemColor(platform::ColorButtonFace)});
        const int widths[] = {1, 2, 4};
        for (int style = 0; style <= 4; ++style)
          for (int row = 0; row < 3; ++row) {
            // Cells are 56 pixels apart and a border takes 47, which leaves a gap of 9. The last
            // style starts at 8 + 4 * 56 = 232 and ends at 279, inside the canvas width of 288.
            int x = 8 + style * 56, y = 8 + row * 56;
            Graphic::DrawBorder(dc, {x, y, x + 47, y + 47}, v.Color, static_cast<BorderStyleEnum>(style), v.Pen,
                                widths[row]);
          }
      }));
    }
    return page;
  });
}

}  // namespace gallery
