/*
 * Turns a view type number into an output file beside the base path and into the viewer window
 * that shows it. The two tables hold the extension, viewer class and menu item of each number, and
 * the opening of views, the menu states and the paths all go through them. An opened viewer is
 * remembered in the slot of its number, and its signals come back carrying that number, so the
 * handlers find it through the slot. A slot is emptied when its viewer closes, and the next
 * request then loads a new one.
 */
#include "kovadesk/viewers/ResultViews.h"

#include <QAction>

#include "common/FileUtilities.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/FormViewGraph.h"
#include "kovadesk/viewers/ResultViewer.h"

namespace Viewers {

using Errors::Arg;
using Shell::Trapped;

namespace {

constexpr const char* Graph = "FormViewGraph";
constexpr const char* Text = "FormViewText";

// The outputs of the two models, by ViewTypeEnum value.
constexpr std::array<ViewKind, 13> FieldKinds{{
    {0, ".grf", Graph, "MenuViewGraph"},
    {1, ".anl", Text, "MenuViewAnnual"},
    {2, ".mon", Text, "MenuViewMonthly"},
    {3, ".dly", Text, "MenuViewDaily"},
    {4, ".bdg", Text, "MenuViewDetailed"},
    {5, ".achm", Text, "MenuViewAnnualChemical"},
    {6, ".mchm", Text, "MenuViewMonthlyChemical"},
    {7, ".dchm", Text, "MenuViewDailyChemical"},
    {8, ".bchm", Text, "MenuViewDetailedChemical"},
    {9, ".irr", Text, "MenuViewIrrigation"},
    {10, "", Text, "MenuViewDepthDuration"},
    {11, "", Text, "MenuViewInundation"},
    {12, ".kvf", Text, "MenuViewInputDataFile"},
}};
// FindViewKind indexes by position, so an entry must stand at the place its first number gives. An
// empty extension makes OutputPath empty, which keeps the kind from opening and its menu item
// disabled.
constexpr std::array<ViewKind, 13> PondKinds{{
    {0, ".grf", Graph, "MenuViewGraph"},
    {1, ".anl", Text, "MenuViewAnnual"},
    {2, ".mon", Text, "MenuViewMonthly"},
    {3, ".dly", Text, "MenuViewDaily"},
    {4, ".bdg", Text, "MenuViewDetailed"},
    {5, "", Text, "MenuViewAnnualChemical"},
    {6, "", Text, "MenuViewMonthlyChemical"},
    {7, "", Text, "MenuViewDailyChemical"},
    {8, "", Text, "MenuViewDetailedChemical"},
    {9, "", Text, "MenuViewIrrigation"},
    {10, ".dur", Text, "MenuViewDepthDuration"},
    {11, ".ind", Text, "MenuViewInundation"},
    {12, ".pnd", Text, "MenuViewInputDataFile"},
}};

}  // namespace

const ViewKind* FindViewKind(RunType type, int32_t viewType) {
  if (viewType < 0 || viewType > 12) return nullptr;
  return &(type == RunType::Field ? FieldKinds : PondKinds)[static_cast<size_t>(viewType)];
}

ResultViews::ResultViews(RunType type, QObject* parent) : QObject(parent), type_(type) {}

// With the base path "/work/a", type 2 gives "/work/a.mon"; type 10 gives "/work/a.dur" for a pond
// run and an empty string for a field run.
std::string ResultViews::OutputPath(int32_t viewType) const {
  const ViewKind* kind = FindViewKind(type_, viewType);
  if (!kind || !*kind->Extension || basePath_.empty()) return {};
  return basePath_ + kind->Extension;
}

ResultViewer* ResultViews::Viewer(int32_t viewType) const {
  if (viewType < 0 || viewType > 12) return nullptr;
  return views_[static_cast<size_t>(viewType)].data();
}

void ResultViews::View(int32_t viewType) {
  Trapped("ResultViews", "View", {Arg::Type("ViewTypeEnum")}, [&] {
    const std::string path = OutputPath(viewType);
    if (path.empty() || !FileUtilities::FileExists(path)) return;
    const ViewKind& kind = *FindViewKind(type_, viewType);
    // A reference to the slot itself, so that storing the new viewer below fills views_ and a
    // later clearing of the slot is seen here.
    QPointer<ResultViewer>& view = views_[static_cast<size_t>(viewType)];
    if (!view) {
      auto* viewer = dynamic_cast<ResultViewer*>(Shell::LoadForm(kind.ClassName));
      if (!viewer) return;
      view = viewer;
      // Connected only when the viewer is created: connecting again on each reuse would handle
      // every signal twice.
      Connect(viewer, viewType);
    }
    // The chart definitions before the data, the window shown before its file is read.
    if (auto* graph = qobject_cast<FormViewGraph*>(view.data()))
      graph->SetGraphType(type_ == RunType::Field ? "Field" : "Pond");
    Shell::ShowForm(view);
    // Tested again because the slot is cleared if the viewer closes or is destroyed while it is
    // being shown.
    if (view) view->SetFileName(path);
  });
}

void ResultViews::Connect(ResultViewer* viewer, int32_t viewType) {
  connect(viewer, &ResultViewer::Active, this, [this, viewType] { ViewActive(viewType); });
  connect(viewer, &ResultViewer::Closing, this, [this, viewType] { ViewClosing(viewType); });
  connect(viewer, &ResultViewer::Deactivate, this, [] { Shell::Deactivate(); });
  // The kind that the request names is opened, not the kind of the viewer that sent it.
  connect(viewer, &ResultViewer::PassedToParent, this,
          [this](std::string&, double, int32_t requested) { View(requested); });
}

void ResultViews::ViewActive(int32_t viewType) {
  Trapped("ResultViews", "View_Active", {Arg(viewType)}, [&] {
    ResultViewer* viewer = Viewer(viewType);
    Shell::MDIFormMain* main = Shell::MainWindow();
    if (viewer && main) {
      if (viewType == 0) main->ViewGraphActivate();
      else main->ViewTextActivate(viewer->FileName());
    }
    ToggleMenu();
  });
}

// The slot is cleared at once, even if the closing widget still exists for a while, so that View
// does not bring a closing window forward.
void ResultViews::ViewClosing(int32_t viewType) {
  Trapped("ResultViews", "View_Closing", {Arg(viewType)}, [&] {
    Shell::Deactivate();
    views_[static_cast<size_t>(viewType)] = nullptr;
  });
}

void ResultViews::ToggleMenu() {
  Trapped("ResultViews", "ToggleMenu", {}, [&] {
    Shell::MDIFormMain* main = Shell::MainWindow();
    if (!main) return;
    for (int32_t viewType = 0; viewType <= 12; ++viewType) {
      const std::string path = OutputPath(viewType);
      const bool exists = !path.empty() && FileUtilities::FileExists(path);
      if (QAction* item = main->Item(FindViewKind(type_, viewType)->MenuItem)) item->setEnabled(exists);
      if (viewType == 0)
        if (QAction* button = main->ToolButton("Graph")) button->setEnabled(exists);
    }
  });
}

// A viewer that refuses does not end the loop; the others are still closed. The result becomes
// true only at the end of the body, so a body left early counts as not closed.
bool ResultViews::CloseAll() {
  bool all = false;
  Trapped("ResultViews", "CloseAll", {}, [&] {
    bool closed = true;
    for (QPointer<ResultViewer>& view : views_) {
      if (!view) continue;
      if (view->CloseWindow()) view = nullptr;
      else closed = false;
    }
    all = closed;
  });
  return all;
}

void ResultViews::UpdateUnitSystem() {
  if (auto* graph = qobject_cast<FormViewGraph*>(Viewer(0))) graph->UpdateUnitSystem();
}

}  // namespace Viewers
