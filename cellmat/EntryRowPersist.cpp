// The row's stored properties: 15 row-wide keys after the frame's three event
// log keys, then 27 keys per column ("ColumnWidth12" for column 12's width).
#include "cellmat/EntryRow.h"
#include "widgetpack/ControlSupport.h"

using Errors::Arg;
using InkWell::EntryBox;
using platform::PropertyBag;

namespace CellMat {

// Saves the row's settings to a property bag and loads them back, using the same keys and the same
// defaults in both directions. Row-wide settings come first, then the column count, then a block
// of keys for each column. Loading needs that order, because the count creates the cells that the
// column keys are applied to. While loading, rowReady_ is down and each setting is applied in a
// step of its own, so a bad entry costs only itself. A key added or a default changed on one side
// must be matched on the other.
void EntryRow::WriteControlProperties(PropertyBag& bag) const {
  bag.WriteBool(QStringLiteral("Enabled"), enabled_, true);
  bag.WriteString(QStringLiteral("MouseIcon"), WidgetPack::PictureToText(look_.MouseIcon), {});
  bag.WriteLong(QStringLiteral("MousePointer"), look_.MousePointer, 0);
  bag.WriteBool(QStringLiteral("SameFieldNameSync"), sameFieldNameSync_, false);
  bag.WriteLong(QStringLiteral("StretchColumn"), stretchColumn_, 0);
  // The first cell speaks for the row here: RSEventResponse and the text colour are each stored
  // once, not per column.
  const EntryBox& first = *cells_[0];
  bag.WriteBool(QStringLiteral("RSEventResponse"), first.RSEventResponse, true);
  WriteFontKeys(bag, look_.Font);
  bag.WriteColor(QStringLiteral("ForeColor"), first.ForeColor(), WindowTextColor);
  bag.WriteLong(QStringLiteral("NumberColumns"), numberColumns_, 1);
  // Bounded by both counts, so Cell is not asked for a column that has no cell behind it.
  for (int32_t n = 1; n <= numberColumns_ && n <= CellCount(); ++n) {
    const EntryBox& c = Cell(n);
    // Keys and cells count from 1, the row's own vectors from 0: column 12 uses slot 11.
    const size_t k = static_cast<size_t>(n - 1);
    bag.WriteColor(PropertyKey("ColumnBackColor", n), c.BackColor(), WindowBackgroundColor);
    bag.WriteLong(PropertyKey("ColumnBase", n), c.Base(), 10);
    bag.WriteString(PropertyKey("ColumnDataField", n), c.FieldName(), {});
    bag.WriteString(PropertyKey("ColumnInternalFormat", n), c.InternalFormat(), {});
    bag.WriteString(PropertyKey("ColumnDisplayFormat", n), c.DisplayFormat(), {});
    bag.WriteLong(PropertyKey("ColumnAlignment", n), c.Alignment(), 34);
    bag.WriteBool(PropertyKey("ColumnAllowNull", n), c.AllowNull(), true);
    bag.WriteBool(PropertyKey("ColumnAllowZeroLength", n), c.AllowZeroLength(), false);
    bag.WriteLong(PropertyKey("ColumnEntryType", n), c.EntryType(), InkWell::Text);
    // The flag and its limit are separate keys, so a limit that is switched off still keeps its
    // number across a save.
    bag.WriteBool(PropertyKey("ColumnMax", n), c.Max(), false);
    bag.WriteDouble(PropertyKey("ColumnMaxValue", n), c.MaxValue(), 0.0);
    bag.WriteBool(PropertyKey("ColumnMin", n), c.Min(), false);
    bag.WriteDouble(PropertyKey("ColumnMinValue", n), c.MinValue(), 0.0);
    bag.WriteBool(PropertyKey("ColumnButtonAutoWidth", n), c.ButtonAutoWidth(), true);
    bag.WriteColor(PropertyKey("ColumnButtonBackColor", n), c.ButtonBackColor(), ButtonFaceColor);
    bag.WriteString(PropertyKey("ColumnButtonCaption", n), c.ButtonCaption(), {});
    bag.WriteLong(PropertyKey("ColumnButtonDisplay", n), c.ButtonDisplay(), 0);
    bag.WriteLong(PropertyKey("ColumnButtonWidth", n), c.ButtonWidth(), 16);
    bag.WriteString(PropertyKey("ColumnButtonPicture", n), WidgetPack::PictureToText(c.ButtonPicture()), {});
    bag.WriteBool(PropertyKey("ColumnButtonVisible", n), c.ButtonVisible(), true);
    bag.WriteBool(PropertyKey("ColumnShowButtonOnFocus", n), c.ShowButtonOnFocus(), false);
    bag.WriteBool(PropertyKey("ColumnButtonCanGetFocus", n), c.ButtonCanGetFocus(), true);
    bag.WriteDouble(PropertyKey("ColumnDefaultDateSelectValue", n), c.DefaultDateSelectValue(), DefaultDateSelect);
    // From here on the values come from the row's vectors and not from the cell. ColumnEnabled
    // therefore saves the column's own flag, whatever state the cell itself is in.
    bag.WriteString(PropertyKey("ColumnToolTipText", n), toolTips_[k], {});
    bag.WriteBool(PropertyKey("ColumnEnabled", n), enabledByColumn_[k], true);
    bag.WriteBool(PropertyKey("ColumnVisible", n), visibleByColumn_[k], true);
    bag.WriteLong(PropertyKey("ColumnWidth", n), widthByColumn_[k], 1000);
  }
}

void EntryRow::ReadControlProperties(const PropertyBag& bag) {
  // Makes RowWrite and Clear return at once, so handlers set off by the settings below cannot
  // write values through the row while it is half loaded.
  rowReady_ = false;
  // Wraps one setting at a time. A value that cannot be read or applied leaves that setting as it
  // was, and loading goes on with the next.
  auto step = [](auto&& f) { Errors::Step(f); };
  step([&] {
    enabled_ = bag.ReadBool(QStringLiteral("Enabled"), true);
    setEnabled(enabled_);
  });
  step([&] { look_.MouseIcon = WidgetPack::PictureFromText(bag.ReadData(QStringLiteral("MouseIcon"), {})); });
  step([&] { look_.MousePointer = static_cast<int16_t>(bag.ReadLong(QStringLiteral("MousePointer"), 0)); });
  // Needs both the picture and the pointer number, so it has to come after the two reads above.
  step([&] { WidgetPack::ApplyMousePointer(*this, static_cast<int16_t>(look_.MousePointer), look_.MouseIcon); });
  step([&] { sameFieldNameSync_ = bag.ReadBool(QStringLiteral("SameFieldNameSync"), false); });
  step([&] { stretchColumn_ = bag.ReadLong(QStringLiteral("StretchColumn"), 0); });
  EntryBox& first = *cells_[0];
  // Refreshing is held off while the first cell takes its row-wide settings, and is allowed again
  // before the column count is applied.
  first.SetAllowRefresh(false);
  step([&] { first.RSEventResponse = bag.ReadBool(QStringLiteral("RSEventResponse"), true); });
  ReadFontKeys(bag, look_.Font);
  // Must follow ReadFontKeys, which fills the font in look_ that is passed on here.
  step([&] { PushFont(); });
  step([&] { first.SetForeColor(bag.ReadColor(QStringLiteral("ForeColor"), WindowTextColor)); });
  first.SetAllowRefresh(true);
  // A refused count leaves the one default column.
  int32_t columns = 1;
  // Read and applied in two steps, so that SetNumberColumns still runs, with 1, when the read
  // fails.
  step([&] { columns = bag.ReadCount(QStringLiteral("NumberColumns"), 1, MaxColumns); });
  step([&] { SetNumberColumns(columns); });
  // The limits are the counts as they stand after SetNumberColumns, so this loop cannot be moved
  // ahead of it.
  for (int32_t n = 1; n <= numberColumns_ && n <= CellCount(); ++n) {
    EntryBox& c = Cell(n);
    const size_t k = static_cast<size_t>(n - 1);
    // Each cell is kept from refreshing until its whole block is in, instead of doing so after
    // each of its settings. The setters are called on the cell itself, which also avoids the new
    // layout that the row's button setters would run each time.
    c.SetAllowRefresh(false);
    step([&] { c.SetBackColor(bag.ReadColor(PropertyKey("ColumnBackColor", n), WindowBackgroundColor)); });
    step([&] { c.SetBase(bag.ReadLong(PropertyKey("ColumnBase", n), 10)); });
    step([&] { c.SetFieldName(bag.ReadString(PropertyKey("ColumnDataField", n), {})); });
    step([&] { c.SetInternalFormat(bag.ReadString(PropertyKey("ColumnInternalFormat", n), {})); });
    step([&] { c.SetDisplayFormat(bag.ReadString(PropertyKey("ColumnDisplayFormat", n), {})); });
    step([&] { c.SetAlignment(bag.ReadLong(PropertyKey("ColumnAlignment", n), 34)); });
    step([&] { c.SetAllowNull(bag.ReadBool(PropertyKey("ColumnAllowNull", n), true)); });
    step([&] { c.SetAllowZeroLength(bag.ReadBool(PropertyKey("ColumnAllowZeroLength", n), false)); });
    step([&] { c.SetEntryType(bag.ReadLong(PropertyKey("ColumnEntryType", n), InkWell::Text)); });
    step([&] { c.SetMax(bag.ReadBool(PropertyKey("ColumnMax", n), false)); });
    step([&] { c.SetMaxValue(bag.ReadDouble(PropertyKey("ColumnMaxValue", n), 0.0)); });
    step([&] { c.SetMin(bag.ReadBool(PropertyKey("ColumnMin", n), false)); });
    step([&] { c.SetMinValue(bag.ReadDouble(PropertyKey("ColumnMinValue", n), 0.0)); });
    step([&] { c.SetButtonAutoWidth(bag.ReadBool(PropertyKey("ColumnButtonAutoWidth", n), true)); });
    step([&] { c.SetButtonBackColor(bag.ReadColor(PropertyKey("ColumnButtonBackColor", n), ButtonFaceColor)); });
    step([&] { c.SetButtonCaption(bag.ReadString(PropertyKey("ColumnButtonCaption", n), {})); });
    step([&] { c.SetButtonDisplay(bag.ReadLong(PropertyKey("ColumnButtonDisplay", n), 0)); });
    step([&] { c.SetButtonWidth(bag.ReadLong(PropertyKey("ColumnButtonWidth", n), 16)); });
    step([&] { c.SetButtonPicture(WidgetPack::PictureFromText(bag.ReadData(PropertyKey("ColumnButtonPicture", n), {}))); });
    step([&] { c.SetButtonVisible(bag.ReadBool(PropertyKey("ColumnButtonVisible", n), true)); });
    step([&] { c.SetShowButtonOnFocus(bag.ReadBool(PropertyKey("ColumnShowButtonOnFocus", n), false)); });
    step([&] { c.SetButtonCanGetFocus(bag.ReadBool(PropertyKey("ColumnButtonCanGetFocus", n), true)); });
    step([&] {
      c.SetDefaultDateSelectValue(bag.ReadDouble(PropertyKey("ColumnDefaultDateSelectValue", n), DefaultDateSelect));
    });
    step([&] {
      // Stored first and then passed to the widget from the vector, so both hold the same text.
      toolTips_[k] = bag.ReadString(PropertyKey("ColumnToolTipText", n), {});
      c.setToolTip(toolTips_[k]);
    });
    step([&] {
      // Stored directly because SetColumnEnabled stops when the value is unchanged.
      // ApplyCellEnabled has to run here even if the loaded flag equals the one already held.
      enabledByColumn_[k] = bag.ReadBool(PropertyKey("ColumnEnabled", n), true);
      ApplyCellEnabled(n);
    });
    // The row's own setter is usable during loading, since it does not look at rowReady_. It
    // updates the flag and the cell together.
    step([&] { SetColumnVisible(n, bag.ReadBool(PropertyKey("ColumnVisible", n), true)); });
    // Goes straight into the vector. SetColumnWidth would run ResizeControl for each column, so a
    // row of 20 columns would be laid out 20 times.
    step([&] { widthByColumn_[k] = bag.ReadLong(PropertyKey("ColumnWidth", n), 1000); });
    c.SetAllowRefresh(true);
  }
  // Raised only after the last column is loaded. From here on, value writes through the row take
  // effect again.
  rowReady_ = true;
  // The qualified name calls the frame's version directly, even if the row overrides it.
  ControlFrame::SetAllowRefresh(true);
}

}  // namespace CellMat
