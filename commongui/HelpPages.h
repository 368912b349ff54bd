#pragma once
// Kova's help: HTML pages under the shipped data's Help folder, opened in the
// desktop's browser. A page is named relative to its help folder, with an
// optional anchor ("KOVA Operational Manual/Options.htm#User+Information"); a
// leading "::" and leading slashes are ignored and "\" separates folders too.

#include <QString>
#include <functional>
#include <utility>

class QUrl;

namespace CommonGui {

// Opens an address with the desktop's program for it; tests replace it.
extern std::function<bool(const QUrl& url)> OpenUrl;

// Forgets that a help page found no program to open it (OpenHelpPage tells
// that once), as for a new OpenUrl.
void ForgetFailedHelpLaunch();

// Replaces OpenUrl until the end of a scope (a test that records the pages it
// would open), then puts the previous one back.
class OpenUrlReplaced {
 public:
  explicit OpenUrlReplaced(std::function<bool(const QUrl& url)> open) : saved_(std::move(OpenUrl)) {
    OpenUrl = std::move(open);
    ForgetFailedHelpLaunch();
  }
  ~OpenUrlReplaced() {
    OpenUrl = std::move(saved_);
    ForgetFailedHelpLaunch();
  }
  OpenUrlReplaced(const OpenUrlReplaced&) = delete;
  OpenUrlReplaced& operator=(const OpenUrlReplaced&) = delete;

 private:
  std::function<bool(const QUrl& url)> saved_;
};

// The file of `page` inside `folder` (the anchor cut off; the file may not exist).
QString HelpPageFile(const QString& folder, const QString& page);

// Opens `page` of the help in `folder`, with its anchor. A page that is not
// installed opens nothing: `tell` is told "The help page "<file>" is not
// installed." and false is returned. When no program of the desktop opens the
// page, `tell` is told so with the page's file, the first time only (the next
// page would find no program either), and false is returned.
bool OpenHelpPage(const QString& folder, const QString& page, const std::function<void(const QString& text)>& tell);

}  // namespace CommonGui
