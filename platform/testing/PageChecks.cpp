/*
 * Measures laid-out widgets and reports what does not fit as text lines, an empty list meaning no
 * fault found. Two checks look only at a page's direct children, while LayoutFaults walks down the
 * widget tree through Check, which calls itself for each container whose contents it may judge.
 * The font-size helpers set the application font, run a body and put the font back, and
 * LayoutFaultsAtEverySize joins them with the tree walk. TextsNotWhole judges recorded drawing
 * instead of widgets. Some checks briefly resize a caption or switch tabs, even behind a const
 * reference, and undo it before they return.
 */
#include "platform/testing/PageChecks.h"

#include <QFontMetricsF>

#include "platform/DeviceContext.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QScrollBar>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace platform::guitest {

// Only direct children are taken, so that each geometry() is in the page's coordinates and can be
// compared without mapping. Hidden siblings count too, and so does a sibling stacked below the
// check box: the test is on rectangles, not on what is painted.
std::vector<std::string> HiddenCheckBoxSquares(const QWidget& page) {
  const QList<QWidget*> children = page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<std::string> faults;
  for (QWidget* child : children) {
    auto* check = qobject_cast<QCheckBox*>(child);
    if (!check) continue;
    const std::string name = check->text().toStdString();
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    // The style answers in the check box's own coordinates. The square is therefore tested against
    // rect() as it is, and moved by pos() before it is compared with siblings.
    const QRect square = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    if (!check->rect().contains(square)) faults.push_back(name + " runs out of its box");
    const QRect onPage = square.translated(check->pos());
    for (QWidget* other : children)
      if (other != check && !qobject_cast<QGroupBox*>(other) && other->geometry().intersects(onPage))
        faults.push_back(name + " under " + other->metaObject()->className());
  }
  return faults;
}

namespace {
// The column after the last one in which a caption draws when it has room to
// spare: where its whole text ends.
int DrawnTextEnd(QWidget& caption) {
  const QSize size = caption.size();
  // The 40 extra pixels leave blank columns to the right of the text; the last of them serves as
  // the background to compare with. The caption gets its size back before the scan, so callers
  // find the geometry they had.
  caption.resize(caption.sizeHint().width() + 40, size.height());
  const QImage image = caption.grab().toImage();
  caption.resize(size);
  // Scans from the right and compares each pixel with the last column's pixel in the same row, so
  // a background that changes only from row to row does not count as drawing. The column found is
  // x, and x + 1 is the width up to and including it.
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != image.pixel(image.width() - 1, y)) return x + 1;
  // Nothing differs from the last column, as for a caption that draws no text.
  return 0;
}
}  // namespace

std::vector<std::string> CoveredCaptions(const QWidget& page, int gap, CaptionEnd end) {
  const QList<QWidget*> children = page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<std::string> faults;
  for (QWidget* caption : children) {
    auto* label = qobject_cast<QLabel*>(caption);
    auto* check = qobject_cast<QCheckBox*>(caption);
    // A label with a frame is taken for a field rather than a caption and passed over.
    if (!(label && label->frameShape() == QFrame::NoFrame) && !check) continue;
    const std::string name = (label ? label->text() : check->text()).toStdString();
    const int textEnd = end == CaptionEnd::Drawn ? DrawnTextEnd(*caption) : caption->sizeHint().width();
    if (textEnd > caption->width()) faults.push_back(name + " is cut");
    // One pixel high, so a neighbour that only touches the caption's upper or lower edge is no
    // fault. With x 10, a text end of 60 and a gap of 4 it covers columns 10 to 73: a control at
    // 73 is reported, one at 74 is not.
    const QRect line(caption->x(), caption->geometry().center().y(), textEnd + gap, 1);
    for (QWidget* other : children)
      if (other != caption && !qobject_cast<QGroupBox*>(other) && other->geometry().intersects(line))
        faults.push_back(name + " under " + other->metaObject()->className());
  }
  // Runs over all direct children, group boxes included, not just captions.
  for (QWidget* child : children)
    if (!page.rect().contains(child->geometry()))
      faults.push_back(std::string(child->metaObject()->className()) + " out of the page");
  return faults;
}

namespace {

QString NameOf(const QWidget& widget) {
  if (!widget.objectName().isEmpty()) return widget.objectName();
  if (auto* label = qobject_cast<const QLabel*>(&widget); label && !label->text().isEmpty())
    return QStringLiteral("\"%1\"").arg(label->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget); button && !button->text().isEmpty())
    return QStringLiteral("\"%1\"").arg(button->text());
  return QString::fromLatin1(widget.metaObject()->className());
}

