#include "kovadesk/shell/FormAbout.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgWidget>
#include <QUrl>

#include "common/Errors.h"
#include "kovadesk/shell/ShellTrap.h"
#include "common/LibraryContext.h"
#include "common/Registry.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "platform/Fonts.h"
#include "platform/SystemColors.h"

namespace Shell {

namespace {

constexpr std::string_view kAboutClass = "FormAbout";

// Set on a contact line that opens an address when clicked.
constexpr const char* kLink = "kovaLink";

// The share of the picture's height, from its top, that is open sky at every
// width (the picture is stretched to the window): the titles stand there.
constexpr double kSkyShare = 0.5;

QLabel* MakeLabel(QWidget* parent, const QString& text, double points, bool bold) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
  // The size follows the desktop's font.
  platform::SetDesignPoints(*label, points);
  label->setAlignment(Qt::AlignCenter);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

const QColor LinkColor(0, 0, 192);

// The titles stand on the picture's pale sky whatever the desktop's colours, so
// they keep a dark ink of their own.
const QColor PictureInk(0x10, 0x20, 0x40);

// The link colour on `window`: the design's dark blue while it reads there, else
// the desktop's own link colour, else black or white.
QColor LinkOn(const QPalette& palette) {
  const ColorValue window = platform::FromQColor(palette.color(QPalette::Window));
  for (const QColor& candidate : {LinkColor, palette.color(QPalette::Link)})
    if (platform::ContrastRatio(window, platform::FromQColor(candidate)) >= 4.5) return candidate;
  return platform::ToQColor(platform::ReadableOn(window, platform::FromQColor(LinkColor)));
}

}  // namespace

QString FormAbout::VersionText(int major, int minor, int revision) {
  return QString("Version %1.%2.%3").arg(major).arg(minor, 2, 10, QChar('0')).arg(revision, 2, 10, QChar('0'));
}

FormAbout::FormAbout(QWidget* parent) : QDialog(parent) {
  InitShellResources();
  setObjectName("FormAbout");
  const ProgramState& g = Globals();
  std::string title = g.AppName.empty() ? std::string("KOVA") : g.AppName;
  setWindowTitle("About " + Q(title));
  resize(TwipsToPixels(7200, this), TwipsToPixels(6000, this));

  IBackground = new QSvgWidget(":/kova/icons/splash.svg", this);
  // The picture stands behind the titles drawn over it (layout checks pass it by).
  IBackground->setProperty("kovaBackdrop", true);
  IBackground->installEventFilter(this);
  LTitle = MakeLabel(this, Q(title), 13.5, true);
  LDescription = MakeLabel(this, "Hydrology of Agricultural Fields and Ponds", 12, true);
  LSubDescription = MakeLabel(this, "Daily water, salt and nitrogen budgets of fields and the ponds they feed", 9.75, true);
  LSubDescription->setWordWrap(true);
  LVersion = MakeLabel(this, VersionText(ProgramContext().VersionMajor, ProgramContext().VersionMinor,
                                         ProgramContext().VersionRevision), 9.75, true);
  for (QLabel* label : {LTitle, LDescription, LSubDescription, LVersion}) label->installEventFilter(this);

  LContactName = MakeLabel(this, Q(g.ContactName), 9.75, true);
  LPrimaryCompany = MakeLabel(this, Q(g.PrimaryCompany), 9.75, true);
  LCompany = MakeLabel(this, "in cooperation with", 9.75, false);
  LSecondaryCompany = MakeLabel(this, Q(g.SecondaryCompany), 9.75, true);
  LContactPhone = MakeLabel(this, Q(g.ContactPhone), 9.75, true);
  LContactEMail = MakeLabel(this, Q(g.ContactEMail), 9.75, true);
  LProgramWebPage = MakeLabel(this, Q(g.ProgramWebPage), 9.75, true);
  for (QLabel* label : {LProgramWebPage, LContactEMail, LPrimaryCompany, LSecondaryCompany}) {
    const bool link = label == LProgramWebPage || label == LContactEMail ||
                      (label == LPrimaryCompany && !g.PrimaryWebPage.empty()) ||
                      (label == LSecondaryCompany && !g.SecondaryWebPage.empty());
    label->setProperty(kLink, link);
    if (link) label->setCursor(Qt::PointingHandCursor);
  }
  ApplyColours();
  LCompany->setVisible(!g.SecondaryCompany.empty());
  for (QLabel* label : {LPrimaryCompany, LSecondaryCompany, LContactEMail, LProgramWebPage, LCompany})
    label->installEventFilter(this);

  CBSysInfo = new QPushButton("&System Info...", this);
  CBOK = new QPushButton("OK", this);
  CBOK->setDefault(true);
  connect(CBSysInfo, &QPushButton::clicked, this, [] { Trapped(kAboutClass, "CBSysInfo_Click", {}, [] { Registry::StartSysInfo(); }); });
  connect(CBOK, &QPushButton::clicked, this, [this] { Trapped(kAboutClass, "CBOK_Click", {}, [&] { CloseWindow(); }); });

  ApplyFonts();
  TimerSplash.setSingleShot(true);
  TimerSplash.setInterval(5000);
  connect(&TimerSplash, &QTimer::timeout, this, [this] { TimerSplash_Timer(); });
  Layout();
}

void FormAbout::ApplyColours() {
  // Set afresh from the palette of now: a colour kept from when the box was
  // built would stay dark on a desktop that has turned dark since. The other
  // contact lines set no colour and follow the window's text colour.
  const QColor link = LinkOn(palette());
  for (QLabel* label : {LTitle, LDescription, LSubDescription, LVersion, LPrimaryCompany, LSecondaryCompany,
                        LContactEMail, LProgramWebPage}) {
    const bool title = label == LTitle || label == LDescription || label == LSubDescription || label == LVersion;
    if (!title && !label->property(kLink).toBool()) continue;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, title ? PictureInk : link);
    label->setPalette(palette);
  }
}

