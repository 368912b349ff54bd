// The folders, help pages and menu pictures both programs share.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "commongui/DataFolders.h"
#include "commongui/HelpPages.h"
#include "commongui/MenuIcons.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"

namespace {

// Sets an environment variable for one scope (unset when `value` is null).
class EnvironmentValue {
 public:
  // The old value is copied into a string before the change, since setenv or unsetenv may
  // invalidate the pointer getenv returned. `had_` tells a variable that was set but empty from
  // one that was unset.
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Scopes may nest: objects are destroyed in reverse order, so an inner one puts back what the
  // outer one had set.
  ~EnvironmentValue() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(DataFoldersTest, XdgVariablesHoldOnlyWhenAbsolute) {
  EnvironmentValue home("HOME", "/home/someone");
  struct Case {
    const char* value;
    const char* expected;
  };
  // An absolute value is used with /kova added; a relative, empty or unset one falls back to
  // .local/state below HOME, which is pinned above so that the expected paths do not depend on the
  // machine.
  const Case cases[] = {{"/var/state", "/var/state/kova"},
                        {"relative/state", "/home/someone/.local/state/kova"},
                        {"", "/home/someone/.local/state/kova"},
                        {nullptr, "/home/someone/.local/state/kova"}};
  for (const Case& c : cases) {
    EnvironmentValue state("XDG_STATE_HOME", c.value);
    EXPECT_EQ(CommonGui::UserStateFolder(), c.expected) << (c.value ? c.value : "(unset)");
  }
  // Each folder follows its own variable: the unset XDG_DATA_HOME gives the default below HOME,
  // while the absolute XDG_CONFIG_HOME replaces it.
  EnvironmentValue data("XDG_DATA_HOME", nullptr);
  EnvironmentValue config("XDG_CONFIG_HOME", "/etc/user");
  EXPECT_EQ(CommonGui::DefaultDataRoot(), "/home/someone/.local/share/kova");
  EXPECT_EQ(CommonGui::UserConfigFolder(), "/etc/user/kova");
}

TEST(DataFoldersTest, AnInstalledFolderWithSystemIsTheShippedData) {
  QTemporaryDir installed;
  // An empty System folder is enough: its presence alone marks the candidate as shipped data.
  ASSERT_TRUE(QDir(installed.path()).mkpath("share/kova/System"));
  const std::string candidate = (installed.path() + "/share/kova").toStdString();
  EXPECT_EQ(CommonGui::ShippedDataFolder(candidate), candidate);
  // Without a System folder the build tree's staged data stands in.
  const std::string bare = (installed.path() + "/elsewhere").toStdString();
  // Only the difference is checked, because the staged folder's place depends on the build.
  EXPECT_NE(CommonGui::ShippedDataFolder(bare), bare);
}

TEST(HelpPagesTest, PageNamesBecomeFilesInTheFolder) {
  struct Case {
    const char* page;
    const char* file;
  };
  // A leading :: and leading slashes are dropped, backslashes become slashes, and the # with its
  // anchor is cut off, so ::/index.htm#Index gives /help/index.htm. Spaces in names stay.
  const Case cases[] = {{"index.html", "/help/index.html"},
                        {"::/index.htm#Index", "/help/index.htm"},
                        {"::\\KOVA Operational Manual\\Options.htm#User+Information",
                         "/help/KOVA Operational Manual/Options.htm"},
                        {"//search.html", "/help/search.html"}};
  for (const Case& c : cases) EXPECT_EQ(CommonGui::HelpPageFile("/help", c.page), c.file) << c.page;
}

TEST(HelpPagesTest, OpensAnInstalledPageWithItsAnchorAndReportsAMissingOne) {
  platform::guitest::EnsureApplication();
  QTemporaryDir folder;
  QFile page(folder.filePath("index.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  QList<QUrl> opened;
  QStringList told;
  // URLs handed out for opening land in `opened` while this object lives, so the test starts no
  // browser.
  const CommonGui::OpenUrlReplaced recording([&](const QUrl& url) {
    opened << url;
    return true;
  });
  auto tell = [&](const QString& text) { told << text; };
  EXPECT_TRUE(CommonGui::OpenHelpPage(folder.path(), "index.html#topics", tell));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), folder.filePath("index.html"));
  // The anchor must arrive as the URL's fragment; left in the path, it would name a file that does
  // not exist.
  EXPECT_EQ(opened[0].fragment(), "topics");
  EXPECT_TRUE(told.isEmpty());

  EXPECT_FALSE(CommonGui::OpenHelpPage(folder.path(), "search.html", tell));
  EXPECT_EQ(opened.size(), 1);
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0], "The help page \"" + folder.filePath("search.html") + "\" is not installed.");
}

