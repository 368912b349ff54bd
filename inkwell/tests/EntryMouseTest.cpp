// The mouse: check box clicks, the button part, caret placement and drag selection.

#include <QTest>

#include "TestSupport.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::EventLog;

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

}  // namespace
}  // namespace InkWell