QString Place(const QRect& r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Containers whose children are arranged by the window (not Qt's own insides).
bool Arranges(const QWidget& widget) {
  // These are answered with false so that Check does not descend into them; they are still checked
  // themselves as children of their parent.
  if (qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
      qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
      qobject_cast<const QLabel*>(&widget) || qobject_cast<const QTabWidget*>(&widget) ||
      qobject_cast<const QTabBar*>(&widget) ||  // its scroll arrows are Qt's own, drawn over each other
      qobject_cast<const QStackedWidget*>(&widget))
    return false;
  if (qobject_cast<const QAbstractScrollArea*>(&widget)) return false;  // its content is checked on its own
  // A self-drawn control places its own children over its drawing.
  if (widget.inherits("ControlFrame")) return false;
  return true;
}

void Check(const QWidget& parent, std::vector<std::string>& faults, const QString& path) {
  // isVisibleTo asks whether the child would show if the parent did, so the check also works on a
  // window not yet shown. Child windows and empty rectangles take no room in the parent and are
  // left out.
  QList<QWidget*> shown;
  for (QWidget* child : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && child->isVisibleTo(&parent) && !child->geometry().isEmpty()) shown.push_back(child);
  for (int i = 0; i < shown.size(); ++i) {
    QWidget* child = shown[i];
    const QString name = path + '/' + NameOf(*child);
    if (!parent.rect().contains(child->geometry()))
      faults.push_back(QStringLiteral("%1 (%2,%3 %4x%5) leaves its parent (%6x%7)")
                           .arg(name)
                           .arg(child->x())
                           .arg(child->y())
                           .arg(child->width())
                           .arg(child->height())
                           .arg(parent.width())
                           .arg(parent.height())
                           .toStdString());
    // A group box stands behind the fields it surrounds when they are its siblings,
    // as a picture marked as a backdrop ("kovaBackdrop") behind what is drawn on
    // it; a window's size grip stands in its corner over whatever is there.
    for (int j = i + 1; j < shown.size(); ++j)
      if (!qobject_cast<QGroupBox*>(child) && !qobject_cast<QGroupBox*>(shown[j]) && !qobject_cast<QSizeGrip*>(child) &&
          !qobject_cast<QSizeGrip*>(shown[j]) &&
          !child->property("kovaBackdrop").toBool() && !shown[j]->property("kovaBackdrop").toBool() &&
          child->geometry().intersects(shown[j]->geometry()))
        faults.push_back(QStringLiteral("%1 %2 overlaps %3 %4")
                             .arg(name, Place(child->geometry()), NameOf(*shown[j]), Place(shown[j]->geometry()))
                             .toStdString());
    if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap() && !label->text().isEmpty() &&
                                                  !Qt::mightBeRichText(label->text())) {
      const QFontMetrics metrics(label->font());
      // indent() is negative when unset, and must not reduce the margins then. A margin of 2 and a
      // frame of 1 with no indent give 6, so a text of 50 needs a label 56 wide.
      const int margins = 2 * (label->margin() + label->frameWidth()) + std::max(0, label->indent());
      int widest = 0;
      for (const QString& line : label->text().split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(QString(line).remove('&')));
      if (widest + margins > label->width())
        faults.push_back(QStringLiteral("%1 is %2 wide for a text of %3").arg(name).arg(label->width()).arg(widest).toStdString());
    }
    if (auto* button = qobject_cast<QPushButton*>(child); button && !button->text().isEmpty()) {
      // The text (and icon) must fit inside the button's frame, where it is drawn.
      const int room = button->width() - 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
      // TextShowMnemonic keeps the ampersand of a shortcut out of the width. In a button 80 wide
      // with a frame of 2 the room is 76: a text of 60 with an icon of 16 comes to 80 and is
      // reported.
      int content = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
      if (!button->icon().isNull()) content += button->iconSize().width() + 4;
      if (content > room)
        faults.push_back(QStringLiteral("%1 has room for %2 of its text's %3").arg(name).arg(room).arg(content).toStdString());
    }
    // The content is checked against its own widget's rectangle, not the viewport, so content
    // larger than the view is no fault.
    if (auto* area = qobject_cast<QScrollArea*>(child); area && area->widget()) {
      Check(*area->widget(), faults, name);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
      // Each tab as it is shown.
      const int current = tabs->currentIndex();
      // A page is laid out when it becomes current, so each is selected and its events run before
      // it is measured. The tab's text goes into the path to tell the pages apart.
      for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        QApplication::processEvents();
        Check(*tabs->widget(t), faults, name + '/' + tabs->tabText(t));
      }
      tabs->setCurrentIndex(current);
    }
    else if (Arranges(*child))
      Check(*child, faults, name);
  }
}

}  // namespace

