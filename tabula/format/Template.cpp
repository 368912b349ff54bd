// Templates: the fixed schema of a template file and the building of a
// database's tables and fields from one.

#include <cmath>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "tabula/Database.h"
#include "tabula/Internal.h"

using Errors::Arg;
using TabulaInternal::TypeFromText;

namespace {

int32_t WholeNumber(const VariantValue& v) {
  if (v.IsMissing()) return 0;
  double d = 0;
  if (v.IsNumber() || v.IsBoolean()) d = v.ToDouble();
  else return 0;
  d = std::nearbyint(d);
  // Written as a negated "less than" so that NaN, which fails every comparison, gives 0 as well;
  // casting it, or a value out of range, to int32_t would be undefined.
  if (!(std::fabs(d) < 2147483647.0)) return 0;
  return static_cast<int32_t>(d);
}

std::string TextOf(const VariantValue& v) {
  if (v.IsMissing()) return {};
  return v.IsString() ? std::string(v.StringValue()) : v.ToText();
}

// `whenMissing` also answers for a value that is neither boolean nor number: the text "True" is
// not interpreted here.
bool BooleanOf(const VariantValue& v, bool whenMissing) {
  if (v.IsMissing()) return whenMissing;
  if (v.IsBoolean()) return v.BooleanValue();
  if (v.IsNumber()) return v.ToDouble() != 0;
  return whenMissing;
}

}  // namespace

// Declares the three tables by which a template file describes a database. SetTemplateFile looks
// up these tables and their fields by the same names, so a name changed here must change there
// too.
void Database::SetDataFileAsTemplate() {
  Errors::Trap(TabulaContext(), "Database", "SetDataFileAsTemplate", {}, [&] {
    includeTableNames_ = true;
    tableDelimiter_.clear();

    RecordSetPtr db = AddTable("Database Properties");
    db->SetRaiseEvents(false);
    db->SetTable(DataArrangement::Rows, "\t", false);
    db->SetNameWidth(25);
    db->SetUnitsWidth(5);
    db->SetDataWidth(10);
    db->AddField("File Type", DTString, "", "", "Text", 0);
    db->AddField("Table Delimiter", DTString);
    db->AddField("Include Table Names", DTBoolean);
    db->AddField("Arrangement", DTString);
    db->AddField("Data Delimiter", DTString);
    db->AddField("Include Defaults", DTBoolean);
    db->AddField("Include Units", DTBoolean);

    RecordSetPtr tp = AddTable("Table Properties");
    tp->SetRaiseEvents(false);
    tp->SetTable(DataArrangement::Columns, "\t", false);
    // The last argument is the column width, in this table and the next never less than the length
    // of the heading: "Data Delimiter" has 14 characters and gets 14.
    tp->AddField("Table", DTString, "", "", "", 25);
    tp->AddField("Arrangement", DTString, "", "", "", 11);
    tp->AddField("Data Delimiter", DTString, "", "", "", 14);
    tp->AddField("Include Defaults", DTBoolean, "", "", "", 16);
    tp->AddField("Include Units", DTBoolean, "", "", "", 13);
    tp->AddField("Name Width", DTLong, "", "", "", 10);
    tp->AddField("Units Width", DTLong, "", "", "", 11);
    tp->AddField("Data Width", DTLong, "", "", "", 10);
    tp->AddField("Sort", DTString, "", "", "", 20);

    RecordSetPtr fp = AddTable("Field Properties");
    fp->SetRaiseEvents(false);
    fp->SetTable(DataArrangement::Columns, "\t", false);
    fp->AddField("Table", DTString, "", "", "", 25);
    fp->AddField("Field", DTString, "", "", "", 25);
    fp->AddField("Alias Pattern", DTString, "", "", "", 25);
    fp->AddField("Units", DTString, "", "", "", 10);
    fp->AddField("Data Type", DTString, "", "", "", 10);
    fp->AddField("Data Format", DTString, "", "", "", 12);
    fp->AddField("Default Value", DTString, "", "", "", 14);
    fp->AddField("Width", DTLong, "", "", "", 5);
  });
}

