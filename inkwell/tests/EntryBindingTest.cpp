// Record binding: reading the current record, writing typed values back, the
// record set's events, undo within one record, and the saved file.

#include <QFile>
#include <QFocusEvent>

#include "TestSupport.h"
#include "tabula/Database.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::EventLog;

class EntryBinding : public BoxTest {
 protected:
  std::string File() const { return folder.filePath(QStringLiteral("plots.txt")).toStdString(); }
  // A table "Plots" with the fields "Name" (text), "Area" (double) and "Irrigated"
  // (Boolean) and three records, standing on the first; the database saves it to File().
  std::shared_ptr<RecordSet> Plots() {
    auto plots = db->AddTable("Plots");
    plots->SetTable(DataArrangement::Columns, "\t", true);
    plots->AddField("Name", DTString);
    plots->AddField("Area", DTDouble);
    plots->AddField("Irrigated", DTBoolean);
    const std::vector<VariantValue> names{"Name", "Area", "Irrigated"};
    plots->AddRecord(names, std::vector<VariantValue>{"North", 12.5, true});
    plots->AddRecord(names, std::vector<VariantValue>{"South", 250.0, false});
    plots->AddRecord(names, std::vector<VariantValue>{"East", 3.0, true});
    plots->MoveFirst();
    db->SetDataFile(File());
    return plots;
  }
  // A box of `type` bound to `field` of `table`, its whole text replaced by
  // typing `text` (pending, not yet the value).
  EntryBox& BoundAndTyped(int32_t type, const char* field, const std::shared_ptr<RecordSet>& table,
                          const QString& text) {
    EntryBox& box = Place(type);
    box.SetFieldName(field);
    box.SetRecordSource(table);
    Focus(box);
    box.SelectAll();
    Type(box, text);
    return box;
  }
  std::string SavedText() const {
    QFile in(QString::fromStdString(File()));
    return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
  }

  std::shared_ptr<Database> db = std::make_shared<Database>();
};

TEST_F(EntryBinding, TypedValueIsValidatedWrittenBackAndSaved) {
  std::shared_ptr<RecordSet> table = Plots();
  EntryBox& area = Place(FloatingPoint);
  area.SetFieldName("Area");
  area.SetRecordSource(table);
  EXPECT_EQ(area.EditText(), "12.5");
  Focus(area);
  area.SelectAll();
  Type(area, "17.25");
  EXPECT_EQ(table->RecordValue(1, "Area"), VariantValue(12.5));  // typing alone changes nothing
  EXPECT_TRUE(area.Validate());
  EXPECT_EQ(table->RecordValue(1, "Area"), VariantValue(17.25));
  ASSERT_TRUE(db->WriteDatabase());
  EXPECT_NE(SavedText().find("17.25"), std::string::npos);
  table->SetAbsolutePosition(2);
  EXPECT_EQ(area.EditText(), "250");
}

TEST_F(EntryBinding, ARecordValueIsShownAsStoredAndNeverWrittenBackByAMove) {
  std::shared_ptr<RecordSet> table = Plots();
  EntryBox& area = Place(WholeNumber);
  area.SetMax(true);
  area.SetMaxValue(100);
  area.SetSetToLimit(true);
  area.SetFieldName("Area");
  area.SetRecordSource(table);
  EventLog log;
  log.Watch(area);
  table->SetAbsolutePosition(2);  // 250 lies above the limit: shown as the record holds it
  EXPECT_EQ(area.EditText(), "250");
  EXPECT_EQ(table->RecordValue(2, "Area"), VariantValue(250.0));
  table->SetAbsolutePosition(1);  // 12.5 is no whole number: not rounded into the record either
  EXPECT_EQ(table->RecordValue(1, "Area"), VariantValue(12.5));
  EXPECT_EQ(area.EditText(), "12.5");
  // What the user enters is held to the limit and written.
  Focus(area);
  area.SelectAll();
  Type(area, "300");
  EXPECT_FALSE(area.Validate());
  EXPECT_EQ(table->RecordValue(1, "Area"), VariantValue(100.0));
}

TEST_F(EntryBinding, TextTypedAndLeftByTheMouseIsKept) {
  std::shared_ptr<RecordSet> table = Plots();
  EntryBox& name = Place(Text);
  name.SetFieldName("Name");
  name.SetRecordSource(table);
  Focus(name);
  name.SelectAll();
  Type(name, "Northwest");
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(&name, &out);
  EXPECT_EQ(table->RecordValue(1, "Name"), VariantValue("Northwest"));
  table->SetAbsolutePosition(2);
  table->SetAbsolutePosition(1);
  EXPECT_EQ(name.EditText(), "Northwest");
}

