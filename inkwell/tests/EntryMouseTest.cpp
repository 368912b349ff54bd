// The mouse: check box clicks, the button part, caret placement and drag selection.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include "TestSupport.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::EventLog;
using InkWellTest::Save;

class EntryMouse : public BoxTest {};

TEST_F(EntryMouse, ClicksOnCheckBoxesAndButtons) {
  EntryBox& check = Place(Check, 10, 10, 17, 17);
  check.SetValue(VariantValue(false));
  EntryBox& browse = Place(TextAndButton, 10, 40, 150, 21);
  browse.SetButtonDisplay(Caption);
  browse.SetButtonCaption("Go");
  Show();
  EventLog log;
  log.Watch(browse);
  QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(check.CheckValue());
  check.SetLocked(true);
  QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(check.CheckValue());
  QTest::mouseClick(&browse, Qt::LeftButton, {}, QPoint(145, 10));
  EXPECT_EQ(log.Count("ButtonClick"), 1);
  QTest::mouseClick(&browse, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(log.Count("ButtonClick"), 1);
}

TEST_F(EntryMouse, PressPlacesTheCaretAndDragSelects) {
  EntryBox& box = Place(Text, 10, 10, 200, 21);
  box.SetAlignment(32);
  box.SetValue(VariantValue("abcdefgh"));
  Focus(box);
  const int y = 10;
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(box.Geometry().TextLeft + 1, y));
  EXPECT_EQ(box.SelStart(), 0);
  QMouseEvent move(QEvent::MouseMove, QPointF(190, y), box.mapToGlobal(QPointF(190, y)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &move);
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(190, y));
  EXPECT_EQ(box.SelText(), "abcdefgh");
}

// A held left button moved with the mouse (QTest's moves carry no buttons).
void DragTo(QWidget& w, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, keys);
  QApplication::sendEvent(&w, &move);
}

// The selected text dragged with the mouse: within its box it moves (Ctrl
// copies), to another box it moves or copies as the drop says; a locked box
// refuses drops and lends its text only as a copy; a click on the selection
// without a drag places the caret.
TEST_F(EntryMouse, TheSelectedTextIsDraggedToWhereItIsDropped) {
  struct Case {
    const char* Name;
    bool ToOther;
    Qt::KeyboardModifiers Keys;  // Shift: the desktop proposes a move; Ctrl: a copy
    bool SourceLocked, TargetLocked;
    const char *Source, *Target, *Dropped;
  } cases[] = {
      {"move within", false, Qt::NoModifier, false, false, "alpha  gammabeta", "one two", "beta"},
      {"copy within", false, Qt::ControlModifier, false, false, "alpha beta gammabeta", "one two", "beta"},
      {"move out", true, Qt::ShiftModifier, false, false, "alpha  gamma", "one twobeta", ""},
      {"copy out", true, Qt::ControlModifier, false, false, "alpha beta gamma", "one twobeta", ""},
      {"locked target", true, Qt::ShiftModifier, false, true, "alpha beta gamma", "one two", ""},
      {"locked source", true, Qt::ShiftModifier, true, false, "alpha beta gamma", "one twobeta", ""},
  };
  for (const Case& c : cases) {
    EntryBox& source = Place(Text, 10, 10, 200, 21);
    EntryBox& target = Place(Text, 10, 40, 200, 21);
    for (EntryBox* b : {&source, &target}) b->SetAlignment(32);
    source.SetValueString(QStringLiteral("alpha beta gamma"));
    target.SetValueString(QStringLiteral("one two"));
    source.SetLocked(c.SourceLocked);
    target.SetLocked(c.TargetLocked);
    Focus(source);
    source.SetSelLength(0);
    source.SetSelStart(8);  // inside "beta"
    const QPoint inBeta(source.Geometry().CaretX, 10);
    source.SetSelStart(6);
    source.SetSelLength(4);
    EntryBox& on = c.ToOther ? target : source;
    int dropShown = -2;
    source.DragText = [&](const QMimeData& data, Qt::DropActions allowed) {
      EXPECT_EQ(data.text(), "beta") << c.Name;
      EXPECT_EQ(bool(allowed & Qt::MoveAction), !c.SourceLocked) << c.Name;
      const QPoint end(190, 10);  // after the box's text
      QDragEnterEvent enter(end, allowed, &data, Qt::LeftButton, c.Keys);
      QApplication::sendEvent(&on, &enter);
      QDragMoveEvent over(end, allowed, &data, Qt::LeftButton, c.Keys);
      QApplication::sendEvent(&on, &over);
      dropShown = on.DropPosition();
      if (dropShown >= 0) Save(on.Snapshot(), "EntryBox_DropCaret");
      QDropEvent drop(QPointF(end), allowed, &data, Qt::LeftButton, c.Keys);
      QApplication::sendEvent(&on, &drop);
      return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    };
    QTest::mousePress(&source, Qt::LeftButton, {}, inBeta);
    EXPECT_EQ(source.SelLength(), 4) << c.Name;  // the press keeps the selection
    DragTo(source, inBeta + QPoint(QApplication::startDragDistance() + 2, 0), c.Keys);
    QTest::mouseRelease(&source, Qt::LeftButton, {}, inBeta);
    EXPECT_EQ(source.EditText(), c.Source) << c.Name;
    EXPECT_EQ(target.EditText(), c.Target) << c.Name;
    EXPECT_EQ(dropShown, c.TargetLocked ? -1 : c.ToOther ? 7 : 16) << c.Name;  // the end of the text
    if (*c.Dropped) {
      EXPECT_EQ(source.SelText(), c.Dropped) << c.Name;  // the dropped text stays selected
    }
    EXPECT_EQ(on.DropPosition(), -1) << c.Name;
    EXPECT_FALSE(source.DraggingText()) << c.Name;
    delete &source;
    delete &target;
  }
  // A click on the selection without moving places the caret there.
  EntryBox& source = Place(Text, 10, 10, 200, 21);
  source.SetAlignment(32);
  source.DragText = [](const QMimeData&, Qt::DropActions) {
    ADD_FAILURE() << "no drag expected";
    return Qt::IgnoreAction;
  };
  source.SetValueString(QStringLiteral("alpha beta gamma"));
  Focus(source);
  source.SetSelLength(0);
  source.SetSelStart(8);
  const QPoint inBeta(source.Geometry().CaretX, 10);
  source.SetSelStart(6);
  source.SetSelLength(4);
  QTest::mouseClick(&source, Qt::LeftButton, {}, inBeta);
  EXPECT_EQ(source.SelLength(), 0);
  EXPECT_EQ(source.SelStart(), 8);
}

