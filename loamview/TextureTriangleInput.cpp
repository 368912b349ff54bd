// How the user drives the texture triangle: the mouse in the plot and on the two
// scales, the auto-repeat while a scale is held, the keys while it has the focus,
// the focus cycle sand box - triangle - clay box, and the two entry boxes.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "common/Math.h"
#include "inkwell/EntryBox.h"
#include "loamview/TextureTriangle.h"
#include "widgetpack/ControlSupport.h"

namespace LoamView {

using Errors::Arg;
using SoilHydrologyCalculations::MaximumClay;
using SoilHydrologyCalculations::MaximumSandPlusClay;

namespace {
// Virtual-key codes of the keys the triangle takes while focused.
constexpr int32_t KeyTab = WidgetPack::KeyTab, KeyPageUp = 33, KeyPageDown = 34, KeyEnd = 35, KeyHome = 36, KeyLeft = 37,
                  KeyUp = 38, KeyRight = 39, KeyDown = 40;
constexpr int16_t LeftButton = 1;
constexpr int32_t Step = 5;  // % a scale step and a Ctrl key move

// Shared by all triangles and not owning. EnterFocus sets it, and ExitFocus clears it, also from
// the destructor.
TextureTriangle* hookedTriangle = nullptr;
bool inKeyboardProc = false;
}  // namespace

TextureTriangle* TextureTriangle::HookedTriangle() { return hookedTriangle; }

// Reads the scales backwards from pixels to percent. With the plot at left 50, top 10 and 200
// pixels each way, x = 90 gives clay 20 and y = 60 gives sand 75, as y grows downwards. Positions
// outside the plot give values below 0 or above 100. The plot's width and height must not be zero.
QPoint TextureTriangle::TextureAt(int x, int y) const {
  const TriangleGeometry& g = geometry_;
  const int32_t clay = Math::RoundInt((x - g.PlotLeft) / static_cast<double>(g.PlotWidth) * 100);
  const int32_t sand = Math::RoundInt((1 - (y - g.PlotTop) / static_cast<double>(g.PlotHeight)) * 100);
  return QPoint(clay, sand);
}

// ---- Mouse --------------------------------------------------------------------------

void TextureTriangle::mousePressEvent(QMouseEvent* event) {
  const int16_t button = WidgetPack::MouseButtonCode(event->button());
  const int16_t shift = WidgetPack::ShiftCode(event->modifiers());
  const QPoint p = event->position().toPoint();
  Trapped("UserControl_MouseDown", {Arg(button), Arg(shift), Arg(static_cast<float>(p.x())), Arg(static_cast<float>(p.y()))},
          [&] { MouseDown(button, shift, p.x(), p.y()); });
}

void TextureTriangle::mouseMoveEvent(QMouseEvent* event) {
  // A move event has no button of its own in Qt, so the set of held buttons is read here, unlike
  // in the press and release handlers.
  const int16_t button = WidgetPack::MouseButtonsCode(event->buttons());
  const int16_t shift = WidgetPack::ShiftCode(event->modifiers());
  const QPoint p = event->position().toPoint();
  Trapped("UserControl_MouseMove", {Arg(button), Arg(shift), Arg(static_cast<float>(p.x())), Arg(static_cast<float>(p.y()))},
          [&] { MouseMove(button, shift, p.x(), p.y()); });
}

void TextureTriangle::mouseReleaseEvent(QMouseEvent* event) {
  const int16_t button = WidgetPack::MouseButtonCode(event->button());
  const int16_t shift = WidgetPack::ShiftCode(event->modifiers());
  const QPoint p = event->position().toPoint();
  Trapped("UserControl_MouseUp", {Arg(button), Arg(shift), Arg(static_cast<float>(p.x())), Arg(static_cast<float>(p.y()))},
          [&] { MouseUpAt(button, shift, p.x(), p.y()); });
}

// A press with any button gives the triangle the focus; only a plain left press goes on to pick a
// texture or work a scale.
void TextureTriangle::MouseDown(int16_t button, int16_t shift, int x, int y) {
  if (focusElement_ != 2) {
    focusElement_ = 2;
    ebClay_->SetShowFocus(false);
    ebSand_->SetShowFocus(false);
    if (!hasFocus_) setFocus(Qt::MouseFocusReason);
    // setFocus can run EnterFocus through the focusChanged signal before it returns, and that sets
    // 1 or 3. The click has to end on the triangle, so 2 is set again.
    focusElement_ = 2;
    DrawControl();
  }
  if (button != LeftButton || shift != 0) return;
  const QPoint texture = TextureAt(x, y);
  int32_t clay = texture.x(), sand = texture.y();
  const TriangleGeometry& g = geometry_;
  const int32_t L = g.PlotLeft, T = g.PlotTop, W = g.PlotWidth, H = g.PlotHeight, sx = g.SandScaleX, cy = g.ClayScaleY;
  // The current texture's point gives both pointers: its y is the place on the sand scale, its x
  // the place on the clay scale.
  const QPoint pointer = TexturePoint(g, percentSand_, percentClay_);
  if (x >= L && x < L + W && y >= T && y < T + H) {
    // A click outside the limits is ignored, not moved to the nearest valid texture. scaleAction_
    // stays 0, so the drag that follows goes on picking in the plot.
    if (ValidTexture(sand, clay)) SetTexture(sand, clay);
  } else if (x > sx - 2 && x <= sx + 11 && y >= T - 2 && y < T + H + 2) {
    // The strip that counts as the scale reaches 2 pixels past both ends of the plot, which makes
    // the end values easier to hit.
    sandScaleActive_ = true;
    // Within 3 pixels the pointer itself is grabbed. With the pointer at y = 100, a press at 97 to
    // 103 drags it, one at 90 steps the sand up and one at 120 steps it down.
    if (std::abs(y - pointer.y()) <= 3) {
      scaleAction_ = 2;
    } else {
      scaleAction_ = pointer.y() > y ? 1 : -1;
      // The target must be set before StartRepeat, which makes the first step at once.
      scaleTarget_ = sand;
      StartRepeat();
    }
  } else if (x >= L - 2 && x < L + W + 2 && y >= cy - 11 && y < cy + 2) {
    sandScaleActive_ = false;
    if (std::abs(x - pointer.x()) <= 3) {
      scaleAction_ = 2;
    } else {
      // Clay grows with x while sand grows against y, so this comparison runs the other way round
      // from the sand scale's.
      scaleAction_ = x > pointer.x() ? 1 : -1;
      scaleTarget_ = clay;
      StartRepeat();
    }
  }
}

void TextureTriangle::MouseMove(int16_t button, int16_t, int x, int y) {
  // Before the plot has a size no percentage can be worked out, so MouseOver is not raised either.
  if (geometry_.PlotWidth <= 0 || geometry_.PlotHeight <= 0) return;
  const QPoint texture = TextureAt(x, y);
  int32_t clay = texture.x(), sand = texture.y();
  if (button == LeftButton) {
    if (scaleAction_ == 0) {
      // A drag over an invalid position leaves the last valid texture in place until the mouse
      // comes back within the limits.
      if (ValidTexture(sand, clay)) SetTexture(sand, clay);
    } else if (scaleAction_ == 2 && sandScaleActive_) {
      if (sand < limits_.SandMinimum)
        sand = limits_.SandMinimum;
      else if (sand + clay > MaximumSandPlusClay)
        sand = MaximumSandPlusClay - clay;
      // The stored clay goes along unchanged, so a drag on the sand scale asks for new sand alone.
      int32_t c = percentClay_;
      SetTexture(sand, c);
    } else if (scaleAction_ == 2) {
      if (clay < limits_.ClayMinimum)
        clay = limits_.ClayMinimum;
      else if (clay + sand > MaximumSandPlusClay)
        clay = MaximumSandPlusClay - sand;
      int32_t s = percentSand_;
      SetTexture(s, clay);
    } else {
      // During stepping the mouse moves only the target; the timer makes the changes. The
      // direction stays as it was at the press, so a target on the other side of the pointer just
      // halts the steps.
      scaleTarget_ = sandScaleActive_ ? sand : clay;
    }
  }
  // The host gets the values as read from the position, without the corrections made above for
  // dragging.
  emit MouseOver(texture.y(), texture.x());
}

void TextureTriangle::MouseUpAt(int16_t button, int16_t shift, int x, int y) {
  // The action and the timer are ended before the signal, so a slot already finds the scale at
  // rest. The release of any button does this.
  scaleAction_ = 0;
  StopRepeat();
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  emit MouseUp(button, shift, fx, fy);
}

void TextureTriangle::StartRepeat() {
  if (repeatTimer_ == 0) {
    // Each run gets a new identifier, so a call that still carries an earlier one is ignored by
    // TimerEvent.
    repeatTimer_ = nextTimerId_++;
    timer_.SetEnabled(true);
  }
  // The first step comes with the press itself and does not wait 100 ms. It may reach a limit and
  // stop the timer again.
  TimerEvent(repeatTimer_);
}

void TextureTriangle::StopRepeat() {
  timer_.SetEnabled(false);
  repeatTimer_ = 0;
}

void TextureTriangle::TimerEvent(int32_t EventID) {
  Trapped("TimerEvent", {Arg(EventID)}, [&] {
    // The zero test is needed because repeatTimer_ is 0 while nothing runs, and 0 would then match
    // itself.
    if (EventID == 0 || EventID != repeatTimer_) return;
    int32_t sand = percentSand_, clay = percentClay_;
    // Steps go on while the target is not reached, and the last one may pass it: from sand 20 with
    // target 33 come 25, 30 and 35. The timer then keeps running without effect until the mouse
    // moves the target or is released.
    if (sandScaleActive_ && scaleAction_ == 1 && sand < scaleTarget_) {
      sand += Step;
      // With clay 40 and sand 56 the step gives 61, the sum 101 is too high, and sand ends at 58
      // with the timer stopped.
      if (sand + clay > MaximumSandPlusClay) {
        StopRepeat();
        sand = MaximumSandPlusClay - clay;
      }
    } else if (sandScaleActive_ && scaleAction_ == -1 && sand > scaleTarget_) {
      sand -= Step;
      if (sand < limits_.SandMinimum) {
        StopRepeat();
        sand = limits_.SandMinimum;
      }
    } else if (!sandScaleActive_ && scaleAction_ == 1 && clay < scaleTarget_) {
      clay += Step;
      // Clay has two upper limits, checked one after the other. With sand 10, clay 58 steps to 63
      // and is cut to 60; with sand 50, clay 45 steps to 50 and is cut to 48 by the sum.
      if (clay > MaximumClay) {
        StopRepeat();
        clay = MaximumClay;
      }
      if (clay + sand > MaximumSandPlusClay) {
        StopRepeat();
        clay = MaximumSandPlusClay - sand;
      }
    } else if (!sandScaleActive_ && scaleAction_ == -1 && clay > scaleTarget_) {
      clay -= Step;
      if (clay < limits_.ClayMinimum) {
        StopRepeat();
        clay = limits_.ClayMinimum;
      }
    }
    // Also reached when no step was due; SetTexture then finds no change and raises nothing.
    SetTexture(sand, clay);
  });
}

// ---- Keys ---------------------------------------------------------------------------

bool TextureTriangle::KeyPress(int32_t KeyCode, Qt::KeyboardModifiers modifiers) {
  // The result tells the keyboard filter whether to swallow the key; false lets it go on to the
  // widget with the focus.
  return Trapped("KeyPress", {Arg(KeyCode)}, [&]() -> bool {
    if (!hasFocus_) return false;
    const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
    if (KeyCode == KeyTab) {
      const int32_t next = focusElement_ + (shift ? -1 : 1);
      if (next < 1 || next > 3) return false;  // the platform moves the focus out
      focusElement_ = next;
      if (next == 1) {
        ebClay_->SetShowFocus(false);
        ebSand_->SelectAll();
        ebSand_->SetShowFocus(true);
        FocusBox(1);
      } else if (next == 2) {
        // Qt's focus is not moved here and can stay in the box just left. The keys reach the
        // triangle through the filter, and focusElement_ decides who gets them.
        ebSand_->SetShowFocus(false);
        ebClay_->SetShowFocus(false);
      } else {
        ebSand_->SetShowFocus(false);
        ebClay_->SelectAll();
        ebClay_->SetShowFocus(true);
        FocusBox(3);
      }
      DrawControl();
      return true;
    }
    // While a box is the current element, the arrows, Home, End and the page keys belong to its
    // text.
    if (focusElement_ != 2) return false;
    int32_t sand = percentSand_, clay = percentClay_;
    // A step too far is shortened, not refused: with clay 40, sand 55 and Ctrl+Up give 60, cut to
    // 58.
    auto sandUp = [&](int32_t by) {
      sand += by;
      if (sand + clay > MaximumSandPlusClay) sand = MaximumSandPlusClay - clay;
    };
    auto sandDown = [&](int32_t by) { sand = std::max(sand - by, limits_.SandMinimum); };
    // Only the sum is checked here. The clay maximum is left to SetTexture: with sand 20, clay 59
    // plus 5 gives 64, which it cuts to 60.
    auto clayUp = [&](int32_t by) {
      clay += by;
      if (clay + sand > MaximumSandPlusClay) clay = MaximumSandPlusClay - sand;
    };
    auto clayDown = [&](int32_t by) { clay = std::max(clay - by, limits_.ClayMinimum); };
    switch (KeyCode) {
      case KeyUp: sandUp(ctrl ? Step : 1); break;
      case KeyDown: sandDown(ctrl ? Step : 1); break;
      case KeyRight: clayUp(ctrl ? Step : 1); break;
      case KeyLeft: clayDown(ctrl ? Step : 1); break;
      // For the arrows Ctrl chooses the size of the move; for the page keys, Home and End it
      // chooses clay in place of sand.
      case KeyPageUp: ctrl ? clayUp(Step) : sandUp(Step); break;
      case KeyPageDown: ctrl ? clayDown(Step) : sandDown(Step); break;
      // The first conditional picks the variable to assign, the second the minimum that belongs to
      // it.
      case KeyHome: (ctrl ? clay : sand) = ctrl ? limits_.ClayMinimum : limits_.SandMinimum; break;
      case KeyEnd:
        if (ctrl) {
          clay = MaximumClay;
          if (clay + sand > MaximumSandPlusClay) clay = MaximumSandPlusClay - sand;
        } else {
          // Starts from the most that sand can reach at the least clay, then makes room for the
          // present clay: 96 with a clay minimum of 2, cut to 68 when clay is 30.
          sand = MaximumSandPlusClay - limits_.ClayMinimum;
          if (sand + clay > MaximumSandPlusClay) sand = MaximumSandPlusClay - clay;
        }
        break;
      default: return false;
    }
    SetTexture(sand, clay);
    // The key counts as used even when the texture was already at its limit, so it does not also
    // act in a box that still has Qt's focus.
    return true;
  }, false);
}

// ---- Focus --------------------------------------------------------------------------

void TextureTriangle::FocusChanged(QWidget* old, QWidget* now) {
  // The null test is needed because Qt passes null when the focus comes from or goes to no widget
  // of this application.
  auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
  const bool was = inside(old), is = inside(now);
  if (!was && is) {
    // Arriving in the clay box is arriving backwards (Shift+Tab from the control after).
    const bool backwards =
        now == ebClay_ || (now != ebSand_ && (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier));
    // Entering runs before BoxGotFocus below, so the shared state is in place when a box is
    // marked.
    Trapped("UserControl_EnterFocus", {}, [&] { EnterFocus(backwards); });
  } else if (was && !is) {
    Trapped("UserControl_ExitFocus", {}, [&] { ExitFocus(); });
  }
  if (was && is && old != now) {
    // Moving between the boxes, or from a box to the triangle, applies the value of the box that
    // was left.
    if (old == ebSand_ || old == ebClay_) BoxLostFocus(old == ebSand_ ? 1 : 3);
  } else if (was && !is && (old == ebSand_ || old == ebClay_)) {
    BoxLostFocus(old == ebSand_ ? 1 : 3);
  }
  if (now == ebSand_ || now == ebClay_) BoxGotFocus(now == ebSand_ ? 1 : 3);
}

void TextureTriangle::EnterFocus(bool backwards) {
  hasFocus_ = true;
  // An earlier hook is removed first, so this triangle does not end up with two.
  hook_.Remove();
  hook_.Install([](QObject*, QEvent* e) {
    // Key presses that arrive while one is being handled pass through untouched, which keeps a
    // slot that sends keys from coming back in here.
    if (e->type() != QEvent::KeyPress || inKeyboardProc || !hookedTriangle) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->modifiers() & Qt::AltModifier) return false;
    const int32_t code = WidgetPack::VirtualKeyCode(*key);
    // The codes from Page Up (33) to Down (40) are consecutive, so one range test covers all of
    // them except Tab.
    if (code != KeyTab && (code < KeyPageUp || code > KeyDown)) return false;
    inKeyboardProc = true;
    struct Clear {
      ~Clear() { inKeyboardProc = false; }
    } clear;
    // The pointer is copied because handling the key can move the focus and change hookedTriangle.
    TextureTriangle* triangle = hookedTriangle;
    bool used = false;
    Errors::Trap(triangle->Library(), "SoilWaterHook", "KeyboardProc", {Arg(code)},
                 [&] { used = triangle->KeyPress(code, key->modifiers()); });
    return used;
  });
  hookedTriangle = this;
  if (backwards) {
    focusElement_ = 3;
    ebClay_->SetShowFocus(true);
    FocusBox(3);
  } else {
    focusElement_ = 1;
    ebSand_->SetShowFocus(true);
    FocusBox(1);
  }
}

