#include "widgetpack/ControlFrame.h"

#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/ExceptionFilter.h"
#include "platform/Redraw.h"
#include "platform/Screen.h"
#include "widgetpack/ControlSupport.h"

using Errors::Arg;

LibraryContext& WidgetPackContext() {
  static LibraryContext context{"WidgetPack", {}, 1, 0, 0, {}, {}, nullptr, {}};
  return context;
}

namespace {

// Live controls, so that the answer Exit can close the windows of a library.
std::vector<ControlFrame*>& LiveControls() {
  static std::vector<ControlFrame*> controls;
  return controls;
}

void CloseWindowsOf(const LibraryContext* library) {
  std::vector<QPointer<QWidget>> windows;
  for (ControlFrame* control : LiveControls())
    if (&control->Library() == library) windows.emplace_back(control->window());
  for (const QPointer<QWidget>& window : windows)
    if (window) window->close();
}

// Sets the flag again when a pass ends, also when it ends by an error.
class ReadyAgain {
 public:
  explicit ReadyAgain(bool& ready) : ready_(ready) { ready_ = false; }
  ~ReadyAgain() { ready_ = true; }
  ReadyAgain(const ReadyAgain&) = delete;
  ReadyAgain& operator=(const ReadyAgain&) = delete;

 private:
  bool& ready_;
};

}  // namespace

ControlFrame::ControlFrame(const char* className, LibraryContext& library, QWidget* parent)
    : QWidget(parent), className_(className), library_(library) {
  // The control paints every pixel itself from its off-screen image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A fault inside a control still leaves its line in the library's event log.
  Errors::InstallExceptionHandler(library_);
  LiveControls().push_back(this);
  if (!library_.CloseWindows) {
    LibraryContext* context = &library_;
    library_.CloseWindows = [context] { CloseWindowsOf(context); };
  }
}

ControlFrame::~ControlFrame() {
  painted_ = sized_ = ready_ = false;
  auto& controls = LiveControls();
  controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
  Errors::UninstallExceptionHandler(library_);
}

// --- Switches ---

void ControlFrame::SetSwitch(bool& field, bool value) {
  if (field == value) return;
  field = value;
  if (!value) return;
  if (resizePending_ && HasLayout())
    ResizeControl();
  else if (redrawPending_)
    DrawControl();
}

void ControlFrame::SetAllowRedraw(bool value) {
  Trapped("AllowRedraw", {Arg(value)}, [&] { SetSwitch(allowRedraw_, value); });
}

void ControlFrame::SetAllowRefresh(bool value) {
  Trapped("AllowRefresh", {Arg(value)}, [&] { SetSwitch(allowRefresh_, value); });
}

// --- Event log settings ---

QString ControlFrame::EventLogFile() const { return QString::fromStdString(library_.EventLog.EventLogFile); }
QString ControlFrame::ReportEMail() const { return QString::fromStdString(library_.EventLog.ReportEMail); }
QString ControlFrame::AppName() const { return QString::fromStdString(library_.EventLog.AppName); }

