/*
 * Relays a record set's events to the owner's handlers and passes field reads and writes to that
 * set. One Listener lives as long as the binding and moves from set to set in Attach, while the
 * shared pointer keeps the bound set alive.
 */
#include "inkwell/RecordBinding.h"

#include "tabula/RecordSet.h"

namespace InkWell {

struct RecordBinding::Listener : RecordSetEvents {
  Handlers handlers;
  void MoveComplete(int32_t position) override {
    if (handlers.MoveComplete) handlers.MoveComplete(position);
  }
  void RecordChangeComplete(int32_t reason) override {
    if (handlers.RecordChangeComplete) handlers.RecordChangeComplete(reason);
  }
  void RecordsetChangeComplete(int32_t reason) override {
    if (handlers.RecordsetChangeComplete) handlers.RecordsetChangeComplete(reason);
  }
  // The handler takes the name as const, so it cannot change the event's string.
  void ValueChangeComplete(std::string& fieldName) override {
    if (handlers.ValueChangeComplete) handlers.ValueChangeComplete(fieldName);
  }
};

RecordBinding::RecordBinding(Handlers handlers) : listener_(std::make_unique<Listener>()) {
  listener_->handlers = std::move(handlers);
}

RecordBinding::~RecordBinding() {
  // The set holds only a raw pointer and may outlive this binding, so the listener is withdrawn
  // before it is freed.
  if (source_) source_->RemoveListener(listener_.get());
}

void RecordBinding::Attach(const std::shared_ptr<RecordSet>& source) {
  // Must precede the assignment, which drops the former set; null just detaches.
  if (source_) source_->RemoveListener(listener_.get());
  source_ = source;
  if (source_) source_->AddListener(listener_.get());
}

int32_t RecordBinding::FieldIndex(const std::string& name) const {
  // 0 without a set, unlike the negative status of an absent name.
  return source_ ? source_->FieldIndex(name, 0, AccessKey::ByName) : 0;
}

VariantValue RecordBinding::Read(int32_t index) const {
  return source_ ? source_->Value(std::string(), index) : VariantValue::Null();
}

void RecordBinding::Write(const VariantValue& value, int32_t index) const {
  if (source_) source_->SetValue(value, std::string(), index);
}

int32_t RecordBinding::AbsolutePosition() const { return source_ ? source_->AbsolutePosition() : 0; }

}  // namespace InkWell
