#pragma once
// The frame every self-drawn control derives from (the controls of widgetpack,
// inkwell, cellmat, plotkit and loamview).
//
// A control keeps its state in members, computes its layout in LayoutControl()
// and draws in PaintControl(dc), which reads state and layout and changes
// nothing. The frame decides when those run:
//
// - Drawing pass DrawControl(): draws the whole control into an off-screen image
//   (at the screen's device pixel ratio) and shows it in one step. It waits (the
//   request stays pending) until the control is Ready and has been painted once,
//   while AllowRedraw or AllowRefresh is off, and while the container is hidden.
// - Layout pass ResizeControl(): computes the layout and then draws. It waits
//   until the control is Ready and Sized, and while AllowRefresh is off; with
//   only AllowRedraw off the layout runs at once and only the drawing waits.
//   Qt holds a control's resize events back until it is first shown, so a
//   control not shown yet counts as sized: setters lay it out all the same.
// - Turning a switch back on runs what is pending (the layout first, which draws).
// - Setters go through SetProperty: equal values do nothing; otherwise the value
//   is stored, the layout or drawing pass runs, and PropertyChanged is emitted.
// - Every pass runs inside Errors::Trap with the control's class name, so a
//   failure is logged and reported through the library's error handler.
// - The event log settings are the library's (its LibraryContext), shared by
//   every control and class of that library; the property bag holds them first
//   under "EventLogFile", "ReportEMail" and "AppName".

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "platform/DeviceContext.h"
#include "platform/PropertyBag.h"

// The WidgetPack library's context (event log settings, error prompt).
LibraryContext& WidgetPackContext();

// The appearance block of a control: its font, fore and back colours, border
// and mouse pointer. A control holds one (each sets its own defaults) and
// changes it only through the frame's appearance setters below, so that every
// control compares, stores, lays out or redraws and reports alike. A control
// uses the parts it shows; its other colours (pressed, selected, behind, ...)
// stay its own.
struct Appearance {
  platform::FontSpec Font;
  ColorValue ForeColor = 0x80000012u;  // the system's button text colour
  ColorValue BackColor = 0x8000000Fu;  // the system's button face colour
  BorderStyleEnum BorderStyle = BorderStyleEnum::None;
  int32_t BorderWidth = 0;  // pixels
  int32_t MousePointer = 0;  // MousePointerConstants
  std::shared_ptr<QImage> MouseIcon;
  // False while the font is the control's default: the frame then keeps it on
  // the desktop's face, sized by the desktop's font (FollowDesktopFont).
  bool FontSet = false;
};

class ControlFrame : public QWidget {
  Q_OBJECT
 public:
  // `className` names the control in error texts ("Slider"); `library` is the
  // context of the library the control belongs to.
  ControlFrame(const char* className, LibraryContext& library, QWidget* parent = nullptr);
  ~ControlFrame() override;

  const char* ClassName() const { return className_; }
  LibraryContext& Library() const { return library_; }

  // --- Deferral switches (not persisted, not reported as changes) ---
  bool AllowRedraw() const { return allowRedraw_; }
  void SetAllowRedraw(bool value);
  bool AllowRefresh() const { return allowRefresh_; }
  void SetAllowRefresh(bool value);

  // --- The library's event log settings ---
  QString EventLogFile() const;
  void SetEventLogFile(const QString& value);
  QString ReportEMail() const;
  void SetReportEMail(const QString& value);
  QString AppName() const;
  void SetAppName(const QString& value);
  // Replaces all three; an argument not given empties its setting.
  void SetEventLogInformation(const QString& eventLogFile = {}, const QString& reportEMail = {},
                              const QString& appName = {});

  // --- Life cycle, called by the host ---
  // A new control: every property to its default, then Ready.
  void InitProperties();
  // A stored control: the event log keys, then the control's keys, then Ready.
  void ReadProperties(const platform::PropertyBag& bag);
  // The event log keys, then the control's keys, each with its default.
  void WriteProperties(platform::PropertyBag& bag) const;

  // --- Passes ---
  void DrawControl();
  void ResizeControl();
  void Refresh() { DrawControl(); }

  // Resizes the control to a size in twips (pixels times the screen's twips per pixel).
  void Size(double widthTwips, double heightTwips);
  double WidthTwips() const;
  double HeightTwips() const;

