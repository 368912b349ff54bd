#pragma once
// The entry box's link to a record set: it listens to the bound set (and to no
// other), and reads and writes the current record's field; without a set it
// reads Null and writes nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/VariantValue.h"

class RecordSet;

namespace InkWell {

class RecordBinding {
 public:
  struct Handlers {
    std::function<void(int32_t)> MoveComplete, RecordChangeComplete, RecordsetChangeComplete;
    std::function<void(const std::string&)> ValueChangeComplete;
  };
  explicit RecordBinding(Handlers handlers);
  ~RecordBinding();
  RecordBinding(const RecordBinding&) = delete;
  RecordBinding& operator=(const RecordBinding&) = delete;

  // Listens to `source` from now on (and no longer to the former one).
  void Attach(const std::shared_ptr<RecordSet>& source);
  const std::shared_ptr<RecordSet>& Source() const { return source_; }
  // The field's number by name (a negative search status when it is absent).
  int32_t FieldIndex(const std::string& name) const;
  // The current record's value of field `index` (Null without a current record).
  VariantValue Read(int32_t index) const;
  void Write(const VariantValue& value, int32_t index) const;
  int32_t AbsolutePosition() const;

 private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
  std::shared_ptr<RecordSet> source_;
};

}  // namespace InkWell