void TextureTriangle::ExitFocus() {
  hasFocus_ = false;
  hook_.Remove();
  // When the focus goes from one triangle to another, the new one may have entered already. The
  // test keeps this triangle from clearing the other's entry.
  if (hookedTriangle == this) hookedTriangle = nullptr;
  // Read before the reset below: only when the triangle itself was the current element does its
  // picture need drawing again.
  const bool redraw = focusElement_ == 2;
  focusElement_ = 0;
  if (redraw) DrawControl();
}

void TextureTriangle::FocusBox(int32_t element) {
  InkWell::EntryBox* box = element == 1 ? ebSand_ : ebClay_;
  // Asking for a focus the box already has is skipped.
  if (QApplication::focusWidget() != box) box->setFocus(Qt::OtherFocusReason);
}

// ---- Entry boxes --------------------------------------------------------------------

int32_t TextureTriangle::BoxValue(int32_t element) {
  InkWell::EntryBox* box = element == 1 ? ebSand_ : ebClay_;
  // Rounds to a whole percent and cuts it to the room the other value leaves: sand 70 typed beside
  // clay 40 becomes 58. The minimums are not checked here; SetTexture does that.
  int32_t v = static_cast<int32_t>(std::nearbyint(box->ValueNumber()));
  const int32_t other = element == 1 ? percentClay_ : percentSand_;
  if (v + other > MaximumSandPlusClay) v = MaximumSandPlusClay - other;
  return v;
}