  // --- State of the frame (for hosts and tests) ---
  bool Painted() const { return painted_; }
  // Resized once, or given a size that Qt reports only when the control is first shown:
  // either way the control knows its size and can lay out.
  bool Sized() const { return sized_ || testAttribute(Qt::WA_PendingResizeEvent); }
  bool Ready() const { return ready_; }
  bool ResizePending() const { return resizePending_; }
  bool RedrawPending() const { return redrawPending_; }
  bool HasFocus() const { return hasFocus_; }
  int DrawCount() const { return drawCount_; }      // drawing passes completed
  int LayoutCount() const { return layoutCount_; }  // layout passes completed
  // The image of the last drawing pass (null before the first).
  const QImage& Surface() const { return surface_; }
  // The control drawn now into a new image at `devicePixelRatio` (0: the
  // screen's), whatever the switches say: for screenshots and printing. Only a
  // layout that is out of date is brought up to date first (PrepareDrawing); the
  // drawing itself changes nothing.
  QImage RenderImage(double devicePixelRatio = 0);

 signals:
  // The container's property-changed notification: the stored properties changed.
  void PropertyChanged(const QString& name);
  // After each Resize event of the control (after its layout pass).
  void Resized();

 protected:
  // Draws the whole control (pixel units, transparent text background). Changes nothing.
  virtual void PaintControl(platform::DeviceContext& dc) const = 0;
  // Computes the layout from state and size; may change the control's own size.
  virtual void LayoutControl() {}
  // Runs before every drawing (a drawing pass, RenderImage), outside PaintControl:
  // a control that lays out only when it is about to draw (once for any number of
  // changes, as a chart that measures all its labels does) brings its layout up
  // to date here, so that PaintControl only reads it.
  virtual void PrepareDrawing() {}
  // False for a control without a layout pass: its Resize and Paint events draw.
  virtual bool HasLayout() const { return true; }
  // True for a control that draws a focus rectangle: focus changes redraw it.
  virtual bool DrawsFocus() const { return false; }
  // Property defaults, reading and writing of the control's own keys.
  virtual void InitControlProperties() {}
  virtual void ReadControlProperties(const platform::PropertyBag& bag) { (void)bag; }
  virtual void WriteControlProperties(platform::PropertyBag& bag) const { (void)bag; }

  enum class Pass { None, Draw, Layout };
  // The setter convention: an equal value does nothing; otherwise store it, run
  // `pass` and report `name` as changed. Returns true when the value changed.
  template <class T, class U>
  bool SetProperty(T& field, U&& value, const char* name, Pass pass) {
    if (field == value) return false;
    field = std::forward<U>(value);
    RunPass(pass);
    emit PropertyChanged(QString::fromLatin1(name));
    return true;
  }
  // The same for setters that apply their value without comparing.
  template <class T, class U>
  void ApplyProperty(T& field, U&& value, const char* name, Pass pass) {
    field = std::forward<U>(value);
    RunPass(pass);
    emit PropertyChanged(QString::fromLatin1(name));
  }
  void RunPass(Pass pass);

  // The control's font follows the desktop while it was never set: the frame
  // keeps `look`'s font at the control's default (as `look` holds it now) with
  // the application's face and the default size scaled by DesktopFontScale(),
  // lays the control out again when the application font changes, and writes
  // the default, not the scaled font, to the property bag. Setting any part of
  // the font (a setter, or a stored font read from a bag) ends the following.
  // Called once, in the constructor, after the defaults are in place.
  void FollowDesktopFont(Appearance& look);
  // The same for a control's second font (a selected tab's), whose `set` flag
  // the control keeps; its setters that write the font whole call FontWasSet.
  void FollowDesktopFont(platform::FontSpec& font, bool& set);
  void FontWasSet(const platform::FontSpec& font);
  void FontStyleSet(const platform::FontSpec& font, bool platform::FontSpec::*style, bool value);
  // What the control does when the desktop's font or colours change: by
  // default, the layout pass for a font (the drawing pass without a layout) and
  // the drawing pass for colours.
  virtual void DesktopFontChanged() { RunPass(Pass::Layout); }
  virtual void DesktopColorsChanged() { DrawControl(); }

