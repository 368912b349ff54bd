// The row's stored properties: 15 row-wide keys after the frame's three event
// log keys, then 27 keys per column ("ColumnWidth12" for column 12's width).
#include "cellmat/EntryRow.h"
#include "widgetpack/ControlSupport.h"

using Errors::Arg;
using InkWell::EntryBox;
using platform::PropertyBag;

namespace CellMat {

namespace {

QString Key(const char* stem, int32_t n) { return QString::fromLatin1(stem) + QString::number(n); }

}  // namespace

void EntryRow::WriteControlProperties(PropertyBag& bag) const {
  bag.WriteBool(QStringLiteral("Enabled"), enabled_, true);
  bag.WriteString(QStringLiteral("MouseIcon"), WidgetPack::PictureToText(look_.MouseIcon), {});
  bag.WriteLong(QStringLiteral("MousePointer"), look_.MousePointer, 0);
  bag.WriteBool(QStringLiteral("SameFieldNameSync"), sameFieldNameSync_, false);
  bag.WriteLong(QStringLiteral("StretchColumn"), stretchColumn_, 0);
  const EntryBox& first = *cells_[0];
  bag.WriteBool(QStringLiteral("RSEventResponse"), first.RSEventResponse, true);
  WriteFontKeys(bag, look_.Font);
  bag.WriteColor(QStringLiteral("ForeColor"), first.ForeColor(), WindowTextColor);
  bag.WriteLong(QStringLiteral("NumberColumns"), numberColumns_, 1);
  for (int32_t n = 1; n <= numberColumns_ && n <= CellCount(); ++n) {
    const EntryBox& c = Cell(n);
    const size_t k = static_cast<size_t>(n - 1);
    bag.WriteColor(Key("ColumnBackColor", n), c.BackColor(), WindowBackgroundColor);
    bag.WriteLong(Key("ColumnBase", n), c.Base(), 10);
    bag.WriteString(Key("ColumnDataField", n), c.FieldName(), {});
    bag.WriteString(Key("ColumnInternalFormat", n), c.InternalFormat(), {});
    bag.WriteString(Key("ColumnDisplayFormat", n), c.DisplayFormat(), {});
    bag.WriteLong(Key("ColumnAlignment", n), c.Alignment(), 34);
    bag.WriteBool(Key("ColumnAllowNull", n), c.AllowNull(), true);
    bag.WriteBool(Key("ColumnAllowZeroLength", n), c.AllowZeroLength(), false);
    bag.WriteLong(Key("ColumnEntryType", n), c.EntryType(), InkWell::Text);
    bag.WriteBool(Key("ColumnMax", n), c.Max(), false);
    bag.WriteDouble(Key("ColumnMaxValue", n), c.MaxValue(), 0.0);
    bag.WriteBool(Key("ColumnMin", n), c.Min(), false);
    bag.WriteDouble(Key("ColumnMinValue", n), c.MinValue(), 0.0);
    bag.WriteBool(Key("ColumnButtonAutoWidth", n), c.ButtonAutoWidth(), true);
    bag.WriteColor(Key("ColumnButtonBackColor", n), c.ButtonBackColor(), ButtonFaceColor);
    bag.WriteString(Key("ColumnButtonCaption", n), c.ButtonCaption(), {});
    bag.WriteLong(Key("ColumnButtonDisplay", n), c.ButtonDisplay(), 0);
    bag.WriteLong(Key("ColumnButtonWidth", n), c.ButtonWidth(), 16);
    bag.WriteString(Key("ColumnButtonPicture", n), WidgetPack::PictureToText(c.ButtonPicture()), {});
    bag.WriteBool(Key("ColumnButtonVisible", n), c.ButtonVisible(), true);
    bag.WriteBool(Key("ColumnShowButtonOnFocus", n), c.ShowButtonOnFocus(), false);
    bag.WriteBool(Key("ColumnButtonCanGetFocus", n), c.ButtonCanGetFocus(), true);
    bag.WriteDouble(Key("ColumnDefaultDateSelectValue", n), c.DefaultDateSelectValue(), DefaultDateSelect);
    bag.WriteString(Key("ColumnToolTipText", n), toolTips_[k], {});
    bag.WriteBool(Key("ColumnEnabled", n), enabledByColumn_[k], true);
    bag.WriteBool(Key("ColumnVisible", n), visibleByColumn_[k], true);
    bag.WriteLong(Key("ColumnWidth", n), widthByColumn_[k], 1000);
  }
}

void EntryRow::ReadControlProperties(const PropertyBag& bag) {
  rowReady_ = false;
  auto step = [](auto&& f) { Errors::Step(f); };
  step([&] {
    enabled_ = bag.ReadBool(QStringLiteral("Enabled"), true);
    setEnabled(enabled_);
  });
  step([&] { look_.MouseIcon = WidgetPack::PictureFromText(bag.ReadData(QStringLiteral("MouseIcon"), {})); });
  step([&] { look_.MousePointer = static_cast<int16_t>(bag.ReadLong(QStringLiteral("MousePointer"), 0)); });
  step([&] { WidgetPack::ApplyMousePointer(*this, static_cast<int16_t>(look_.MousePointer), look_.MouseIcon); });
  step([&] { sameFieldNameSync_ = bag.ReadBool(QStringLiteral("SameFieldNameSync"), false); });
  step([&] { stretchColumn_ = bag.ReadLong(QStringLiteral("StretchColumn"), 0); });
  EntryBox& first = *cells_[0];
  first.SetAllowRefresh(false);
  step([&] { first.RSEventResponse = bag.ReadBool(QStringLiteral("RSEventResponse"), true); });
  ReadFontKeys(bag, look_.Font);
  step([&] { PushFont(); });
  step([&] { first.SetForeColor(bag.ReadColor(QStringLiteral("ForeColor"), WindowTextColor)); });
  first.SetAllowRefresh(true);
  // A refused count leaves the one default column.
  int32_t columns = 1;
  step([&] { columns = bag.ReadCount(QStringLiteral("NumberColumns"), 1, MaxColumns); });
  step([&] { SetNumberColumns(columns); });
  for (int32_t n = 1; n <= numberColumns_ && n <= CellCount(); ++n) {
    EntryBox& c = Cell(n);
    const size_t k = static_cast<size_t>(n - 1);
    c.SetAllowRefresh(false);
    step([&] { c.SetBackColor(bag.ReadColor(Key("ColumnBackColor", n), WindowBackgroundColor)); });
    step([&] { c.SetBase(bag.ReadLong(Key("ColumnBase", n), 10)); });
    step([&] { c.SetFieldName(bag.ReadString(Key("ColumnDataField", n), {})); });
    step([&] { c.SetInternalFormat(bag.ReadString(Key("ColumnInternalFormat", n), {})); });
    step([&] { c.SetDisplayFormat(bag.ReadString(Key("ColumnDisplayFormat", n), {})); });
    step([&] { c.SetAlignment(bag.ReadLong(Key("ColumnAlignment", n), 34)); });
    step([&] { c.SetAllowNull(bag.ReadBool(Key("ColumnAllowNull", n), true)); });
    step([&] { c.SetAllowZeroLength(bag.ReadBool(Key("ColumnAllowZeroLength", n), false)); });
    step([&] { c.SetEntryType(bag.ReadLong(Key("ColumnEntryType", n), InkWell::Text)); });
    step([&] { c.SetMax(bag.ReadBool(Key("ColumnMax", n), false)); });
    step([&] { c.SetMaxValue(bag.ReadDouble(Key("ColumnMaxValue", n), 0.0)); });
    step([&] { c.SetMin(bag.ReadBool(Key("ColumnMin", n), false)); });
    step([&] { c.SetMinValue(bag.ReadDouble(Key("ColumnMinValue", n), 0.0)); });
    step([&] { c.SetButtonAutoWidth(bag.ReadBool(Key("ColumnButtonAutoWidth", n), true)); });
    step([&] { c.SetButtonBackColor(bag.ReadColor(Key("ColumnButtonBackColor", n), ButtonFaceColor)); });
    step([&] { c.SetButtonCaption(bag.ReadString(Key("ColumnButtonCaption", n), {})); });
    step([&] { c.SetButtonDisplay(bag.ReadLong(Key("ColumnButtonDisplay", n), 0)); });
    step([&] { c.SetButtonWidth(bag.ReadLong(Key("ColumnButtonWidth", n), 16)); });
    step([&] { c.SetButtonPicture(WidgetPack::PictureFromText(bag.ReadData(Key("ColumnButtonPicture", n), {}))); });
    step([&] { c.SetButtonVisible(bag.ReadBool(Key("ColumnButtonVisible", n), true)); });
    step([&] { c.SetShowButtonOnFocus(bag.ReadBool(Key("ColumnShowButtonOnFocus", n), false)); });
    step([&] { c.SetButtonCanGetFocus(bag.ReadBool(Key("ColumnButtonCanGetFocus", n), true)); });
    step([&] {
      c.SetDefaultDateSelectValue(bag.ReadDouble(Key("ColumnDefaultDateSelectValue", n), DefaultDateSelect));
    });
    step([&] {
      toolTips_[k] = bag.ReadString(Key("ColumnToolTipText", n), {});
      c.setToolTip(toolTips_[k]);
    });
    step([&] {
      enabledByColumn_[k] = bag.ReadBool(Key("ColumnEnabled", n), true);
      ApplyCellEnabled(n);
    });
    step([&] { SetColumnVisible(n, bag.ReadBool(Key("ColumnVisible", n), true)); });
    step([&] { widthByColumn_[k] = bag.ReadLong(Key("ColumnWidth", n), 1000); });
    c.SetAllowRefresh(true);
  }
  rowReady_ = true;
  ControlFrame::SetAllowRefresh(true);
}

}  // namespace CellMat
