// Cells shared by the output rows of the field model.

#include "cropsim/report/cells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "common/Codepage.h"
#include "common/DigitPairs.h"
#include "common/Errors.h"
#include "common/Text.h"

namespace CropSimRows {

namespace {

// The storage of the last finished row on this thread, taken by the next
// row: the model writes several rows a day, each as long as a line of its
// file, and would otherwise allocate them all anew.
struct SpareRow {
  std::string Buffer;
};
thread_local SpareRow spare;

// The first buffer of a thread: long enough for the rows of a profile of
// many layers without growing.
constexpr std::size_t kFirstBuffer = 8192;

}  // namespace

Row::Row(std::string_view first) : own_(std::move(spare.Buffer)) {
  // The whole string is in use as far as it is concerned; size_ says how
  // much of it the line holds.
  if (own_.size() < kFirstBuffer) own_.resize(kFirstBuffer);
  data_ = own_.data();
  capacity_ = own_.size();
  Start(first, Codepage::IsAscii(first));
}

Row::Row(OutputFile& file, std::string_view first) : Row(file, first, Codepage::IsAscii(first)) {}

Row::Row(OutputFile& file, std::string_view first, bool firstAscii) {
  data_ = file.OpenLine(capacity_);
  file_ = &file;
  Start(first, firstAscii);
}

void Row::Start(std::string_view first, bool firstAscii) {
  cells_ = 0;
  point_ = Text::InlineDecimalPoint();
  ascii_ = firstAscii;
  // (An empty view may have no characters to point to: nothing is copied.)
  if (!first.empty()) std::memcpy(Room(first.size()), first.data(), first.size());
  size_ = first.size();
}

Row::~Row() {
  // A line never written leaves nothing in its file.
  if (file_) file_->DropLine();
  // The larger of two buffers stays, so that one long row grows it once.
  if (own_.size() >= spare.Buffer.size()) spare.Buffer = std::move(own_);
}

Row::Row(Row&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      data_(other.data_),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)),
      own_(std::move(other.own_)),
      cells_(other.cells_),
      point_(other.point_),
      ascii_(other.ascii_),
      generalCells_(other.generalCells_) {
  // A row of its own storage follows it (a row built in a file stays there).
  if (!own_.empty()) data_ = own_.data();
  other.data_ = nullptr;
}

void Row::Grow(std::size_t count) {
  if (file_) {
    data_ = file_->LineRoom(size_, count, capacity_);
    return;
  }
  own_.resize(std::max(2 * own_.size(), size_ + count));
  data_ = own_.data();
  capacity_ = own_.size();
}

void Row::WriteTo(OutputFile& file) {
  if (file_ == &file && ascii_) {
    file.CommitLine(size_);
    file_ = nullptr;
    return;
  }
  if (file_ == &file) {
    // A cell that is not ASCII: the line goes through the file's conversion,
    // from the row's own storage, where a retried write still finds it.
    own_.assign(data_, size_);
    file.DropLine();
    file_ = nullptr;
    data_ = own_.data();
    capacity_ = own_.size();
  }
  file.WriteLine(Line());
}

inline void Row::NumberCell(double value, int32_t decimals, int32_t width) {
  // The common cell, where the row has room for it and an ASCII point, is
  // written without a call; every other takes OtherNumber, a jump.
  if (capacity_ - size_ >= Text::kNumberCellRoom && point_ != 0) {
    if (const char* end = Text::CommonNumberCellChars(data_ + size_, value, decimals, width, true, point_)) {
      ++cells_;
      size_ = static_cast<std::size_t>(end - data_);
      return;
    }
  }
  OtherNumber(value, decimals, width);
}

void Row::OtherCell(double value, int32_t decimals, int32_t width) {
  char* const at = Room(Text::kNumberCellRoom);
  if (point_ != 0) {
    if (const char* end = Text::NumberCellChars(at, value, decimals, width, true, point_)) {
      size_ = static_cast<std::size_t>(end - data_);
      return;
    }
  }
  GeneralNumber(value, decimals, width);
}

void Row::Numbers(const double* values, const Text::CellShape* shapes, std::size_t count, std::size_t chars) {
  if (point_ == 0) {
    for (std::size_t i = 0; i < count; ++i) Number(shapes[i].Shown(values[i]), shapes[i].Decimals, shapes[i].Width);
    return;
  }
  cells_ += count;
  // A cell the loop leaves is written through the row, whose room is then
  // made again for the cells after it.
  char* const end = Text::PlannedCells(Room(chars + Text::kNumberCellRoom), point_, values, shapes, count,
                                       [this, chars](char* out, double value, int32_t decimals, int32_t width) {
                                         size_ = static_cast<std::size_t>(out - data_);
                                         OtherCell(value, decimals, width);
                                         return Room(chars + Text::kNumberCellRoom);
                                       });
  size_ = static_cast<std::size_t>(end - data_);
}