TEST(MenuIconsTest, EveryMenuPictureLoadsAndHasADisabledLook) {
  platform::guitest::EnsureApplication();
  for (const char* name : {"Chart", "Climate", "Copy", "Crop", "Cut", "Field", "Find", "Help", "HelpSearch",
                           "Management", "Paste", "Pond", "Print", "PrintSetup", "Save", "Soil", "TextureTriangle"}) {
    const QIcon icon = CommonGui::MenuIcon(name);
    ASSERT_FALSE(icon.isNull()) << name;
    const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_FALSE(normal.isNull()) << name;
    EXPECT_NE(normal, disabled) << name;
  }
  EXPECT_TRUE(CommonGui::MenuIcon("NoSuchPicture").isNull());
}

// A disabled tool button's picture reads as disabled on a light and on a dark
// palette: it stands out from the bar's background clearly less than the
// enabled picture does (the style's own greyed tones are light greys on a dark
// bar, brighter than the coloured pictures); on a light bar the style's own
// disabled look is kept.
TEST(MenuIconsTest, ADisabledPictureStandsOutLessThanTheEnabledOneOnEveryPalette) {
  platform::guitest::EnsureApplication();
  for (bool dark : {false, true}) {
    // Empty on the light pass. On the dark pass it holds the look until the end of the loop body,
    // so the palette and the icons must be fetched after it.
    std::unique_ptr<platform::guitest::LookScope> look;
    if (dark) look = std::make_unique<platform::guitest::LookScope>(platform::guitest::Look::Dark);
    const QColor back = QGuiApplication::palette().color(QPalette::Window);
    const char* names[] = {"Save", "Print", "Chart", "Field", "TextureTriangle"};
    // Five cells of 24 pixels in two rows, each with a 16 pixel picture inside a margin of 4: for
    // i = 2 both pictures start at x = 52, the enabled one at y = 4 and the disabled one at y = 24
    // + 4 = 28.
    QImage sheet(24 * 5, 48, QImage::Format_ARGB32);  // enabled above, disabled below
    sheet.fill(back);
    QPainter painter(&sheet);
    for (int i = 0; i < 5; ++i) {
      const QIcon icon = CommonGui::MenuIcon(names[i]);
      const QImage enabled = icon.pixmap(16, 16, QIcon::Normal).toImage();
      const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
      painter.drawImage(24 * i + 4, 4, enabled);
      painter.drawImage(24 * i + 4, 28, disabled);
      // An enabled picture that scores 50 needs a disabled one below 30.
      EXPECT_LT(CommonGui::StandingOut(disabled, back), 0.6 * CommonGui::StandingOut(enabled, back))
          << (dark ? "dark " : "light ") << names[i] << ": " << CommonGui::StandingOut(disabled, back) << " against "
          << CommonGui::StandingOut(enabled, back);
    }
    painter.end();
    // The dark sheet goes to its own subfolder, or it would overwrite the light one of the same
    // name.
    platform::guitest::SaveScreenshot(sheet, QStringLiteral(KOVA_SCREENSHOT_DIR) + (dark ? "/dark" : ""),
                                      "commongui", "menu-icons-disabled");
  }
}

}  // namespace
