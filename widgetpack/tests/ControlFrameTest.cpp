// The frame's deferral rules, persistence of the event log settings and error
// trapping, on a small control that counts its passes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"
#include "widgetpack/ControlFrame.h"

namespace {

// A caption on a coloured face; with AutoSize the layout sets the width from the caption.
class SampleControl : public ControlFrame {
 public:
  explicit SampleControl(LibraryContext& library, QWidget* parent = nullptr)
      : ControlFrame("SampleControl", library, parent) {}

  QString Caption() const { return caption_; }
  void SetCaption(const QString& value) {
    Trapped("Caption", {Errors::Arg(value.toStdString())}, [&] { SetProperty(caption_, value, "Caption", Pass::Layout); });
  }
  ColorValue BackColor() const { return backColor_; }
  void SetBackColor(ColorValue value) {
    Trapped("BackColor", {Errors::Arg::Type("OLE_COLOR")}, [&] { SetProperty(backColor_, value, "BackColor", Pass::Draw); });
  }
  bool AutoSize = false;
  bool FailDrawing = false;

 protected:
  void PaintControl(platform::DeviceContext& dc) const override {
    if (FailDrawing) throw std::runtime_error("drawing failed");
    dc.FillRect({0, 0, width(), height()}, {FillStyleEnum::Solid, backColor_});
    RectangleType edge{0, 0, width(), height()};
    dc.DrawEdge(edge, platform::EdgeRaised, platform::BorderRect);
    dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignBaseline);
    dc.SetTextColor(platform::ReadableOn(backColor_, platform::SystemColor(platform::ColorButtonText)));
    dc.SelectFont({QString(), 9});
    dc.TextOut(width() / 2, height() / 2 + 4, caption_);
  }
  void LayoutControl() override {
    if (AutoSize) resize(20 + 7 * static_cast<int>(caption_.size()), height());
  }
  void InitControlProperties() override {
    caption_ = QStringLiteral("Sample");
    backColor_ = platform::ButtonFaceColor;
  }
  void ReadControlProperties(const platform::PropertyBag& bag) override {
    caption_ = bag.ReadString("Caption", "Sample");
    backColor_ = bag.ReadColor("BackColor", platform::ButtonFaceColor);
  }
  void WriteControlProperties(platform::PropertyBag& bag) const override {
    bag.WriteString("Caption", caption_, "Sample");
    bag.WriteColor("BackColor", backColor_, platform::ButtonFaceColor);
  }

 private:
  QString caption_;
  ColorValue backColor_ = 0;
};

class ControlFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(platform::guitest::UseTestEnvironment()); }
  void SetUp() override {
    library.FileName = "SamplePack";
    library.Folder = folder.path().toStdString();
    library.Prompt = &prompt;
    container.resize(200, 60);
  }
  // A control placed on the container and given its defaults (not yet shown).
  SampleControl& Place() {
    control = new SampleControl(library, &container);
    control->InitProperties();
    control->setGeometry(10, 10, 120, 30);
    return *control;
  }
  void ShowAndPaint() {
    container.show();
    QApplication::processEvents();
    control->repaint();
  }

  QTemporaryDir folder;
  Errors::RecordingPrompt prompt;
  LibraryContext library;
  QWidget container;
  SampleControl* control = nullptr;
};

TEST_F(ControlFrameTest, NothingIsDrawnBeforeTheFirstPaintWhichDrawsOnce) {
  SampleControl& c = Place();
  c.SetCaption("One");
  c.SetBackColor(0x00FFFF);
  EXPECT_EQ(c.DrawCount(), 0);
  EXPECT_TRUE(c.RedrawPending() || c.ResizePending());
  ShowAndPaint();
  EXPECT_TRUE(c.Painted());
  EXPECT_EQ(c.DrawCount(), 1);
  EXPECT_FALSE(c.RedrawPending());
  EXPECT_FALSE(c.ResizePending());
  c.repaint();  // a paint with nothing pending shows the kept image
  EXPECT_EQ(c.DrawCount(), 1);
  c.SetBackColor(0xFF00FF);
  EXPECT_EQ(c.DrawCount(), 2);
  platform::guitest::SaveTestScreenshot(c.Surface(), "widgetpack", "frame-sample");
}

