// EntryList: key order, replacement, generated keys, removal and the lazy-fill events.

#include <gtest/gtest.h>

#include "inkwell/EntryList.h"

namespace InkWell {
namespace {

struct Recorder : EntryListEvents {
  int changed = 0, notFound = 0, missing = 0;
  int32_t answer = 0;
  std::string fill;
  void ItemsChanged() override { ++changed; }
  void ItemNotFound(int32_t& add, const std::string&, std::string&, std::string& display, std::string&,
                    ItemValue&, ItemValue&, int32_t&) override {
    ++notFound;
    add = answer;
    display = fill;
  }
  void MissingValues(const std::string&, std::string& description, std::string&, std::string&, ItemValue&,
                     ItemValue&) override {
    ++missing;
    description = "filled";
  }
};

TEST(EntryList, KeepsKeysInBinaryOrderAndReplacesExistingItems) {
  EntryList list;
  EXPECT_EQ(list.AddItem("b", "", "B"), 1);
  EXPECT_EQ(list.AddItem("a", "", "A"), 1);
  EXPECT_EQ(list.AddItem("c", "", "C"), 3);
  EXPECT_EQ(list.Key(1), "a");
  EXPECT_EQ(list.Key(2), "b");
  EXPECT_EQ(list.AddItem("b", "desc", "", "", VariantValue(5.0)), 2);  // replaces every field
  EXPECT_EQ(list.NumberEntries(), 3);
  EXPECT_EQ(list.DisplayText(2), "");
  EXPECT_TRUE(list.Value2(2).IsNull());
  EXPECT_EQ(list.AddItem("ABC"), 1);  // upper case sorts first
  EXPECT_EQ(list.Key(0), "");
  EXPECT_EQ(list.DisplayListID(0), 0);
}

TEST(EntryList, GeneratedKeysSortAsTextAndRemovalFallsBackToTheIndex) {
  EntryList list;
  for (int i = 0; i < 9; ++i) list.AddItem(std::string());
  std::string key;
  list.AddItem(key);
  EXPECT_EQ(key, "10");
  EXPECT_EQ(list.Key(2), "10");  // "10" sorts before "2"
  Recorder r;
  list.AddListener(&r);
  list.RemoveItem("absent");
  EXPECT_EQ(r.changed, 0);
  list.RemoveItem("absent", 2);
  EXPECT_EQ(list.NumberEntries(), 9);
  EXPECT_EQ(r.changed, 1);
  list.Clear();
  EXPECT_EQ(r.changed, 1);
}

TEST(EntryList, FindKeyAsksTheHostToAddAndCompleteItems) {
  EntryList list;
  Recorder r;
  list.AddListener(&r);
  EXPECT_EQ(list.FindKey(""), -1);
  EXPECT_EQ(r.notFound, 0);
  r.answer = -1;
  r.fill = "Loam";
  EXPECT_EQ(list.FindKey("L"), 1);
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(r.missing, 1);
  EXPECT_EQ(list.Description(1), "filled");
  EXPECT_EQ(list.DisplayText(1), "Loam");
  list.RaiseEvents = false;
  EXPECT_EQ(list.FindKey("absent"), -1);
  EXPECT_EQ(r.notFound, 1);
  list.RaiseEvents = true;
  list.SetValue1(1, VariantValue(5.0));
  list.SetValue1(1, VariantValue(5.0));
  EXPECT_EQ(r.changed, 2);
}

// A host may keep an object in an item's free values: the list holds the
// reference and hands back the same object, also from the lazy-fill events.
TEST(EntryList, FreeValuesHoldObjectReferences) {
  struct Soil {
    std::string Name;
  };
  auto loam = std::make_shared<Soil>(Soil{"Loam"});
  EntryList list;
  list.AddItem("L", "d", "D", "K", loam, VariantValue(2.5));
  EXPECT_EQ(list.Value1(1).Object<Soil>(), loam);
  EXPECT_EQ(list.Value1(1).Object<std::string>(), nullptr);  // asked as another type: none
  EXPECT_FALSE(list.Value1(1).IsNull());
  EXPECT_EQ(list.Value2(1).Value(), VariantValue(2.5));
  loam->Name = "Sandy Loam";
  EXPECT_EQ(list.Value1(1).Object<Soil>()->Name, "Sandy Loam");  // not a copy

  Recorder r;
  list.AddListener(&r);
  list.SetValue2(1, loam);
  list.SetValue2(1, loam);  // the same reference again changes nothing
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(list.Value2(1).Object<Soil>().get(), loam.get());
  list.SetValue2(1, std::make_shared<Soil>(Soil{"Sandy Loam"}));  // an equal object is another object
  EXPECT_EQ(r.changed, 2);

  // An object is no missing value; one given by the host in MissingValues is kept.
  struct Filler : EntryListEvents {
    std::shared_ptr<Soil> soil;
    int missing = 0;
    void MissingValues(const std::string&, std::string&, std::string&, std::string&, ItemValue& v1,
                       ItemValue& v2) override {
      ++missing;
      v1 = soil;
      v2 = VariantValue(1.0);
    }
  } filler;
  filler.soil = loam;
  list.AddListener(&filler);
  list.AddItem("M", "d", "D", "K");
  EXPECT_EQ(list.FindKey("M"), 2);
  EXPECT_EQ(filler.missing, 1);
  EXPECT_EQ(list.Value1(2).Object<Soil>(), loam);
  EXPECT_EQ(list.FindKey("M"), 2);
  EXPECT_EQ(filler.missing, 1);
  std::weak_ptr<Soil> watch = loam;
  loam.reset();
  filler.soil.reset();
  EXPECT_FALSE(watch.expired());  // the list keeps it alive
  list.Clear();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace InkWell
