#pragma once
// The printer that Print Set-up chooses and every print command uses.

class QPrinter;
class QWidget;

namespace Shell {

QPrinter& SharedPrinter();

// Window measures given in twips (1/1440 inch) in pixels of the widget's screen.
int TwipsToPixels(int twips, const QWidget* widget);

}  // namespace Shell