TEST_F(ControlFrameTest, AControlNotShownYetLaysOutAtOnceButDrawsOnlyWhenShown) {
  // Qt holds the resize events of a control not shown yet back; a host that sizes
  // controls to their content before it shows them still measures the laid-out size.
  SampleControl& c = Place();
  c.AutoSize = true;
  c.SetCaption("Twelve chars");
  EXPECT_EQ(c.width(), 20 + 7 * 12);
  EXPECT_EQ(c.LayoutCount(), 1);
  EXPECT_EQ(c.DrawCount(), 0);
  ShowAndPaint();
  EXPECT_EQ(c.width(), 20 + 7 * 12);
  EXPECT_GE(c.DrawCount(), 1);
}

TEST_F(ControlFrameTest, HiddenContainerDrawsNothingUntilShownAgain) {
  SampleControl& c = Place();
  ShowAndPaint();
  int drawn = c.DrawCount();
  container.hide();
  c.SetBackColor(0x0000FF);
  EXPECT_EQ(c.DrawCount(), drawn);
  EXPECT_TRUE(c.RedrawPending());
  ShowAndPaint();
  EXPECT_EQ(c.DrawCount(), drawn + 1);
  EXPECT_FALSE(c.RedrawPending());
}

TEST_F(ControlFrameTest, SwitchesDeferPassesUntilTheLastOneTurnsOn) {
  SampleControl& c = Place();
  ShowAndPaint();
  int drawn = c.DrawCount(), laid = c.LayoutCount();

  // AllowRedraw off: ten changes draw nothing; the layout still runs at once.
  c.AutoSize = true;
  c.SetAllowRedraw(false);
  for (int i = 0; i < 10; ++i) c.SetBackColor(static_cast<ColorValue>(i));
  c.SetCaption("A longer caption");
  EXPECT_EQ(c.DrawCount(), drawn);
  EXPECT_GT(c.LayoutCount(), laid);
  EXPECT_EQ(c.width(), 20 + 7 * 16);
  c.SetAllowRedraw(true);
  EXPECT_EQ(c.DrawCount(), drawn + 1);
  laid = c.LayoutCount();

  // AllowRefresh off: even the layout waits; turning it on lays out and draws once.
  c.SetAllowRefresh(false);
  c.SetCaption("Short");
  c.SetBackColor(0x00FF00);
  EXPECT_EQ(c.LayoutCount(), laid);
  EXPECT_EQ(c.width(), 20 + 7 * 16);
  c.SetAllowRefresh(true);
  EXPECT_GT(c.LayoutCount(), laid);
  EXPECT_EQ(c.width(), 20 + 7 * 5);
  EXPECT_EQ(c.DrawCount(), drawn + 2);

  // Both off: the pass waits for the last one.
  c.SetAllowRedraw(false);
  c.SetAllowRefresh(false);
  c.SetBackColor(0x123456);
  c.SetAllowRefresh(true);
  EXPECT_EQ(c.DrawCount(), drawn + 2);
  c.SetAllowRedraw(true);
  EXPECT_EQ(c.DrawCount(), drawn + 3);

  // Nothing pending, or the same value: nothing drawn.
  c.SetAllowRedraw(false);
  c.SetAllowRedraw(true);
  c.SetAllowRedraw(true);
  EXPECT_EQ(c.DrawCount(), drawn + 3);
}