void ControlFrame::SetLogSetting(std::string EventLogSettings::*field, const QString& value, const char* name) {
  Trapped(name, {Arg(value.toStdString())}, [&] {
    std::string text = value.toStdString();
    if (library_.EventLog.*field == text) return;
    library_.EventLog.*field = text;
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

void ControlFrame::SetEventLogFile(const QString& value) {
  SetLogSetting(&EventLogSettings::EventLogFile, value, "EventLogFile");
}
void ControlFrame::SetReportEMail(const QString& value) {
  SetLogSetting(&EventLogSettings::ReportEMail, value, "ReportEMail");
}
void ControlFrame::SetAppName(const QString& value) { SetLogSetting(&EventLogSettings::AppName, value, "AppName"); }

void ControlFrame::SetEventLogInformation(const QString& eventLogFile, const QString& reportEMail,
                                          const QString& appName) {
  Trapped("SetEventLogInformation",
          {Arg(eventLogFile.toStdString()), Arg(reportEMail.toStdString()), Arg(appName.toStdString())}, [&] {
            Errors::SetEventLogInformation(library_, eventLogFile.toStdString(), reportEMail.toStdString(),
                                           appName.toStdString());
          });
}

// --- Life cycle ---

// Both readers leave the control Ready however they end, so that it can draw.
void ControlFrame::InitProperties() {
  ready_ = false;
  std::vector<platform::FontSpec> shown;
  for (const FollowedFont& f : followed_) shown.push_back(*f.Font);
  Trapped("UserControl_InitProperties", {}, [&] { InitControlProperties(); });
  if (!followed_.empty()) {
    for (size_t i = 0; i < followed_.size(); ++i) {
      FollowedFont& f = followed_[i];
      *f.Set = false;
      // A control that puts its default font back gives the default again; one
      // that leaves the font alone keeps the default it had (not the scaled one).
      if (*f.Font != shown[i]) f.Default = *f.Font;
    }
    if (ApplyDesktopFont()) Trapped("UserControl_FontChanged", {}, [&] { DesktopFontChanged(); });
  }
  ready_ = true;
  RunWaitingLayout();
}

void ControlFrame::RunWaitingLayout() {
  // A control sized (shown) before its properties were set waited with its
  // layout: it lays out now, not in the middle of its first paint, where its
  // children would move after the control had painted around their old places.
  if (resizePending_ && HasLayout() && Sized()) ResizeControl();
}

void ControlFrame::ReadProperties(const platform::PropertyBag& bag) {
  ready_ = false;
  std::vector<std::pair<platform::FontSpec, bool>> before;
  for (const FollowedFont& f : followed_) before.emplace_back(*f.Font, *f.Set);
  Trapped("UserControl_ReadProperties", {Arg::Type("PropertyBag")}, [&] {
    // A stored empty setting leaves the library's setting as it is.
    auto adopt = [&](const char* key, std::string& setting) {
      QString stored = bag.ReadString(QString::fromLatin1(key), QString());
      if (!stored.isEmpty()) setting = stored.toStdString();
    };
    adopt("EventLogFile", library_.EventLog.EventLogFile);
    adopt("ReportEMail", library_.EventLog.ReportEMail);
    adopt("AppName", library_.EventLog.AppName);
    Errors::Step([&] { ReadControlProperties(bag); });
  });
  bool changed = false;
  for (size_t i = 0; i < followed_.size(); ++i) {
    FollowedFont& f = followed_[i];
    if (*f.Font != before[i].first) {
      // A stored font of the default face and size (the control's own, or the
      // classic desktop font the forms were made with), in any style, follows
      // the desktop and is written back as it was read; a font of another face,
      // size or rotation was chosen by someone and stays. A bag without a font
      // leaves the font, and its following, as they were.
      const platform::FontSpec& stored = *f.Font;
      const bool own = stored.Name == f.Default.Name && stored.Size == f.Default.Size;
      const bool classic = platform::IsDefaultFace(stored.Name) && (stored.Size == 8 || stored.Size == 8.25);
      *f.Set = !((own || classic) && stored.Escapement == f.Default.Escapement);
      if (!*f.Set) f.Default = stored;
      changed = true;
    } else {
      *f.Set = before[i].second;  // the control's own setters put back what it had
    }
  }
  if (changed && ApplyDesktopFont()) Trapped("UserControl_FontChanged", {}, [&] { DesktopFontChanged(); });
  ready_ = true;
  RunWaitingLayout();
}

void ControlFrame::WriteProperties(platform::PropertyBag& bag) const {
  Errors::Trap(library_, className_, "UserControl_WriteProperties", {Arg::Type("PropertyBag")}, [&] {
    bag.WriteString(QStringLiteral("EventLogFile"), EventLogFile(), QString());
    bag.WriteString(QStringLiteral("ReportEMail"), ReportEMail(), QString());
    bag.WriteString(QStringLiteral("AppName"), AppName(), QString());
    // A font shown at the desktop's size is written as the control's default.
    struct Shown {
      std::vector<std::pair<platform::FontSpec*, platform::FontSpec>> kept;
      ~Shown() {
        for (auto& [font, value] : kept) *font = value;
      }
    } shown;
    for (const FollowedFont& f : followed_) {
      if (*f.Set) continue;
      shown.kept.emplace_back(f.Font, *f.Font);
      *f.Font = f.Default;
    }
    WriteControlProperties(bag);
  });
}

// --- The desktop's font and colours ---

void ControlFrame::FollowDesktopFont(Appearance& look) { FollowDesktopFont(look.Font, look.FontSet); }

void ControlFrame::FollowDesktopFont(platform::FontSpec& font, bool& set) {
  followed_.push_back({&font, &set, font});
  set = false;
  if (ApplyDesktopFont()) Trapped("UserControl_FontChanged", {}, [&] { DesktopFontChanged(); });
}

void ControlFrame::FontWasSet(const platform::FontSpec& font) {
  for (FollowedFont& f : followed_)
    if (f.Font == &font) *f.Set = true;
}

void ControlFrame::FontStyleSet(const platform::FontSpec& font, bool platform::FontSpec::*style, bool value) {
  for (FollowedFont& f : followed_)
    if (f.Font == &font && !*f.Set) f.Default.*style = value;
}

bool ControlFrame::ApplyDesktopFont() {
  bool changed = false;
  for (FollowedFont& f : followed_) {
    if (*f.Set) continue;
    platform::FontSpec font = f.Default;
    // Quarter points, so that the classic size stays exact and metrics stay stable.
    font.Size = std::round(f.Default.Size * platform::DesktopFontScale() * 4) / 4;
    if (font == *f.Font) continue;
    *f.Font = font;
    changed = true;
  }
  // A host that lays the control out asks it again for its size.
  if (changed) updateGeometry();
  return changed;
}

bool ControlFrame::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::ApplicationFontChange:
    case QEvent::FontChange:
      Trapped("UserControl_FontChanged", {}, [&] {
        if (ApplyDesktopFont()) DesktopFontChanged();
      });
      break;
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
      Trapped("UserControl_ColorsChanged", {}, [&] { DesktopColorsChanged(); });
      break;
    default: break;
  }
  return handled;
}

// --- Passes ---

void ControlFrame::RunPass(Pass pass) {
  if (pass == Pass::Layout && HasLayout())
    ResizeControl();
  else if (pass != Pass::None)
    DrawControl();
}

void ControlFrame::SetMousePointerOf(Appearance& look, int32_t value, const char* name) {
  look.MousePointer = value;
  WidgetPack::ApplyMousePointer(*this, static_cast<int16_t>(value), look.MouseIcon);
  if (name) emit PropertyChanged(QString::fromLatin1(name));
}

void ControlFrame::SetMouseIconOf(Appearance& look, std::shared_ptr<QImage> value, const char* name) {
  look.MouseIcon = std::move(value);
  WidgetPack::ApplyMousePointer(*this, static_cast<int16_t>(look.MousePointer), look.MouseIcon);
  if (name) emit PropertyChanged(QString::fromLatin1(name));
}

bool ControlFrame::ContainerVisible() const {
  const QWidget* container = parentWidget() ? parentWidget() : this;
  return container->isVisible();
}

void ControlFrame::Draw(platform::DeviceContext& dc) const {
  dc.SetBkMode(platform::BackgroundMode::Transparent);
  dc.SetMapMode(MappingModeEnum::Pixels);
  PaintControl(dc);
}

void ControlFrame::DrawControl() {
  Trapped("DrawControl", {}, [&] {
    redrawPending_ = true;
    if (!(allowRedraw_ && allowRefresh_ && ready_ && painted_)) return;
    if (!ContainerVisible()) return;
    redrawPending_ = false;
    ReadyAgain pass(ready_);
    // A pass left through the error prompt stays pending, so the next paint draws.
    struct PendingUnlessDone {
      bool& pending;
      bool done = false;
      ~PendingUnlessDone() {
        if (!done) pending = true;
      }
    } request{redrawPending_};
    Errors::Step([&] { PrepareDrawing(); });
    QImage image = platform::MakeSurface(size(), devicePixelRatioF());
    {
      platform::DeviceContext dc(image);
      Errors::Step([&] { Draw(dc); });
    }
    surface_ = std::move(image);
    ++drawCount_;
    request.done = true;
    if (!inPaintEvent_) update();
  });
}

void ControlFrame::ResizeControl() {
  Trapped("Resize", {}, [&] {
    resizePending_ = true;
    if (!(ready_ && Sized() && allowRefresh_)) return;
    resizePending_ = false;
    {
      ReadyAgain pass(ready_);
      Errors::Step([&] { LayoutControl(); });
      ++layoutCount_;
    }
    DrawControl();
  });
}

QImage ControlFrame::RenderImage(double devicePixelRatio) {
  QImage image = platform::MakeSurface(size(), devicePixelRatio > 0 ? devicePixelRatio : devicePixelRatioF());
  Errors::Trap(library_, className_, "RenderImage", {}, [&] {
    PrepareDrawing();
    platform::DeviceContext dc(image);
    Draw(dc);
  });
  if (platform::KeepingRedraws())
    platform::NoteRedraw(image, [control = QPointer<ControlFrame>(this), devicePixelRatio] {
      return control ? control->RenderImage(devicePixelRatio) : QImage();
    });
  return image;
}

void ControlFrame::Size(double widthTwips, double heightTwips) {
  Trapped("Size", {Arg(widthTwips), Arg(heightTwips)}, [&] {
    resize(std::max(0, platform::TwipsToPixelsX(widthTwips)), std::max(0, platform::TwipsToPixelsY(heightTwips)));
  });
}

double ControlFrame::WidthTwips() const { return platform::PixelsToTwipsX(width()); }
double ControlFrame::HeightTwips() const { return platform::PixelsToTwipsY(height()); }

// --- Events ---

void ControlFrame::paintEvent(QPaintEvent*) {
  Trapped("UserControl_Paint", {}, [&] {
    painted_ = true;
    inPaintEvent_ = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{inPaintEvent_};
    // The image is kept between paints: draw only what is pending or out of date.
    bool stale = surface_.isNull() || surface_.deviceIndependentSize().toSize() != size() ||
                 surface_.devicePixelRatio() != devicePixelRatioF();
    if (resizePending_ && HasLayout())
      ResizeControl();
    else if (redrawPending_ || stale)
      DrawControl();
  });
  QPainter painter(this);
  if (!surface_.isNull())
    painter.drawImage(QPoint(0, 0), surface_);
  else
    painter.fillRect(rect(), palette().window());
}

void ControlFrame::resizeEvent(QResizeEvent*) {
  Trapped("UserControl_Resize", {}, [&] {
    sized_ = true;
    if (HasLayout())
      ResizeControl();
    else
      DrawControl();
  });
  emit Resized();
}

void ControlFrame::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  Trapped("UserControl_EnterFocus", {}, [&] {
    hasFocus_ = true;
    if (DrawsFocus()) DrawControl();
  });
}

void ControlFrame::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  Trapped("UserControl_ExitFocus", {}, [&] {
    hasFocus_ = false;
    if (DrawsFocus()) DrawControl();
  });
}