  // --- The appearance setters: one path for the appearance block ---
  // Compare (unless the control applies the value without comparing, `Always`)
  // and do nothing when equal; store; run `pass` (the layout pass for what the
  // control measures, such as its font; else the drawing pass); last report
  // `name` as changed (nullptr: a setter that reports nothing). `pass` may also
  // be a callable for a control with passes of its own. True when stored.
  enum class Compare { IfEqual, Always };
  template <class T, class U, class P>
  bool SetAppearance(Appearance& look, T Appearance::*field, U&& value, const char* name, P&& pass,
                     Compare rule = Compare::IfEqual) {
    if constexpr (std::is_same_v<T, platform::FontSpec>)
      if (field == &Appearance::Font) look.FontSet = true;
    return AssignAppearance(look.*field, std::forward<U>(value), name, std::forward<P>(pass), rule);
  }
  // One part of the font (bold, size, name, ...), the same way; also for a
  // control's second font (a selected tab's). As with Qt's own widgets, a style
  // (bold, italic, underline, strikethrough) keeps a followed font on the
  // desktop's size; a size, a face or a rotation ends the following.
  template <class T, class U, class P>
  bool SetFontPart(Appearance& look, T platform::FontSpec::*part, U&& value, const char* name, P&& pass,
                   Compare rule = Compare::IfEqual) {
    return SetFontPart(look.Font, part, std::forward<U>(value), name, std::forward<P>(pass), rule);
  }
  template <class T, class U, class P>
  bool SetFontPart(platform::FontSpec& font, T platform::FontSpec::*part, U&& value, const char* name, P&& pass,
                   Compare rule = Compare::IfEqual) {
    if constexpr (std::is_same_v<T, bool>)
      FontStyleSet(font, part, static_cast<bool>(value));
    else
      FontWasSet(font);
    return AssignAppearance(font.*part, std::forward<U>(value), name, std::forward<P>(pass), rule);
  }
  // MousePointer and MouseIcon always apply: store, show the pointer, report
  // `name` (nullptr: a control that passes the pointer through unreported).
  // The control's look does not change, so nothing is drawn.
  void SetMousePointerOf(Appearance& look, int32_t value, const char* name = "MousePointer");
  void SetMouseIconOf(Appearance& look, std::shared_ptr<QImage> value, const char* name = "MouseIcon");

  // Runs `body` trapped as "<ClassName>.<procedure>(<args>)" in the control's library.
  template <class F>
  void Trapped(const char* procedure, std::vector<Errors::Arg> args, F&& body) {
    Errors::Trap(library_, className_, procedure, std::move(args), std::forward<F>(body));
  }
  template <class F, class R>
  R Trapped(const char* procedure, std::vector<Errors::Arg> args, F&& body, R fallback) {
    return Errors::Trap(library_, className_, procedure, std::move(args), std::forward<F>(body), fallback);
  }

  // Qt events: Paint, Resize, EnterFocus and ExitFocus of the frame.
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Puts the desktop's font into each followed font not set; true when one changed.
  bool ApplyDesktopFont();
  // Runs the layout that waited for the properties (the control was sized first).
  void RunWaitingLayout();
  bool ContainerVisible() const;
  template <class T, class U, class P>
  bool AssignAppearance(T& target, U&& value, const char* name, P&& pass, Compare rule) {
    if (rule == Compare::IfEqual && target == value) return false;
    target = std::forward<U>(value);
    RunAppearancePass(std::forward<P>(pass));
    if (name) emit PropertyChanged(QString::fromLatin1(name));
    return true;
  }
  void RunAppearancePass(Pass pass) { RunPass(pass); }
  template <class F>
  void RunAppearancePass(F&& pass) {
    pass();
  }
  void SetSwitch(bool& field, bool value);
  void SetLogSetting(std::string EventLogSettings::*field, const QString& value, const char* name);
  void Draw(platform::DeviceContext& dc) const;

  const char* className_;
  LibraryContext& library_;
  bool allowRedraw_ = true;
  bool allowRefresh_ = true;
  bool painted_ = false;
  bool sized_ = false;
  bool ready_ = false;
  bool resizePending_ = false;
  bool redrawPending_ = false;
  bool hasFocus_ = false;
  bool inPaintEvent_ = false;
  int drawCount_ = 0;
  int layoutCount_ = 0;
  QImage surface_;
  // The fonts that follow the desktop while never set, each with its flag and
  // its value as the control's default.
  struct FollowedFont {
    platform::FontSpec* Font;
    bool* Set;
    platform::FontSpec Default;
  };
  std::vector<FollowedFont> followed_;
};
