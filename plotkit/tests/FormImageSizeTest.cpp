// The image size dialog: presets, typed sizes, OK, Cancel and the close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "inkwell/EntryBox.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "plotkit/pages/FormImageSize.h"

#include <array>

using PlotKit::FormImageSize;

namespace {

// Drives the image size dialog through its accessors, real clicks and key presses, then compares
// the two sizes, the checked option and the cancel flag. Each test makes its own dialog, so no
// size or selection carries over from one to the next. Where the modal loop matters, the action is
// queued with a zero timer before exec(), because exec() does not return until the dialog closes.
class FormImageSizeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::guitest::UseTestScreen(); }
  // Gives 0 when no option is checked. Once two are found the result stays -1, since -1 is nonzero
  // too and a third checked button cannot turn it back into a number.
  static int Checked(const FormImageSize& dialog) {
    int checked = 0;
    for (int i = 1; i <= 4; ++i)
      if (dialog.OBSize(i).isChecked()) checked = checked ? -1 : i;  // -1: more than one
    return checked;
  }
};

TEST_F(FormImageSizeTest, WithoutPresetOffersTheFirstSize) {
  FormImageSize dialog;
  EXPECT_EQ(dialog.windowTitle(), "Image Size");
  EXPECT_EQ(dialog.ImageWidth(), 640);
  EXPECT_EQ(dialog.ImageHeight(), 480);
  EXPECT_EQ(Checked(dialog), 1);
  EXPECT_FALSE(dialog.Cancel());
  EXPECT_EQ(dialog.OBSize(4).text(), "1280 x 1024");
  // The comparison is exact, so the padding spaces before 768 are part of the expected text.
  EXPECT_EQ(dialog.OBSize(3).text(), "1024 x   768");
  dialog.show();
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(dialog), "plotkit", "FormImageSize");
}

// An open dialog follows a larger desktop font: the boxes hold five digits and
// a line of the new font, and nothing overlaps or leaves the dialog.
TEST_F(FormImageSizeTest, AnOpenDialogFollowsALargerFont) {
  FormImageSize dialog;
  dialog.show();
  QApplication::processEvents();
  // Measured after the show events have run, so the later comparison starts from the settled
  // width.
  const int narrow = dialog.width();
  platform::guitest::AtFontSizes(std::array{14.0}, [&](double) {
    // Handling a font change can post further layout and resize events, so one pass may not
    // deliver them all.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QFontMetrics metrics(QApplication::font());
    for (int i = 1; i <= 2; ++i) {
      EXPECT_GE(dialog.EB(i).width(), metrics.horizontalAdvance("00000")) << i;
      EXPECT_GE(dialog.EB(i).height(), metrics.height()) << i;
    }
    EXPECT_GT(dialog.width(), narrow);
    const auto faults = platform::guitest::LayoutFaults(dialog);
    EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
  });
}

struct SizeCase {
  int width, height, option;
};

TEST_F(FormImageSizeTest, APresetPairSelectsItsOption) {
  // Option 0 means no preset. The last four pairs are near misses: one pixel off, the sides
  // swapped, a size in no preset, and the width of option 4 with the height of option 3.
  const SizeCase cases[] = {{640, 480, 1},  {800, 600, 2}, {1024, 768, 3}, {1280, 1024, 4},
                            {800, 601, 0},  {600, 800, 0}, {2000, 2000, 0}, {1280, 768, 0}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    FormImageSize dialog;
    // The sides are set one at a time, so 800 x 600 passes through 800 x 480, which fits no
    // preset. The option has to be worked out again after the second call.
    dialog.SetImageWidth(c.width);
    dialog.SetImageHeight(c.height);
    EXPECT_EQ(dialog.ImageWidth(), c.width);
    EXPECT_EQ(dialog.ImageHeight(), c.height);
    EXPECT_EQ(dialog.SelectedOption(), c.option);
    EXPECT_EQ(Checked(dialog), c.option);
  }
}