void Database::SetTemplateFile(const std::string& NewValue) {
  Errors::Trap(TabulaContext(), "Database", "TemplateFile", [&] { return std::vector<Arg>{Arg(NewValue)}; }, [&] {
    templateFile_ = NewValue;
    // An empty name restores the built-in settings and returns before ClearTables, so the tables
    // already present are not cleared here.
    if (NewValue.empty()) {
      tableDelimiter_.clear();
      includeTableNames_ = true;
      dataDelimiter_ = "\t";
      arrangement_ = DataArrangement::Columns;
      includeDefaults_ = true;
      includeUnits_ = true;
      return;
    }
    // The template is itself read as a database, through a separate local object, so its three
    // describing tables never mix with the tables built in this one.
    Database schema;
    ClearTables();
    schema.SetDataFile(NewValue);
    // The tables must be declared before OpenDatabase below, which reads the file into them.
    schema.SetDataFileAsTemplate();
    std::string path = FileUtilities::ResolvePath(NewValue);
    // By now the old tables are cleared and the new name is stored; a file that is not found ends
    // the call without building any tables.
    if (path.empty() || !FileUtilities::FileExists(path)) return;
    if (!schema.OpenDatabase(Data, false)) return;

    RecordSetPtr db = schema.GetTable("Database Properties");
    if (db && db->StoredRecordCount() > 0) {
      auto value = [&](const char* name) { return db->RecordValue(1, name); };
      SetTableDelimiter(TextOf(value("Table Delimiter")));
      includeTableNames_ = BooleanOf(value("Include Table Names"), true);
      dataDelimiter_ = TextOf(value("Data Delimiter"));
      // Only the exact text "Columns" selects columns; a missing value or other spelling means
      // rows.
      arrangement_ = TextOf(value("Arrangement")) == "Columns" ? DataArrangement::Columns : DataArrangement::Rows;
      includeDefaults_ = BooleanOf(value("Include Defaults"), false);
      includeUnits_ = BooleanOf(value("Include Units"), true);
    }
    RecordSetPtr tp = schema.GetTable("Table Properties");
    RecordSetPtr fp = schema.GetTable("Field Properties");
    if (!tp) return;
    // Records count from 1. The database-wide settings were read first because the rows below fall
    // back on them.
    for (int32_t r = 1; r <= tp->StoredRecordCount(); ++r) {
      std::string name = TextOf(tp->RecordValue(r, "Table"));
      RecordSetPtr table = AddTable(name);
      if (!table) continue;
      if (fp) {
        // Every field row is scanned for each table and matched by exact, case-sensitive name, so
        // fields are added in the order of their rows, and the rows of different tables may be
        // interleaved.
        for (int32_t k = 1; k <= fp->StoredRecordCount(); ++k) {
          if (TextOf(fp->RecordValue(k, "Table")) != name) continue;
          auto field = table->AddField(TextOf(fp->RecordValue(k, "Field")),
                                       TypeFromText(TextOf(fp->RecordValue(k, "Data Type"))),
                                       TextOf(fp->RecordValue(k, "Alias Pattern")),
                                       TextOf(fp->RecordValue(k, "Data Format")), "",
                                       WholeNumber(fp->RecordValue(k, "Width")));
          if (field) field->SetUnits(TextOf(fp->RecordValue(k, "Units")));
        }
      }
      table->SetDataDelimiter(TextOf(tp->RecordValue(r, "Data Delimiter")));
      std::string arrangement = TextOf(tp->RecordValue(r, "Arrangement"));
      // A blank or unknown arrangement takes the database's: with "Columns" set there, an empty
      // cell here gives columns, while "Rows" overrides it.
      table->SetArrangement(arrangement == "Columns" ? DataArrangement::Columns
                            : arrangement == "Rows"  ? DataArrangement::Rows
                                                     : arrangement_);
      table->SetIncludeDefaults(BooleanOf(tp->RecordValue(r, "Include Defaults"), includeDefaults_));
      table->SetIncludeUnits(BooleanOf(tp->RecordValue(r, "Include Units"), includeUnits_));
      table->SetSort(TextOf(tp->RecordValue(r, "Sort")));
      table->SetNameWidth(WholeNumber(tp->RecordValue(r, "Name Width")));
      table->SetUnitsWidth(WholeNumber(tp->RecordValue(r, "Units Width")));
      table->SetDataWidth(WholeNumber(tp->RecordValue(r, "Data Width")));
      table->SetGenericFieldsRS(genericFields_);
    }
  });
}
