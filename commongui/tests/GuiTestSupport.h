#pragma once
// What the commongui tests share: the application object, the saving of
// screenshots, and a driver that acts on the next modal dialog once it shows.

#include <QWidget>

#include <functional>
#include <string>

namespace GuiTest {

// The one QApplication of the test program (made on first use).
void EnsureApplication();

// The bytes of a file (empty when it cannot be read).
std::string ReadAll(const std::string& path);

// Saves `widget` as KOVA_SCREENSHOT_DIR/commongui/<name>.png; returns the path (empty on failure).
std::string SaveScreenshot(QWidget* widget, const std::string& name);

// Runs `act` with the active modal widget as soon as one of class `className`
// (any class when empty) shows, polling from the event loop for at most
// `milliseconds`. Call before the code that opens the dialog.
void WhenModalShows(std::function<void(QWidget*)> act, const char* className = nullptr,
                    int milliseconds = 10000);

}  // namespace GuiTest
