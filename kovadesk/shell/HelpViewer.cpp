/*
 * Opens help topics from the KOVA folder under one shared help folder, which SetHelpFolder must
 * set before a topic is looked up. ShowHelp and HelpKey both go through ShowHelpTopic.
 */
#include "kovadesk/shell/HelpViewer.h"

#include <QKeyEvent>

#include "kovadesk/shell/InterfaceGlobals.h"

namespace Shell {

namespace {
// A static inside the function is built at first use, whatever the order of start-up.
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetHelpFolder(const std::string& folder) { Folder() = folder; }
std::string HelpFolder() { return Folder(); }

std::string HelpPageFile(const std::string& topic) {
  return CommonGui::HelpPageFile(QString::fromStdString(Folder() + "/KOVA"), QString::fromStdString(topic)).toStdString();
}

void ShowHelpTopic(const std::string& topic) {
  CommonGui::OpenHelpPage(QString::fromStdString(Folder() + "/KOVA"), QString::fromStdString(topic),
                          [](const QString& text) { Inform("KOVA Help", text); });
}

// Accepting the ShortcutOverride makes Qt deliver F1 as an ordinary key press instead of running a
// shortcut.
bool TakeHelpKey(QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
  event->accept();
  return true;
}

// One F1 can arrive twice: first as ShortcutOverride, only claimed here, then as KeyPress, which
// opens the page.
bool HelpKey(QEvent* event, const std::string& topic) {
  if (TakeHelpKey(event)) return true;
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
  ShowHelpTopic(topic);
  return true;
}

void ShowHelp(HelpRequest request) {
  switch (request) {
    case HelpRequest::Contents:
      ShowHelpTopic("::/index.htm");
      break;
    case HelpRequest::Index:
      ShowHelpTopic("::/index.htm#Index");
      break;
    case HelpRequest::Search:
      ShowHelpTopic("::/search.htm");
      break;
  }
}

}  // namespace Shell
