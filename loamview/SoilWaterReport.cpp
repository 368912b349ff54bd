// The soil properties report: one line of seventeen TAB-separated columns, in
// the screen layout (Headers, Units, SoilProperties: everything right-aligned)
// and the file layout (SoilLabels, SoilUnits, SoilData: labels and units
// left-aligned, a wider class column), saved to a file or printed.

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>
#include <array>
#include <optional>

#include "common/Codepage.h"
#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/Text.h"
#include "loamview/LoamPrint.h"
#include "loamview/SoilWaterControl.h"
#include "soilcalc/SoilPropertiesReport.h"

using Errors::Arg;
namespace LoamView {

namespace {

struct Column {
  const char* Screen;
  const char* File;
  int Width;
};
constexpr std::array<Column, 17> Columns = {{
    {"Sand", "Sand", 4}, {"Clay", "Clay", 4}, {"Silt", "Silt", 4}, {"Gravel", "Gravel", 6},
    {"Salinity", "Salinity", 8}, {"  OM", "OM  ", 4}, {"  Texture Class", "Texture Class                      ", 15},
    {"  WP", "WP  ", 4}, {"  FC", "FC  ", 4}, {" Sat", "Sat ", 4}, {"   AW", "AW   ", 5},
    {"Sat Cond", "Sat Cond", 8}, {"     BD", "BD     ", 7}, {"Moisture", "Moisture", 8},
    {"Matric Pot.", "Matric Pot.", 11}, {"Matric+Osmotic", "Matric+Osmotic", 14}, {"   Cond.", "Cond.   ", 8},
}};
constexpr int FileClassWidth = 35;

QString PadLeft(const QString& text, int width) { return text.rightJustified(width, ' '); }
QString PadRight(const QString& text, int width) { return text.leftJustified(width, ' '); }

QString JoinLine(const QStringList& fields) { return fields.join('\t'); }

}  // namespace

QString SoilWaterControl::Headers() const {
  QStringList fields;
  for (const Column& c : Columns) fields << QString::fromLatin1(c.Screen);
  return JoinLine(fields);
}

QString SoilWaterControl::SoilLabels() const {
  QStringList fields;
  for (const Column& c : Columns) fields << QString::fromLatin1(c.File);
  return JoinLine(fields);
}

namespace {
QStringList UnitNames(bool si, bool gravelByVolume) {
  return {"%Wt", "%Wt", "%Wt", gravelByVolume ? "%Vol" : "%Wt", "dS/m", "%Wt", "",
          "%Vol", "%Vol", "%Vol", si ? "cm/cm" : "in/ft", si ? "mm/hr" : "in/hr",
          si ? "g/cm^3" : "lb/ft^3", "%Vol", si ? "kPa" : "bar", si ? "kPa" : "bar", si ? "mm/hr" : "in/hr"};
}
}  // namespace

QString SoilWaterControl::Units() const {
  const QStringList names = UnitNames(soil_.UnitSystem == SI, soil_.GravelUnits == Volume);
  QStringList fields;
  for (int i = 0; i < 17; ++i) fields << PadLeft(names[i], Columns[i].Width);
  return JoinLine(fields);
}

QString SoilWaterControl::SoilUnits() const {
  const QStringList names = UnitNames(soil_.UnitSystem == SI, soil_.GravelUnits == Volume);
  QStringList fields;
  for (int i = 0; i < 17; ++i) fields << PadRight(names[i], i == 6 ? FileClassWidth : Columns[i].Width);
  return JoinLine(fields);
}

QString SoilWaterControl::ReportLine(bool fileLayout) const {
  const bool si = soil_.UnitSystem == SI;
  const double gravel = (soil_.GravelUnits == Volume ? figures_.GravelVolumeFraction : figures_.GravelWeightFraction) * 100;
  struct Value {
    double Number;
    int Decimals;
  };
  const std::array<Value, 16> values = {{
      {double(soil_.PercentSand), 0}, {double(soil_.PercentClay), 0}, {double(100 - soil_.PercentSand - soil_.PercentClay), 0},
      {gravel, 0}, {soil_.SalinityEC, 1}, {soil_.PercentOrganicMatter, 1}, {0, 0},
      {figures_.WiltingPoint * wiltingPointFactor_, 1}, {figures_.FieldCapacity * fieldCapacityFactor_, 1},
      {figures_.Saturation * saturationFactor_, 1}, {figures_.AvailableWater * availableWaterFactor_, 2},
      {figures_.SatHydraulicCond * conductivityFactor_, 2}, {figures_.BulkDensity * bulkDensityFactor_, si ? 2 : 0},
      {percentMoisture_, 1}, {matricTension_ * tensionFactor_, si ? 0 : 2},
      {totalTension_ * tensionFactor_, si ? 0 : 2},
  }};
  QString line;
  for (int i = 0; i < 16; ++i) {
    if (i == 6) {
      // The class: by the texture rules on screen; the class box's text (which
      // may say "Gravel") in the file.
      const double gravelVolume = fileLayout ? figures_.GravelVolumeFraction : 0;
      const QString name =
          QString::fromStdString(SoilPropertiesReport::TextureClass(soil_.PercentSand, soil_.PercentClay, gravelVolume));
      line += '\t' + PadLeft(name, fileLayout ? FileClassWidth : Columns[i].Width);
      continue;
    }
    line += QString::fromStdString(Text::NumberCell(values[i].Number, values[i].Decimals, Columns[i].Width, i > 0));
  }
  // Conductivity: "0.00E+0" for a positive value, a blank for none.
  const double conductivity = hydraulicCond_ * conductivityFactor_;
  const std::string scientific = conductivity > 0 ? SoilPropertiesReport::FormatScientific(conductivity) : " ";
  line += '\t' + PadLeft(QString::fromStdString(scientific), Columns[16].Width);
  return line;
}

QString SoilWaterControl::SoilProperties() const {
  return Errors::Trap(Library(), ClassName(), "SoilProperties", {}, [&] { return ReportLine(false); }, QString());
}

QString SoilWaterControl::SoilData() const {
  return Errors::Trap(Library(), ClassName(), "SoilData", {}, [&] { return ReportLine(true); }, QString());
}

// The file layout's three lines, each ended by CR LF, as Windows-1252 bytes.
std::string SoilWaterControl::SoilFileBytes() const {
  const QString text = SoilLabels() + "\r\n" + SoilUnits() + "\r\n" + SoilData() + "\r\n";
  // The report holds only ASCII: a character without a Windows-1252 byte becomes "?".
  return Codepage::FromUtf8(text.toStdString(), [](char32_t) { return std::string("?"); });
}

namespace {

// Writes all of `bytes` to `device`; a short or failed write is an error.
void WriteAll(QIODevice& device, const std::string& bytes, const QString& name) {
  if (device.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
    throw NumberedError(Errors::DeviceIOError, "The file cannot be written: " + name.toStdString());
}

}  // namespace

void SoilWaterControl::SaveSoilProperties(const QString& FilePath, bool Append) {
  Trapped("SaveSoilProperties", {Arg(FilePath.toStdString()), Arg(0)}, [&] {
    if (FilePath.isEmpty()) return;
    const std::string bytes = SoilFileBytes();
    const std::string path = FilePath.toStdString();
    if (Append) {
      // Behind what the file holds (a new file when there is none); only a
      // regular file: a pipe would hold the window waiting for a reader.
      const int fd = FileUtilities::OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND);
      if (fd < 0) throw Errors::ErrnoError(errno, path);
      QFile file;
      if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw NumberedError(Errors::PathFileAccessError, "The file cannot be opened: " + path);
      }
      WriteAll(file, bytes, FilePath);
      if (!file.flush()) throw NumberedError(Errors::DeviceIOError, "The file cannot be written: " + path);
      return;
    }
    // Through the replace-file writer: a failed write leaves the old file
    // whole, and nothing but a regular file is replaced.
    int error = 0;
    if (!FileUtilities::ReplaceFile(path, bytes, &error)) throw Errors::ErrnoError(error, path);
  });
}

