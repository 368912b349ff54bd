#include "kovadesk/shell/HelpViewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "kovadesk/shell/InterfaceGlobals.h"

namespace Shell {

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

std::function<bool(const QUrl& url)> OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

void SetHelpFolder(const std::string& folder) { Folder() = folder; }
std::string HelpFolder() { return Folder(); }

std::string HelpPageFile(const std::string& topic) {
  std::string page = topic;
  if (page.rfind("::", 0) == 0) page.erase(0, 2);
  size_t anchor = page.find('#');
  if (anchor != std::string::npos) page.erase(anchor);
  while (!page.empty() && (page.front() == '/' || page.front() == '\\')) page.erase(0, 1);
  for (char& c : page)
    if (c == '\\') c = '/';
  return Folder() + "/KOVA/" + page;
}

void ShowHelpTopic(const std::string& topic) {
  std::string file = HelpPageFile(topic);
  QFileInfo info(QString::fromStdString(file));
  if (!info.isFile()) {
    Inform("KOVA Help", "The help page \"" + QString::fromStdString(file) + "\" is not installed.");
    return;
  }
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  size_t anchor = topic.find('#');
  if (anchor != std::string::npos) url.setFragment(QString::fromStdString(topic.substr(anchor + 1)));
  OpenUrl(url);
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
