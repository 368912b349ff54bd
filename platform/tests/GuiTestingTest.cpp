// The test helpers' own faults: the large-font screenshot shows a window at the
// size a user at that font would see, and the layout check finds buttons whose
// text is cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"

namespace {

using namespace platform::guitest;

// A caption over two buttons, laid out by the font.
QWidget* NewForm(QWidget* parent = nullptr) {
  auto* form = new QWidget(parent);
  auto* layout = new QVBoxLayout(form);
  layout->addWidget(new QLabel(QStringLiteral("Enter the name of the new soil:"), form));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QPushButton(QStringLiteral("Delete User"), form));
  buttons->addWidget(new QPushButton(QStringLiteral("Save && Exit"), form));
  layout->addLayout(buttons);
  return form;
}

// A picture taken at a device pixel ratio of 2 is named apart from the plain one.
TEST(GuiTesting, ScaledPicturesAreNamedApart) {
  const struct {
    double ratio;
    const char* name;
  } cases[] = {{1, "page"}, {2, "page-dpr2"}, {1.5, "page-dpr1.5"}};
  for (const auto& c : cases) EXPECT_EQ(ScreenshotName(QStringLiteral("page"), c.ratio), QString::fromLatin1(c.name));
}

// A window at its asked-for size, and a form set down on a plain container at
// the size it asked for: the large-font picture of each is as large as the
// form asks for at that font, and each gets its own size back afterwards.
TEST(GuiTesting, LargeFontScreenshotShowsTheSizeAskedForAtThatFont) {
  ASSERT_TRUE(UseTestEnvironment());
  QTemporaryDir folder;
  for (bool placed : {false, true}) {
    QWidget container;
    container.resize(200, 100);
    QWidget* form = NewForm(placed ? &container : nullptr);
    std::unique_ptr<QWidget> window(placed ? nullptr : form);
    form->resize(form->sizeHint());
    const QSize before = form->size();
    SaveScreenshotInLooks(Grab(*form), folder.path(), QStringLiteral("m"), QStringLiteral("form"));
    QSize large;
    {
      LookScope scope(Look::LargeFont);
      QWidget other;
      QWidget* fresh = NewForm(placed ? &other : nullptr);
      large = fresh->sizeHint();
      if (!placed) delete fresh;
    }
    const QImage saved(folder.path() + QStringLiteral("/large-font/m/form.png"));
    EXPECT_EQ(saved.size(), large) << placed;
    EXPECT_GT(large.width(), before.width()) << placed;
    EXPECT_EQ(form->size(), before) << placed;
    EXPECT_EQ(container.size(), QSize(200, 100)) << placed;
  }
}

// A button squeezed below its text is reported; at the size asked for, nothing.
TEST(GuiTesting, LayoutFaultsFindButtonsTooNarrowForTheirText) {
  ASSERT_TRUE(UseTestEnvironment());
  std::unique_ptr<QWidget> form(NewForm());
  form->show();
  form->resize(form->sizeHint());
  QApplication::processEvents();
  EXPECT_TRUE(LayoutFaults(*form).empty()) << FaultLines(LayoutFaults(*form));
  auto* save = form->findChildren<QPushButton*>().last();
  save->setMinimumSize(0, 0);
  save->setFixedWidth(save->fontMetrics().horizontalAdvance(QStringLiteral("Save")));
  QApplication::processEvents();
  const auto faults = LayoutFaults(*form);
  ASSERT_EQ(faults.size(), 1u) << FaultLines(faults);
  EXPECT_NE(faults[0].find("\"Save && Exit\" has room for"), std::string::npos) << faults[0];
}

}  // namespace
