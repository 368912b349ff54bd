#pragma once
// The program's help: HTML pages installed with the shipped data under
// Help/KOVA, opened in the desktop's browser. A topic names a page and an anchor
// inside the help ("::/KOVA Operational Manual/Options.htm#User+Information");
// a page that is not installed is reported to the user.

#include <string>

#include "commongui/HelpPages.h"

class QEvent;

namespace Shell {

enum class HelpRequest { Contents, Index, Search };

// The folder that holds the help (the shipped data's Help folder).
void SetHelpFolder(const std::string& folder);
std::string HelpFolder();

// Opens the help's contents, index or search page.
void ShowHelp(HelpRequest request);
// Opens a topic of the program's help.
void ShowHelpTopic(const std::string& topic);
// F1 in a document window or dialog opens its own page. TakeHelpKey takes F1
// from the main window's Help Contents shortcut (a ShortcutOverride event), so
// that the key reaches the window; true when it did. HelpKey does that and
// opens `topic` on the key itself, for a window's event():
//   bool event(QEvent* e) override { return Shell::HelpKey(e, Topic) || QWidget::event(e); }
bool TakeHelpKey(QEvent* event);
bool HelpKey(QEvent* event, const std::string& topic);
// The page file and the address a topic opens (the page may not exist).
std::string HelpPageFile(const std::string& topic);

// Opens an address with the desktop's program for it; tests replace it (one
// hook for both programs' help and links).
using CommonGui::OpenUrl;

}  // namespace Shell
