// InkWell: the entry box in its main kinds and states, and the date form.
#include <QListWidget>

#include "gallery/Gallery.h"
#include "inkwell/EntryBox.h"
#include "inkwell/FormDate.h"

namespace gallery {

namespace {

using namespace InkWell;

// A box given `size` in a host that grows with it: a box is made as high as its
// font needs, so a larger font shows it taller.
QWidget* Box(int32_t type, QSize size, const VariantValue& value, const std::function<void(EntryBox&)>& setup = {}) {
  // The box is a child of the host, and the host is what the caller gets and places on the page.
  auto* host = new Holder;
  auto* box = new EntryBox(host);
  box->InitProperties();
  box->SetEntryType(type);
  box->resize(size);
  if (setup) setup(*box);
  // The value comes last, so that the entry type and whatever `setup` chose, such as a number
  // base, a date format or a list, are in place when the box receives it.
  box->SetValue(value);
  return host;
}

// The items are shown by a box whose ListID is theirs: a new box's is 1.
std::shared_ptr<EntryList> Soils() {
  auto list = std::make_shared<EntryList>();
  // The first element spells out std::pair and so fixes the element type; the bare braces after it
  // could not be deduced by themselves. The first text of each pair is the key that a box's value
  // names, the second is the text for the reader.
  for (const auto& [key, text] : {std::pair{"CL", "Clay loam"}, {"L", "Loam"}, {"S", "Sand"}, {"SiL", "Silt loam"}})
    list->AddItem(key, "", text, {}, {}, {}, 1);
  return list;
}

}  // namespace

// Registers two pages of sample boxes, all made by Box, and one page that is the date form itself.
// The builders run when main calls Make, by which time the application object exists.
void RegisterInkWellPages(Gallery& gallery) {
  gallery.Add("inkwell", "EntryBox", [] {
    auto* page = new StatesPage(3);
    const QSize field(150, 21);
    page->AddState("Text", Box(Text, field, VariantValue("North field")));
    page->AddState("Floating point", Box(FloatingPoint, field, VariantValue(1234.5)));
    // The number is given as 255.0 and the base is set before it arrives; 255 is FF in base 16.
    page->AddState("Whole number, base 16", Box(WholeNumber, field, VariantValue(255.0), [](EntryBox& b) { b.SetBase(16); }));
    page->AddState("Date with button", Box(DateTimeAndButton, field, VariantValue("Dec 14, 2026"),
                                           [](EntryBox& b) { b.SetDisplayFormat("MMM dd, yyyy"); }));
    // The value is the key "SiL", which belongs to the item "Silt loam". Each call of Soils makes
    // a list of its own, so no two boxes share one.
    page->AddState("List with button", Box(ListAndButton, field, VariantValue("SiL"),
                                           [](EntryBox& b) { b.SetListItems(Soils()); }));
    page->AddState("Text with button", Box(TextAndButton, field, VariantValue("soil.ini"),
                                           [](EntryBox& b) { b.SetAlignment(32); }));
    page->AddState("Check box", Box(Check, QSize(17, 17), VariantValue(true)));
    page->AddState("Caption button", Box(Button, field, VariantValue(), [](EntryBox& b) {
                     b.SetButtonDisplay(Caption);
                     b.SetButtonCaption("Browse...");
                   }));
    page->AddState("Disabled", Box(Text, field, VariantValue("disabled"), [](EntryBox& b) { b.SetEnabled(false); }));
    page->AddState("Label", Box(FloatingPointLabel, field, VariantValue(3.25), [](EntryBox& b) {
                     b.SetBorderStyle(BorderStyleEnum::None);
                   }));
    page->AddState("Locked", Box(Text, field, VariantValue("locked"), [](EntryBox& b) { b.SetLocked(true); }));
    page->AddState("Empty", Box(Text, field, VariantValue()));
    // The text holds a line break and the box is 36 pixels high instead of 21, to give room for
    // two lines.
    page->AddState("Justified", Box(Text, QSize(150, 36), VariantValue("Wide open fields\r\nof loam"), [](EntryBox& b) {
                     b.SetMultiLine(true);
                     b.SetAlignment(static_cast<int32_t>(AlignmentEnum::JustifyTop));
                   }));
    page->AddState("Picture pointer (hover)", Box(Text, field, VariantValue("MouseIcon"), [](EntryBox& b) {
                     b.SetMouseIcon(SamplePointerPicture(QColor(70, 130, 220)));
                     b.SetMousePointer(99);
                   }));
    return page;
  });
  gallery.Add("inkwell", "EntryBoxEditor", [] {
    auto* page = new StatesPage(2);
    QString text;
    for (int i = 1; i <= 40; ++i)
      text += QStringLiteral("Day %1\t%2\t%3\r\n").arg(i).arg(0.1 * i, 0, 'f', 1).arg(i * 3 % 17);
    // Capturing `text` by reference is fine here: both calls are made before the builder returns,
    // and each box gets its own copy through toStdString.
    auto editor = [&](bool split) {
      return Box(Text, QSize(260, 150), VariantValue(text.toStdString()), [split](EntryBox& b) {
        b.SetMultiLine(true);
        b.SetAlignment(0);
        b.SetVerScroll(true);
        b.SetHorScroll(true);
        if (split) {
          b.SetHorSplit(true);
          b.SetVerSplit(true);
        }
      });
    };
    page->AddState("Multi-line with scroll bars", editor(false));
    page->AddState("Split panes", editor(true));
    const QString prose = QStringLiteral(
        "Justified text: each line that has blanks\r\nreaches the right edge of its pane, and a\r\n"
        "line of one word stays on the left:\r\nevaporation\r\nTabs\tkeep their columns and spread what follows");
    page->AddState("Justified (drag a selection to move it)",
                   Box(Text, QSize(330, 110), VariantValue(prose.toStdString()), [](EntryBox& b) {
                     b.SetMultiLine(true);
                     b.SetAlignment(static_cast<int32_t>(AlignmentEnum::JustifyTop));
                     b.SetVerScroll(true);
                   }));
    return page;
  });
  gallery.Add("inkwell", "FormDate", [] {
    auto* form = new FormDate;
    // The Qt::Widget flag makes the form an ordinary child, so it can sit in the gallery's scroll
    // area instead of opening as a window of its own.
    form->setWindowFlags(Qt::Widget);
    form->SetDateValue(46370);
    return form;
  });
}

}  // namespace gallery
