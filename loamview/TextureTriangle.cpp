/*
 * Holds the current sand and clay percentages and carries each change of them to the drawing, the
 * two entry boxes and the host. The constructor makes the boxes first, because the connections and
 * the font code use them without a null check. SetTexture is the one place that stores a texture;
 * the property setters and SetRange go through it and take back the limited values. Pictures and
 * printed pages are drawn on device contexts of their own, and the geometry that this drawing
 * returns, not the one on screen, places the cross.
 */
#include "loamview/TextureTriangle.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "common/ErrorNumber.h"
#include "inkwell/EntryBox.h"
#include "loamview/LoamPrint.h"
#include "plotkit/render/PictureFile.h"
#include "platform/Screen.h"

namespace LoamView {

using Errors::Arg;

namespace {
// The entry boxes' design size: 270 x 255 twips.
constexpr int BoxWidth = 18, BoxHeight = 17;  // pixels

// The box is a child of the triangle, which deletes it; ebSand_ and ebClay_ are plain pointers
// that own nothing.
InkWell::EntryBox* MakeBox(TextureTriangle* parent, double minValue, double maxValue) {
  auto* box = new InkWell::EntryBox(parent);
  box->InitProperties();
  box->SetEntryType(InkWell::WholeNumber);
  // Two digits are enough, since sand and clay together stay at 98 or less.
  box->SetMaxLength(2);
  box->SetAllowNull(false);
  box->SetAllowZeroLength(false);
  box->SetMin(true);
  box->SetMax(true);
  box->SetMinValue(minValue);
  box->SetMaxValue(maxValue);
  // Zero matches the first values of percentSand_ and percentClay_. No slot is connected yet, so
  // this does not come back as a change of texture.
  box->SetValueNumber(0);
  box->SetAutoResize(true);
  box->SetFontSize(8.25f);
  box->SetTabAction(InkWell::KADefault);
  box->resize(BoxWidth, BoxHeight);
  box->show();
  return box;
}
}  // namespace

TextureTriangle::TextureTriangle(QWidget* parent) : ControlFrame("TextureTriangle", LoamViewContext(), parent) {
  Trapped("UserControl_Initialize", {}, [&] {
    Library().DecimalPoint = std::string(1, '.');  // moved in: the string copy trips a false warning of GCC 12
    ebSand_ = MakeBox(this, limits_.SandMinimum, limits_.SandMaximum());
    ebClay_ = MakeBox(this, limits_.ClayMinimum, SoilHydrologyCalculations::MaximumClay);
    ebSand_->move(2, 6);
    ebClay_->move(32, 36);
    // Tab reaches the triangle through its entry boxes: the keyboard filter moves the
    // focus on between them and the triangle, so the platform's Tab chain passes the
    // triangle itself by and leaves it from the sand box backwards.
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt sends move events only while a button is held, and MouseOver would not
    // be raised for a mouse that just passes over.
    setMouseTracking(true);
    timer_.SetInterval(100);
    // The timer stays off until StartRepeat switches it on for a held scale.
    timer_.SetEnabled(false);
    connect(&timer_, &platform::Timer::Tick, this, [this] {
      // A tick that comes while the previous one is handled is dropped.
      static bool busy = false;
      // The flag is static, so all triangles share it. A tick can arrive inside another one when a
      // TextureChange slot runs an event loop.
      if (busy) return;
      busy = true;
      // The destructor resets the flag on every way out, an exception included; a flag left set
      // would end the auto-repeat for good.
      struct Clear {
        ~Clear() { busy = false; }
      } clear;
      Errors::Trap(Library(), "SoilWaterHook", "TTTimer", {Arg(repeatTimer_)}, [&] { TimerEvent(repeatTimer_); });
    });
    // The numbers are those of focusElement_: 1 is the sand box and 3 the clay box. The lambdas
    // copy the number, so each connection keeps its own.
    for (int element : {1, 3}) {
      InkWell::EntryBox* box = element == 1 ? ebSand_ : ebClay_;
      connect(box, &InkWell::EntryBox::ValueChanged, this, [this, element] { BoxValueChanged(element); });
      connect(box, &InkWell::EntryBox::MouseDown, this,
              [this, element](int16_t&, int16_t&, float&, float&) { BoxMouseDown(element); });
    }
    // The signal covers the whole application, so FocusChanged has to sort out the moves that
    // concern this triangle.
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
    FollowDesktopFont(look_);
  });
}

void TextureTriangle::DesktopFontChanged() {
  // The boxes take the triangle's font, as a set font does.
  ebSand_->SetFont(look_.Font);
  ebClay_->SetFont(look_.Font);
  // Halves go to the even number in the default rounding mode: 8.5 gives 8 and 9.5 gives 10.
  fontSize_ = static_cast<int32_t>(std::nearbyint(look_.Font.Size));
  ResizeControl();
}

TextureTriangle::~TextureTriangle() {
  // The connection is cut first, so that focus moves during destruction no longer reach this
  // object. ExitFocus then clears the shared pointer to the triangle, which the keyboard filter
  // would otherwise go on using.
  disconnect(focusConnection_);
  StopRepeat();
  hook_.Remove();
  if (HookedTriangle() == this) ExitFocus();
}

// Tests without changing anything. The mouse code uses it to ignore a position outside the limits,
// where SetTexture would pull it in.
bool TextureTriangle::ValidTexture(int32_t sand, int32_t clay) const { return limits_.Holds(sand, clay); }

void TextureTriangle::SetPercentSand(int32_t value) {
  Trapped("PercentSand", {Arg(value)}, [&] {
    // SetTexture writes the accepted values back into its arguments, so it gets local copies; a
    // caller reads the result from PercentSand().
    int32_t sand = value, clay = percentClay_;
    SetTexture(sand, clay);
  });
}

void TextureTriangle::SetPercentClay(int32_t value) {
  Trapped("PercentClay", {Arg(value)}, [&] {
    int32_t sand = percentSand_, clay = value;
    SetTexture(sand, clay);
  });
}

void TextureTriangle::SetTexture(int32_t& S, int32_t& C) {
  Trapped("SetTexture", {Arg(S), Arg(C)}, [&] {
    // Clay above 60 and a sum above 98 are cut quietly; every change that gets
    // through is reported.
    limits_.Limit(S, C);
    // The comparison follows the limiting. With sand 30 and clay 60, a request for clay 70 is cut
    // to 60, equals the stored texture and ends here without a signal, yet the caller's variable
    // now holds 60.
    if (S == percentSand_ && C == percentClay_) return;
    // Both values are stored before the drawing and the signal, so a slot that reads the
    // properties finds the new texture.
    percentSand_ = S;
    percentClay_ = C;
    // The marks move with the next drawing pass, composed off-screen in one step.
    DrawControl();
    WriteBoxes();
    emit TextureChange(percentSand_, percentClay_);
  });
}

void TextureTriangle::WriteBoxes() {
  // Each blocker puts back the earlier state when it goes, so this may also run inside
  // BoxValueChanged.
  const QSignalBlocker clayQuiet(ebClay_), sandQuiet(ebSand_);
  Errors::Step([&] { ebClay_->SetValueNumber(percentClay_); });
  Errors::Step([&] { ebSand_->SetValueNumber(percentSand_); });
}

void TextureTriangle::SetRange(int32_t ClayMinimum, int32_t SandMinimum) {
  Trapped("SetRange", {Arg(ClayMinimum), Arg(SandMinimum)}, [&] {
    // Smaller requests are raised to the least minimum: SetRange(0, 10) gives clay 2 and sand 10.
    limits_.ClayMinimum = std::max(ClayMinimum, SoilHydrologyCalculations::LeastTextureMinimum);
    limits_.SandMinimum = std::max(SandMinimum, SoilHydrologyCalculations::LeastTextureMinimum);
    {
      // New bounds may make a box correct its value. Its signal is held back, because the texture
      // is brought into range below, in one step for both values.
      const QSignalBlocker clayQuiet(ebClay_), sandQuiet(ebSand_);
      ebClay_->SetMinValue(limits_.ClayMinimum);
      ebSand_->SetMaxValue(limits_.SandMaximum());
      ebSand_->SetMinValue(limits_.SandMinimum);
    }
    // The current texture comes within the new minimums at once, so a host that
    // recalculates right after this call works with the texture shown.
    int32_t sand = percentSand_, clay = percentClay_;
    SetTexture(sand, clay);
    // SetTexture returns before drawing when the texture already fits, so the control is drawn
    // here in any case.
    DrawControl();
  });
}

// ---- Appearance ---------------------------------------------------------------------

void TextureTriangle::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")}, [&] {
    SetAppearance(look_, &Appearance::Font, value, "Font", [&] {
      ebSand_->SetFont(value);
      ebClay_->SetFont(value);
      fontSize_ = static_cast<int32_t>(std::nearbyint(value.Size));  // 8.25 gives 8
      ResizeControl();
    }, Compare::Always);
  });
}

