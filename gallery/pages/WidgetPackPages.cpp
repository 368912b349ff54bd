// WidgetPack: the control frame on its own (a sample control) until the controls come.
#include <QLabel>

#include "gallery/Gallery.h"
#include "platform/SystemColors.h"
#include "widgetpack/ControlFrame.h"

namespace gallery {

namespace {

// A caption on a bordered face: what every self-drawn control builds on.
class FrameSample : public ControlFrame {
 public:
  FrameSample(const QString& caption, uint32_t edge, QWidget* parent = nullptr)
      : ControlFrame("FrameSample", WidgetPackContext(), parent), caption_(caption), edge_(edge) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(150, 40);
    InitProperties();
  }

 protected:
  void PaintControl(platform::DeviceContext& dc) const override {
    dc.FillRect({0, 0, width(), height()}, {FillStyleEnum::Solid, platform::ButtonFaceColor});
    RectangleType inside{0, 0, width(), height()};
    dc.DrawEdge(inside, edge_, platform::BorderRect | platform::BorderAdjust);
    dc.SetTextColor(platform::SystemColor(platform::ColorButtonText));
    dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignBaseline);
    dc.SelectFont({QString(), 9});
    dc.TextOut(width() / 2, height() / 2 + 4, caption_);
    if (HasFocus()) dc.DrawFocusRect({inside.Left + 2, inside.Top + 2, inside.Right - 2, inside.Bottom - 2});
  }
  bool DrawsFocus() const override { return true; }

 private:
  QString caption_;
  uint32_t edge_;
};

}  // namespace

void RegisterWidgetPackPages(Gallery& gallery) {
  gallery.Add(QStringLiteral("widgetpack"), QStringLiteral("ControlFrame"), [] {
    auto* page = new StatesPage(2);
    page->AddState(QStringLiteral("Raised"), new FrameSample(QStringLiteral("Raised"), platform::EdgeRaised));
    page->AddState(QStringLiteral("Sunken"), new FrameSample(QStringLiteral("Sunken"), platform::EdgeSunken));
    page->AddState(QStringLiteral("Etched"), new FrameSample(QStringLiteral("Etched"), platform::EdgeEtched));
    page->AddState(QStringLiteral("Bump"), new FrameSample(QStringLiteral("Bump"), platform::EdgeBump));
    return page;
  });
}

}  // namespace gallery