void Row::TwoDecimals(double value, int32_t width) { NumberCell(value, 2, width); }

void Row::NoDecimals(double value, int32_t width) { NumberCell(value, 0, width); }

void Row::ThreeDecimals(double value, int32_t width) { NumberCell(value, 3, width); }

void Row::AnyDecimals(double value, int32_t decimals, int32_t width) { NumberCell(value, decimals, width); }

void Row::Joined(double value, int32_t decimals, int32_t width) {
  char* const at = Room(Text::kNumberCellRoom);
  if (point_ != 0) {
    if (const char* end = Text::NumberCellCharsInline(at, value, decimals, width, false, point_)) {
      size_ = static_cast<std::size_t>(end - data_);
      return;
    }
  }
  GeneralNumber(value, decimals, width, false);
}

void Row::GeneralNumber(double value, int32_t decimals, int32_t width, bool leadingTab) {
  ++generalCells_;
  std::string cell;
  if (std::isfinite(value) || !leadingTab) {
    Text::AppendNumberCell(cell, value, decimals, width, leadingTab);
  } else {
    // The failed cell is empty, but its TAB still separates it.
    cell = '\t';
    Text::AppendNumberCell(cell, value, decimals, width, false);
  }
  if (!Codepage::IsAscii(cell)) ascii_ = false;
  std::memcpy(Room(cell.size()), cell.data(), cell.size());
  size_ += cell.size();
}

void Row::Blank(int32_t width) {
  ++cells_;
  const std::size_t blanks = width > 0 ? static_cast<std::size_t>(width) : 0;
  // The narrow cells of the tables take one fixed copy, without a call.
  const std::size_t fixed = sizeof(Text::Detail::kCellBlanks) - 1;
  char* const at = Room(std::max(blanks, fixed) + 1);
  at[0] = '\t';
  if (blanks <= fixed)
    std::memcpy(at + 1, Text::Detail::kCellBlanks, fixed);
  else
    std::memset(at + 1, ' ', blanks);
  size_ += blanks + 1;
}

void Row::Blanks(int32_t count, int32_t width) {
  if (count <= 0) return;
  const std::size_t cells = static_cast<std::size_t>(count);
  const std::size_t each = (width > 0 ? static_cast<std::size_t>(width) : 0) + 1;
  char* const at = Room(cells * each);
  std::memset(at, ' ', cells * each);
  for (std::size_t i = 0; i < cells; ++i) at[i * each] = '\t';
  cells_ += cells;
  size_ += cells * each;
}

void Row::Text(std::string_view text) {
  ++cells_;
  char* const at = Room(text.size() + 1);
  at[0] = '\t';
  if (!text.empty()) std::memcpy(at + 1, text.data(), text.size());
  size_ += text.size() + 1;
  if (!Codepage::IsAscii(text)) ascii_ = false;
}

void Row::CopyTo(GraphRowCells& cells) const {
  cells.Line.assign(data_, size_);
  cells.Count = CellCount();
}

void Row::CopyCellsSince(const Mark& from, std::string& text, std::size_t& count) const {
  text.assign(data_ + from.Size, size_ - from.Size);
  count = cells_ - from.Cells;
}

void Row::AppendCells(std::string_view text, std::size_t count) {
  cells_ += count;
  if (!text.empty()) std::memcpy(Room(text.size()), text.data(), text.size());
  size_ += text.size();
}

std::string Plain(double value, int32_t decimals, int32_t width) {
  std::string cell;
  Text::AppendNumberCell(cell, value, decimals, width, false);
  return cell;
}

std::string DayCell(int32_t dayNumber) {
  // A day of the year, a whole number of at most three digits, is written
  // here: two budget rows a day begin with it.
  if (dayNumber >= 0 && dayNumber <= 999) {
    char cell[] = "       (   )";
    Digits::WholeBefore(cell + 11, static_cast<std::uint32_t>(dayNumber));
    return std::string(cell, sizeof cell - 1);
  }
  std::string cell = "       (";
  Text::AppendNumberCell(cell, dayNumber, 0, 3, false);
  cell += ')';
  return cell;
}

std::string JoinTabs(const std::vector<std::string>& texts) {
  std::string line;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line += '\t';
    line += texts[i];
  }
  return line;
}

