#pragma once
// Tabs: a tab strip that is also a container. The host places controls on it and
// assigns each to one or more tabs (a ControlProperties record per control);
// the strip lays its tabs out in rows, draws them, shows the current tab's
// controls, hides the others and keeps the shown controls in place by their
// alignment when its size changes. Rows in TabsLayout, drawing in TabsPaint.

#include <memory>
#include <string>
#include <vector>

#include "widgetpack/ControlFrame.h"
#include "widgetpack/ControlProperties.h"
#include "widgetpack/Tab.h"
#include "widgetpack/TabsLayout.h"
#include "widgetpack/TextMeasure.h"

namespace WidgetPack {

class TabPropertiesPage;

class Tabs : public ControlFrame {
  Q_OBJECT
 public:
  explicit Tabs(QWidget* parent = nullptr);

  // The most tabs, and the most remembered controls, a stored form may give:
  // more cannot be laid out and drawn, and are refused before anything is made.
  static constexpr int32_t MaxTabs = 256;
  static constexpr int32_t MaxControls = 1024;

  bool JustifyTabMargin() const { return justifyTabMargin_; }
  void SetJustifyTabMargin(bool value);
  bool MoveControls() const { return moveControls_; }
  void SetMoveControls(bool value);
  int32_t TabsPerRow() const { return tabsPerRow_; }
  void SetTabsPerRow(int32_t value);
  // Records where the contained controls stand (and makes records for new ones).
  void SaveTabControlInfo();
  ColorValue BackColorBehind() const { return backColorBehind_; }
  void SetBackColorBehind(ColorValue value);
  ColorFunctionEnum BehindFunction() const { return behindFunction_; }
  void SetBehindFunction(ColorFunctionEnum value);
  bool MultipleRows() const { return multipleRows_; }
  void SetMultipleRows(bool value);
  bool TabsAutoSize() const { return tabsAutoSize_; }
  void SetTabsAutoSize(bool value);
  bool TabsSameSize() const { return tabsSameSize_; }
  void SetTabsSameSize(bool value);
  int32_t TabAlignment() const { return tabAlignment_; }  // HorizontalAlignEnum
  void SetTabAlignment(int32_t value);
  ColorValue BackColor() const { return look_.BackColor; }
  void SetBackColor(ColorValue value);
  int32_t CurrentTab() const { return currentTab_; }
  void SetCurrentTab(int32_t value);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool value);
  platform::FontSpec Font() const { return look_.Font; }
  void SetFont(const platform::FontSpec& value);
  bool FontBold() const { return look_.Font.Bold; }
  void SetFontBold(bool value);
  bool FontItalic() const { return look_.Font.Italic; }
  void SetFontItalic(bool value);
  QString FontName() const { return look_.Font.Name; }
  void SetFontName(const QString& value);
  float FontSize() const { return static_cast<float>(look_.Font.Size); }
  void SetFontSize(float value);
  bool FontStrikethrough() const { return look_.Font.Strikethrough; }
  void SetFontStrikethrough(bool value);
  bool FontUnderline() const { return look_.Font.Underline; }
  void SetFontUnderline(bool value);
  ColorValue ForeColor() const { return look_.ForeColor; }
  void SetForeColor(ColorValue value);
  platform::FontSpec FontSelected() const { return fontSelected_; }
  void SetFontSelected(const platform::FontSpec& value);
  bool FontBoldSelected() const { return fontSelected_.Bold; }
  void SetFontBoldSelected(bool value);
  bool FontItalicSelected() const { return fontSelected_.Italic; }
  void SetFontItalicSelected(bool value);
  QString FontNameSelected() const { return fontSelected_.Name; }
  void SetFontNameSelected(const QString& value);
  float FontSizeSelected() const { return static_cast<float>(fontSelected_.Size); }
  void SetFontSizeSelected(float value);
  bool FontStrikethroughSelected() const { return fontSelected_.Strikethrough; }
  void SetFontStrikethroughSelected(bool value);
  bool FontUnderlineSelected() const { return fontSelected_.Underline; }
  void SetFontUnderlineSelected(bool value);
  ColorValue ForeColorSelected() const { return foreColorSelected_; }
  void SetForeColorSelected(ColorValue value);
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  int32_t MousePointer() const { return look_.MousePointer; }
  void SetMousePointer(int32_t value);  // outside 16 bits: the overflow error
  int32_t NumberTabs() const { return static_cast<int32_t>(tabs_.size()); }
  void SetNumberTabs(int32_t value);
  QString TabCaption(int32_t Index) const;
  void SetTabCaption(int32_t Index, const QString& value);
  bool TabDisplay(int32_t Index) const;
  void SetTabDisplay(int32_t Index, bool value);
  std::shared_ptr<QPixmap> TabPicture(int32_t Index) const;
  void SetTabPicture(int32_t Index, std::shared_ptr<QPixmap> value);
  int32_t TabWidth(int32_t Index) const;  // twips
  void SetTabWidth(int32_t Index, int32_t value);
  int32_t TabHeight() const { return tabHeight_; }  // twips
  void SetTabHeight(int32_t value);
  int32_t TabTaper() const { return tabTaper_; }  // pixels
  void SetTabTaper(int32_t value);
  std::shared_ptr<QPixmap> SelectedPicture() const { return selectedPicture_; }
  void SetSelectedPicture(std::shared_ptr<QPixmap> value);
  // The record of contained control Index (1 to NumberControls), or null.
  std::shared_ptr<ControlProperties> ContainedControlProperties(int32_t Index) const;
  void SetContainedControlProperties(int32_t Index, std::shared_ptr<ControlProperties> value);
  // Brings the records up to date first.
  int32_t NumberControls();
  int32_t NumberRows() const { return numberRows_; }
  int32_t ScaleTop() const;  // height of the strip in twips
  void UpdateControlPosition(int32_t Index = 0);

