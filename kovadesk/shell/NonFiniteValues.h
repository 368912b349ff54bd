#pragma once
// Numbers that are no finite number: a value that a unit conversion or a sum
// carried past the largest double (1e308 inches shown in centimetres, the
// volume of a pond with an area of 1e308), or that is not a number at all. No
// window shows or writes one: the number formatting reports each such value as
// an error, so a grid of them would raise one report per cell. A window empties
// them in its tables before its controls show them, and tells the user once
// per action (opening, a unit switch, an edit that computes other values),
// naming each table and field.

#include <string>
#include <utility>
#include <vector>

class Database;
class RecordSet;

namespace Shell {

class Document;

// Whether `value` is a number (not a date or a text) that is infinite or not a number.
bool IsNonFinite(double value);

// Empties (makes Null) every number of `table` that is not finite, without
// raising the table's events; the names of the fields that held one, each once,
// in the table's field order.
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
  ~NonFiniteAction();
  NonFiniteAction(const NonFiniteAction&) = delete;
  NonFiniteAction& operator=(const NonFiniteAction&) = delete;

  // Empties the non-finite numbers of `table` (of `tableName`, else the table's
  // own name) and notes them with the action under way (outside an action, an
  // action of its own, told at once).
  static void Empty(RecordSet& table, const std::string& tableName = {});
  static void Empty(Database& data);
  // Notes a value that is not finite and is not shown (a value the window keeps
  // outside a table).
  static void Note(const std::string& table, const std::string& field);

  // The message of a collection: the document and each table and field.
  static std::string Message(const std::string& document,
                             const std::vector<std::pair<std::string, std::string>>& fields);

 private:
  bool outermost_ = false;
};

}  // namespace Shell
