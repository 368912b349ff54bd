/*
 * Keeps a holder connected to one record set. Attach moves the registration as a listener from the
 * old set to the new one; events then arrive at the private overrides, which hand them to the
 * holder's functions, while reads and writes go straight to the attached set.
 */
#include "tabula/RecordBinding.h"

#include <utility>

RecordBinding::RecordBinding(Handlers handlers) : handlers_(std::move(handlers)) {}

// The set knows its listeners by plain pointer, so this one must be withdrawn before it dies.
RecordBinding::~RecordBinding() { Attach(nullptr); }

void RecordBinding::Attach(const std::shared_ptr<RecordSet>& source) {
  // Attaching the same set again keeps this binding's place in the order of listeners.
  if (source == source_) return;
  // This must precede the assignment, which may release the last reference to the old set.
  if (source_) source_->RemoveListener(this);
  source_ = source;
  if (source_) source_->AddListener(this);
}

int32_t RecordBinding::FieldIndex(const std::string& name) const {
  return source_ ? source_->FieldIndex(name, 0, AccessKey::ByName) : 0;
}

VariantValue RecordBinding::Read(int32_t index) const {
  // The empty name makes the set address the field by index.
  return source_ ? source_->Value(std::string(), index) : VariantValue::Null();
}

void RecordBinding::Write(const VariantValue& value, int32_t index) const {
  if (source_) source_->SetValue(value, std::string(), index);
}

int32_t RecordBinding::AbsolutePosition() const { return source_ ? source_->AbsolutePosition() : 0; }

// A handler may attach this binding elsewhere or destroy its holder (and with it
// this binding): each call is the last thing its event does here.
void RecordBinding::WillChangeRecordset(int32_t reason) {
  if (handlers_.WillChangeRecordset) handlers_.WillChangeRecordset(reason);
}
void RecordBinding::RecordsetChangeComplete(int32_t reason) {
  if (handlers_.RecordsetChangeComplete) handlers_.RecordsetChangeComplete(reason);
}
void RecordBinding::WillChangeRecord(int32_t reason) {
  if (handlers_.WillChangeRecord) handlers_.WillChangeRecord(reason);
}
void RecordBinding::RecordChangeComplete(int32_t reason) {
  if (handlers_.RecordChangeComplete) handlers_.RecordChangeComplete(reason);
}
void RecordBinding::WillChangeValue(std::string& fieldName, VariantValue& newValue) {
  if (handlers_.WillChangeValue) handlers_.WillChangeValue(fieldName, newValue);
}
void RecordBinding::ValueChangeComplete(std::string& fieldName) {
  if (handlers_.ValueChangeComplete) handlers_.ValueChangeComplete(fieldName);
}
void RecordBinding::WillMove(int32_t position) {
  if (handlers_.WillMove) handlers_.WillMove(position);
}
void RecordBinding::MoveComplete(int32_t position) {
  if (handlers_.MoveComplete) handlers_.MoveComplete(position);
}
void RecordBinding::ReadingLine(int32_t lineNumber, bool& cancel) {
  if (handlers_.ReadingLine) handlers_.ReadingLine(lineNumber, cancel);
}
