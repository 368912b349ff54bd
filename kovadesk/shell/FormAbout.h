#pragma once
// The splash shown while the program starts, and the About box: the same
// picture, title, version and contact block. The splash closes once start-up
// has finished and it has been seen long enough (or clicked), whichever comes
// last, and then hands the program to the user.

#include <array>
#include <functional>

#include <QDialog>
#include <QRect>
#include <QTimer>

class QLabel;
class QPushButton;
class QSvgWidget;

namespace Shell {

class FormAbout : public QDialog {
  Q_OBJECT

 public:
  explicit FormAbout(QWidget* parent = nullptr);

  // Turns the window into the splash and shows it; the timer runs `milliseconds`.
  void ShowSplash(int milliseconds = 5000);
  // Start-up has finished.
  void UnloadSplash();
  // Runs when a splash closes after start-up asked it to (ClosingSplash).
  std::function<void()> OnSplashClosed;

  bool SplashTimeDone() const { return splashTimeDone_; }
  bool SplashUnloadRequested() const { return splashUnloadRequested_; }
  bool IsSplash() const { return splash_; }

  // "Version 1.02.03" for 1, 2, 3.
  static QString VersionText(int major, int minor, int revision);

  // Where the picture is drawn: above the contact block, less the About box's button band.
  QRect PictureRect() const;

  QSvgWidget* IBackground = nullptr;
  QLabel *LTitle = nullptr, *LDescription = nullptr, *LSubDescription = nullptr, *LVersion = nullptr;
  QLabel *LContactName = nullptr, *LPrimaryCompany = nullptr, *LCompany = nullptr, *LSecondaryCompany = nullptr;
  QLabel *LContactPhone = nullptr, *LContactEMail = nullptr, *LProgramWebPage = nullptr;
  QPushButton *CBSysInfo = nullptr, *CBOK = nullptr;
  QTimer TimerSplash;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  // The labels' fonts: their design sizes scaled with the desktop's font.
  void ApplyFonts();
  // The titles' and links' colours for the palette of now.
  void ApplyColours();
  // Where the titles stand, stacked from the picture's top, in a window `width` wide.
  std::array<QRect, 4> TitleRects(int width) const;
  // The contact block's lines from the top, and the height each takes.
  std::array<QLabel*, 7> ContactLines() const;
  int ContactLineHeight(const QLabel* line) const;
  // The room below the contact block: the style's bottom margin while a line
  // shows, none when the block is empty (the buttons then keep their spacing).
  int ContactBlockMargin() const;
  // The smallest size that shows every text whole, with the titles in the
  // picture's sky.
  QSize ContentMinimum() const;
  void SplashClicked();
  void TimerSplash_Timer();
  // A modal window appeared during start-up: the splash hides and its time is over.
  void StepAside();
  void CloseWindow();
  void OpenLink(QLabel* label);

  bool splash_ = false;
  bool splashTimeDone_ = false;
  bool splashUnloadRequested_ = false;
  bool closing_ = false;
};

}  // namespace Shell
