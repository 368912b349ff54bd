#pragma once
// A small field study on disk for the writer's tests: the data files written
// through the text-table database with their templates, and a project snapshot
// that links them. Each test changes what it needs before writing.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/VariantValue.h"
#include "modelinput/FieldInput.h"

class Database;
class UnitConversion;

namespace FieldInputTest {

// Records what the writer reports and answers its questions as told.
struct RecordingHost : ModelInput::InputHost {
  bool Cancelled() override { return cancelAtStep >= 0 && steps >= cancelAtStep; }
  void Step(const std::string& Text, double Value) override {
    stepTexts.push_back(Text);
    lastValue = Value;
    ++steps;
  }
  bool ConfirmDataError(const std::string& Title, const std::string& Text) override {
    questions.push_back(Title + "|" + Text);
    return answerOk;
  }
  int cancelAtStep = -1;  // Cancelled() turns true once this many steps were reported
  int steps = 0;
  double lastValue = 0;
  bool answerOk = true;
  std::vector<std::string> stepTexts;
  std::vector<std::string> questions;
};

class Study {
 public:
  using Edit = std::function<void(Database&)>;
  Study();
  ~Study();
  Study(const Study&) = delete;
  Study& operator=(const Study&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // The data files; each Write* writes the default content, then `edit`.
  void WriteClimate(const Edit& edit = {});
  void WriteWeather(const Edit& edit = {});
  void WriteEvaporationDefaults(const Edit& edit = {});
  void WriteCrop(const std::string& name, const Edit& edit = {});
  void WriteManagement(const Edit& edit = {});
  void WriteSoil(const Edit& edit = {});
  void WriteAll();

  ModelInput::FieldProjectSnapshot Project;  // links the files above
  UnitConversion& Units();

  // Writes the input file; its lines (without CR LF) afterwards.
  bool Write(RecordingHost& host);
  bool Write();
  std::vector<std::string> Lines() const;
  std::string Bytes() const;
  // The lines from the first that equals `heading` up to the next empty line.
  std::vector<std::string> Block(const std::string& heading, int occurrence = 1) const;

  static std::string Template(const std::string& type);  // absolute path of a type's template

 private:
  void WriteFile(const std::string& relative, const std::string& type, const Edit& defaults, const Edit& edit);
  std::filesystem::path root_;
};

// Adds one record of `values` (field name, value) to `table`.
void Add(Database& data, const std::string& table, const std::vector<std::pair<std::string, VariantValue>>& values);
// A day number of the calendar.
double Day(int year, int month, int day);
// The index of the first line equal to `line` at or after `from`; -1 when none.
int Find(const std::vector<std::string>& lines, const std::string& line, int from = 0);
// Rewrites the file at `path` without the column labelled `label` of its
// column-arranged table `table` (its label, unit and every row's cell), as a
// file made elsewhere without that column.
void DropColumn(const std::filesystem::path& path, const std::string& table, const std::string& label);

}  // namespace FieldInputTest