void SoilWaterControl::SaveSoilProperties(QIODevice& File) {
  const QString name = [&] {
    const auto* file = qobject_cast<const QFileDevice*>(&File);
    return file ? file->fileName() : QString();
  }();
  Trapped("SaveSoilProperties", {Arg(name.toStdString()), Arg(1)}, [&] {
    // The caller opened the file and closes it; a file not open for writing is
    // the caller's mistake, reported rather than opened here.
    if (!File.isOpen() || !File.isWritable())
      throw NumberedError(Errors::BadFileName, "The file is not open for writing: " + name.toStdString());
    WriteAll(File, SoilFileBytes(), name);
  });
}

void SoilWaterControl::PrintSoilProperties(QPrinter* printer, int32_t& NextPosition) {
  Trapped("PrintSoilProperties", {Arg(printer ? 1 : 0), Arg(NextPosition)}, [&] {
    PrintTarget target = ChoosePrinter(printer, this, QStringLiteral("Soil Characteristics"));
    if (!target.Printer) return;
    printer = target.Printer;
    const int copies = target.Copies;
    // The host's document when it has started one on this printer, else one of our own.
    std::optional<QPainter> own;
    QPainter* painter =
        printer->paintingActive() && printer->paintEngine() ? printer->paintEngine()->painter() : nullptr;
    if (!painter) painter = &own.emplace(printer);
    if (!painter->isActive()) throw NumberedError(Errors::DeviceIOError, "The printer cannot be started.");
    painter->save();
    struct Restore {
      QPainter* painter;
      ~Restore() { painter->restore(); }
    } restore{painter};
    painter->setPen(QColor(Qt::black));
    const QRect page = printer->pageLayout().fullRectPixels(printer->resolution());
    const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
    const int left = std::max(0, printer->logicalDpiX() / 2 - (paint.left() - page.left()));
    const int top = printer->logicalDpiY() - (paint.top() - page.top());  // one inch from the paper's top
    // The file layout, in a fixed-pitch font with each TAB one character wide:
    // every label, unit and value is padded to its column's width, so the
    // columns stand under their headings. The font is made smaller, when need
    // be, for the line to fit across the page within half-inch margins.
    auto oneLine = [](QString line) { return line.replace(QLatin1Char('\t'), QLatin1Char(' ')); };
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9);
    const double across = QFontMetricsF(font, printer).horizontalAdvance(oneLine(SoilLabels()));
    const double room = paint.width() - left - std::max(0, printer->logicalDpiX() / 2 - (page.right() - paint.right()));
    if (across > room && room > 0) font.setPointSizeF(std::max(4.0, 9 * room / across));
    painter->setFont(font);
    const QFontMetrics metrics(font, printer);
    const int height = metrics.height();
    auto print = [&](const QString& line, int y) { painter->drawText(left, y + metrics.ascent(), oneLine(line)); };
    auto headings = [&] {
      NextPosition = top;
      print(SoilLabels(), NextPosition);
      NextPosition += height;
      print(SoilUnits(), NextPosition);
    };
    for (int copy = 0; copy < copies; ++copy) {
      if (copy > 0) {
        // Each copy is a page of its own, headings first.
        printer->newPage();
        NextPosition = 0;
      }
      if (NextPosition <= 0) headings();
      if (NextPosition + 2 * height > paint.height()) {
        // The page is full: the soil goes on the next one, under the headings again.
        printer->newPage();
        headings();
      }
      NextPosition += height;
      print(SoilData(), NextPosition);
    }
    if (target.Own) NextPosition = 0;
  });
}

}  // namespace LoamView
