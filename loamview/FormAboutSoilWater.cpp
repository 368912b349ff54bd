#include "loamview/FormAboutSoilWater.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/Errors.h"
#include "common/Registry.h"
#include "loamview/LoamViewTypes.h"
#include "loamview/TextureTriangle.h"
#include "platform/Fonts.h"

namespace LoamView {

namespace {
const QString LinkColor = QStringLiteral("color: rgb(0, 0, 192);");

// The box's design size, in pixels at the classic desktop font (5400 twips).
constexpr int kDesignSide = 360;

QLabel* MakeLabel(QWidget* parent, QVBoxLayout* layout, const QString& text, double points, bool bold) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
  // The size follows the desktop's font.
  platform::SetDesignPoints(*label, points);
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

QImage FormAboutSoilWater::TrianglePicture(QSize size, const QColor& ink) {
  TextureTriangle triangle;
  triangle.InitProperties();
  // The drawing is dark on white: its darkness becomes the picture's opacity.
  QImage shade = triangle.TriangleImage(size.width(), size.height()).convertToFormat(QImage::Format_Grayscale8);
  shade.invertPixels();
  QImage picture(shade.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(ink);
  picture.setAlphaChannel(shade);
  return picture;
}

void FormAboutSoilWater::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Drawn again when its room or the text colour (a theme change) is new.
  const QColor ink = palette().color(QPalette::WindowText);
  const QRect place = PictureRect();
  const QSize room = place.size();
  if (room.isEmpty()) return;
  if (picture_.size() != room || pictureInk_ != ink) {
    picture_ = TrianglePicture(room, ink);
    pictureInk_ = ink;
  }
  QPainter painter(this);
  // Faint enough that the texts over it stay easy to read.
  painter.setOpacity(0.15);
  painter.drawImage(place.topLeft(), picture_);
}

QRect FormAboutSoilWater::PictureRect() const {
  // Inside the layout's margins, as the texts are, and above the button row,
  // with the layout's spacing between: the buttons would stand over the
  // picture's scale numbers and labels (the more so the larger the font).
  const int spacing = layout() ? std::max(0, layout()->spacing()) : 0;
  const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
  const int buttons = std::min(CBOK->geometry().top(), CBSysInfo->geometry().top());
  return QRect(QPoint(margins.left(), margins.top()), QPoint(width() - margins.right() - 1, buttons - spacing - 1));
}

void FormAboutSoilWater::ApplyFonts() {
  // The texts keep their design sizes against the classic desktop font, and
  // the box its design size, so that all grow together with the desktop's font.
  platform::FollowDesignPoints(*this);
  const int side = static_cast<int>(std::lround(kDesignSide * platform::DesktopFontScale()));
  // A box of one size: it cannot be maximised, nor kept at a size the font outgrew.
  setFixedSize(QSize(side, side).expandedTo(layout()->totalSizeHint()));
}

void FormAboutSoilWater::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::FontChange) ApplyFonts();
}

FormAboutSoilWater::FormAboutSoilWater(QWidget* owner) : QDialog(owner) {
  const ContactTexts& c = Contacts();
  const LibraryContext& library = LoamViewContext();
  setWindowTitle("About " + LibraryTitle());
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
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
  CBSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  CBOK = new QPushButton(QStringLiteral("OK"), this);
  buttons->addWidget(CBSysInfo);
  buttons->addStretch();
  buttons->addWidget(CBOK);
  layout->addLayout(buttons);
  connect(CBOK, &QPushButton::clicked, this, &QDialog::accept);
  // The same look-up as the main program's About box; it says so when no tool is found.
  connect(CBSysInfo, &QPushButton::clicked, this, [] {
    Errors::Trap(LoamViewContext(), "FormAboutSoilWater", "CBSysInfo_Click", {}, [] { Registry::StartSysInfo(); });
  });
  ApplyFonts();
}

}  // namespace LoamView
