#pragma once
// EntryList: the ordered item store behind list entry boxes. Items are kept in
// ascending binary order of their unique keys and numbered from 1 in that order;
// each carries a description, a display text, a link text, two free values and
// a display-list mask. Hosts fill lists lazily through ItemNotFound and
// MissingValues; entry boxes redraw on ItemsChanged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/VariantValue.h"

namespace InkWell {

// A free value of an item: a variant value, or a reference to an object that
// the host made. The list keeps the reference (the object lives while an item
// holds it) and hands back the same object, never a copy.
class ItemValue {
 public:
  ItemValue(VariantValue value = VariantValue::Null()) : value_(std::move(value)) {}
  template <class T>
  ItemValue(std::shared_ptr<T> object) : object_(std::move(object)), type_(&typeid(T)) {}

  // The variant value; Empty when an object is held.
  const VariantValue& Value() const { return value_; }
  bool IsObject() const { return object_ != nullptr; }
  // The object held when it is a T, else none.
  template <class T>
  std::shared_ptr<T> Object() const {
    return object_ && *type_ == typeid(T) ? std::static_pointer_cast<T>(object_) : nullptr;
  }
  // Not supplied yet: no object and a Null value.
  bool IsNull() const { return !object_ && value_.IsNull(); }
  bool IsEmpty() const { return !object_ && value_.IsEmpty(); }
  // The same object, or no object and the same kind and value (a Null differs
  // from every other value).
  bool Same(const ItemValue& other) const;

 private:
  VariantValue value_ = VariantValue();
  std::shared_ptr<void> object_;
  const std::type_info* type_ = nullptr;
};

class EntryListEvents {
 public:
  virtual ~EntryListEvents() = default;
  virtual void ItemsChanged() {}
  // Add < 0: insert the item with the values left in the arguments; Add = the
  // number of an item with this key (added by the handler): that item.
  virtual void ItemNotFound(int32_t& /*Add*/, const std::string& /*Key*/, std::string& /*Description*/,
                            std::string& /*DisplayText*/, std::string& /*LinkText*/, ItemValue& /*Value1*/,
                            ItemValue& /*Value2*/, int32_t& /*DisplayListID*/) {}
  virtual void MissingValues(const std::string& /*Key*/, std::string& /*Description*/, std::string& /*DisplayText*/,
                             std::string& /*LinkText*/, ItemValue& /*Value1*/, ItemValue& /*Value2*/) {}
};

class EntryList {
 public:
  EntryList() = default;
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  void AddListener(EntryListEvents* listener);
  void RemoveListener(EntryListEvents* listener);

  bool RaiseEvents = true;

  void Refresh();
  // An empty Key is replaced by the decimal text of NumberEntries + 1 (written back).
  // A value not given is stored as Null; an object reference is kept as given.
  int32_t AddItem(std::string& Key, const std::string& Description = {}, const std::string& DisplayText = {},
                  const std::string& LinkText = {}, std::optional<ItemValue> Value1 = {},
                  std::optional<ItemValue> Value2 = {}, int32_t DisplayListID = 0);
  int32_t AddItem(const std::string& Key, const std::string& Description = {}, const std::string& DisplayText = {},
                  const std::string& LinkText = {}, std::optional<ItemValue> Value1 = {},
                  std::optional<ItemValue> Value2 = {}, int32_t DisplayListID = 0) {
    std::string key = Key;
    return AddItem(key, Description, DisplayText, LinkText, std::move(Value1), std::move(Value2), DisplayListID);
  }
  void RemoveItem(const std::string& Key = {}, int32_t Index = 0);
  void UpdateItem(int32_t Index, const std::string& Description = {}, const std::string& DisplayText = {},
                  const std::string& LinkText = {}, std::optional<ItemValue> Value1 = {},
                  std::optional<ItemValue> Value2 = {}, int32_t DisplayListID = 0);
  // The item number of Key, or -1; may ask the host through ItemNotFound and MissingValues.
  int32_t FindKey(const std::string& Key);
  void Clear();

  int32_t NumberEntries() const { return static_cast<int32_t>(items_.size()); }
  std::string Key(int32_t Index) const;
  std::string Description(int32_t Index) const;
  void SetDescription(int32_t Index, const std::string& Value);
  std::string DisplayText(int32_t Index) const;
  void SetDisplayText(int32_t Index, const std::string& Value);
  std::string LinkText(int32_t Index) const;
  void SetLinkText(int32_t Index, const std::string& Value);
  ItemValue Value1(int32_t Index) const;
  void SetValue1(int32_t Index, const ItemValue& Value);
  ItemValue Value2(int32_t Index) const;
  void SetValue2(int32_t Index, const ItemValue& Value);
  int32_t DisplayListID(int32_t Index) const;
  void SetDisplayListID(int32_t Index, int32_t Value);

  // The library's shared event log settings.
  std::string EventLogFile() const;
  void SetEventLogFile(const std::string& value);
  std::string ReportEMail() const;
  void SetReportEMail(const std::string& value);
  std::string AppName() const;
  void SetAppName(const std::string& value);
  void SetEventLogInformation(const std::string& EventLogFile = {}, const std::string& ReportEMail = {},
                              const std::string& AppName = {});

 private:
  struct Item {
    std::string Key, Description, DisplayText, LinkText;
    ItemValue Value1, Value2;
    int32_t DisplayListID = 0;
  };
  // Match: {true, i}; else {false, insertion position}; both 1-based.
  std::pair<bool, int32_t> Search(const std::string& key) const;
  bool Valid(int32_t index) const { return index >= 1 && index <= NumberEntries(); }
  void Changed();
  template <class T>
  void SetField(int32_t index, T Item::*field, const T& value);

  std::vector<Item> items_;
  std::vector<EntryListEvents*> listeners_;
  bool findNotifyEnabled_ = true;
};

}  // namespace InkWell
