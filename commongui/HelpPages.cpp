/*
 * Turns a page name into a file under the help folder, checks that it exists and passes its URL to
 * the replaceable OpenUrl; a flag shared by all calls limits the launch failure message.
 */
#include "commongui/HelpPages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace CommonGui {

std::function<bool(const QUrl& url)> OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

namespace {
bool failedLaunchTold = false;
}  // namespace

void ForgetFailedHelpLaunch() { failedLaunchTold = false; }

QString HelpPageFile(const QString& folder, const QString& page) {
  QString name = page.section('#', 0, 0);
  if (name.startsWith("::")) name.remove(0, 2);
  // Done before the slashes are stripped, so a leading "\" goes too: "::\Guide\Options.htm" ends
  // as "Guide/Options.htm".
  name.replace('\\', '/');
  while (name.startsWith('/')) name.remove(0, 1);
  return folder + "/" + name;
}

bool OpenHelpPage(const QString& folder, const QString& page, const std::function<void(const QString& text)>& tell) {
  const QString file = HelpPageFile(folder, page);
  const QFileInfo info(file);
  if (!info.isFile()) {
    if (tell) tell("The help page \"" + file + "\" is not installed.");
    return false;
  }
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  const qsizetype anchor = page.indexOf('#');
  // Set apart from the path, because fromLocalFile takes a "#" as part of the file name.
  if (anchor >= 0) url.setFragment(page.mid(anchor + 1));
  if (OpenUrl(url)) return true;
  // Without `tell` the flag stays unset, so a later caller that has one still gets the message.
  if (!failedLaunchTold && tell) {
    failedLaunchTold = true;
    tell("No program of this desktop opens web pages, so the help page cannot be shown. It is the file \"" +
         info.absoluteFilePath() + "\": open it in a web browser (the other help pages are in the same folder).");
  }
  return false;
}

}  // namespace CommonGui