void TextureTriangle::SetMousePointer(int16_t value) {
  Trapped("MousePointer", {Arg::Type("MousePointerConstants")}, [&] {
    SetAppearance(look_, &Appearance::MousePointer, int32_t{value}, "MousePointer", [&] { ShowPointer(); },
                  Compare::Always);
  });
}

void TextureTriangle::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] {
    SetAppearance(look_, &Appearance::MouseIcon, std::move(value), "MouseIcon", [&] { ShowPointer(); },
                  Compare::Always);
  });
}

// The cross for 2, the MouseIcon picture for 99 (custom) when there is one, else the arrow.
void TextureTriangle::ShowPointer() {
  // Both the pointer and the image can be null. Code 99 without a usable picture falls through to
  // the arrow.
  if (look_.MousePointer == 99 && look_.MouseIcon && !look_.MouseIcon->isNull())
    setCursor(QCursor(QPixmap::fromImage(*look_.MouseIcon)));
  else
    setCursor(look_.MousePointer == 2 ? Qt::CrossCursor : Qt::ArrowCursor);
}

// ---- Persistence --------------------------------------------------------------------

void TextureTriangle::InitControlProperties() {
  look_.Font = platform::FontSpec{};
  // fontSize_ is derived from the font and has to be worked out again wherever look_.Font is
  // replaced.
  fontSize_ = static_cast<int32_t>(std::nearbyint(look_.Font.Size));
}

