// The grid's stored settings: 29 grid keys after the frame's three event log
// keys, 30 keys per column ("ColumnCaption1"), and "ShowButtonsAlways" last.
#include "cellmat/EntryGrid.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/DisplayControl.h"

using platform::PropertyBag;
using WidgetPack::DisplayControl;

namespace CellMat {

// Gives the grid its default settings, loads them from a property bag and stores them there again.
// Settings of the whole grid sit in its own fields, most column settings in row 1, and captions
// and units in the column headers. The loader and the writer name the same keys with the same
// defaults, so a key or default must be changed in both, and in the initial settings too. Both the
// initial setup and the loader hold ready_ down while they work, and the number of columns must be
// set before any column is touched.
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

// Each setting is read in a step of its own, so that one that fails keeps the value it had and the
// reading goes on with the next.
void EntryGrid::ReadControlProperties(const PropertyBag& bag) {
  // While this is down, RowValueChanged emits nothing, AddNewRecord adds nothing, and the wheel
  // and the waiting layout in paintEvent stand still, so half-loaded columns set nothing off.
  ready_ = false;
  auto step = [](auto&& f) { Errors::Step(f); };
  EntryRow* first = R(1);
  // Row 1 neither refreshes nor redraws while its columns are filled one setting at a time; both
  // are allowed again after the column loop.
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
  // PushFont takes no argument, so the font keys must have been read into look_.Font before it is
  // called.
  step([&] { PushFont(); });
  step([&] { SetForeColor(bag.ReadColor(QStringLiteral("ForeColor"), WindowTextColor)); });
  step([&] { headerHeight_ = bag.ReadLong(QStringLiteral("HeaderHeight"), 500); });
  step([&] { rowHeight_ = bag.ReadLong(QStringLiteral("RowHeight"), 19); });
  // The icon is stored as text and turned back into a picture here; PictureToText in the writer is
  // the counterpart.
  step([&] { look_.MouseIcon = WidgetPack::PictureFromText(bag.ReadData(QStringLiteral("MouseIcon"), {})); });
  step([&] { look_.MousePointer = static_cast<int16_t>(bag.ReadLong(QStringLiteral("MousePointer"), 0)); });
  // Needs both the pointer and the icon, so it follows the two steps that read them.
  step([&] { WidgetPack::ApplyMousePointer(*this, static_cast<int16_t>(look_.MousePointer), look_.MouseIcon); });
  step([&] { rowIndicator_ = bag.ReadBool(QStringLiteral("RowIndicator"), true); });
  step([&] { enablePopupMenu_ = bag.ReadBool(QStringLiteral("EnablePopupMenu"), true); });
  step([&] { disableEdgeRecords_ = bag.ReadBool(QStringLiteral("DisableEdgeRecords"), false); });
  step([&] { SetSameFieldNameSync(bag.ReadBool(QStringLiteral("SameFieldNameSync"), false)); });
  step([&] { SetStretchColumn(bag.ReadLong(QStringLiteral("StretchColumn"), 0)); });
  step([&] { SetVScrollBar(bag.ReadBool(QStringLiteral("VScrollBar"), true)); });
  // A negative stored count becomes 0: -3 is taken as 0, while 4 stays 4.
  step([&] { recordlessEntries_ = std::max(0, bag.ReadLong(QStringLiteral("RecordlessEntries"), 0)); });
  // A refused count leaves the one default column.
  int32_t columns = 1;
  // The count is held between 1 and MaxColumns before any columns are made from it.
  step([&] { columns = bag.ReadCount(QStringLiteral("NumberColumns"), 1, EntryRow::MaxColumns); });
  step([&] { SetNumberColumns(columns); });
  // Runs to the count the grid really has, not to the one asked for, so that a failed
  // SetNumberColumns does not lead to columns that were never made.
  for (int32_t n = 1; n <= numberColumns_; ++n) {
    // Caption and units belong to the header, not to row 1, so it has its own redraw switch, off
    // until this column is done.
    DisplayControl* header = Header(n);
    header->SetAllowRedraw(false);
    // PropertyKey joins name and column number, counted from 1: the second column's colour is
    // under "ColumnBackColor2".
    step([&] { first->SetColumnBackColor(n, bag.ReadColor(PropertyKey("ColumnBackColor", n), WindowBackgroundColor)); });
    step([&] { first->SetColumnBase(n, bag.ReadLong(PropertyKey("ColumnBase", n), 10)); });
    step([&] { header->SetCaption(bag.ReadString(PropertyKey("ColumnCaption", n), {})); });
    step([&] { header->SetUnits(bag.ReadString(PropertyKey("ColumnUnits", n), {})); });
    // Set through the grid rather than through row 1, because the grid keeps its own list of entry
    // types, and the writer stores from that list.
    step([&] { SetColumnEntryType(n, bag.ReadLong(PropertyKey("ColumnEntryType", n), InkWell::Text)); });
    step([&] { first->SetColumnDataField(n, bag.ReadString(PropertyKey("ColumnDataField", n), {})); });
    step([&] { first->SetColumnInternalFormat(n, bag.ReadString(PropertyKey("ColumnInternalFormat", n), {})); });
    step([&] { first->SetColumnDisplayFormat(n, bag.ReadString(PropertyKey("ColumnDisplayFormat", n), {})); });
    step([&] { first->SetColumnEnabled(n, bag.ReadBool(PropertyKey("ColumnEnabled", n), true)); });
    // The 34 here must match the default in the writer and the one InitControlProperties sets.
    step([&] { first->SetColumnAlignment(n, bag.ReadLong(PropertyKey("ColumnAlignment", n), 34)); });
    step([&] { first->SetColumnAllowNull(n, bag.ReadBool(PropertyKey("ColumnAllowNull", n), true)); });
    step([&] { first->SetColumnAllowZeroLength(n, bag.ReadBool(PropertyKey("ColumnAllowZeroLength", n), false)); });
    // Whether there is a limit and what it is are two keys, so that a maximum of 0 can be told
    // from no maximum; the minimum is stored the same way.
    step([&] { first->SetColumnMax(n, bag.ReadBool(PropertyKey("ColumnMax", n), false)); });
    step([&] { first->SetColumnMaxValue(n, bag.ReadDouble(PropertyKey("ColumnMaxValue", n), 0.0)); });
    step([&] { first->SetColumnMin(n, bag.ReadBool(PropertyKey("ColumnMin", n), false)); });
    step([&] { first->SetColumnMinValue(n, bag.ReadDouble(PropertyKey("ColumnMinValue", n), 0.0)); });
    step([&] { SetColumnVisible(n, bag.ReadBool(PropertyKey("ColumnVisible", n), true)); });
    // Read as a double although the writer stores a whole number; the default is 1000 on both
    // sides.
    step([&] { SetColumnWidth(n, bag.ReadDouble(PropertyKey("ColumnWidth", n), 1000.0)); });
    step([&] { first->SetColumnButtonAutoWidth(n, bag.ReadBool(PropertyKey("ColumnButtonAutoWidth", n), true)); });
    step([&] { first->SetColumnButtonBackColor(n, bag.ReadColor(PropertyKey("ColumnButtonBackColor", n), ButtonFaceColor)); });
    step([&] { first->SetColumnButtonCaption(n, bag.ReadString(PropertyKey("ColumnButtonCaption", n), {})); });
    step([&] { SetColumnButtonDisplay(n, bag.ReadLong(PropertyKey("ColumnButtonDisplay", n), 0)); });
    step([&] { first->SetColumnButtonWidth(n, bag.ReadLong(PropertyKey("ColumnButtonWidth", n), 16)); });
    step([&] {
      first->SetColumnButtonPicture(n, WidgetPack::PictureFromText(bag.ReadData(PropertyKey("ColumnButtonPicture", n), {})));
    });
    step([&] { first->SetColumnButtonVisible(n, bag.ReadBool(PropertyKey("ColumnButtonVisible", n), true)); });
    step([&] { first->SetColumnShowButtonOnFocus(n, bag.ReadBool(PropertyKey("ColumnShowButtonOnFocus", n), false)); });
    step([&] { first->SetColumnButtonCanGetFocus(n, bag.ReadBool(PropertyKey("ColumnButtonCanGetFocus", n), false)); });
    step([&] {
      first->SetColumnDefaultDateSelectValue(
          n, bag.ReadDouble(PropertyKey("ColumnDefaultDateSelectValue", n), DefaultDateSelect));
    });
    // The list counts from 0, so column 3 is element 2. Where the flag is set, RowValueChanged
    // makes each changed value the column's default date selection.
    step([&] { updateDateSelect_[static_cast<size_t>(n - 1)] = bag.ReadBool(PropertyKey("ColumnUpdateDateSelect", n), false); });
    step([&] { first->SetColumnToolTipText(n, bag.ReadString(PropertyKey("ColumnToolTipText", n), {})); });
    header->SetAllowRedraw(true);
  }
  first->SetAllowRedraw(true);
  first->SetAllowRefresh(true);
  // Comes after the loop, when all the columns are in place and row 1 may redraw and refresh
  // again.
  step([&] { SetShowButtonsAlways(bag.ReadBool(QStringLiteral("ShowButtonsAlways"), true)); });
  ready_ = true;
  // Laid out once from all the settings together, and only after ready_ is up again.
  ResizeControl();
}

// Each value goes to the bag along with its default. Nothing is wrapped in steps here, so an
// exception from the bag ends the writing at that key.
void EntryGrid::WriteControlProperties(PropertyBag& bag) const {
  // Row 1 stands for all rows: a column setting changed only in another row is not stored.
  const EntryRow* first = R(1);
  bag.WriteBool(QStringLiteral("AutoAddNew"), autoAddNew_, true);
  bag.WriteBool(QStringLiteral("AutoWidth"), autoWidth_, true);
  bag.WriteBool(QStringLiteral("EdgeOnEntry"), edgeOnEntry_, true);
  bag.WriteColor(QStringLiteral("BackColor"), look_.BackColor, ButtonFaceColor);
  bag.WriteColor(QStringLiteral("BorderColor"), borderColor_, ButtonFaceColor);
  // The enum is stored as its number and cast back by the reader, so renumbering BorderStyleEnum
  // would change the meaning of stored grids.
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
  // The reader takes from this count how many numbered keys to look for; keys of columns beyond it
  // are not read.
  bag.WriteLong(QStringLiteral("NumberColumns"), numberColumns_, 1);
  for (int32_t n = 1; n <= numberColumns_; ++n) {
    bag.WriteColor(PropertyKey("ColumnBackColor", n), first->ColumnBackColor(n), WindowBackgroundColor);
    bag.WriteLong(PropertyKey("ColumnBase", n), first->ColumnBase(n), 10);
    // Taken through the grid and not from row 1, as the units are, since the reader puts both into
    // the header.
    bag.WriteString(PropertyKey("ColumnCaption", n), ColumnCaption(n), {});
    bag.WriteString(PropertyKey("ColumnDataField", n), first->ColumnDataField(n), {});
    bag.WriteString(PropertyKey("ColumnInternalFormat", n), first->ColumnInternalFormat(n), {});
    bag.WriteString(PropertyKey("ColumnDisplayFormat", n), first->ColumnDisplayFormat(n), {});
    bag.WriteBool(PropertyKey("ColumnEnabled", n), first->ColumnEnabled(n), true);
    bag.WriteLong(PropertyKey("ColumnAlignment", n), first->ColumnAlignment(n), 34);
    bag.WriteBool(PropertyKey("ColumnAllowNull", n), first->ColumnAllowNull(n), true);
    bag.WriteBool(PropertyKey("ColumnAllowZeroLength", n), first->ColumnAllowZeroLength(n), false);
    bag.WriteBool(PropertyKey("ColumnMax", n), first->ColumnMax(n), false);
    bag.WriteDouble(PropertyKey("ColumnMaxValue", n), first->ColumnMaxValue(n), 0.0);
    bag.WriteBool(PropertyKey("ColumnMin", n), first->ColumnMin(n), false);
    bag.WriteDouble(PropertyKey("ColumnMinValue", n), first->ColumnMinValue(n), 0.0);
    bag.WriteBool(PropertyKey("ColumnVisible", n), first->ColumnVisible(n), true);
    bag.WriteLong(PropertyKey("ColumnWidth", n), first->ColumnWidth(n), 1000);
    bag.WriteString(PropertyKey("ColumnUnits", n), ColumnUnits(n), {});
    // Comes from the grid's own list, unlike the row 1 settings around it; column 1 is element 0.
    bag.WriteLong(PropertyKey("ColumnEntryType", n), columnEntryType_[static_cast<size_t>(n - 1)], InkWell::Text);
    bag.WriteBool(PropertyKey("ColumnButtonAutoWidth", n), first->ColumnButtonAutoWidth(n), true);
    bag.WriteColor(PropertyKey("ColumnButtonBackColor", n), first->ColumnButtonBackColor(n), ButtonFaceColor);
    bag.WriteString(PropertyKey("ColumnButtonCaption", n), first->ColumnButtonCaption(n), {});
    bag.WriteLong(PropertyKey("ColumnButtonDisplay", n), first->ColumnButtonDisplay(n), 0);
    bag.WriteLong(PropertyKey("ColumnButtonWidth", n), first->ColumnButtonWidth(n), 16);
    // An empty text is the default, standing for a column button without a picture.
    bag.WriteString(PropertyKey("ColumnButtonPicture", n), WidgetPack::PictureToText(first->ColumnButtonPicture(n)), {});
    bag.WriteBool(PropertyKey("ColumnButtonVisible", n), first->ColumnButtonVisible(n), true);
    bag.WriteBool(PropertyKey("ColumnShowButtonOnFocus", n), first->ColumnShowButtonOnFocus(n), false);
    bag.WriteBool(PropertyKey("ColumnButtonCanGetFocus", n), first->ColumnButtonCanGetFocus(n), false);
    // The default is the named constant the reader and InitControlProperties use too, so a change
    // to it reaches all three.
    bag.WriteDouble(PropertyKey("ColumnDefaultDateSelectValue", n), first->ColumnDefaultDateSelectValue(n),
                    DefaultDateSelect);
    // Held by the grid itself, one flag per column, because it steers RowValueChanged and not the
    // row.
    bag.WriteBool(PropertyKey("ColumnUpdateDateSelect", n), updateDateSelect_[static_cast<size_t>(n - 1)], false);
    bag.WriteString(PropertyKey("ColumnToolTipText", n), first->ColumnToolTipText(n), {});
  }
  bag.WriteBool(QStringLiteral("ShowButtonsAlways"), showButtonsAlways_, true);
}

}  // namespace CellMat
