// The rules of the names typed into the new-name prompt and the file selector.

#include <gtest/gtest.h>

#include "kovadesk/files/FileNames.h"

namespace {

TEST(FileNames, AWholeNameNeverLeavesItsFolder) {
  const struct {
    const char* Name;
    bool Acceptable;
  } cases[] = {
      {"farm", true},          {"farm.v2", true},      {"North field 2", true}, {"a..b", true},
      {"", false},             {".", false},           {"..", false},           {"../farm", false},
      {"farm/north", false},   {"farm\\north", false}, {"say\"hi\"", false},    {"all*", false},
      {"c:farm", false},       {"<farm>", false},      {"farm?", false},        {"a|b", false},
      {"tab\there", false},    {"line\nbreak", false}, {"del\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Files::IsAcceptableName(c.Name), c.Acceptable) << c.Name;
  // No longer than the file system takes with a point and an extension added.
  EXPECT_TRUE(Files::IsAcceptableName(std::string(Files::MaxNameBytes, 'a')));
  EXPECT_FALSE(Files::IsAcceptableName(std::string(Files::MaxNameBytes + 1, 'a')));
  EXPECT_FALSE(Files::IsAcceptableName(std::string(300, 'a')));
  EXPECT_NE(Files::RefusedNameMessage(std::string(300, 'a')).find("longer than the file system takes"), std::string::npos);
}

TEST(FileNames, TheExtensionIsAddedUnlessTheNameEndsWithIt) {
  const struct {
    const char* Name;
    const char* Extension;
    const char* Result;
  } cases[] = {
      {"abc", "kvf", "abc.kvf"},
      {"abc.kvf", "kvf", "abc.kvf"},
      {"abc.KVF", "kvf", "abc.KVF"},          // letter case ignored
      {"farm.v2", "ksl", "farm.v2.ksl"},      // a point inside the name is no extension
      {"farm.v2.ksl", "ksl", "farm.v2.ksl"},
      {"notes.txt", "ksl", "notes.txt.ksl"},  // another type's extension does not count
      {"abc", "", "abc"},
      {"abc.", "ksl", "abc..ksl"},
  };
  for (const auto& c : cases) EXPECT_EQ(Files::WithExtension(c.Name, c.Extension), c.Result) << c.Name;
}

TEST(FileNames, TypedKeysThatAreRefused) {
  for (char32_t key : {U'.', U'"', U'*', U'/', U':', U'<', U'>', U'?', U'\\', U'|'})
    EXPECT_TRUE(Files::IsRefusedKey(key)) << static_cast<char>(key);
  for (char32_t key : {U'a', U' ', U'-', U'_', U'\u00e9'}) EXPECT_FALSE(Files::IsRefusedKey(key));
}

}  // namespace
