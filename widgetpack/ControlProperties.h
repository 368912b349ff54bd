#pragma once
// The tab strip's record of one contained control: who it is (name and array
// index), where it stood when last recorded (twips from the edges of the strip's
// inner area), how it follows a change of the strip's size, and the tabs it
// shows on.

#include <cstdint>
#include <string>
#include <vector>

#include "widgetpack/Constants.h"

namespace WidgetPack {

class ControlProperties {
 public:
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }
  int32_t Index() const { return index_; }  // -1 outside a control array
  void SetIndex(int32_t value) { index_ = value; }
  int32_t Left() const { return left_; }
  void SetLeft(int32_t value) { left_ = value; }
  int32_t Right() const { return right_; }
  void SetRight(int32_t value) { right_ = value; }
  int32_t Top() const { return top_; }
  void SetTop(int32_t value) { top_ = value; }
  int32_t Bottom() const { return bottom_; }
  void SetBottom(int32_t value) { bottom_ = value; }
  int32_t Height() const { return height_; }
  void SetHeight(int32_t value) { height_ = value; }
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value) { width_ = value; }
  int32_t Position() const { return position_; }  // an AlignmentEnum value
  void SetPosition(int32_t value) { position_ = value; }

  // Whether the control belongs to tab `index` (1 to NumberTabs; False outside).
  bool ShowOnTab(int32_t index) const {
    return index >= 1 && index <= NumberTabs() ? flags_[static_cast<size_t>(index - 1)] : false;
  }
  // Ignored for an index outside 1 to NumberTabs.
  void SetShowOnTab(int32_t index, bool value) {
    if (index >= 1 && index <= NumberTabs()) flags_[static_cast<size_t>(index - 1)] = value;
  }
  int32_t NumberTabs() const { return static_cast<int32_t>(flags_.size()); }
  // Keeps the flags of the tabs that remain; added tabs are False; 0 or below empties.
  void SetNumberTabs(int32_t value) { flags_.resize(value > 0 ? static_cast<size_t>(value) : 0, false); }

 private:
  std::string name_;
  int32_t index_ = 0;
  int32_t left_ = 0;
  int32_t right_ = 0;
  int32_t top_ = 0;
  int32_t bottom_ = 0;
  int32_t height_ = 0;
  int32_t width_ = 0;
  int32_t position_ = static_cast<int32_t>(AlignmentEnum::LeftTop);
  std::vector<bool> flags_;
};

}  // namespace WidgetPack
