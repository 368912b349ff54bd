#pragma once
// The error trap of the shell's procedures: `object` and `procedure` name them
// in the event log ("MDIFormMain.MenuSave_Click()"), and the user's answer
// decides whether the body runs again, goes on or is left.

#include <QApplication>
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Errors.h"
#include "common/LibraryContext.h"

namespace Shell {

template <class F>
void Trapped(std::string_view object, const char* procedure, std::vector<Errors::Arg> args, F&& body) {
  Errors::Trap(ProgramContext(), object, procedure, std::move(args), std::forward<F>(body));
}

// The hourglass while a step works.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace Shell
