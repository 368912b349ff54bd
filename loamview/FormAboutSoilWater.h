#pragma once
// The about box of the LoamView library: its title and version and the maker's
// contact texts, with the e-mail address and web pages as links, over a faint
// texture triangle; its System Info button starts the system information tool.

#include <QDialog>
#include <QColor>
#include <QImage>

class QLabel;
class QPushButton;

namespace LoamView {

class FormAboutSoilWater : public QDialog {
  Q_OBJECT
 public:
  explicit FormAboutSoilWater(QWidget* owner = nullptr);

  QLabel* LTitle = nullptr;
  QLabel* LDescription = nullptr;
  QLabel* LVersion = nullptr;
  QLabel* LContactName = nullptr;
  QLabel* LPrimaryCompany = nullptr;
  QLabel* LCompany = nullptr;
  QLabel* LSecondaryCompany = nullptr;
  QLabel* LContactPhone = nullptr;
  QLabel* LContactEMail = nullptr;
  QLabel* LProgramWebPage = nullptr;
  QPushButton* CBSysInfo = nullptr;
  QPushButton* CBOK = nullptr;

  // "Version 1.02.07": major, minor and revision, the last two with at least two digits.
  static QString VersionText(int major, int minor, int revision);
  // The address a click on a label opens (empty: the click does nothing).
  static QString LinkTarget(const QString& scheme, const QString& value);
  // The background: a texture triangle at `size`, its lines in `ink`, transparent elsewhere.
  static QImage TrianglePicture(QSize size, const QColor& ink);
  // Where the picture is drawn: the box above its button row.
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The labels' sizes and the box's size from the desktop's font.
  void ApplyFonts();

  QImage picture_;
  QColor pictureInk_;
};

}  // namespace LoamView
