#include "loamview/FormAboutSoilWater.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "loamview/LoamViewTypes.h"

namespace LoamView {

namespace {
const QString LinkColor = QStringLiteral("color: rgb(0, 0, 192);");

QLabel* MakeLabel(QWidget* parent, QVBoxLayout* layout, const QString& text, double points, bool bold) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPointSizeF(points);
  font.setBold(bold);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  layout->addWidget(label);
  return label;
}
}  // namespace

QString FormAboutSoilWater::VersionText(int major, int minor, int revision) {
  return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor, 2, 10, QChar('0')).arg(revision, 2, 10, QChar('0'));
}

QString FormAboutSoilWater::LinkTarget(const QString& scheme, const QString& value) {
  return value.isEmpty() ? QString() : scheme + value;
}

FormAboutSoilWater::FormAboutSoilWater(QWidget* owner) : QDialog(owner) {
  const ContactTexts& c = Contacts();
  const LibraryContext& library = LoamViewContext();
  setWindowTitle("About " + LibraryTitle());
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  resize(360, 360);  // 5400 x 5400 twips
  auto* layout = new QVBoxLayout(this);
  LTitle = MakeLabel(this, layout, LibraryTitle(), 13.5, true);
  LDescription = MakeLabel(this, layout, QString(), 9.75, true);
  LVersion = MakeLabel(this, layout,
                       VersionText(library.VersionMajor, library.VersionMinor, library.VersionRevision), 9.75, true);
  layout->addSpacing(40);
  LContactName = MakeLabel(this, layout, c.ContactName, 9.75, true);
  LPrimaryCompany = MakeLabel(this, layout, c.PrimaryCompany, 9.75, true);
  LCompany = MakeLabel(this, layout, QStringLiteral("in cooperation with"), 9.75, false);
  LSecondaryCompany = MakeLabel(this, layout, c.SecondaryCompany, 9.75, true);
  LContactPhone = MakeLabel(this, layout, c.ContactPhone, 9.75, true);
  LContactEMail = MakeLabel(this, layout, c.ContactEMail, 9.75, true);
  LProgramWebPage = MakeLabel(this, layout, c.ProgramWebPage, 9.75, true);
  // A hidden "in cooperation with" keeps its place, so the gap stays.
  QSizePolicy keep = LCompany->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  LCompany->setSizePolicy(keep);
  LCompany->setVisible(!c.SecondaryCompany.isEmpty());
  if (!c.PrimaryWebPage.isEmpty()) LPrimaryCompany->setStyleSheet(LinkColor);
  if (!c.SecondaryWebPage.isEmpty()) LSecondaryCompany->setStyleSheet(LinkColor);
  LContactEMail->setStyleSheet(LinkColor);
  LProgramWebPage->setStyleSheet(LinkColor);
  auto link = [](QLabel* label, QString target) {
    if (target.isEmpty()) return;
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color: rgb(0, 0, 192); text-decoration: none\">%2</a>")
                       .arg(target.toHtmlEscaped(), label->text().toHtmlEscaped()));
    label->setOpenExternalLinks(true);
  };
  link(LContactEMail, LinkTarget("mailto:", c.ContactEMail));
  link(LPrimaryCompany, LinkTarget("http://", c.PrimaryWebPage));
  link(LSecondaryCompany, LinkTarget("http://", c.SecondaryWebPage));
  link(LProgramWebPage, LinkTarget("http://", c.ProgramWebPage));
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  auto* sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  buttons->addWidget(sysInfo);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(sysInfo, &QPushButton::clicked, this, [this] {
    // There is no system information tool on this desktop.
    QMessageBox::information(this, windowTitle(), QStringLiteral("System Information Is Unavailable At This Time"));
  });
}

}  // namespace LoamView