void TextureTriangle::ReadControlProperties(const platform::PropertyBag& bag) {
  setEnabled(bag.ReadBool(QStringLiteral("Enabled"), true));
  const QString font = bag.ReadString(QStringLiteral("Font"), QString());
  // A bag without a stored font gives an empty text and so the default font.
  platform::FontSpec spec = font.isEmpty() ? platform::FontSpec{} : platform::FontSpec::FromText(font);
  look_.Font = spec;
  ebSand_->SetFont(spec);
  ebClay_->SetFont(spec);
  fontSize_ = static_cast<int32_t>(std::nearbyint(spec.Size));
}

void TextureTriangle::WriteControlProperties(platform::PropertyBag& bag) const {
  // The last argument is the default; it must stay equal to the one in ReadControlProperties.
  bag.WriteBool(QStringLiteral("Enabled"), isEnabled(), true);
  // The font has no default when written, so it is always stored.
  bag.WriteString(QStringLiteral("Font"), look_.Font.ToText(), QString());
}

// ---- Output -------------------------------------------------------------------------

QImage TextureTriangle::TriangleImage(int32_t Width, int32_t Height) const {
  // A size of zero or less still gets a surface of one pixel, so there is something to paint on.
  QImage image = platform::MakeSurface(QSize(std::max(Width, 1), std::max(Height, 1)), 1.0);
  platform::DeviceContext dc(image);
  DrawTextureTriangle(dc, 0, 0, Width, Height, false);
  return image;
}