  // Suspends layout while several properties are set (True), then lays out and
  // shows the current tab's controls once (False). For the property page.
  void SettingValues(bool Setting);

  // Design time (the host's designer) or run time (the default).
  bool UserMode() const { return userMode_; }
  void SetUserMode(bool runTime) { userMode_ = runTime; }

  // For tests and the gallery.
  const std::vector<std::shared_ptr<Tab>>& TabItems() const { return tabs_; }
  int32_t PageTop() const { return pageTop_; }
  int32_t RowTop(int32_t row) const;
  int32_t RowBottom(int32_t row) const;
  bool UpdatesLocked() const { return !updatesEnabled(); }

 signals:
  void TabChanged();
  void TabChanging();

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  // Where each row goes as the strip is drawn now (the selected tab's row next to
  // the page): worked out from the rows and the selection, for the drawing and
  // for the mouse alike, so the two always agree.
  TabDrawOrder DrawPlan() const;
  int32_t RowHeightTwips() const;
  bool DrawsFocus() const override { return true; }
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class TabPropertiesPage;
  template <class T, class U>
  void SetLaidOut(T& field, const U& value, const char* name);
  template <class T>
  void SetTabFontPart(platform::FontSpec& font, T platform::FontSpec::*part, T value, const char* name);
  template <class F>
  void SetTabField(int32_t Index, const char* name, F&& write);
  void ShowTabControls();
  bool Suspended() const { return settingValues_; }
  void RequestLayout();  // a layout now, or once SettingValues(False) comes
  void RequestDraw();
  void PositionControls();
  void PlaceControls();
  std::vector<QWidget*> ContainedControls() const;
  int32_t ArrayIndex(const QWidget& control) const;
  int32_t FindRecord(const QWidget& control) const;  // 0-based, -1 when none
  void ReadBounds(const QWidget& control, ControlProperties& record) const;
  std::shared_ptr<ControlProperties> NewRecord(const QWidget& control) const;
  double InnerWidthTwips() const;
  double InnerHeightTwips() const;

  bool justifyTabMargin_ = false;
  bool moveControls_ = false;
  int32_t tabsPerRow_ = 0;
  ColorValue backColorBehind_ = ButtonFaceColor;
  ColorFunctionEnum behindFunction_ = ActualColor;
  bool multipleRows_ = true;
  bool tabsAutoSize_ = false;
  bool tabsSameSize_ = false;
  int32_t tabAlignment_ = 6;
  Appearance look_;  // font, fore and back colours, mouse pointer
  int32_t currentTab_ = 1;
  platform::FontSpec fontSelected_;
  bool fontSelectedSet_ = false;  // false while it follows the desktop, as the main font does
  ColorValue foreColorSelected_ = ButtonTextColor;
  std::vector<std::shared_ptr<Tab>> tabs_;
  int32_t tabHeight_ = 285;
  int32_t tabTaper_ = 4;
  std::shared_ptr<QPixmap> selectedPicture_;
  std::vector<std::shared_ptr<ControlProperties>> controls_;
  int32_t numberRows_ = 1;
  int32_t pageTop_ = 0;
  bool settingValues_ = false;  // layout suspended by SettingValues
  bool layoutAsked_ = false;    // a layout asked for while suspended
  bool placing_ = false;        // PositionControls is running
  bool userMode_ = true;
  TextMeasure measure_;
};

}  // namespace WidgetPack