TEST_F(EntryBinding, RecordSetEventsFollowRSEventResponseAndTheFieldName) {
  std::shared_ptr<RecordSet> table = Plots();
  EntryBox& name = Place(Text);
  name.SetFieldName("Name");
  name.SetRecordSource(table);
  name.RSEventResponse = false;
  table->SetAbsolutePosition(3);
  EXPECT_EQ(name.EditText(), "North");
  name.RefreshControlData();
  EXPECT_EQ(name.EditText(), "East");
  name.RSEventResponse = true;
  table->SetValue(VariantValue(4.0), "Area");  // another field: no re-read needed
  table->SetValue(VariantValue("Far East"), "Name");
  EXPECT_EQ(name.EditText(), "Far East");
  name.SetFieldName("Missing");  // unknown field: unbound, value kept
  EXPECT_LT(name.BoundFieldIndex(), 0);
  EXPECT_EQ(name.EditText(), "Far East");
  name.SetRecordSource(nullptr);
  EXPECT_EQ(name.BoundFieldIndex(), 0);
}

TEST_F(EntryBinding, ACheckBoxWritesItsStateAsABoolean) {
  std::shared_ptr<RecordSet> table = Plots();
  EntryBox& irrigated = Place(Check, 10, 10, 17, 17);
  irrigated.SetFieldName("Irrigated");
  irrigated.SetRecordSource(table);
  EXPECT_TRUE(irrigated.CheckValue());
  Focus(irrigated);
  irrigated.CharacterPress(32);  // Space changes it as a click does
  EXPECT_FALSE(irrigated.CheckValue());
  EXPECT_EQ(table->RecordValue(1, "Irrigated"), VariantValue(false));
  irrigated.Undo();
  EXPECT_TRUE(irrigated.CheckValue());
  EXPECT_EQ(table->RecordValue(1, "Irrigated").ToText(), "True");
}

// The user's last change is undone within its record only: once the box
// reads another record, or its record anew, Undo and Escape leave the record
// as stored and only drop what was typed.
TEST_F(EntryBinding, UndoNeverWritesAValueOfAnotherReadIntoTheRecord) {
  enum class Read { OtherRecord, OtherRecordSameValue, Rebound, OtherWriter };
  const struct {
    Read read;
    int record;
    const char* stored;
    const char* name;
  } cases[] = {{Read::OtherRecord, 2, "250", "another record"},
               {Read::OtherRecordSameValue, 2, "17.25", "another record holding the same value"},
               {Read::Rebound, 1, "17.25", "bound again"},
               {Read::OtherWriter, 1, "40", "changed by another writer"}};
  for (const auto& c : cases) {
    db = std::make_shared<Database>();
    std::shared_ptr<RecordSet> table = Plots();
    EntryBox& area = BoundAndTyped(FloatingPoint, "Area", table, "17.25");
    ASSERT_TRUE(area.Validate()) << c.name;
    ASSERT_TRUE(area.CanUndo()) << c.name;  // 12.5 could come back into record 1
    switch (c.read) {
      case Read::OtherRecord: table->SetAbsolutePosition(2); break;
      case Read::OtherRecordSameValue:
        table->SetRecordValue(2, VariantValue(17.25), "Area");
        table->SetAbsolutePosition(2);
        break;
      case Read::Rebound:
        area.SetRecordSource(nullptr);
        area.SetRecordSource(table);
        break;
      case Read::OtherWriter: table->SetValue(VariantValue(40.0), "Area"); break;
    }
    auto asStored = [&](const char* when) {
      const VariantValue stored = table->RecordValue(c.record, "Area");
      EXPECT_EQ(stored.IsMissing() ? std::string("(empty)") : stored.ToText(), c.stored) << c.name << ", " << when;
      EXPECT_EQ(area.EditText(), QString::fromLatin1(c.stored)) << c.name << ", " << when;
      EXPECT_FALSE(area.TextPending()) << c.name << ", " << when;
    };
    EXPECT_FALSE(area.CanUndo()) << c.name;
    area.CharacterPress(27);
    asStored("Escape");
    area.SelectAll();
    Type(area, "9");
    area.CharacterPress(27);
    asStored("Escape after typing");
    area.Undo();
    asStored("Undo");
  }
}

// Undo within the record: the last change comes back, also after its own
// write was read back; Escape while typing first only cancels the typing.
TEST_F(EntryBinding, UndoRestoresTheLastChangeOfTheSameRecord) {
  std::shared_ptr<RecordSet> table = Plots();
  EntryBox& name = BoundAndTyped(Text, "Name", table, "Northwest");
  ASSERT_TRUE(name.Validate());
  table->UpdateRecord();  // the record stored: its values read again, unchanged
  EXPECT_TRUE(name.CanUndo());
  Type(name, "ern");
  name.CharacterPress(27);
  EXPECT_EQ(table->RecordValue(1, "Name").ToText(), "Northwest");
  EXPECT_EQ(name.EditText(), "Northwest");
  EXPECT_FALSE(name.TextPending());
  name.CharacterPress(27);
  EXPECT_EQ(table->RecordValue(1, "Name").ToText(), "North");
  EXPECT_EQ(name.EditText(), "North");
}

}  // namespace
}  // namespace InkWell