// The window's own size and place are not judged, only what lies inside it.
std::vector<std::string> LayoutFaults(const QWidget& window) {
  std::vector<std::string> faults;
  Check(window, faults, NameOf(window));
  return faults;
}

void AtEveryTestFontSize(const std::function<void(double points)>& body) { AtFontSizes(LayoutTestPoints, body); }

void AtFontSizes(std::span<const double> points, const std::function<void(double points)>& body) {
  const QFont original = QApplication::font();
  // A destructor puts the font back, so this also happens when the body throws.
  struct Restore {
    QFont font;
    ~Restore() {
      QApplication::setFont(font);
      QApplication::processEvents();
    }
  } restore{original};
  for (double size : points) {
    // Each size starts from the original font, so nothing carries over from the size before.
    // Events are not run here before the body: a body that measures existing widgets has to do
    // that itself.
    QFont font = original;
    font.setPointSizeF(size);
    QApplication::setFont(font);
    body(size);
  }
}

std::vector<std::string> TextsNotWhole(const std::function<void()>& draw, const QFont& font, int left, int right,
                                       const std::string& name) {
  const QFontMetricsF metrics(font);
  // The probe must exist before draw() runs, since it records the texts drawn during its life.
  TextProbe probe;
  draw();
  std::vector<std::string> faults;
  for (const DrawnText& text : probe.Texts()) {
    if (text.Box.center().x() > right) continue;
    // The full width is measured in `font`, so this must be the font that draw() uses. With a room
    // of 0 to 100, a box ending at 101 passes and one ending at 102 fails; a box 49 wide passes
    // for a text of 49.8 but not for one of 50.4.
    const double whole = metrics.horizontalAdvance(text.Text);
    if (text.Box.left() < left - 1 || text.Box.right() > right + 1 || text.Box.width() + 1 < whole)
      faults.push_back(name + " \"" + text.Text.toStdString() + "\" (" + std::to_string(static_cast<int>(whole)) +
                       " px) shows " + std::to_string(text.Box.left()) + ".." + std::to_string(text.Box.right()) +
                       " of room " + std::to_string(left) + ".." + std::to_string(right));
  }
  return faults;
}

std::string FaultLines(const std::vector<std::string>& faults) {
  std::string all;
  // The break comes before each fault, so the list starts on a fresh line after the message it is
  // added to; no faults give an empty text.
  for (const std::string& fault : faults) all += "\n  " + fault;
  return all;
}

std::vector<std::string> LayoutFaultsAtEverySize(const std::function<QWidget*()>& make,
                                                 const std::function<void(QWidget&, double)>& seen) {
  std::vector<std::string> faults;
  AtEveryTestFontSize([&](double points) {
    // Made anew at each size, after the font is set, so the window takes its size hints from that
    // font. It must not be null.
    QWidget* window = make();
    window->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    for (const std::string& fault : LayoutFaults(*window))
      faults.push_back(QStringLiteral("%1 pt: ").arg(points).toStdString() + fault);
    // Called after the check and before the window is deleted, so `seen` must not keep the
    // reference or delete the window.
    if (seen) seen(*window, points);
    delete window;
  });
  return faults;
}

QRect ReachableByScrolling(const QAbstractScrollArea& area) {
  const QScrollBar* h = area.horizontalScrollBar();
  const QScrollBar* v = area.verticalScrollBar();
  const QSize view = area.viewport()->size();
  // Holds for scroll bars that count in pixels. With a view 200 wide and a bar from 0 to 300
  // standing at 120, the result starts at -120 and is 500 wide, up to column 379; scrolled to the
  // end, that column moves by 180 to 199, the last one in view.
  return QRect(h->minimum() - h->value(), v->minimum() - v->value(), view.width() + h->maximum() - h->minimum(),
               view.height() + v->maximum() - v->minimum());
}

}  // namespace platform::guitest