TEST_F(ControlFrameTest, AnEqualValueNeitherDrawsNorReportsAChange) {
  SampleControl& c = Place();
  ShowAndPaint();
  QSignalSpy changes(&c, &ControlFrame::PropertyChanged);
  int drawn = c.DrawCount();
  c.SetCaption("Sample");
  c.SetBackColor(platform::ButtonFaceColor);
  EXPECT_EQ(c.DrawCount(), drawn);
  EXPECT_EQ(changes.count(), 0);
  c.SetCaption("Other");
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].toString(), "Caption");
}

TEST_F(ControlFrameTest, EventLogSettingsAreTheLibrarysAndPersistFirst) {
  SampleControl& a = Place();
  SampleControl b(library);
  a.SetReportEMail("errors@example.org");
  EXPECT_EQ(b.ReportEMail(), "errors@example.org");
  EXPECT_EQ(library.EventLog.ReportEMail, "errors@example.org");

  a.SetEventLogFile("kova.log");
  a.SetCaption("Stored");
  platform::PropertyBag bag;
  a.WriteProperties(bag);
  EXPECT_EQ(bag.Keys(), QStringList({"EventLogFile", "ReportEMail", "Caption"}));

  // A stored empty setting leaves the library's own; a stored one replaces it.
  platform::PropertyBag stored = platform::PropertyBag::FromText("ReportEMail = \"other@example.org\"\r\nCaption = \"Read\"\r\n");
  b.ReadProperties(stored);
  EXPECT_TRUE(b.Ready());
  EXPECT_EQ(b.Caption(), "Read");
  EXPECT_EQ(a.EventLogFile(), "kova.log");
  EXPECT_EQ(a.ReportEMail(), "other@example.org");

  b.SetEventLogInformation();
  EXPECT_EQ(a.EventLogFile(), "");
  EXPECT_EQ(a.ReportEMail(), "");
  EXPECT_EQ(a.AppName(), "");
}

TEST_F(ControlFrameTest, AFailedDrawingIsReportedAndTheControlDrawsAgainLater) {
  SampleControl& c = Place();
  ShowAndPaint();
  int drawn = c.DrawCount();
  c.FailDrawing = true;
  prompt.Answers = {Errors::ErrorAnswer::Exit};
  c.SetBackColor(0x0000FF);
  ASSERT_EQ(prompt.Calls.size(), 1u);
  EXPECT_TRUE(c.Ready());  // leaving the pass does not leave the control stuck
  EXPECT_FALSE(container.isVisible());  // Exit closes the library's windows
  c.FailDrawing = false;
  ShowAndPaint();
  EXPECT_EQ(c.DrawCount(), drawn + 1);
  // The procedure text names the control and the pass.
  c.FailDrawing = true;
  prompt.Answers = {Errors::ErrorAnswer::Ignore};
  std::string seen;
  struct Capture : Errors::ErrorPrompt {
    std::string* Text;
    Errors::ErrorAnswer Prompt(const std::string&, const std::string&, const std::string&, bool, bool) override {
      *Text = Errors::CurrentProcedureText();
      return Errors::ErrorAnswer::Ignore;
    }
  } capture;
  capture.Text = &seen;
  library.Prompt = &capture;
  c.SetBackColor(0x000000);
  EXPECT_EQ(seen, "SampleControl.DrawControl()");
  library.Prompt = &prompt;
}

TEST_F(ControlFrameTest, ImagesFollowTheDevicePixelRatioAndTwipsSizes) {
  SampleControl& c = Place();
  ShowAndPaint();
  QImage sharp = c.RenderImage(2);
  EXPECT_EQ(sharp.size(), QSize(240, 60));
  EXPECT_EQ(sharp.deviceIndependentSize().toSize(), QSize(120, 30));
  platform::guitest::SaveTestScreenshot(sharp, "widgetpack", "frame-sample-dpr2");
  c.Size(1500, 450);  // twips at 15 twips a pixel (96 DPI offscreen)
  EXPECT_EQ(c.size(), QSize(100, 30));
  EXPECT_DOUBLE_EQ(c.WidthTwips(), 1500);
}

}  // namespace
