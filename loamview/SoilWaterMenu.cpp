// The soil water panel's context menu (units, gravel units, chart range, help),
// its mouse-button releases passed on to the host, F1, and the pass-through
// output and help members.

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>

#include "loamview/FormAboutSoilWater.h"
#include "loamview/SoilWaterControl.h"
#include "loamview/TextureTriangle.h"
#include "plotkit/render/ChartDisplay.h"
#include "widgetpack/ControlSupport.h"

using namespace PlotKit;

using Errors::Arg;
namespace LoamView {

namespace {
// Compared with the button code that ReleasedOver is given.
constexpr int16_t RightButton = 2;
// Only reported as the handler's argument; the key press itself is tested against Qt::Key_F1.
constexpr int32_t KeyF1 = 112;
}  // namespace

// A text's place in this list plus one is its command id: "&Metric" at index 2 is command 3.
// Headings and separators use up ids too, so a text put in or taken out shifts all those after it,
// and the ids in PopUpMenu and MenuCommand must move with them. A leading "*" marks the setting in
// force.
QStringList SoilWaterControl::MenuTexts() const {
  auto mark = [](bool checked, const char* text) { return (checked ? "*" : "") + QString::fromLatin1(text); };
  const bool si = soil_.UnitSystem == SI;
  return {QStringLiteral("&Units"),
          mark(soil_.UnitSystem == English, "&English"),
          mark(si, "&Metric"),
          QStringLiteral("-"),
          mark(soil_.GravelUnits == Volume, "Gravel: % &Volume"),
          mark(soil_.GravelUnits == Weight, "Gravel: % &Weight"),
          QStringLiteral("&Chart Range"),
          mark(tenDisplayRange_ == Large, si ? "Tension: 0 - 1500 kPa" : "Tension: 0 - 15 bar"),
          mark(tenDisplayRange_ == Small, si ? "Tension: 0 - 50 kPa" : "Tension: 0 - 0.5 bar"),
          QStringLiteral("&Help"),
          QStringLiteral("&Contents"),
          QStringLiteral("&Index"),
          QStringLiteral("&Search"),
          QStringLiteral("-"),
          QStringLiteral("&About")};
}

// Shows the menu, or hands its texts to RunMenu when that is set, and carries out the id that
// comes back. RunMenu gets the texts with their "*" marks still on and must return an id counted
// from 1, or 0 for no choice.
void SoilWaterControl::PopUpMenu() {
  Trapped("PopUpMenu", {}, [&] {
    const QStringList texts = MenuTexts();
    int32_t chosen = 0;
    if (RunMenu) {
      chosen = RunMenu(texts);
    } else {
      // The menu is built afresh for every click, so it shows the current settings.
      QMenu top(this);
      // Holds the submenu being filled. It is null until the first heading, so the list has to
      // begin with one.
      QMenu* sub = nullptr;
      for (int i = 0; i < texts.size(); ++i) {
        const int32_t id = i + 1;
        QString text = texts[i];
        const bool checked = text.startsWith('*');
        // The mark comes off before the text is shown, as the check mark takes its place.
        if (checked) text.remove(0, 1);
        // The three headings each open a submenu that takes the entries up to the next heading;
        // the separator at id 4 thus lands under Units, the one at id 14 under Help.
        if (id == 1 || id == 7 || id == 10) {
          sub = top.addMenu(text);
        } else if (text == "-") {
          sub->addSeparator();
        } else {
          QAction* action = sub->addAction(text);
          action->setData(id);
          // Ids below 10 that get this far are settings and can show a check mark; 11 to 15 are
          // help commands and can't.
          action->setCheckable(id < 10);
          action->setChecked(checked);
        }
      }
      // A menu closed without a choice gives a null action, and `chosen` stays 0.
      if (QAction* action = top.exec(QCursor::pos())) chosen = action->data().toInt();
    }
    MenuCommand(chosen);
  });
}

// Ids without a case do nothing: 0 for no choice, the headings 1, 7 and 10, and the separators 4
// and 14.
void SoilWaterControl::MenuCommand(int32_t id) {
  switch (id) {
    case 2: SetUnitSystem(English); break;
    case 3: SetUnitSystem(SI); break;
    case 5: SetGravelUnits(Volume); break;
    case 6: SetGravelUnits(Weight); break;
    case 8: SetTenDisplayRange(Large); break;
    case 9: SetTenDisplayRange(Small); break;
    case 11: HelpContents(); break;
    case 12: HelpIndex(); break;
    case 13: HelpSearch(); break;
    case 15: HelpAbout(); break;
    default: break;
  }
}

// A right-button release runs the menu to its end before MouseUp is emitted, so a listener sees
// the settings as the chosen command left them. Other buttons go straight to the signal.
void SoilWaterControl::ReleasedOver(const char* handler, int16_t button, int16_t shift, float x, float y) {
  Trapped(handler, {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (button == RightButton) Errors::Step([&] { PopUpMenu(); });
    emit MouseUp(button, shift, x, y);
  });
}

void SoilWaterControl::mouseReleaseEvent(QMouseEvent* event) {
  ReleasedOver("UserControl_MouseUp", WidgetPack::MouseButtonCode(event->button()),
               WidgetPack::ShiftCode(event->modifiers()), static_cast<float>(event->position().x()),
               static_cast<float>(event->position().y()));
}

void SoilWaterControl::keyPressEvent(QKeyEvent* event) {
  // Only a bare F1 opens the help; with Shift or another modifier the key goes on to ControlFrame
  // like the rest.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    Trapped("UserControl_KeyDown", {Arg(KeyF1), Arg(0)}, [&] { HelpContents(); });
    return;
  }
  ControlFrame::keyPressEvent(event);
}

