#pragma once
// The about box of the LoamView library: its title and version and the maker's
// contact texts, with the e-mail address and web pages as links.

#include <QDialog>

class QLabel;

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

  // "Version 1.02.07": major, minor and revision, the last two with at least two digits.
  static QString VersionText(int major, int minor, int revision);
  // The address a click on a label opens (empty: the click does nothing).
  static QString LinkTarget(const QString& scheme, const QString& value);
};

}  // namespace LoamView
