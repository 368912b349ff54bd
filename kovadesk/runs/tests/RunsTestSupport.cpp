/*
 * Supports tests that run a model and check the tables it leaves beside its input. Studies are
 * copied into a scratch folder, a run writes its tables there, and these are moved aside as the
 * expected set before a second run is compared with them. One rule, same stem but another
 * extension, decides what counts as a table for both the move and the comparison. The window
 * records the worker's signals for a test to inspect.
 */
#include "kovadesk/runs/tests/RunsTestSupport.h"

#include <QCloseEvent>
#include <QProcess>
#include <QStringList>

#include <fstream>
#include <sstream>

namespace RunsTest {

namespace fs = std::filesystem;

void CopySampleStudies(const fs::path& folder) {
  const fs::path source = fs::path(KOVA_SOURCE_DIR) / "examples";
  fs::create_directories(folder / "field");
  fs::create_directories(folder / "pond");
  // The copy throws if the target file already exists, so each call needs a fresh folder.
  for (const auto& entry : fs::directory_iterator(source / "field"))
    if (entry.path().extension() == ".kvf") fs::copy_file(entry.path(), folder / "field" / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(source / "pond"))
    if (entry.path().extension() == ".pnd") fs::copy_file(entry.path(), folder / "pond" / entry.path().filename());
}

int RunRunner(const std::string& program, const std::string& input) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(QString::fromStdString(program), QStringList{QString::fromStdString(input)});
  // Waits up to ten minutes. A timeout, a program that cannot start and a crash all give -1.
  if (!process.waitForFinished(600000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::vector<fs::path> OutputTables(const std::string& input) {
  const fs::path in(input);
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(in.parent_path())) {
    const fs::path& p = entry.path();
    if (entry.is_regular_file() && p.stem() == in.stem() && p.extension() != in.extension()) tables.push_back(p);
  }
  // Directory order is unspecified, and CompareTables matches this list by position against a
  // sorted one.
  std::sort(tables.begin(), tables.end());
  return tables;
}

void MoveOutputTables(const std::string& input, const fs::path& folder) {
  fs::create_directories(folder);
  for (const fs::path& table : OutputTables(input)) fs::rename(table, folder / table.filename());
}

namespace {
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::string> lines;
  std::string text = bytes.str(), line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the final byte: for "a\nb" the second pass has start 2
    // and end 2, takes "b" and leaves start at 3, which stops the loop.
    if (end == std::string::npos) end = text.size() - 1;
    // The newline stays in the line, so a differing line ending or a missing final newline shows
    // up as a difference.
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}
}  // namespace

std::string CompareTables(const std::string& input, const fs::path& folder) {
  std::ostringstream report;
  std::vector<fs::path> written = OutputTables(input);
  std::vector<std::string> names, kept;
  for (const fs::path& p : written) names.push_back(p.filename().string());
  for (const auto& entry : fs::directory_iterator(folder)) kept.push_back(entry.path().filename().string());
  std::sort(kept.begin(), kept.end());
  if (names != kept) {
    report << "tables differ: written";
    for (auto& n : names) report << ' ' << n;
    report << "; expected";
    for (auto& n : kept) report << ' ' << n;
    return report.str();
  }
  // Two empty lists match, so without this a run that wrote nothing would pass as equal.
  if (names.empty()) return "no tables written";
  for (const fs::path& table : written) {
    std::vector<std::string> got = Lines(table), want = Lines(folder / table.filename());
    if (got.size() != want.size()) {
      report << table.filename().string() << ": " << got.size() << " lines, expected " << want.size() << "\n";
      continue;
    }
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] == want[i] || got[i].find("Simulation Run Date") != std::string::npos) continue;
      report << table.filename().string() << " line " << i + 1 << ":\n  got      " << got[i] << "  expected " << want[i];
      // Only the first differing line of each table is reported.
      break;
    }
  }
  return report.str();
}

JobWindow::JobWindow() {
  QObject::connect(&worker_, &Runs::RunWorker::Finished, this, [this](const Runs::JobOutcome& outcome) {
    Outcomes.push_back(outcome);
    if (closing_) FinishedWhileClosing = true;
  });
  QObject::connect(&worker_, &Runs::RunWorker::Phase, this, [this](Runs::JobPhase phase) { Phases.push_back(phase); });
  QObject::connect(&worker_, &Runs::RunWorker::SimulatingDate, this, [this](int, int) { ++Months; });
  QObject::connect(&worker_, &Runs::RunWorker::ReadingLine, this, [this](int, double, double) { ++ReadEvents; });
}

void JobWindow::closeEvent(QCloseEvent* event) {
  // The flag is up only during CloseJob, so a Finished handled later by the event loop does not
  // set FinishedWhileClosing.
  closing_ = true;
  worker_.CloseJob();
  closing_ = false;
  event->accept();
}

}  // namespace RunsTest