double Today(const DailySeries& series, int32_t dayNumber) {
  if (dayNumber < 1 || dayNumber > static_cast<int32_t>(series.size()))
    throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
  return series[static_cast<std::size_t>(dayNumber) - 1];
}

void NoSuchLayer() { throw Errors::RuntimeError(Errors::SubscriptOutOfRange); }

const ObservedLayerValues* ObservedSetToday(const CropSimState& state, ObservedKind kind) {
  const std::vector<ObservedLayerValues>* sets = nullptr;
  int32_t count = 0;
  int32_t cursor = 0;
  switch (kind) {
    case ObservedKind::Moisture:
      sets = &state.ObservedMoisture, count = state.ObservedMoistureCount, cursor = state.MoistureIndex;
      break;
    case ObservedKind::Salinity:
      sets = &state.ObservedSalinity, count = state.ObservedSalinityCount, cursor = state.SalinityIndex;
      break;
    case ObservedKind::Tracer:
      sets = &state.ObservedTracer, count = state.ObservedTracerCount, cursor = state.TracerIndex;
      break;
    case ObservedKind::Ammonium:
      sets = &state.ObservedAmmonium, count = state.ObservedAmmoniumCount, cursor = state.NH4Index;
      break;
    case ObservedKind::Nitrate:
      sets = &state.ObservedNitrate, count = state.ObservedNitrateCount, cursor = state.NO3Index;
      break;
  }
  // A count larger than the sets read is taken as the sets read.
  count = std::min<int32_t>(count, static_cast<int32_t>(sets->size()));
  if (cursor < 1 || cursor > count) return nullptr;
  const ObservedLayerValues& set = (*sets)[static_cast<std::size_t>(cursor) - 1];
  return set.DayOfYear == state.DayNumber ? &set : nullptr;
}

double ObservedValue(const ObservedLayerValues& set, int32_t layer) {
  if (layer < 1 || static_cast<std::size_t>(layer) > set.Values.size()) return 0;
  return set.Values[static_cast<std::size_t>(layer) - 1];
}

void AddObserved(Row& row, const CropSimState& state, ObservedKind kind, int32_t width) {
  const ObservedLayerValues* set = ObservedSetToday(state, kind);
  if (!set) {
    row.Blanks(state.LastConductingLayer, width);
    return;
  }
  for (int32_t i = 1; i <= state.LastConductingLayer; ++i) row.Number(ObservedValue(*set, i), 2, width);
}

namespace {
void WriteChemistryLayers(Row& row, const CropSimState& state);
}  // namespace

void AddChemistryLayers(Row& row, const CropSimState& state, DayCells* keep) {
  const Row::Mark start = row.Here();
  WriteChemistryLayers(row, state);
  // Numbers through the general writer alone (a decimal point that is not
  // one ASCII character) are not kept either.
  if (keep && row.Point() != 0 && row.GeneralCellsSince(start) == 0) {
    row.CopyCellsSince(start, keep->Text, keep->Count);
    keep->Made = true;
  }
}

namespace {

void WriteChemistryLayers(Row& row, const CropSimState& state) {
  const int32_t n = state.LastConductingLayer;
  auto group = [&](auto value) {
    const SoilLayer* const layers = LayersUpTo(state, n);
    row.TwoDecimalsGroup(n, 8, [layers, value](int32_t i) { return value(layers[i]); });
  };
  auto mass = [](double SoilLayer::*field) {
    return [field](const SoilLayer& layer) { return std::optional<double>(layer.*field); };
  };
  // Each concentration is called directly rather than through a pointer,
  // so that it is inlined in its group's loop.
  if (state.PrintSalinity) {
    group(mass(&SoilLayer::Salt));
    group([](const SoilLayer& layer) { return SalinityOnWater(layer); });
    group([](const SoilLayer& layer) { return SalinityOnSaturation(layer); });
    AddObserved(row, state, ObservedKind::Salinity, 8);
  }
  if (state.PrintNitrogen) {
    group(mass(&SoilLayer::Tracer));
    group([](const SoilLayer& layer) { return TracerConcentration(layer); });
    AddObserved(row, state, ObservedKind::Tracer, 8);
    group(mass(&SoilLayer::NH4));
    group([](const SoilLayer& layer) { return AmmoniumConcentration(layer); });
    AddObserved(row, state, ObservedKind::Ammonium, 8);
    group(mass(&SoilLayer::NO3));
    group([](const SoilLayer& layer) { return NitrateConcentration(layer); });
    AddObserved(row, state, ObservedKind::Nitrate, 8);
  }
}

}  // namespace

}  // namespace CropSimRows
