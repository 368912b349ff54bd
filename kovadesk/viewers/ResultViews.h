#pragma once
// The owner side of a run's result views, for the field and pond project
// windows and the manual run windows: which output of the run each kind of
// view shows, opening a view or bringing the open one forward, the handling of
// the views' four events, the main window's View items, and closing every open
// view before a run.
//
// One object per owner window: it holds at most one view per kind and receives
// the views' events. The owner gives it the run's base path (the folder and the
// file name without extension of the project or model input file), calls View
// from its own View, ToggleMenu from its own, and CloseAll before a run and when
// it closes.

#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <string>

namespace Viewers {

class ResultViewer;

enum class RunType { Field, Pond };

// A kind of result view of a run type: its extension ("" when the run type has
// no such output) and the viewer class that shows it.
struct ViewKind {
  int32_t ViewType;
  const char* Extension;
  const char* ClassName;  // "FormViewGraph" or "FormViewText"
  const char* MenuItem;   // the main window's View item
};
// The kind of a ViewTypeEnum value (0 to 12) for the run type; null outside.
const ViewKind* FindViewKind(RunType type, int32_t viewType);

class ResultViews : public QObject {
  Q_OBJECT
 public:
  explicit ResultViews(RunType type, QObject* parent = nullptr);

  RunType Type() const { return type_; }
  // The outputs' path without extension; empty: no view opens.
  void SetBasePath(const std::string& basePath) { basePath_ = basePath; }
  const std::string& BasePath() const { return basePath_; }
  // The output's path of a view type ("" when the run type has none).
  std::string OutputPath(int32_t viewType) const;

  // Opens the view of that kind of output, or brings the open one forward;
  // nothing when there is no base path, no such kind or no such file.
  void View(int32_t viewType);
  // Enables the main window's View items (and the Graph button) for the
  // outputs that exist.
  void ToggleMenu();
  // Closes every open view; true when all closed (a text view whose user
  // cancelled its save question stays open, and no run may start then).
  bool CloseAll();
  // Passes a change of the unit system on to the open graph view.
  void UpdateUnitSystem();

  // The open view of a kind, or null.
  ResultViewer* Viewer(int32_t viewType) const;

 private:
  void Connect(ResultViewer* viewer, int32_t viewType);
  void ViewActive(int32_t viewType);
  void ViewClosing(int32_t viewType);

  RunType type_;
  std::string basePath_;
  std::array<QPointer<ResultViewer>, 13> views_;
};

}  // namespace Viewers