// ---- Help and output ----------------------------------------------------------------

std::function<bool(const QUrl& url)> SoilWaterControl::OpenUrl = [](const QUrl& url) {
  return QDesktopServices::openUrl(url);
};

// Any request other than "search" and "index" gets the contents page, "contents" itself included.
QString SoilWaterControl::HelpPage(const QString& request) {
  if (request == QLatin1String("search")) return QStringLiteral("search.html");
  if (request == QLatin1String("index")) return QStringLiteral("index.html#topics");
  return QStringLiteral("index.html");
}

namespace {
// A hook that is set takes over completely: it gets the request word, such as "contents", not a
// file name, and no file is looked for.
void ShowHelp(SoilWaterControl& panel, const std::function<void(const QString&)>& hook, const QString& page) {
  if (hook) {
    hook(page);
    return;
  }
  // The soil water pages that ship with the library, in its folder.
  const QString target = SoilWaterControl::HelpPage(page);
  // The part from "#" on is cut off for the file check: "index.html#topics" is looked up as
  // "index.html".
  const QString file =
      QString::fromStdString(panel.Library().Folder) + "/Help/LoamCurve/" + target.section(QLatin1Char('#'), 0, 0);
  const QFileInfo info(file);
  if (!info.isFile()) {
    QMessageBox::information(&panel, LibraryTitle(), "The help page \"" + file + "\" is not installed.");
    return;
  }
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  // The fragment is set apart from the path, because fromLocalFile would take a "#" as part of the
  // file's name.
  if (target.contains(QLatin1Char('#'))) url.setFragment(target.section(QLatin1Char('#'), 1));
  if (SoilWaterControl::OpenUrl) SoilWaterControl::OpenUrl(url);
}
}  // namespace

void SoilWaterControl::HelpContents() {
  Trapped("HelpContents", {}, [&] { ShowHelp(*this, OpenHelp, QStringLiteral("contents")); });
}
void SoilWaterControl::HelpIndex() {
  Trapped("HelpIndex", {}, [&] { ShowHelp(*this, OpenHelp, QStringLiteral("index")); });
}
void SoilWaterControl::HelpSearch() {
  Trapped("HelpSearch", {}, [&] { ShowHelp(*this, OpenHelp, QStringLiteral("search")); });
}
void SoilWaterControl::HelpAbout() {
  Trapped("HelpAbout", {}, [&] {
    // The dialog lives on the stack, so exec has to hold the call here until it is closed.
    FormAboutSoilWater about(this);
    about.exec();
  });
}

namespace {

// A picture or a page of the chart has its legend beside the plot, as the
// chart is designed, whatever the panel's width put it under the plot on the
// screen; the screen's place comes back afterwards.
template <class F>
void WithLegendBeside(PlotKit::ChartDisplay& chart, F&& output) {
  const PlotKit::SeriesLabelEnum screen = chart.SeriesLabelPosition();
  // With the legend already beside the plot there is nothing to put back, and redrawing is left
  // untouched.
  if (screen == PlotKit::SeriesLabelEnum::LegendRight) return output();
  // Redrawing goes off before the legend moves and comes back on only after it has returned, so
  // that the move made for the output doesn't show on the screen.
  chart.SetAllowRedraw(false);
  chart.SetSeriesLabelPosition(PlotKit::SeriesLabelEnum::LegendRight);
  // The destructor puts the legend back even when the output throws. The position is restored
  // first, then redrawing.
  struct Restore {
    PlotKit::ChartDisplay& chart;
    PlotKit::SeriesLabelEnum position;
    ~Restore() {
      chart.SetSeriesLabelPosition(position);
      chart.SetAllowRedraw(true);
    }
  } restore{chart, screen};
  output();
}

}  // namespace

void SoilWaterControl::SaveSoilChart(const QString& FilePath, int32_t Width, int32_t Height) {
  Trapped("SaveSoilChart", {Arg(FilePath.toStdString()), Arg(Width), Arg(Height)},
          [&] { WithLegendBeside(*chart_, [&] { chart_->SaveChart(FilePath, Width, Height); }); });
}
void SoilWaterControl::PrintSoilChart(QPrinter* printer) {
  // The reported argument tells only whether a printer was given, 1 or 0; the pointer itself is
  // passed on as it came, null included.
  Trapped("PrintSoilChart", {Arg(printer ? 1 : 0)}, [&] { WithLegendBeside(*chart_, [&] { chart_->PrintChart(printer); }); });
}
void SoilWaterControl::SaveTextureTriangle(const QString& FilePath, int32_t Width, int32_t Height) {
  // The triangle is drawn by its own control, so the chart's legend needs no switch here.
  Trapped("SaveTextureTriangle", {Arg(FilePath.toStdString()), Arg(Width), Arg(Height)},
          [&] { tt_->SaveTextureTriangle(FilePath, Width, Height); });
}
void SoilWaterControl::PrintTextureTriangle(QPrinter* printer) {
  Trapped("PrintTextureTriangle", {Arg(printer ? 1 : 0)}, [&] { tt_->PrintTextureTriangle(printer); });
}

}  // namespace LoamView
