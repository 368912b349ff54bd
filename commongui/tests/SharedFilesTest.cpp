// The folders, help pages and menu pictures both programs share.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <string>

#include "commongui/DataFolders.h"
#include "commongui/HelpPages.h"
#include "commongui/MenuIcons.h"
#include "platform/testing/GuiTesting.h"

namespace {

// Sets an environment variable for one scope (unset when `value` is null).
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvironmentValue() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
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
  const Case cases[] = {{"/var/state", "/var/state/kova"},
                        {"relative/state", "/home/someone/.local/state/kova"},
                        {"", "/home/someone/.local/state/kova"},
                        {nullptr, "/home/someone/.local/state/kova"}};
  for (const Case& c : cases) {
    EnvironmentValue state("XDG_STATE_HOME", c.value);
    EXPECT_EQ(CommonGui::UserStateFolder(), c.expected) << (c.value ? c.value : "(unset)");
  }
  EnvironmentValue data("XDG_DATA_HOME", nullptr);
  EnvironmentValue config("XDG_CONFIG_HOME", "/etc/user");
  EXPECT_EQ(CommonGui::DefaultDataRoot(), "/home/someone/.local/share/kova");
  EXPECT_EQ(CommonGui::UserConfigFolder(), "/etc/user/kova");
}

TEST(DataFoldersTest, AnInstalledFolderWithSystemIsTheShippedData) {
  QTemporaryDir installed;
  ASSERT_TRUE(QDir(installed.path()).mkpath("share/kova/System"));
  const std::string candidate = (installed.path() + "/share/kova").toStdString();
  EXPECT_EQ(CommonGui::ShippedDataFolder(candidate), candidate);
  // Without a System folder the build tree's staged data stands in.
  const std::string bare = (installed.path() + "/elsewhere").toStdString();
  EXPECT_NE(CommonGui::ShippedDataFolder(bare), bare);
}

TEST(HelpPagesTest, PageNamesBecomeFilesInTheFolder) {
  struct Case {
    const char* page;
    const char* file;
  };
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
  const CommonGui::OpenUrlReplaced recording([&](const QUrl& url) {
    opened << url;
    return true;
  });
  auto tell = [&](const QString& text) { told << text; };
  EXPECT_TRUE(CommonGui::OpenHelpPage(folder.path(), "index.html#topics", tell));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), folder.filePath("index.html"));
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

}  // namespace
