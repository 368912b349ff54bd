// The control's stored form: control keys, five fonts, the global X axis, then
// each chart with its three axes and its series, under the documented keys.
#include <QHash>

#include "common/Errors.h"
#include "platform/Fonts.h"
#include "plotkit/render/ChartDisplay.h"
#include "widgetpack/ControlSupport.h"

namespace PlotKit {

namespace {

using platform::PropertyBag;

// The most charts one control stacks and the most series one chart draws that
// a stored form may give; larger counts are refused before anything is made.
constexpr int32_t MaxCharts = 64;
// The limit holds for each chart on its own, so a stored form can ask for at most 64 x 256 = 16384
// series in one control.
constexpr int32_t MaxSeries = 256;

// Reads keys without regard to letter case (hosts store them in lower case).
class BagReader {
 public:
  // Indexes the bag once: each key's lower-case form leads to the spelling the bag holds. If two
  // stored keys differ only in case, the one that Keys() lists later replaces the earlier.
  explicit BagReader(const PropertyBag& bag) : bag_(bag) {
    for (const QString& key : bag.Keys()) keys_.insert(key.toLower(), key);
  }
  // A name the index does not know is passed on as written, so the bag finds nothing under it and
  // the caller's default applies. With "titletext" stored, asking for "TitleText" returns
  // "titletext".
  QString Key(const QString& name) const { return keys_.value(name.toLower(), name); }
  bool Bool(const QString& name, bool d) const { return bag_.ReadBool(Key(name), d); }
  int32_t Long(const QString& name, int32_t d) const { return bag_.ReadLong(Key(name), d); }
  uint32_t Color(const QString& name, uint32_t d) const { return bag_.ReadColor(Key(name), d); }
  double Double(const QString& name, double d) const { return bag_.ReadDouble(Key(name), d); }
  QString String(const QString& name, const QString& d) const { return bag_.ReadString(Key(name), d); }
  QString Data(const QString& name) const { return bag_.ReadData(Key(name), {}); }
  int32_t Count(const QString& name, int32_t maximum) const { return bag_.ReadCount(Key(name), 0, maximum); }
  // Gives the model's std::string in UTF-8; a missing key gives an empty string.
  std::string Text(const QString& name) const { return String(name, {}).toStdString(); }

