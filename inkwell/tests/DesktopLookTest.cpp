// The entry box on a dark palette: the text of every kind of box stands out
// from what it is drawn on.

#include "TestSupport.h"
#include "inkwell/EntryBox.h"
#include "platform/DeviceContext.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using platform::guitest::Look;
using platform::guitest::LookScope;

class DesktopLook : public BoxTest {};

TEST_F(DesktopLook, EveryBoxTextStandsOutOnADarkPalette) {
  LookScope dark(Look::Dark);
  struct Case {
    const char* name;
    int32_t type;
    std::function<void(EntryBox&)> set;
  } cases[] = {
      {"text", Text, [](EntryBox& b) { b.SetValue(VariantValue("North field")); }},
      {"number", FloatingPoint, [](EntryBox& b) { b.SetValue(VariantValue(1234.5)); }},
      {"disabled", Text,
       [](EntryBox& b) {
         b.SetValue(VariantValue("disabled"));
         b.SetEnabled(false);
       }},
      {"caption-button", Button,
       [](EntryBox& b) {
         b.SetButtonDisplay(Caption);
         b.SetButtonCaption("Browse");
       }},
      {"label", FloatingPointLabel, [](EntryBox& b) { b.SetValue(VariantValue(3.25)); }},
  };
  int y = 10;
  for (const Case& c : cases) {
    EntryBox& box = Place(c.type, 10, y, 140, 21);
    y += 30;
    c.set(box);
    Show();
    platform::TextProbe probe;
    const QImage image = box.Snapshot();
    EXPECT_FALSE(probe.Texts().empty()) << c.name;
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << c.name << all;
  }
}

}  // namespace
}  // namespace InkWell
