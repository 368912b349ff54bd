#pragma once
// Numbers that are no finite number: a value that a unit conversion or a sum
// carried past the largest double (1e308 inches shown in centimetres, the
// volume of a pond with an area of 1e308), or that is not a number at all. No
// window shows or writes one: the number formatting reports each such value as
// an error, so a grid of them would raise one report per cell. A window empties
// them in its tables before its controls show them, and tells the user once
// per action (opening, a unit switch, an edit that computes other values),
// naming each table and field.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Database;
class RecordSet;

namespace Shell {

class Document;

// Where a value past a number was: a table and field of the window's document,
// or of a file the document links (File, as the window shows it).
struct NonFiniteField {
  std::string File, Table, Field;
  bool operator==(const NonFiniteField&) const = default;
};

// Empties (makes Null) every number of `table` that is not finite, in every
// stored record (those a filter hides too), without raising the table's events;
// the names of the fields that held one, each once, in the table's field order.
// Dates and texts are left alone.
std::vector<std::string> EmptyNonFinite(RecordSet& table);

// One action of a window. The non-finite values that its steps empty (Empty)
// or find (Note) are collected; when the outermost action ends, the user is
// told once, with the title "Data Error", which tables and fields held them.
// Actions nest: an action begun inside another (a unit switch while the window
// opens) joins it. The GUI thread's only.
class NonFiniteAction {
 public:
  // `document`: the document's name as the window shows it (its display path).
  explicit NonFiniteAction(std::string document);
  // An action on the window's document, named by its display path.
  explicit NonFiniteAction(const Document& document);
  // An action whose finds are not told: the caller refuses them with its own message.
  struct Untold {};
  explicit NonFiniteAction(Untold);
  ~NonFiniteAction();
  NonFiniteAction(const NonFiniteAction&) = delete;
  NonFiniteAction& operator=(const NonFiniteAction&) = delete;

  // Empties the non-finite numbers of `table` (of `tableName`, else the table's
  // own name) and notes them with the action under way (outside an action, an
  // action of its own, told at once).
  static void Empty(RecordSet& table, const std::string& tableName = {});
  static void Empty(Database& data);
  // Notes a value that is not finite and is not shown: a value the window keeps
  // outside a table, or one it read from a linked `file`.
  static void Note(const std::string& table, const std::string& field, const std::string& file = {});

  // The message of a collection: the document and each table and field.
  static std::string Message(const std::string& document, const std::vector<NonFiniteField>& fields);

 private:
  bool outermost_ = false;
};

// Keeps every table of a database from raising events for its lifetime (each
// table's own setting comes back), so that the controls bound to them show
// nothing while the window converts their values: the window empties what a
// conversion carried past a number, then refreshes its controls.
class QuietTables {
 public:
  explicit QuietTables(Database& data);
  ~QuietTables();
  QuietTables(const QuietTables&) = delete;
  QuietTables& operator=(const QuietTables&) = delete;

 private:
  std::vector<std::pair<std::shared_ptr<RecordSet>, bool>> tables_;
};

}  // namespace Shell
