#pragma once
// The editors' own messages with the critical icon and the title "Data Error":
// message boxes in the program, answered by tests through the two functions.

#include <QString>
#include <functional>

namespace FieldInputs {

// A message with an OK button.
extern std::function<void(const QString& text)> ShowDataError;
// A question with OK and Cancel; true for OK (closing the box is Cancel).
extern std::function<bool(const QString& text)> AskDataErrorOkCancel;

}  // namespace FieldInputs