void TextureTriangle::SaveTextureTriangle(const QString& FilePath, int32_t Width, int32_t Height) {
  Errors::Trap(Library(), ClassName(), "SaveTextureTriangle", {Arg(FilePath.toStdString()), Arg(Width), Arg(Height)},
               [&] {
                 if (Width <= 0 || Height <= 0) throw NumberedError(ErrorNumbers::InvalidArgument,
                                                                    "The picture needs a width and a height.");
                 // The format follows the extension, as the chart's does: SVG, PNG, else BMP.
                 const PlotKit::PictureFormat format = PlotKit::PictureFormatOf(FilePath);
                 // The picture with the soil's cross, as the screen shows it.
                 auto draw = [&](platform::DeviceContext& dc) {
                   // The cross needs the geometry of this picture; geometry_ belongs to the size
                   // on screen.
                   const TriangleGeometry g = DrawTextureTriangle(dc, 0, 0, Width, Height, false);
                   DrawCross(dc, TexturePoint(g, percentSand_, percentClay_), 1);
                 };
                 if (format == PlotKit::PictureFormat::Svg) {
                   // The drawing runs inside the callback on the SVG device, so it is stored as
                   // shapes and not as pixels.
                   PlotKit::WritePicture(FilePath, PlotKit::SvgPicture(QSize(Width, Height), 0,
                                                                       QStringLiteral("Texture Triangle"),
                                                                       [&](QPaintDevice& svg) {
                                                                         platform::DeviceContext dc(svg);
                                                                         draw(dc);
                                                                       }));
                 } else {
                   QImage image = platform::MakeSurface(QSize(Width, Height), 1.0);
                   {
                     // The block ends the device context, and with it the painting, before the
                     // image is converted and written.
                     platform::DeviceContext dc(image);
                     draw(dc);
                   }
                   PlotKit::WritePicture(FilePath, PlotKit::EncodedImage(image.convertToFormat(QImage::Format_RGB32), format));
                 }
               });
}

void TextureTriangle::PrintTextureTriangle(QPrinter* printer) {
  Trapped("PrintTextureTriangle", {Arg(printer ? 1 : 0)}, [&] {
    PrintTarget target = ChoosePrinter(printer, this, QStringLiteral("TextureTriangle"));
    // Without a chosen printer the call ends quietly and prints nothing.
    if (!target.Printer) return;
    printer = target.Printer;
    const int copies = target.Copies;
    platform::DeviceContext dc(*printer);
    if (!dc.Painter().isActive()) throw NumberedError(Errors::DeviceIOError, "The printer cannot be started.");
    const int dx = printer->logicalDpiX(), dy = printer->logicalDpiY();
    const QRect page = printer->pageLayout().fullRectPixels(printer->resolution());
    const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
    // Painting starts at the corner of the printable area, not of the paper, so its offset is
    // taken off the one-inch margin. At 600 dpi with a printable area that begins 100 pixels in,
    // the drawing starts at 500. A page 5100 pixels wide leaves 5100 - 1200 - 1 = 3899 for it.
    const int ox = paint.left() - page.left(), oy = paint.top() - page.top();
    for (int copy = 0; copy < copies; ++copy) {
      // A page is begun only between copies, so no blank one follows the last.
      if (copy > 0) printer->newPage();
      const TriangleGeometry g =
          DrawTextureTriangle(dc, dx - ox, dy - oy, page.width() - 2 * dx - 1, page.height() - 2 * dy - 1, false);
      // Whole-number division: 600 dpi gives 6 times the screen's size. Below 96 dpi it would give
      // 0, hence the least of 1.
      DrawCross(dc, TexturePoint(g, percentSand_, percentClay_), std::max(1, dx / 96));
    }
  });
}

}  // namespace LoamView
