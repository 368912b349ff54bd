// The grid's stored settings: 29 grid keys after the frame's three event log
// keys, 30 keys per column ("ColumnCaption1"), and "ShowButtonsAlways" last.
#include "cellmat/EntryGrid.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/DisplayControl.h"

using platform::PropertyBag;
using WidgetPack::DisplayControl;

namespace CellMat {

namespace {
QString Key(const char* stem, int32_t n) { return QString::fromLatin1(stem) + QString::number(n); }
}  // namespace

void EntryGrid::InitControlProperties() {
  ready_ = false;
  EntryRow* first = R(1);
  first->SetAllowRedraw(false);
  autoAddNew_ = autoWidth_ = edgeOnEntry_ = true;
  SetBackColor(ButtonFaceColor);
  borderColor_ = ButtonFaceColor;
  look_.BorderStyle = BorderStyleEnum::Sunken;
  look_.BorderWidth = 2;
  causesValidation_ = true;
  setEnabled(true);
  look_.Font = GridFont();
  PushFont();
  SetForeColor(WindowTextColor);
  headerHeight_ = 500;
  rowHeight_ = 19;
  look_.MousePointer = 0;
  rowIndicator_ = enablePopupMenu_ = showButtonsAlways_ = true;
  disableEdgeRecords_ = sameFieldNameSync_ = false;
  stretchColumn_ = 0;
  SetVScrollBar(true);
  recordlessEntries_ = 0;
  SetNumberColumns(1);
  for (int32_t n = 1; n <= numberColumns_; ++n) {
    first->SetColumnBackColor(n, WindowBackgroundColor);
    first->SetColumnBase(n, 10);
    SetColumnCaption(n, {});
    first->SetColumnDataField(n, {});
    first->SetColumnInternalFormat(n, {});
    first->SetColumnDisplayFormat(n, {});
    first->SetColumnEnabled(n, true);
    first->SetColumnAlignment(n, 34);
    first->SetColumnAllowNull(n, true);
    first->SetColumnAllowZeroLength(n, false);
    first->SetColumnMax(n, false);
    first->SetColumnMaxValue(n, 0);
    first->SetColumnMin(n, false);
    first->SetColumnMinValue(n, 0);
    SetColumnVisible(n, true);
    SetColumnWidth(n, 1000);
    SetColumnUnits(n, {});
    SetColumnEntryType(n, InkWell::Text);
    first->SetColumnButtonAutoWidth(n, true);
    first->SetColumnButtonBackColor(n, ButtonFaceColor);
    first->SetColumnButtonCaption(n, {});
    SetColumnButtonDisplay(n, 0);
    first->SetColumnButtonWidth(n, 16);
    first->SetColumnButtonVisible(n, true);
    first->SetColumnShowButtonOnFocus(n, false);
    first->SetColumnButtonCanGetFocus(n, false);
    first->SetColumnDefaultDateSelectValue(n, DefaultDateSelect);
  }
  first->SetAllowRedraw(true);
  ready_ = true;
}

void EntryGrid::ReadControlProperties(const PropertyBag& bag) {
  ready_ = false;
  auto step = [](auto&& f) { Errors::Step(f); };
  EntryRow* first = R(1);
  first->SetAllowRefresh(false);
  first->SetAllowRedraw(false);
  step([&] { autoAddNew_ = bag.ReadBool(QStringLiteral("AutoAddNew"), true); });
  step([&] { autoWidth_ = bag.ReadBool(QStringLiteral("AutoWidth"), true); });
  step([&] { edgeOnEntry_ = bag.ReadBool(QStringLiteral("EdgeOnEntry"), true); });
  step([&] { SetBackColor(bag.ReadColor(QStringLiteral("BackColor"), ButtonFaceColor)); });
  step([&] { borderColor_ = bag.ReadColor(QStringLiteral("BorderColor"), ButtonFaceColor); });
  step([&] { look_.BorderStyle = static_cast<BorderStyleEnum>(bag.ReadLong(QStringLiteral("BorderStyle"), 2)); });
  step([&] { look_.BorderWidth = bag.ReadLong(QStringLiteral("BorderWidth"), 2); });
  step([&] { causesValidation_ = bag.ReadBool(QStringLiteral("CausesValidation"), true); });
  step([&] { setEnabled(bag.ReadBool(QStringLiteral("Enabled"), true)); });
  ReadFontKeys(bag, look_.Font);
  step([&] { PushFont(); });
  step([&] { SetForeColor(bag.ReadColor(QStringLiteral("ForeColor"), WindowTextColor)); });
  step([&] { headerHeight_ = bag.ReadLong(QStringLiteral("HeaderHeight"), 500); });
  step([&] { rowHeight_ = bag.ReadLong(QStringLiteral("RowHeight"), 19); });
  step([&] { look_.MouseIcon = WidgetPack::PictureFromText(bag.ReadData(QStringLiteral("MouseIcon"), {})); });
  step([&] { look_.MousePointer = static_cast<int16_t>(bag.ReadLong(QStringLiteral("MousePointer"), 0)); });
  step([&] { WidgetPack::ApplyMousePointer(*this, static_cast<int16_t>(look_.MousePointer), look_.MouseIcon); });
  step([&] { rowIndicator_ = bag.ReadBool(QStringLiteral("RowIndicator"), true); });
  step([&] { enablePopupMenu_ = bag.ReadBool(QStringLiteral("EnablePopupMenu"), true); });
  step([&] { disableEdgeRecords_ = bag.ReadBool(QStringLiteral("DisableEdgeRecords"), false); });
  step([&] { SetSameFieldNameSync(bag.ReadBool(QStringLiteral("SameFieldNameSync"), false)); });
  step([&] { SetStretchColumn(bag.ReadLong(QStringLiteral("StretchColumn"), 0)); });
  step([&] { SetVScrollBar(bag.ReadBool(QStringLiteral("VScrollBar"), true)); });
  step([&] { recordlessEntries_ = std::max(0, bag.ReadLong(QStringLiteral("RecordlessEntries"), 0)); });
  // A refused count leaves the one default column.
  int32_t columns = 1;
  step([&] { columns = bag.ReadCount(QStringLiteral("NumberColumns"), 1, EntryRow::MaxColumns); });
  step([&] { SetNumberColumns(columns); });
  for (int32_t n = 1; n <= numberColumns_; ++n) {
    DisplayControl* header = Header(n);
    header->SetAllowRedraw(false);
    step([&] { first->SetColumnBackColor(n, bag.ReadColor(Key("ColumnBackColor", n), WindowBackgroundColor)); });
    step([&] { first->SetColumnBase(n, bag.ReadLong(Key("ColumnBase", n), 10)); });
    step([&] { header->SetCaption(bag.ReadString(Key("ColumnCaption", n), {})); });
    step([&] { header->SetUnits(bag.ReadString(Key("ColumnUnits", n), {})); });
    step([&] { SetColumnEntryType(n, bag.ReadLong(Key("ColumnEntryType", n), InkWell::Text)); });
    step([&] { first->SetColumnDataField(n, bag.ReadString(Key("ColumnDataField", n), {})); });
    step([&] { first->SetColumnInternalFormat(n, bag.ReadString(Key("ColumnInternalFormat", n), {})); });
    step([&] { first->SetColumnDisplayFormat(n, bag.ReadString(Key("ColumnDisplayFormat", n), {})); });
    step([&] { first->SetColumnEnabled(n, bag.ReadBool(Key("ColumnEnabled", n), true)); });
    step([&] { first->SetColumnAlignment(n, bag.ReadLong(Key("ColumnAlignment", n), 34)); });
    step([&] { first->SetColumnAllowNull(n, bag.ReadBool(Key("ColumnAllowNull", n), true)); });
    step([&] { first->SetColumnAllowZeroLength(n, bag.ReadBool(Key("ColumnAllowZeroLength", n), false)); });
    step([&] { first->SetColumnMax(n, bag.ReadBool(Key("ColumnMax", n), false)); });
    step([&] { first->SetColumnMaxValue(n, bag.ReadDouble(Key("ColumnMaxValue", n), 0.0)); });
    step([&] { first->SetColumnMin(n, bag.ReadBool(Key("ColumnMin", n), false)); });
    step([&] { first->SetColumnMinValue(n, bag.ReadDouble(Key("ColumnMinValue", n), 0.0)); });
    step([&] { SetColumnVisible(n, bag.ReadBool(Key("ColumnVisible", n), true)); });
    step([&] { SetColumnWidth(n, bag.ReadDouble(Key("ColumnWidth", n), 1000.0)); });
    step([&] { first->SetColumnButtonAutoWidth(n, bag.ReadBool(Key("ColumnButtonAutoWidth", n), true)); });
    step([&] { first->SetColumnButtonBackColor(n, bag.ReadColor(Key("ColumnButtonBackColor", n), ButtonFaceColor)); });
    step([&] { first->SetColumnButtonCaption(n, bag.ReadString(Key("ColumnButtonCaption", n), {})); });
    step([&] { SetColumnButtonDisplay(n, bag.ReadLong(Key("ColumnButtonDisplay", n), 0)); });
    step([&] { first->SetColumnButtonWidth(n, bag.ReadLong(Key("ColumnButtonWidth", n), 16)); });
    step([&] {
      first->SetColumnButtonPicture(n, WidgetPack::PictureFromText(bag.ReadData(Key("ColumnButtonPicture", n), {})));
    });
    step([&] { first->SetColumnButtonVisible(n, bag.ReadBool(Key("ColumnButtonVisible", n), true)); });
    step([&] { first->SetColumnShowButtonOnFocus(n, bag.ReadBool(Key("ColumnShowButtonOnFocus", n), false)); });
    step([&] { first->SetColumnButtonCanGetFocus(n, bag.ReadBool(Key("ColumnButtonCanGetFocus", n), false)); });
    step([&] {
      first->SetColumnDefaultDateSelectValue(
          n, bag.ReadDouble(Key("ColumnDefaultDateSelectValue", n), DefaultDateSelect));
    });
    step([&] { updateDateSelect_[static_cast<size_t>(n - 1)] = bag.ReadBool(Key("ColumnUpdateDateSelect", n), false); });
    step([&] { first->SetColumnToolTipText(n, bag.ReadString(Key("ColumnToolTipText", n), {})); });
    header->SetAllowRedraw(true);
  }
  first->SetAllowRedraw(true);
  first->SetAllowRefresh(true);
  step([&] { SetShowButtonsAlways(bag.ReadBool(QStringLiteral("ShowButtonsAlways"), true)); });
  ready_ = true;
  ResizeControl();
}

void EntryGrid::WriteControlProperties(PropertyBag& bag) const {
  const EntryRow* first = R(1);
  bag.WriteBool(QStringLiteral("AutoAddNew"), autoAddNew_, true);
  bag.WriteBool(QStringLiteral("AutoWidth"), autoWidth_, true);
  bag.WriteBool(QStringLiteral("EdgeOnEntry"), edgeOnEntry_, true);
  bag.WriteColor(QStringLiteral("BackColor"), look_.BackColor, ButtonFaceColor);
  bag.WriteColor(QStringLiteral("BorderColor"), borderColor_, ButtonFaceColor);
  bag.WriteLong(QStringLiteral("BorderStyle"), static_cast<int32_t>(look_.BorderStyle), 2);
  bag.WriteLong(QStringLiteral("BorderWidth"), look_.BorderWidth, 2);
  bag.WriteBool(QStringLiteral("CausesValidation"), causesValidation_, true);
  bag.WriteBool(QStringLiteral("Enabled"), isEnabled(), true);
  WriteFontKeys(bag, look_.Font);
  bag.WriteColor(QStringLiteral("ForeColor"), ForeColor(), WindowTextColor);
  bag.WriteLong(QStringLiteral("HeaderHeight"), headerHeight_, 500);
  bag.WriteLong(QStringLiteral("RowHeight"), rowHeight_, 19);
  bag.WriteString(QStringLiteral("MouseIcon"), WidgetPack::PictureToText(look_.MouseIcon), {});
  bag.WriteLong(QStringLiteral("MousePointer"), look_.MousePointer, 0);
  bag.WriteBool(QStringLiteral("RowIndicator"), rowIndicator_, true);
  bag.WriteBool(QStringLiteral("EnablePopupMenu"), enablePopupMenu_, true);
  bag.WriteBool(QStringLiteral("DisableEdgeRecords"), disableEdgeRecords_, false);
  bag.WriteBool(QStringLiteral("SameFieldNameSync"), sameFieldNameSync_, false);
  bag.WriteLong(QStringLiteral("StretchColumn"), stretchColumn_, 0);
  bag.WriteBool(QStringLiteral("VScrollBar"), vScrollBar_, true);
  bag.WriteLong(QStringLiteral("RecordlessEntries"), recordlessEntries_, 0);
  bag.WriteLong(QStringLiteral("NumberColumns"), numberColumns_, 1);
  for (int32_t n = 1; n <= numberColumns_; ++n) {
    bag.WriteColor(Key("ColumnBackColor", n), first->ColumnBackColor(n), WindowBackgroundColor);
    bag.WriteLong(Key("ColumnBase", n), first->ColumnBase(n), 10);
    bag.WriteString(Key("ColumnCaption", n), ColumnCaption(n), {});
    bag.WriteString(Key("ColumnDataField", n), first->ColumnDataField(n), {});
    bag.WriteString(Key("ColumnInternalFormat", n), first->ColumnInternalFormat(n), {});
    bag.WriteString(Key("ColumnDisplayFormat", n), first->ColumnDisplayFormat(n), {});
    bag.WriteBool(Key("ColumnEnabled", n), first->ColumnEnabled(n), true);
    bag.WriteLong(Key("ColumnAlignment", n), first->ColumnAlignment(n), 34);
    bag.WriteBool(Key("ColumnAllowNull", n), first->ColumnAllowNull(n), true);
    bag.WriteBool(Key("ColumnAllowZeroLength", n), first->ColumnAllowZeroLength(n), false);
    bag.WriteBool(Key("ColumnMax", n), first->ColumnMax(n), false);
    bag.WriteDouble(Key("ColumnMaxValue", n), first->ColumnMaxValue(n), 0.0);
    bag.WriteBool(Key("ColumnMin", n), first->ColumnMin(n), false);
    bag.WriteDouble(Key("ColumnMinValue", n), first->ColumnMinValue(n), 0.0);
    bag.WriteBool(Key("ColumnVisible", n), first->ColumnVisible(n), true);
    bag.WriteLong(Key("ColumnWidth", n), first->ColumnWidth(n), 1000);
    bag.WriteString(Key("ColumnUnits", n), ColumnUnits(n), {});
    bag.WriteLong(Key("ColumnEntryType", n), columnEntryType_[static_cast<size_t>(n - 1)], InkWell::Text);
    bag.WriteBool(Key("ColumnButtonAutoWidth", n), first->ColumnButtonAutoWidth(n), true);
    bag.WriteColor(Key("ColumnButtonBackColor", n), first->ColumnButtonBackColor(n), ButtonFaceColor);
    bag.WriteString(Key("ColumnButtonCaption", n), first->ColumnButtonCaption(n), {});
    bag.WriteLong(Key("ColumnButtonDisplay", n), first->ColumnButtonDisplay(n), 0);
    bag.WriteLong(Key("ColumnButtonWidth", n), first->ColumnButtonWidth(n), 16);
    bag.WriteString(Key("ColumnButtonPicture", n), WidgetPack::PictureToText(first->ColumnButtonPicture(n)), {});
    bag.WriteBool(Key("ColumnButtonVisible", n), first->ColumnButtonVisible(n), true);
    bag.WriteBool(Key("ColumnShowButtonOnFocus", n), first->ColumnShowButtonOnFocus(n), false);
    bag.WriteBool(Key("ColumnButtonCanGetFocus", n), first->ColumnButtonCanGetFocus(n), false);
    bag.WriteDouble(Key("ColumnDefaultDateSelectValue", n), first->ColumnDefaultDateSelectValue(n),
                    DefaultDateSelect);
    bag.WriteBool(Key("ColumnUpdateDateSelect", n), updateDateSelect_[static_cast<size_t>(n - 1)], false);
    bag.WriteString(Key("ColumnToolTipText", n), first->ColumnToolTipText(n), {});
  }
  bag.WriteBool(QStringLiteral("ShowButtonsAlways"), showButtonsAlways_, true);
}

}  // namespace CellMat
