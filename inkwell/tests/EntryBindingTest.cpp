// Record binding: reading the current record, writing typed values back, the
// record set's events, and the saved file.

#include <QFocusEvent>

#include "RecordFixture.h"
#include "TestSupport.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::EventLog;
using InkWellTest::PlotTable;

class EntryBinding : public BoxTest {
 protected:
  std::string File() const { return folder.filePath(QStringLiteral("plots.txt")).toStdString(); }
};

TEST_F(EntryBinding, TypedValueIsValidatedWrittenBackAndSaved) {
  PlotTable table(File());
  EntryBox& area = Place(FloatingPoint);
  area.SetFieldName("Area");
  area.SetRecordSource(table.Records());
  EXPECT_EQ(area.EditText(), "12.5");
  Focus(area);
  area.SelectAll();
  Type(area, "17.25");
  EXPECT_EQ(table.Value(1, "Area"), VariantValue(12.5));  // typing alone changes nothing
  EXPECT_TRUE(area.Validate());
  EXPECT_EQ(table.Value(1, "Area"), VariantValue(17.25));
  ASSERT_TRUE(table.Save());
  EXPECT_NE(table.FileText().find("17.25"), std::string::npos);
  table.Move(2);
  EXPECT_EQ(area.EditText(), "250");
}

TEST_F(EntryBinding, ARecordValueIsShownAsStoredAndNeverWrittenBackByAMove) {
  PlotTable table(File());
  EntryBox& area = Place(WholeNumber);
  area.SetMax(true);
  area.SetMaxValue(100);
  area.SetSetToLimit(true);
  area.SetFieldName("Area");
  area.SetRecordSource(table.Records());
  EventLog log;
  log.Watch(area);
  table.Move(2);  // 250 lies above the limit: shown as the record holds it
  EXPECT_EQ(area.EditText(), "250");
  EXPECT_EQ(table.Value(2, "Area"), VariantValue(250.0));
  table.Move(1);  // 12.5 is no whole number: not rounded into the record either
  EXPECT_EQ(table.Value(1, "Area"), VariantValue(12.5));
  EXPECT_EQ(area.EditText(), "12.5");
  // What the user enters is held to the limit and written.
  Focus(area);
  area.SelectAll();
  Type(area, "300");
  EXPECT_FALSE(area.Validate());
  EXPECT_EQ(table.Value(1, "Area"), VariantValue(100.0));
}

TEST_F(EntryBinding, TextTypedAndLeftByTheMouseIsKept) {
  PlotTable table(File());
  EntryBox& name = Place(Text);
  name.SetFieldName("Name");
  name.SetRecordSource(table.Records());
  Focus(name);
  name.SelectAll();
  Type(name, "Northwest");
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(&name, &out);
  EXPECT_EQ(table.Value(1, "Name"), VariantValue("Northwest"));
  table.Move(2);
  table.Move(1);
  EXPECT_EQ(name.EditText(), "Northwest");
}

TEST_F(EntryBinding, RecordSetEventsFollowRSEventResponseAndTheFieldName) {
  PlotTable table(File());
  EntryBox& name = Place(Text);
  name.SetFieldName("Name");
  name.SetRecordSource(table.Records());
  name.RSEventResponse = false;
  table.Move(3);
  EXPECT_EQ(name.EditText(), "North");
  name.RefreshControlData();
  EXPECT_EQ(name.EditText(), "East");
  name.RSEventResponse = true;
  table.SetValue("Area", VariantValue(4.0));  // another field: no re-read needed
  table.SetValue("Name", VariantValue("Far East"));
  EXPECT_EQ(name.EditText(), "Far East");
  name.SetFieldName("Missing");  // unknown field: unbound, value kept
  EXPECT_LT(name.BoundFieldIndex(), 0);
  EXPECT_EQ(name.EditText(), "Far East");
  name.SetRecordSource(nullptr);
  EXPECT_EQ(name.BoundFieldIndex(), 0);
}

TEST_F(EntryBinding, ACheckBoxWritesItsStateAsABoolean) {
  PlotTable table(File());
  EntryBox& irrigated = Place(Check, 10, 10, 17, 17);
  irrigated.SetFieldName("Irrigated");
  irrigated.SetRecordSource(table.Records());
  EXPECT_TRUE(irrigated.CheckValue());
  Focus(irrigated);
  irrigated.CharacterPress(32);  // Space changes it as a click does
  EXPECT_FALSE(irrigated.CheckValue());
  EXPECT_EQ(table.Value(1, "Irrigated"), VariantValue(false));
  irrigated.Undo();
  EXPECT_TRUE(irrigated.CheckValue());
  EXPECT_EQ(table.Value(1, "Irrigated").ToText(), "True");
}

}  // namespace
}  // namespace InkWell
