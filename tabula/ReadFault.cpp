/*
 * Judges the last read from what the Database object remembers of it. LastPassedOver picks the
 * earlier of the passed-over line and the dropped column, LastReadFault uses that choice as its
 * last test, and PassedOverText puts it into words.
 */
#include "tabula/ReadFault.h"

#include "tabula/Database.h"

PassedOverContent LastPassedOver(const Database& Data, bool LabelsCount) {
  const PassedOverContent& lines = Data.PassedOverLines();
  const PassedOverContent& column = Data.DroppedColumn();
  if (!LabelsCount || !column.Any()) return lines;
  if (!lines.Any() || column.Line < lines.Line) return column;
  return lines;
}

ReadFault LastReadFault(const Database& Data, bool LabelsCount) {
  // Tested first, because a stopped read may have found no table merely by ending too early.
  if (!Data.ReadWhole()) return ReadFault::Stopped;
  if (Data.TablesFound() <= 0) return ReadFault::NoTable;
  if (LastPassedOver(Data, LabelsCount).Any()) return ReadFault::PassedOver;
  return ReadFault::None;
}

std::string PassedOverText(const PassedOverContent& Content) {
  switch (Content.What) {
    case PassedOverContent::Kind::Nothing:
      return {};
    case PassedOverContent::Kind::Line:
      return "line " + std::to_string(Content.Line) + ", which belongs to none of its tables";
    case PassedOverContent::Kind::MissingTable:
      return "the table \"" + Content.Label + "\" (line " + std::to_string(Content.Line) +
             "), which is no table of this kind of file, while its table \"" + Content.Table + "\" is missing";
    case PassedOverContent::Kind::Column:
      return "the column \"" + Content.Label + "\" of the table \"" + Content.Table + "\" (line " +
             std::to_string(Content.Line) + "), which is no field of that table";
  }
  return {};
}