std::array<QRect, 4> FormAbout::TitleRects(int width) const {
  std::array<QRect, 4> rects;
  int y = TwipsToPixels(240, this);
  const QLabel* titles[] = {LTitle, LDescription, LSubDescription, LVersion};
  for (size_t i = 0; i < rects.size(); ++i) {
    int h = titles[i]->heightForWidth(width - 40);
    if (h < 0) h = titles[i]->sizeHint().height();
    rects[i] = QRect(20, y, width - 40, h);
    y += h + TwipsToPixels(60, this);
  }
  return rects;
}

void FormAbout::ApplyFonts() {
  platform::FollowDesignPoints(*this);
  setMinimumSize(ContentMinimum());
  Layout();
}

std::array<QLabel*, 7> FormAbout::ContactLines() const {
  return {LContactName, LPrimaryCompany, LCompany, LSecondaryCompany, LContactPhone, LContactEMail, LProgramWebPage};
}

int FormAbout::ContactLineHeight(const QLabel* line) const {
  // An empty line takes no height, so that a program shipped without (some)
  // contact details shows no empty band in the box. The hidden joining line
  // keeps its place as a gap only between lines that are shown.
  if (line == LCompany && LCompany->isHidden()) {
    bool above = false, below = false, passed = false;
    for (const QLabel* other : ContactLines()) {
      if (other == LCompany) passed = true;
      else if (!other->text().isEmpty()) (passed ? below : above) = true;
    }
    return above && below ? line->sizeHint().height() : 0;
  }
  return line->text().isEmpty() ? 0 : line->sizeHint().height();
}

int FormAbout::ContactBlockMargin() const {
  const std::array<QLabel*, 7> lines = ContactLines();
  const bool shown = std::any_of(lines.begin(), lines.end(), [&](QLabel* line) { return ContactLineHeight(line) > 0; });
  return shown ? style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this) : 0;
}

QSize FormAbout::ContentMinimum() const {
  const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
  const int spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this);
  int width = 0, height = ContactBlockMargin();
  for (QLabel* label : ContactLines()) {
    if (ContactLineHeight(label) > 0) width = std::max(width, label->sizeHint().width() + 2 * margin);
    height += ContactLineHeight(label);
  }
  for (QLabel* label : {LTitle, LDescription, LVersion}) width = std::max(width, label->sizeHint().width() + 40);
  // The titles end within the picture's sky at the narrowest width, where they wrap most.
  height += static_cast<int>(std::ceil((TitleRects(width).back().bottom() + 1) / kSkyShare));
  // The buttons side by side with room between them, in their own band.
  if (!splash_) {
    width = std::max(width, CBSysInfo->sizeHint().width() + CBOK->sizeHint().width() + 2 * margin + 4 * spacing);
    height += std::max(CBSysInfo->sizeHint().height(), CBOK->sizeHint().height()) + 2 * spacing;
  }
  return QSize(width, height);
}

void FormAbout::Layout() {
  int width = this->width();
  int bottom = height() - ContactBlockMargin();
  // The contact block, stacked upwards from the bottom margin.
  const std::array<QLabel*, 7> lines = ContactLines();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const int h = ContactLineHeight(*line);
    (*line)->setGeometry(0, bottom - h, width, h);
    bottom -= h;
  }
  // The buttons stand on the contact block, in a band of their own, so that they never cover
  // the picture; the splash has no buttons and its picture reaches down to the contact block.
  // The band keeps the style's spacing above and below them and its margins at the sides.
  const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
  const int spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this);
  QSize sysSize = CBSysInfo->sizeHint(), okSize = CBOK->sizeHint();
  const int buttonHeight = std::max(sysSize.height(), okSize.height());
  const int buttonBand = CBOK->isHidden() ? 0 : buttonHeight + 2 * spacing;
  const int buttonTop = bottom - spacing - buttonHeight;
  CBSysInfo->setGeometry(margin, buttonTop, sysSize.width(), buttonHeight);
  CBOK->setGeometry(width - margin - okSize.width(), buttonTop, okSize.width(), buttonHeight);
  IBackground->setGeometry(0, 0, width, std::max(0, bottom - buttonBand));
  IBackground->lower();
  const std::array<QRect, 4> titles = TitleRects(width);
  LTitle->setGeometry(titles[0]);
  LDescription->setGeometry(titles[1]);
  LSubDescription->setGeometry(titles[2]);
  LVersion->setGeometry(titles[3]);
}