// A selection dragged outside its pane keeps scrolling the pane, a line or a
// character at a time, while the mouse is held there; it stops on release.
TEST_F(EntryMouse, ASelectionDraggedOutsideThePaneKeepsScrolling) {
  EntryBox& lines = Place(Text, 10, 10, 200, 60);
  lines.SetMultiLine(true);
  lines.SetAlignment(0);
  QString text;
  for (int i = 1; i <= 40; ++i) text += QStringLiteral("line %1\r\n").arg(i);
  lines.SetValueString(text);
  EntryBox& wide = Place(Text, 10, 100, 100, 21);
  wide.SetAlignment(32);
  wide.SetValueString(QString(80, u'x'));
  struct Case {
    EntryBox* Box;
    QPoint Press, Outside;
    bool Vertical;
  } cases[] = {{&lines, QPoint(20, 8), QPoint(20, 90), true}, {&wide, QPoint(6, 10), QPoint(150, 10), false}};
  for (const Case& c : cases) {
    EntryBox& box = *c.Box;
    Focus(box);
    box.SetSelLength(0);
    box.SetSelStart(0);
    auto position = [&] { return c.Vertical ? box.VerScrollPosBottom() : box.HorScrollPosRight(); };
    QTest::mousePress(&box, Qt::LeftButton, {}, c.Press);
    DragTo(box, c.Outside);  // one move, then the mouse is held still
    const int after = position();
    QTest::qWait(400);
    EXPECT_GT(position(), after + 3) << c.Vertical;
    EXPECT_GT(box.SelLength(), 0) << c.Vertical;
    QTest::mouseRelease(&box, Qt::LeftButton, {}, c.Outside);
    const int released = position();
    QTest::qWait(150);
    EXPECT_EQ(position(), released) << c.Vertical;
  }
  Save(lines.Snapshot(), "EntryBox_SelectionScrolled");
}

}  // namespace
}  // namespace InkWell