void TextureTriangle::BoxGotFocus(int32_t element) {
  const char* name = element == 1 ? "EBSand_GotFocus" : "EBClay_GotFocus";
  Trapped(name, {}, [&] { (element == 1 ? ebSand_ : ebClay_)->SetShowFocus(true); });
}

void TextureTriangle::BoxMouseDown(int32_t element) {
  const char* name = element == 1 ? "EBSand_MouseDown" : "EBClay_MouseDown";
  Trapped(name, {}, [&] {
    // A click can land in a box that kept Qt's focus while the triangle was the current element.
    // No focusChanged signal comes then, so the element is switched here.
    if (focusElement_ == element) return;
    focusElement_ = element;
    (element == 1 ? ebSand_ : ebClay_)->SetShowFocus(true);
    DrawControl();
  });
}

void TextureTriangle::BoxValueChanged(int32_t element) {
  const char* name = element == 1 ? "EBSand_ValueChanged" : "EBClay_ValueChanged";
  Trapped(name, {}, [&] {
    // Changes that come before the control is ready are not taken as a new texture.
    if (!Ready()) return;
    const int32_t v = BoxValue(element);
    int32_t sand = element == 1 ? v : percentSand_, clay = element == 1 ? percentClay_ : v;
    // SetTexture writes both boxes with the texture it applied, so a box never
    // keeps a value that a limit corrected.
    SetTexture(sand, clay);
    InkWell::EntryBox* box = element == 1 ? ebSand_ : ebClay_;
    const int32_t applied = element == 1 ? percentSand_ : percentClay_;
    // SetTexture leaves the boxes alone when the limited texture equals the stored one. With clay
    // 40 and sand 58, typing 80 is cut to 58, nothing changes, and the box would go on showing 80.
    if (box->ValueNumber() != applied) {
      const QSignalBlocker quiet(box);
      box->SetValueNumber(applied);
    }
  });
}

void TextureTriangle::BoxLostFocus(int32_t element) {
  const char* name = element == 1 ? "EBSand_LostFocus" : "EBClay_LostFocus";
  Trapped(name, {}, [&] {
    // Reads the box once more on leaving. If ValueChanged has already brought the value in,
    // SetTexture finds no difference and raises no second signal.
    const int32_t v = BoxValue(element);
    int32_t sand = element == 1 ? v : percentSand_, clay = element == 1 ? percentClay_ : v;
    SetTexture(sand, clay);
  });
}

}  // namespace LoamView