TEST_F(FormImageSizeTest, ClickingAnOptionFillsTheBoxesAndStaysSelected) {
  for (int option = 1; option <= 4; ++option) {
    FormImageSize dialog;
    // 999 fits no preset. Without it option 1 would already be checked with its sizes filled in,
    // and the click would prove nothing.
    dialog.SetImageWidth(999);
    dialog.OBSize(option).click();
    // Options count from 1 and Presets from 0, so option 4 reads Presets[3].
    EXPECT_EQ(dialog.ImageWidth(), FormImageSize::Presets[option - 1].width());
    EXPECT_EQ(dialog.ImageHeight(), FormImageSize::Presets[option - 1].height());
    EXPECT_EQ(Checked(dialog), option);
  }
}

TEST_F(FormImageSizeTest, TypingAPresetPairSelectsIt) {
  FormImageSize dialog;
  // 1280 x 480 fits no preset, so the option checked at the start must be dropped until the height
  // arrives.
  dialog.EB(1).SetValueNumber(1280);
  EXPECT_EQ(Checked(dialog), 0);
  dialog.EB(2).SetValueNumber(1024);
  EXPECT_EQ(Checked(dialog), 4);
}

TEST_F(FormImageSizeTest, OkReportsTheSizeAndCancelAndCloseBoxCancel) {
  {
    FormImageSize dialog;
    dialog.SetImageWidth(800);
    dialog.SetImageHeight(600);
    // Fires once exec() has started its event loop; clicking before exec() would not test the
    // modal result.
    QTimer::singleShot(0, &dialog, [&] { dialog.CBOK().click(); });
    dialog.exec();
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_EQ(dialog.ImageWidth(), 800);
  }
  {
    FormImageSize dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.CBCancel().click(); });
    dialog.exec();
    EXPECT_TRUE(dialog.Cancel());
  }
  {
    FormImageSize dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });  // the close box
    dialog.exec();
    EXPECT_TRUE(dialog.Cancel());
  }
}

// Enter in either box, after typing a size, presses OK with the size typed.
TEST_F(FormImageSizeTest, EnterInABoxPressesOk) {
  for (int box : {1, 2}) {
    SCOPED_TRACE(box);
    FormImageSize dialog;
    dialog.SetImageWidth(800);
    dialog.SetImageHeight(600);
    QTimer::singleShot(0, &dialog, [&] {
      InkWell::EntryBox& entry = dialog.EB(box);
      entry.setFocus();
      // With the old digits selected, typing replaces them: box 1 ends at 640 x 600, box 2 at 800
      // x 640.
      entry.SelectAll();
      QTest::keyClicks(&entry, "640");
      QTest::keyClick(&entry, Qt::Key_Return);
      // Still open after Enter: the test closes it, and the result says so.
      if (dialog.isVisible()) dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_EQ(box == 1 ? dialog.ImageWidth() : dialog.ImageHeight(), 640);
  }
}

TEST_F(FormImageSizeTest, AZeroWidthOrHeightIsNotAccepted) {
  for (const QSize size : {QSize(0, 480), QSize(640, 0), QSize(0, 0)}) {
    FormImageSize dialog;
    dialog.SetImageWidth(size.width());
    dialog.SetImageHeight(size.height());
    EXPECT_FALSE(dialog.CBOK().isEnabled());
    dialog.show();
    // Called directly, past the disabled button, so accept() itself has to refuse the size.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "OK with a side of 0 must not close the dialog";
    EXPECT_EQ(dialog.result(), 0);
    dialog.SetImageWidth(10);
    dialog.SetImageHeight(10);
    EXPECT_TRUE(dialog.CBOK().isEnabled());
  }
}

// The dialog laid out at every test font size (and, in the _dpr2 run, at a
// device pixel ratio of 2) without a child overlapping another or leaving it.
TEST(DialogLayout, ImageSizeDialogAtEveryFontSize) {
  // This test does not use the fixture, so it sets up the test screen itself.
  platform::guitest::UseTestScreen();
  const auto faults = platform::guitest::LayoutFaultsAtEverySize(
      [] { return new FormImageSize; },
      [](QWidget& dialog, double points) {
        platform::guitest::SaveScreenshot(platform::guitest::Grab(dialog), QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"),
                                          "plotkit", QStringLiteral("FormImageSize-%1pt").arg(points));
      });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
