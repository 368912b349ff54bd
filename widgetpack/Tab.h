#pragma once
// One tab of a tab strip: its caption, the width asked for it, whether it shows,
// and where the row layout put it.

#include <cstdint>
#include <memory>
#include <string>

#include <QPixmap>

namespace WidgetPack {

class Tab {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value) { caption_ = value; }
  int32_t Left() const { return left_; }  // pixels, set by the row layout
  void SetLeft(int32_t value) { left_ = value; }
  int32_t Right() const { return right_; }  // last pixel column, inclusive
  void SetRight(int32_t value) { right_ = value; }
  int32_t Row() const { return row_; }
  void SetRow(int32_t value) { row_ = value; }
  std::shared_ptr<QPixmap> Picture() const { return picture_; }
  void SetPicture(std::shared_ptr<QPixmap> value) { picture_ = std::move(value); }
  int32_t Width() const { return width_; }  // twips asked for the tab
  void SetWidth(int32_t value) { width_ = value; }
  int32_t MinWidth() const { return minWidth_; }  // natural width in pixels
  void SetMinWidth(int32_t value) { minWidth_ = value; }
  bool Display() const { return display_; }
  void SetDisplay(bool value) { display_ = value; }

 private:
  std::string caption_;
  int32_t left_ = 0;
  int32_t right_ = 0;
  int32_t row_ = 0;
  std::shared_ptr<QPixmap> picture_;
  int32_t width_ = 0;
  int32_t minWidth_ = 0;
  bool display_ = true;
};

}  // namespace WidgetPack