void FormAbout::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (!CBOK) return;  // still being built
  if (event->type() == QEvent::FontChange) ApplyFonts();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) ApplyColours();
}

QRect FormAbout::PictureRect() const { return IBackground->geometry(); }

void FormAbout::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void FormAbout::ShowSplash(int milliseconds) {
  Trapped(kAboutClass, "ShowSplash", {}, [&] {
    splash_ = true;
    setWindowTitle({});
    CBSysInfo->hide();
    CBOK->hide();
    Layout();  // the picture takes the buttons' band back
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    show();
    repaint();
    TimerSplash.start(milliseconds);
    // A message that start-up shows must never stand hidden under the splash.
    qApp->installEventFilter(this);
  });
}

void FormAbout::StepAside() {
  qApp->removeEventFilter(this);
  TimerSplash.stop();
  splashTimeDone_ = true;
  hide();
  if (splashUnloadRequested_) CloseWindow();
}

void FormAbout::UnloadSplash() {
  Trapped(kAboutClass, "UnloadSplash", {}, [&] {
    splashUnloadRequested_ = true;
    if (splashTimeDone_) CloseWindow();
  });
}

void FormAbout::TimerSplash_Timer() {
  Trapped(kAboutClass, "TimerSplash_Timer", {}, [&] {
    TimerSplash.stop();
    if (splashUnloadRequested_) CloseWindow();
    else splashTimeDone_ = true;
  });
}

void FormAbout::SplashClicked() {
  Trapped(kAboutClass, "Form_Click", {}, [&] {
    if (!splash_) return;
    TimerSplash.stop();
    splashTimeDone_ = true;
    if (splashUnloadRequested_) CloseWindow();
  });
}

void FormAbout::CloseWindow() {
  if (closing_) return;
  closing_ = true;
  qApp->removeEventFilter(this);
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  hide();
  // Only a close that start-up asked for ends a splash; the About box hands nothing over.
  bool endsSplash = splash_ && splashUnloadRequested_;
  if (splash_) {
    close();
  } else {
    QDialog::done(Accepted);
  }
  if (endsSplash && OnSplashClosed) {
    auto handOver = std::move(OnSplashClosed);
    OnSplashClosed = nullptr;
    handOver();
  }
}

void FormAbout::done(int result) {
  if (!closing_ && !splash_) {
    closing_ = true;
    hide();
  }
  QDialog::done(result);
}

void FormAbout::closeEvent(QCloseEvent* event) {
  if (splash_ && !closing_) {
    // The splash is closed only by its own rule.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void FormAbout::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Trapped(kAboutClass, "Form_KeyDown", {}, [] { ShowHelpTopic("::/KOVA Operational Manual/Help.htm#About"); });
    return;
  }
  if (splash_) {
    if (!event->text().isEmpty()) SplashClicked();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FormAbout::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SplashClicked();
  QDialog::mousePressEvent(event);
}

void FormAbout::OpenLink(QLabel* label) {
  Trapped(kAboutClass, "OpenLink", {}, [&] {
    const ProgramState& g = Globals();
    std::string address;
    if (label == LContactEMail && !g.ContactEMail.empty()) address = "mailto:" + g.ContactEMail;
    else if (label == LPrimaryCompany && !g.PrimaryWebPage.empty()) address = "http://" + g.PrimaryWebPage;
    else if (label == LSecondaryCompany && !g.SecondaryWebPage.empty()) address = "http://" + g.SecondaryWebPage;
    else if (label == LProgramWebPage && !g.ProgramWebPage.empty()) address = "http://" + g.ProgramWebPage;
    if (!address.empty()) OpenUrl(QUrl(Q(address)));
  });
}

bool FormAbout::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget != this && !isAncestorOf(widget)) {
    // Any other window: a modal one (a message, a question, an error report)
    // shown while the splash stands ends the splash's time at once.
    if (splash_ && !closing_ && event->type() == QEvent::Show && widget && widget->isWindow() &&
        widget->isModal())
      StepAside();
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == LContactEMail || label == LPrimaryCompany || label == LSecondaryCompany || label == LProgramWebPage) {
      OpenLink(label);
      return true;
    }
    SplashClicked();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace Shell