 private:
  // Held by reference, not copied: the bag has to outlive the reader.
  const PropertyBag& bag_;
  QHash<QString, QString> keys_;
};

// Builds a numbered key: K("Label", "3Chart2") gives "Label3Chart2", the label of the third series
// in the second chart.
QString K(const char* name, const QString& suffix = {}) { return QString::fromLatin1(name) + suffix; }
QString Str(const std::string& s) { return QString::fromStdString(s); }

// WriteFont and ReadFont pick these names by position, so a changed order here would store values
// under the wrong keys in both and misread forms already stored.
const char* kFontFields[] = {"FaceName", "CharSet", "Italic", "FontSize", "Weight", "Underline", "Strikethrough"};

// The last argument of each write is the default for that key. ReadFont has to name the same
// defaults, since a value that is not in the bag comes back as whatever the reader supplies.
void WriteFont(PropertyBag& bag, const QString& prefix, const FontRecord& f) {
  // The 32-character field never equals its default: every bag holds the face names.
  bag.WriteString(prefix + kFontFields[0], f.FaceName, QStringLiteral("MS Sans Serif"));
  bag.WriteLong(prefix + kFontFields[1], f.CharSet, 0);
  bag.WriteLong(prefix + kFontFields[2], f.Italic, 0);
  bag.WriteLong(prefix + kFontFields[3], f.Size, 8);
  bag.WriteLong(prefix + kFontFields[4], f.Weight, 400);
  bag.WriteLong(prefix + kFontFields[5], f.Underline, 0);
  bag.WriteLong(prefix + kFontFields[6], f.Strikethrough, 0);
}

FontRecord ReadFont(const BagReader& bag, const QString& prefix) {
  FontRecord f;
  // Cuts the stored text at its first null character, which drops the filler of the fixed-length
  // field, and then builds a proper field again from the bare name.
  f.FaceName = FontRecord::FaceField(bag.String(prefix + kFontFields[0], QStringLiteral("MS Sans Serif")).section(QChar(0), 0, 0));
  f.CharSet = bag.Long(prefix + kFontFields[1], 0);
  f.Italic = bag.Long(prefix + kFontFields[2], 0);
  f.Size = bag.Long(prefix + kFontFields[3], 8);
  f.Weight = bag.Long(prefix + kFontFields[4], 400);
  f.Underline = bag.Long(prefix + kFontFields[5], 0);
  f.Strikethrough = bag.Long(prefix + kFontFields[6], 0);
  return f;
}

// The 28 keys of an axis. `prefix` is "GlobalX", "X", "Y" or "Y2"; `n` the chart number (empty for the global axis).
struct AxisKeys {
  // The prefix comes before the field name and the chart number after it, but the automatic flags
  // put their own word first. With p = "Y2" and n = "3", the title is "Y2Title3", the upper scale
  // flag "AutoScaleY2Max3" and the division flag "AutoY2MajorDivision3". The global axis has no
  // number: "GlobalXTitle", "AutoScaleGlobalXMax".
  QString p, n;
  QString operator()(const char* field) const { return p + QString::fromLatin1(field) + n; }
  QString AutoScale(const char* end) const { return QStringLiteral("AutoScale") + p + QString::fromLatin1(end) + n; }
  QString Auto(const char* field) const { return QStringLiteral("Auto") + p + QString::fromLatin1(field) + n; }
};

// Vertical axes have their titles turned by 90 by default, the X axes and the global axis by 0.
// WriteAxis and ReadAxis both ask here, so the default used for writing and the one used for
// reading cannot drift apart.
int32_t TitleRotationDefault(const AxisKeys& k) { return (k.p == "Y" || k.p == "Y2") ? 90 : 0; }

// `chartOrder` changes only the place of WrapTitle in the sequence of keys: before the line colour
// for a chart's axis, after the line width for the global one. Reading goes by key name, so
// ReadAxis needs no such switch. A default changed here has to be changed in ReadAxis too.
void WriteAxis(PropertyBag& bag, const Axis& a, const AxisKeys& k, bool chartOrder) {
  bag.WriteString(k("Title"), Str(a.Title()), {});
  bag.WriteString(k("Units"), Str(a.Units()), {});
  bag.WriteLong(k("TitleHorizontalAlign"), a.TitleAlignment(), 38);
  bag.WriteLong(k("TitleRotation"), a.TitleTextRotation(), TitleRotationDefault(k));
  bag.WriteLong(k("LabelRotation"), a.LabelTextRotation(), 0);
  if (chartOrder) bag.WriteBool(k("WrapTitle"), a.WrapTitle(), true);
  bag.WriteColor(k("AxisLineColor"), a.AxisColor(), 0);
  bag.WriteLong(k("AxisLineWidth"), a.AxisWidth(), 1);
  if (!chartOrder) bag.WriteBool(k("WrapTitle"), a.WrapTitle(), true);
  bag.WriteDouble(k("ScaleMax"), a.ScaleMaximum(), 0);
  // The flag is stored beside the value, so a scale limit is kept in the form even while the axis
  // scales itself.
  bag.WriteBool(k.AutoScale("Max"), a.AutoScaleMax(), true);
  bag.WriteDouble(k("ScaleMin"), a.ScaleMinimum(), 0);
  bag.WriteBool(k.AutoScale("Min"), a.AutoScaleMin(), true);
  bag.WriteString(k("ScaleFormat"), Str(a.ScaleFormat()), {});
  bag.WriteBool(k("Categories"), a.Categories(), false);
  bag.WriteBool(k("DateGroup"), a.DateGroup(), false);
  bag.WriteBool(k("Log"), a.AxisLog(), false);
  bag.WriteBool(k("ReverseOrder"), a.ReverseOrder(), false);
  bag.WriteBool(k("Stack"), a.StackData(), false);
  bag.WriteDouble(k("MajorDivision"), a.MajorDivision(), 10);
  bag.WriteBool(k.Auto("MajorDivision"), a.AutoMajorDivision(), true);
  bag.WriteColor(k("MajorColor"), a.MajorColor(), 0);
  bag.WriteDouble(k("MajorWidth"), a.MajorWidth(), 1);
  bag.WriteLong(k("MajorTick"), static_cast<int32_t>(a.MajorTickPosition()), 2);
  bag.WriteLong(k("MinorDivisions"), a.StoredMinorDivisions(), 5);
  bag.WriteBool(k.Auto("MinorDivisions"), a.AutoMinorDivisions(), true);
  bag.WriteColor(k("MinorColor"), a.MinorColor(), 0);
  bag.WriteDouble(k("MinorWidth"), a.MinorWidth(), 0);
  bag.WriteLong(k("MinorTick"), static_cast<int32_t>(a.MinorTickPosition()), 2);
}

// Assigns all 28 settings, each from its key or its default, so nothing the axis held before
// survives. InitControlProperties relies on this to reset the global axis with an empty bag.
void ReadAxis(const BagReader& bag, Axis& a, const AxisKeys& k) {
  a.SetTitle(bag.Text(k("Title")));
  a.SetUnits(bag.Text(k("Units")));
  a.SetTitleAlignment(bag.Long(k("TitleHorizontalAlign"), 38));
  a.SetTitleTextRotation(bag.Long(k("TitleRotation"), TitleRotationDefault(k)));
  a.SetLabelTextRotation(bag.Long(k("LabelRotation"), 0));
  a.SetAxisColor(bag.Color(k("AxisLineColor"), 0));
  a.SetAxisWidth(bag.Long(k("AxisLineWidth"), 1));
  a.SetWrapTitle(bag.Bool(k("WrapTitle"), true));
  a.SetScaleMaximum(bag.Double(k("ScaleMax"), 0));
  // Each automatic flag is applied after the value it belongs to, so the stored flag has the last
  // word. Keep this order for ScaleMin, MajorDivision and MinorDivisions as well.
  a.SetAutoScaleMax(bag.Bool(k.AutoScale("Max"), true));
  a.SetScaleMinimum(bag.Double(k("ScaleMin"), 0));
  a.SetAutoScaleMin(bag.Bool(k.AutoScale("Min"), true));
  a.SetScaleFormat(bag.Text(k("ScaleFormat")));
  a.SetCategories(bag.Bool(k("Categories"), false));
  a.SetDateGroup(bag.Bool(k("DateGroup"), false));
  a.SetAxisLog(bag.Bool(k("Log"), false));
  a.SetReverseOrder(bag.Bool(k("ReverseOrder"), false));
  a.SetStackData(bag.Bool(k("Stack"), false));
  a.SetMajorDivision(bag.Double(k("MajorDivision"), 10));
  a.SetAutoMajorDivision(bag.Bool(k.Auto("MajorDivision"), true));
  a.SetMajorColor(bag.Color(k("MajorColor"), 0));
  a.SetMajorWidth(bag.Double(k("MajorWidth"), 1));
  a.SetMajorTickPosition(static_cast<TickPositionEnum>(bag.Long(k("MajorTick"), 2)));
  a.SetMinorDivisions(bag.Long(k("MinorDivisions"), 5));
  a.SetAutoMinorDivisions(bag.Bool(k.Auto("MinorDivisions"), true));
  a.SetMinorColor(bag.Color(k("MinorColor"), 0));
  a.SetMinorWidth(bag.Double(k("MinorWidth"), 0));
  a.SetMinorTickPosition(static_cast<TickPositionEnum>(bag.Long(k("MinorTick"), 2)));
}

// One statistic line of a series: the stem of its three keys and pointers to the Series members
// that hold its colour, style and width.
struct StatLine {
  const char* key;
  uint32_t Series::*color;
  int32_t Series::*style;
  double Series::*width;
};
// WriteSeries and ReadSeries both loop over this table, so a row added here is stored and read
// back with no other change. For the first series of the second chart, the first row gives
// "XMaxLineColor1Chart2", "XMaxLineStyle1Chart2" and "XMaxLineWidth1Chart2".
const StatLine kStatLines[] = {
    {"XMaxLine", &Series::XMaxColor, &Series::XMaxStyle, &Series::XMaxWidth},
    {"XAvgLine", &Series::XAvgColor, &Series::XAvgStyle, &Series::XAvgWidth},
    {"XMinLine", &Series::XMinColor, &Series::XMinStyle, &Series::XMinWidth},
    {"YMaxLine", &Series::YMaxColor, &Series::YMaxStyle, &Series::YMaxWidth},
    {"YAvgLine", &Series::YAvgColor, &Series::YAvgStyle, &Series::YAvgWidth},
    {"YMinLine", &Series::YMinColor, &Series::YMinStyle, &Series::YMinWidth},
};

// `n` joins the series number and the chart number, as in "2Chart1" for the second series of the
// first chart, which keeps series of different charts apart in the one flat bag.
void WriteSeries(PropertyBag& bag, const Series& s, const QString& n) {
  bag.WriteString(K("XDataField", n), Str(s.XDataField), {});
  bag.WriteString(K("YDataField", n), Str(s.YDataField), {});
  bag.WriteString(K("Label", n), Str(s.Label), {});
  bag.WriteLong(K("YAxis", n), s.YAxis, 1);
  bag.WriteBool(K("Stepped", n), s.Stepped, false);
  bag.WriteColor(K("MarkerColor", n), s.MarkerColor, 0);
  bag.WriteLong(K("MarkerStyle", n), s.MarkerStyle, 0);
  bag.WriteLong(K("MarkerSize", n), s.MarkerSize, 10);
  bag.WriteColor(K("LineColor", n), s.LineColor, 0);
  bag.WriteLong(K("LineStyle", n), s.LineStyle, 0);
  bag.WriteDouble(K("LineWidth", n), s.LineWidth, 1);
  bag.WriteColor(K("FillColor", n), s.FillColor, 0);
  bag.WriteLong(K("FillStyle", n), s.FillStyle, -1);
  bag.WriteColor(K("BarColor", n), s.BarColor, 0);
  bag.WriteLong(K("BarFillStyle", n), s.BarFillStyle, 8);
  bag.WriteDouble(K("BarWidth", n), s.BarWidth, 0);
  for (const StatLine& l : kStatLines) {
    QString base = QString::fromLatin1(l.key);
    bag.WriteColor(base + "Color" + n, s.*l.color, 0);
    bag.WriteLong(base + "Style" + n, s.*l.style, 5);
    bag.WriteDouble(base + "Width" + n, s.*l.width, 1);
  }
}

// Reads everything but XDataField and YDataField: ReadControlProperties needs those two earlier,
// to create the series through AddSeries.
void ReadSeries(const BagReader& bag, Series& s, const QString& n) {
  s.Label = bag.Text(K("Label", n));
  s.YAxis = bag.Long(K("YAxis", n), 1);
  s.Stepped = bag.Bool(K("Stepped", n), false);
  s.MarkerColor = bag.Color(K("MarkerColor", n), 0);
  s.MarkerStyle = bag.Long(K("MarkerStyle", n), 0);
  s.MarkerSize = bag.Long(K("MarkerSize", n), 10);
  s.LineColor = bag.Color(K("LineColor", n), 0);
  s.LineStyle = bag.Long(K("LineStyle", n), 0);
  s.LineWidth = bag.Double(K("LineWidth", n), 1);
  s.FillColor = bag.Color(K("FillColor", n), 0);
  s.FillStyle = bag.Long(K("FillStyle", n), -1);
  s.BarColor = bag.Color(K("BarColor", n), 0);
  s.BarFillStyle = bag.Long(K("BarFillStyle", n), 8);
  s.BarWidth = bag.Double(K("BarWidth", n), 0);
  for (const StatLine& l : kStatLines) {
    QString base = QString::fromLatin1(l.key);
    s.*l.color = bag.Color(base + "Color" + n, 0);
    s.*l.style = bag.Long(base + "Style" + n, 5);
    s.*l.width = bag.Double(base + "Width" + n, 1);
  }
}

}  // namespace

// Puts the control's own settings back to the defaults that ReadControlProperties uses for missing
// keys. The charts themselves are not touched.
void ChartDisplay::InitControlProperties() {
  InvalidateLayout();
  look_.BackColor = 0x80000005u;
  borderColor_ = 0x8000000Fu;
  look_.BorderStyle = BorderStyleEnum::Sunken;
  look_.BorderWidth = 2;
  state_.ChartArrangement = ChartArrangementEnum::None;
  look_.MousePointer = 0;
  state_.TextColor = 0x80000012u;
  FontRecord font;
  font.FaceName = FontRecord::FaceField(QStringLiteral("MS Sans Serif"));
  state_.TitleFont = state_.FootnoteFont = state_.SeriesFont = state_.AxisTitleFont = state_.AxisLabelFont = font;
  // Cleared before the call below, because FollowDesktopFonts scales only fonts without a bit;
  // this way all five follow the desktop.
  fontsSet_ = 0;
  FollowDesktopFonts();
  state_.Title.clear();
  // The title is emptied here without SetTitle, so its lines have to be emptied with it.
  state_.TitleLines.clear();
  state_.FootnoteHorizontalAlign = 0;
  // With an empty bag every read falls back to its default, so the axis defaults are kept in
  // ReadAxis alone. The temporary bag lives until the end of this statement, long enough for the
  // reader that refers to it.
  ReadAxis(BagReader(PropertyBag()), *state_.GlobalXAxis, {QStringLiteral("GlobalX"), {}});
  state_.SeriesLabelAlign = 6;
  state_.SeriesLabelPosition = SeriesLabelEnum::None;
}

void ChartDisplay::WriteControlProperties(PropertyBag& bag) const {
  bag.WriteColor(QStringLiteral("BackColor"), look_.BackColor, 0x80000005u);
  bag.WriteColor(QStringLiteral("BorderColor"), borderColor_, 0x8000000Fu);
  bag.WriteLong(QStringLiteral("BorderStyle"), static_cast<int32_t>(look_.BorderStyle), 2);
  bag.WriteLong(QStringLiteral("BorderWidth"), look_.BorderWidth, 2);
  bag.WriteLong(QStringLiteral("ChartArrangement"), static_cast<int32_t>(state_.ChartArrangement), 0);
  bag.WriteString(QStringLiteral("MouseIcon"), WidgetPack::PictureToText(look_.MouseIcon), {});
  bag.WriteLong(QStringLiteral("MousePointer"), look_.MousePointer, 0);
  bag.WriteColor(QStringLiteral("TextColor"), state_.TextColor, 0x80000012u);
  WriteFont(bag, QStringLiteral("Title"), state_.TitleFont);
  // The control's title needs a key of its own: "Title" with a number is a chart's title, and
  // "Title" with a font field belongs to the title font.
  bag.WriteString(QStringLiteral("TitleText"), Str(state_.Title), {});
  WriteFont(bag, QStringLiteral("Footnote"), state_.FootnoteFont);
  bag.WriteLong(QStringLiteral("FootnoteHorizontalAlign"), state_.FootnoteHorizontalAlign, 0);
  WriteFont(bag, QStringLiteral("Series"), state_.SeriesFont);
  WriteFont(bag, QStringLiteral("AxisTitle"), state_.AxisTitleFont);
  WriteFont(bag, QStringLiteral("AxisLabel"), state_.AxisLabelFont);
  WriteAxis(bag, *state_.GlobalXAxis, {QStringLiteral("GlobalX"), {}}, false);
  bag.WriteLong(QStringLiteral("SeriesLabelAlign"), state_.SeriesLabelAlign, 6);
  bag.WriteLong(QStringLiteral("SeriesLabelPosition"), static_cast<int32_t>(state_.SeriesLabelPosition), 0);
  bag.WriteLong(QStringLiteral("NumCharts"), NumberCharts(), 0);
  // Charts and series count from 1, both in the accessors and in the keys, so the first chart's
  // title is stored as "Title1". ReadControlProperties counts the same way.
  for (int32_t c = 1; c <= NumberCharts(); ++c) {
    const PlotKit::Chart& chart = *Chart(c);
    QString n = QString::number(c);
    bag.WriteString(K("Title", n), Str(chart.Title()), {});
    bag.WriteString(K("Footnote", n), Str(chart.Footnote()), {});
    bag.WriteLong(K("RelativeWeight", n), chart.RelativeWeight(), 1);
    bag.WriteColor(K("PlotBorderColor", n), chart.PlotBorderColor(), 0);
    bag.WriteDouble(K("PlotBorderWidth", n), chart.PlotBorderWidth(), 1);
    bag.WriteLong(K("NumSeries", n), chart.NumberSeries(), 0);
    WriteAxis(bag, *chart.XAxis(), {QStringLiteral("X"), n}, true);
    WriteAxis(bag, *chart.YAxis(), {QStringLiteral("Y"), n}, true);
    WriteAxis(bag, *chart.Y2Axis(), {QStringLiteral("Y2"), n}, true);
    for (int32_t j = 1; j <= chart.NumberSeries(); ++j)
      WriteSeries(bag, *chart.Series(j), QString::number(j) + QStringLiteral("Chart") + n);
  }
}

void ChartDisplay::ReadControlProperties(const PropertyBag& stored) {
  // Many fields below are assigned directly rather than through their setters, so the layout is
  // marked stale here once for all of them.
  InvalidateLayout();
  BagReader bag(stored);
  SetBackColor(bag.Color(QStringLiteral("BackColor"), 0x80000005u));
  borderColor_ = bag.Color(QStringLiteral("BorderColor"), 0x8000000Fu);
  look_.BorderStyle = static_cast<BorderStyleEnum>(bag.Long(QStringLiteral("BorderStyle"), 2));
  look_.BorderWidth = bag.Long(QStringLiteral("BorderWidth"), 2);
  state_.ChartArrangement = static_cast<ChartArrangementEnum>(bag.Long(QStringLiteral("ChartArrangement"), 0));
  SetMouseIcon(WidgetPack::PictureFromText(bag.Data(QStringLiteral("MouseIcon"))));
  SetMousePointer(static_cast<int16_t>(bag.Long(QStringLiteral("MousePointer"), 0)));
  state_.TextColor = bag.Color(QStringLiteral("TextColor"), 0x80000012u);
  state_.TitleFont = ReadFont(bag, QStringLiteral("Title"));
  SetTitle(bag.String(QStringLiteral("TitleText"), {}));
  state_.FootnoteFont = ReadFont(bag, QStringLiteral("Footnote"));
  state_.FootnoteHorizontalAlign = bag.Long(QStringLiteral("FootnoteHorizontalAlign"), 0);
  state_.SeriesFont = ReadFont(bag, QStringLiteral("Series"));
  state_.AxisTitleFont = ReadFont(bag, QStringLiteral("AxisTitle"));
  state_.AxisLabelFont = ReadFont(bag, QStringLiteral("AxisLabel"));
  // A stored default font (the classic face at 8 pt, plain) follows the desktop;
  // any other was chosen by someone and stays as stored.
  {
    // The position in this array is also the bit number in fontsSet_, so both loops depend on the
    // order Fonts() gives. If only the third font is stored at 10 pt, fontsSet_ ends as 1 << 2 =
    // 4.
    const auto fonts = Fonts();
    fontsSet_ = 0;
    for (size_t i = 0; i < fonts.size(); ++i) {
      const FontRecord& f = *fonts[i];
      // The character set is not part of the test: a font that differs from the default in nothing
      // else still follows the desktop.
      const bool classic = platform::IsDefaultFace(f.Name()) && f.Size == 8 && f.Weight == 400 && f.Italic == 0 &&
                           f.Underline == 0 && f.Strikethrough == 0;
      if (!classic) fontsSet_ |= 1u << i;
    }
    // Has to come after the loop, since the bits decide which fonts are scaled and which keep
    // their stored size.
    FollowDesktopFonts();
  }
  ReadAxis(bag, *state_.GlobalXAxis, {QStringLiteral("GlobalX"), {}});
  state_.SeriesLabelAlign = bag.Long(QStringLiteral("SeriesLabelAlign"), 6);
  state_.SeriesLabelPosition = static_cast<SeriesLabelEnum>(bag.Long(QStringLiteral("SeriesLabelPosition"), 0));
  const int32_t charts = Errors::Step([&] { return bag.Count(QStringLiteral("NumCharts"), MaxCharts); }, 0);
  for (int32_t c = 1; c <= charts; ++c) {
    QString n = QString::number(c);
    auto chart = AddChart(bag.String(K("Title", n), {}));
    // Without a chart there is nothing to fill, so its keys are passed over. The numbers come from
    // the loop, so the charts after it still read their own keys.
    if (!chart) continue;
    chart->SetFootnote(bag.Text(K("Footnote", n)));
    chart->SetRelativeWeight(bag.Long(K("RelativeWeight", n), 1));
    chart->SetPlotBorderColor(bag.Color(K("PlotBorderColor", n), 0));
    chart->SetPlotBorderWidth(bag.Double(K("PlotBorderWidth", n), 1));
    ReadAxis(bag, *chart->XAxis(), {QStringLiteral("X"), n});
    ReadAxis(bag, *chart->YAxis(), {QStringLiteral("Y"), n});
    ReadAxis(bag, *chart->Y2Axis(), {QStringLiteral("Y2"), n});
    const int32_t series = Errors::Step([&] { return bag.Count(K("NumSeries", n), MaxSeries); }, 0);
    for (int32_t j = 1; j <= series; ++j) {
      QString key = QString::number(j) + QStringLiteral("Chart") + n;
      // The data fields go in at creation and ReadSeries fills in the rest under the same key
      // suffix.
      auto s = chart->AddSeries(bag.Text(K("XDataField", key)), bag.Text(K("YDataField", key)));
      if (s) ReadSeries(bag, *s, key);
    }
  }
  // Runs last, when all axes and series have their stored settings, so the data of every chart is
  // processed with the complete configuration.
  InitilizeCharts();
}

}  // namespace PlotKit
