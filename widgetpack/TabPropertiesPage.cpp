/*
 * Edits a working copy of the selected strips and writes it back when applied. Tab captions,
 * widths and display flags stand in parallel vectors read from the first selected strip, while
 * each selected strip keeps copies of its own control records. SelectionChanged fills the copy,
 * SetTabInformation shows one tab and one control of it, the field handlers write edits into it,
 * and ApplyChanges carries it to the strips. Tab and control numbers count from 1, so vector
 * access subtracts 1. Handlers on the page's boxes act while pageReady_ is true, which keeps the
 * page's own filling from counting as an edit.
 */
#include "widgetpack/TabPropertiesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QStyle>

#include "common/Errors.h"
#include "widgetpack/ControlFrame.h"
#include "widgetpack/ScrollBar.h"
#include "widgetpack/PageSupport.h"
#include "widgetpack/Tabs.h"
#include "common/Text.h"

namespace WidgetPack {

using Errors::Arg;

namespace {
// Builds a number spinner that moves by one. The maximum of 1 holds until SelectionChanged sets
// the real count of tabs or controls.
ScrollBar* Spin(QWidget* page) {
  auto* spin = new ScrollBar(page);
  spin->InitProperties();
  spin->SetLargeChange(1);
  spin->SetMaxValue(1);
  spin->SetReverseDirection(true);
  return spin;
}

// Runs a handler's body through Errors::Trap under the page's name, with the procedure name and
// arguments for the report. Traps nest here: a handler calling SetTabInformation runs that
// method's own trap inside its own.
template <class F>
void TabPropertiesTrap(const char* procedure, std::vector<Arg> args, F&& body) {
  Errors::Trap(WidgetPackContext(), "TabProperties", procedure, std::move(args), std::forward<F>(body));
}

QString Digits(int32_t value) { return QString::fromStdString(Text::FixedText(value, 0)); }

// Name is the text in the position list; Data is what a record's Position holds and travels as the
// item's data.
struct PositionItem {
  const char* Name;
  int32_t Data;
};
// The order here is the order in the combo box, and LeftTopItem depends on it.
constexpr PositionItem Positions[] = {
    {"CenterBottom", 14}, {"CenterMiddle", 38}, {"CenterStretch", 134}, {"CenterTop", 6},
    {"JustifyBottom", 72}, {"JustifyMiddle", 96}, {"JustifyStretch", 192}, {"JustifyTop", 64},
    {"LeftBottom", 8},    {"LeftMiddle", 32},   {"LeftStretch", 128},   {"LeftTop", 0},
    {"RightBottom", 10},  {"RightMiddle", 34},  {"RightStretch", 130},  {"RightTop", 2},
};
// Zero-based index of LeftTop in Positions: four Center and four Justify entries take 0 to 7, then
// LeftBottom 8, LeftMiddle 9, LeftStretch 10, LeftTop 11. Adding or reordering entries above it
// means changing this number.
constexpr int LeftTopItem = 11;

// Makes a separate record, so that edits to the copy leave the source alone. The copy takes
// numberTabs as its tab count, not the source's own, and takes flags for tabs 1 to numberTabs:
// with numberTabs 3, a source with five tabs passes on its first three flags.
std::shared_ptr<ControlProperties> Copy(const ControlProperties& from, int32_t numberTabs) {
  auto record = std::make_shared<ControlProperties>();
  record->SetPosition(from.Position());
  record->SetName(from.Name());
  record->SetIndex(from.Index());
  record->SetBottom(from.Bottom());
  record->SetLeft(from.Left());
  record->SetRight(from.Right());
  record->SetTop(from.Top());
  record->SetWidth(from.Width());
  record->SetHeight(from.Height());
  record->SetNumberTabs(numberTabs);
  for (int32_t w = 1; w <= numberTabs; ++w) record->SetShowOnTab(w, from.ShowOnTab(w));
  return record;
}
}  // namespace

TabPropertiesPage::TabPropertiesPage(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Tab Properties"));
  // Rows of caption and field in the design's order, then the three buttons;
  // sized from the font, spaced by the style.
  auto* rows = new QGridLayout;
  // Shared by the two lambdas and the check box rows. The increment sits in the last use of each
  // row, so that a caption and its field land side by side.
  int row = 0;
  auto caption = [&](const char* text, QWidget* field) {
    rows->addWidget(new QLabel(QString::fromLatin1(text), this), row, 0);
    rows->addWidget(field, row++, 1);
  };
  auto withSpin = [&](const char* text, QLineEdit* box, ScrollBar* spin) {
    rows->addWidget(new QLabel(QString::fromLatin1(text), this), row, 0);
    rows->addLayout(BoxWithSpin(box, spin), row++, 1);
  };
  const QFontMetrics metrics(font());
  // Room for five digits plus 8 pixels for the box's own edges.
  const int digits = metrics.horizontalAdvance(QStringLiteral("00000")) + 8;
  tbTabNumber_ = new QLineEdit(this);
  tbTabNumber_->setFixedWidth(digits);
  sbTabNumber_ = Spin(this);
  withSpin("Tab Number:", tbTabNumber_, sbTabNumber_);
  tbCaption_ = new QLineEdit(this);
  caption("Caption:", tbCaption_);
  tbTabWidth_ = new QLineEdit(this);
  caption("Width:", tbTabWidth_);
  cbDisplay_ = new QCheckBox(QStringLiteral("Display:"), this);
  rows->addWidget(cbDisplay_, row++, 0);
  tbControlNumber_ = new QLineEdit(this);
  tbControlNumber_->setFixedWidth(digits);
  sbControlNumber_ = Spin(this);
  withSpin("Control Number:", tbControlNumber_, sbControlNumber_);
  // Shown, never typed in: a framed label, greyed with the control boxes beside it.
  lControlName_ = new QLabel(this);
  lControlName_->setFrameStyle(QFrame::Box | QFrame::Plain);
  lControlName_->setMinimumWidth(metrics.averageCharWidth() * 16);
  caption("Control Name:", lControlName_);
  cbShowOnTab_ = new QCheckBox(QStringLiteral("Show On Tab:"), this);
  rows->addWidget(cbShowOnTab_, row++, 0);
  cbPosition_ = new QComboBox(this);
  for (const PositionItem& item : Positions) cbPosition_->addItem(QString::fromLatin1(item.Name), item.Data);
  caption("Position:", cbPosition_);
  rows->setColumnStretch(1, 1);
  cbInsert_ = new QPushButton(QStringLiteral("Insert"), this);
  cbAdd_ = new QPushButton(QStringLiteral("Add"), this);
  cbDelete_ = new QPushButton(QStringLiteral("Delete"), this);
  StackPage(*this, rows, {cbInsert_, cbAdd_, cbDelete_});
  // The caption stays out of this list, as it takes free text.
  for (QLineEdit* box : {tbTabNumber_, tbTabWidth_, tbControlNumber_}) FilterDigits(*box);

  // textChanged also fires when the page itself sets the text, hence the pageReady_ test. The
  // range test keeps the index valid when no tab is shown.
  connect(tbCaption_, &QLineEdit::textChanged, this, [this] {
    TabPropertiesTrap("TBCaption_Change", {}, [&] {
      if (!pageReady_ || currentTab_ < 1 || currentTab_ > PageNumberTabs()) return;
      captions_[static_cast<size_t>(currentTab_ - 1)] = tbCaption_->text().toStdString();
      SetChanged(true);
    });
  });
  connect(tbTabWidth_, &QLineEdit::textChanged, this, [this] {
    TabPropertiesTrap("TBTabWidth_Change", {}, [&] {
      if (!pageReady_ || currentTab_ < 1 || currentTab_ > PageNumberTabs()) return;
      widths_[static_cast<size_t>(currentTab_ - 1)] = WholeNumber(tbTabWidth_->text());
      SetChanged(true);
    });
  });
  // clicked comes from the user and not from setChecked, unlike the text signals above.
  connect(cbDisplay_, &QCheckBox::clicked, this, [this] {
    TabPropertiesTrap("CBDisplay_Click", {}, [&] {
      if (!pageReady_ || currentTab_ < 1 || currentTab_ > PageNumberTabs()) return;
      displays_[static_cast<size_t>(currentTab_ - 1)] = cbDisplay_->isChecked();
      SetChanged(true);
    });
  });
  // The position belongs to the control, not to the tab, so no tab range is tested here;
  // ShownRecord gives null when there is no control.
  connect(cbPosition_, &QComboBox::currentIndexChanged, this, [this] {
    TabPropertiesTrap("CBPosition_Click", {}, [&] {
      if (!pageReady_) return;
      if (ControlProperties* record = ShownRecord()) record->SetPosition(cbPosition_->currentData().toInt());
      SetChanged(true);
    });
  });
  // The flag is stored per pair of control and tab, so both must be in range before it is written.
  connect(cbShowOnTab_, &QCheckBox::clicked, this, [this] {
    TabPropertiesTrap("CBShowOnTab_Click", {}, [&] {
      if (!pageReady_) return;
      if (ControlProperties* record = ShownRecord(); record && currentTab_ >= 1 && currentTab_ <= PageNumberTabs())
        record->SetShowOnTab(currentTab_, cbShowOnTab_->isChecked());
      SetChanged(true);
    });
  });
  connect(sbTabNumber_, &ScrollBar::Change, this, [this] {
    TabPropertiesTrap("SBTabNumber_Change", {}, [&] {
      if (!pageReady_) return;
      // Saved before the move, because SetTabInformation changes currentTab_ and refills the boxes
      // with the other tab's values.
      SaveTabInformation();
      SetTabInformation(sbTabNumber_->Value(), currentControl_);
    });
  });
  connect(sbControlNumber_, &ScrollBar::Change, this, [this] {
    TabPropertiesTrap("SBControlNumber_Change", {}, [&] {
      if (!pageReady_) return;
      SaveTabInformation();
      SetTabInformation(currentTab_, sbControlNumber_->Value());
    });
  });
  // Acts on each keystroke, and the number is clamped and written back to the box. With 8 tabs,
  // typing 12 first shows tab 1, then 12 is clamped and the box reads 8.
  connect(tbTabNumber_, &QLineEdit::textChanged, this, [this] {
    TabPropertiesTrap("TBTabNumber_Change", {}, [&] {
      if (pageReady_) SetTabInformation(WholeNumber(tbTabNumber_->text()), currentControl_);
    });
  });
  connect(tbControlNumber_, &QLineEdit::textChanged, this, [this] {
    TabPropertiesTrap("TBControlNumber_Change", {}, [&] {
      if (pageReady_) SetTabInformation(currentTab_, WholeNumber(tbControlNumber_->text()));
    });
  });
  connect(cbAdd_, &QPushButton::clicked, this, &TabPropertiesPage::Add);
  connect(cbInsert_, &QPushButton::clicked, this, &TabPropertiesPage::Insert);
  connect(cbDelete_, &QPushButton::clicked, this, &TabPropertiesPage::Delete);
  // Set once all the fields exist and are connected, since SetTabInformation returns at once while
  // it is false. The first call finds no tabs and leaves the fields empty and disabled.
  pageReady_ = true;
  SetTabInformation(0, 1);
}

// Signals changes of state only: a run of keystrokes emits once, and the next signal comes when
// ApplyChanges resets the flag.
void TabPropertiesPage::SetChanged(bool value) {
  if (changed_ == value) return;
  changed_ = value;
  emit ChangedChanged(value);
}

// The first selected strip's records stand for the page, so position and show-on-tab edits go to
// that strip's copies. noRecords_ gives the reference something to refer to while no strip is
// held. The reference must not be kept across a SelectionChanged, which clears strips_.
const std::vector<std::shared_ptr<ControlProperties>>& TabPropertiesPage::ControlRecords() const {
  return strips_.empty() ? noRecords_ : strips_.front().Records;
}

// Null when currentControl_ is outside the records. The strip's record list keeps ownership, so
// the pointer is for immediate use.
ControlProperties* TabPropertiesPage::ShownRecord() const {
  const auto& records = ControlRecords();
  if (currentControl_ < 1 || currentControl_ > static_cast<int32_t>(records.size())) return nullptr;
  return records[static_cast<size_t>(currentControl_ - 1)].get();
}

// Rebuilds the working copy from the selection. An empty selection leaves the previous copy in
// place and just sets the spinner limits again.
void TabPropertiesPage::SelectionChanged(const std::vector<Tabs*>& selected) {
  TabPropertiesTrap("PropertyPage_SelectionChanged", {}, [&] {
    PageFilling filling(pageReady_);
    if (!selected.empty()) {
      Tabs& first = *selected.front();
      const int32_t tabs = first.NumberTabs();
      captions_.clear();
      widths_.clear();
      displays_.clear();
      for (int32_t i = 1; i <= tabs; ++i) {
        captions_.push_back(first.TabCaption(i).toStdString());
        widths_.push_back(first.TabWidth(i));
        displays_.push_back(first.TabDisplay(i));
      }
      currentTab_ = tabs > 0 ? 1 : 0;
      // Each selected strip brings its own contained controls.
      strips_.clear();
      for (Tabs* tabsControl : selected) {
        // Holds a plain pointer to the strip, which ApplyChanges later follows, so the strip must
        // outlive its entry here.
        Strip strip{tabsControl, {}};
        const int32_t count = tabsControl->NumberControls();
        for (int32_t i = 1; i <= count; ++i)
          if (auto record = tabsControl->ContainedControlProperties(i)) strip.Records.push_back(Copy(*record, tabs));
        strips_.push_back(std::move(strip));
      }
      currentControl_ = 1;
    }
    sbTabNumber_->SetMaxValue(PageNumberTabs());
    sbControlNumber_->SetMaxValue(static_cast<int32_t>(ControlRecords().size()));
  });
  // Stands outside the trapped body on purpose: while the filling guard lives, pageReady_ is false
  // and this call would do nothing.
  SetTabInformation(currentTab_, currentControl_);
}

// Moves to the given tab and control and fills the fields from the working copy. Numbers out of
// range are clamped, so callers may pass a number that an addition or deletion has made stale.
// Nothing is saved here: callers that need the boxes stored call SaveTabInformation first.
void TabPropertiesPage::SetTabInformation(int32_t tabNumber, int32_t controlNumber) {
  TabPropertiesTrap("SetTabInformation", {Arg(tabNumber), Arg(controlNumber)}, [&] {
    if (!pageReady_) return;
    // Filling the page's own boxes neither edits the copy nor marks it changed.
    PageFilling filling(pageReady_);
    const int32_t tabs = PageNumberTabs();
    const int32_t controls = static_cast<int32_t>(ControlRecords().size());
    if (tabs > 0) {
      currentTab_ = std::clamp(tabNumber, 1, tabs);
      const size_t t = static_cast<size_t>(currentTab_ - 1);
      tbTabNumber_->setEnabled(true);
      tbTabNumber_->setText(Digits(currentTab_));
      sbTabNumber_->SetEnabled(true);
      // The spinner's Change handler returns early during filling; otherwise it would save
      // half-filled boxes and call back into this method.
      sbTabNumber_->SetValue(currentTab_);
      tbCaption_->setEnabled(true);
      tbCaption_->setText(QString::fromStdString(captions_[t]));
      tbTabWidth_->setEnabled(true);
      tbTabWidth_->setText(Digits(widths_[t]));
      cbDisplay_->setEnabled(true);
      cbDisplay_->setChecked(displays_[t]);
      if (controls > 0) {
        currentControl_ = std::clamp(controlNumber, 1, controls);
        const ControlProperties& record = *ControlRecords()[static_cast<size_t>(currentControl_ - 1)];
        tbControlNumber_->setEnabled(true);
        sbControlNumber_->SetEnabled(true);
        sbControlNumber_->SetValue(currentControl_);
        tbControlNumber_->setText(Digits(currentControl_));
        QString name = QString::fromStdString(record.Name());
        // A control with index 3 shows as Name(3); an index of 0 or less adds nothing.
        if (record.Index() > 0) name += QStringLiteral("(%1)").arg(record.Index());
        lControlName_->setEnabled(true);
        lControlName_->setText(name);
        cbPosition_->setEnabled(true);
        // Shown when the record's position matches no entry in the list. The record keeps its own
        // value, because the selection handler is quiet during filling.
        int item = LeftTopItem;
        for (int i = 0; i < cbPosition_->count(); ++i)
          if (cbPosition_->itemData(i).toInt() == record.Position()) {
            item = i;
            break;
          }
        cbPosition_->setCurrentIndex(item);
        cbShowOnTab_->setEnabled(true);
        cbShowOnTab_->setChecked(record.ShowOnTab(currentTab_));
      } else {
        tbControlNumber_->setEnabled(false);
        sbControlNumber_->SetEnabled(false);
        tbControlNumber_->clear();
        lControlName_->setEnabled(false);
        lControlName_->clear();
        cbShowOnTab_->setEnabled(false);
        cbShowOnTab_->setChecked(false);
      }
      cbDelete_->setEnabled(true);
    } else {
      for (QLineEdit* box : {tbTabNumber_, tbCaption_, tbTabWidth_, tbControlNumber_}) {
        box->setEnabled(false);
        box->clear();
      }
      sbTabNumber_->SetEnabled(false);
      sbControlNumber_->SetEnabled(false);
      cbDisplay_->setEnabled(false);
      cbDisplay_->setChecked(false);
      lControlName_->setEnabled(false);
      lControlName_->clear();
      cbPosition_->setEnabled(false);
      cbPosition_->setCurrentIndex(0);
      cbShowOnTab_->setEnabled(false);
      cbShowOnTab_->setChecked(false);
      cbDelete_->setEnabled(false);
    }
  });
}

// Stores the shown tab's caption, width and display flag. Control settings are left out, as their
// handlers write straight to the record. It does not mark the page changed.
void TabPropertiesPage::SaveTabInformation() {
  TabPropertiesTrap("SaveTabInformation", {}, [&] {
    if (currentTab_ < 1 || currentTab_ > PageNumberTabs()) return;
    const size_t t = static_cast<size_t>(currentTab_ - 1);
    captions_[t] = tbCaption_->text().toStdString();
    widths_[t] = WholeNumber(tbTabWidth_->text());
    displays_[t] = cbDisplay_->isChecked();
  });
}

// Call after the tab vectors have changed size, so that the records of all strips follow the
// page's new count.
void TabPropertiesPage::SetNumberTabsOfRecords() {
  for (Strip& strip : strips_)
    for (const auto& record : strip.Records) record->SetNumberTabs(PageNumberTabs());
}

// Appends a tab with no caption, width 0 and display off, then shows it. The spinner's maximum is
// raised before SetTabInformation sets the spinner to the new last number.
void TabPropertiesPage::Add() {
  TabPropertiesTrap("CBAdd_Click", {}, [&] {
    SaveTabInformation();
    captions_.emplace_back();
    widths_.push_back(0);
    displays_.push_back(false);
    SetNumberTabsOfRecords();
    sbTabNumber_->SetMaxValue(PageNumberTabs());
    SetTabInformation(PageNumberTabs(), currentControl_);
    SetChanged(true);
  });
}

// Puts a copy of the shown tab at its own place. The original moves up by one and currentTab_
// stays, so the page then shows the copy.
void TabPropertiesPage::Insert() {
  TabPropertiesTrap("CBInsert_Click", {}, [&] {
    // With no tab shown there is nothing to copy: Insert then adds a tab.
    if (currentTab_ < 1 || currentTab_ > PageNumberTabs()) {
      Add();
      return;
    }
    SaveTabInformation();
    const size_t at = static_cast<size_t>(currentTab_ - 1);
    const std::string caption = captions_[at];
    const int32_t width = widths_[at];
    const bool display = displays_[at];
    captions_.insert(captions_.begin() + static_cast<std::ptrdiff_t>(at), caption);
    widths_.insert(widths_.begin() + static_cast<std::ptrdiff_t>(at), width);
    displays_.insert(displays_.begin() + static_cast<std::ptrdiff_t>(at), display);
    // The controls' tabs move up with the tabs; the inserted copy shows what the shown tab shows.
    const int32_t n = PageNumberTabs();
    for (Strip& strip : strips_)
      for (const auto& record : strip.Records) {
        // The count grows first, since the shift below writes to the new last tab n.
        record->SetNumberTabs(n);
        // Runs downward so that each flag is read before it is overwritten. With tab 2 shown and
        // three tabs grown to four, tab 4 takes the flag of 3 and tab 3 that of 2; tab 2 keeps its
        // flag, so 2 and 3 match. Running upward would spread tab 2's flag over all the later
        // ones.
        for (int32_t i = n; i > currentTab_; --i) record->SetShowOnTab(i, record->ShowOnTab(i - 1));
      }
    sbTabNumber_->SetMaxValue(n);
    SetTabInformation(currentTab_, currentControl_);
    SetChanged(true);
  });
}

// Removes the shown tab from the vectors and from the records of all strips, then shows the tab
// that took its number.
void TabPropertiesPage::Delete() {
  TabPropertiesTrap("CBDelete_Click", {}, [&] {
    if (currentTab_ > 0 && currentTab_ <= PageNumberTabs()) {
      const std::ptrdiff_t at = currentTab_ - 1;
      captions_.erase(captions_.begin() + at);
      widths_.erase(widths_.begin() + at);
      displays_.erase(displays_.begin() + at);
      // The controls' tabs above the deleted one move down with their tabs.
      const int32_t n = PageNumberTabs();
      for (Strip& strip : strips_)
        for (const auto& record : strip.Records) {
          // Runs upward while the record still has its old count, because the last step reads tab
          // n + 1. Deleting tab 2 of four gives n = 3: tab 2 takes the flag of 3, tab 3 that of 4,
          // and then the count drops to 3.
          for (int32_t i = currentTab_; i <= n; ++i) record->SetShowOnTab(i, record->ShowOnTab(i + 1));
          record->SetNumberTabs(n);
        }
    }
    SetNumberTabsOfRecords();
    sbTabNumber_->SetMaxValue(PageNumberTabs());
    // After deleting the last of four tabs, currentTab_ is still 4 and is clamped to 3. When no
    // tab is left, the fields are emptied and disabled.
    SetTabInformation(currentTab_, currentControl_);
    SetChanged(true);
  });
}

// Writes the same tab settings to all held strips, but gives each its own control records.
void TabPropertiesPage::ApplyChanges() {
  TabPropertiesTrap("PropertyPage_ApplyChanges", {}, [&] {
    for (Strip& strip : strips_) {
      Tabs& tabs = *strip.Control;
      tabs.SettingValues(true);
      // Layout resumes however the writing ends.
      struct Resume {
        Tabs& tabs;
        ~Resume() { tabs.SettingValues(false); }
      } resume{tabs};
      // The count comes first, so that the tabs numbered in the loop exist when their settings
      // arrive.
      tabs.SetNumberTabs(PageNumberTabs());
      for (int32_t i = 1; i <= PageNumberTabs(); ++i) {
        const size_t t = static_cast<size_t>(i - 1);
        tabs.SetTabCaption(i, QString::fromStdString(captions_[t]));
        tabs.SetTabWidth(i, widths_[t]);
        tabs.SetTabDisplay(i, displays_[t]);
      }
      // Each strip gets its own records, as copies: later edits on the page
      // reach a strip only through the next Apply.
      for (size_t i = 0; i < strip.Records.size(); ++i)
        tabs.SetContainedControlProperties(static_cast<int32_t>(i + 1), Copy(*strip.Records[i], PageNumberTabs()));
    }
    // Reached only when the writing ends without an exception; otherwise the page still counts as
    // changed, and strips already written keep their new values.
    SetChanged(false);
  });
}

}  // namespace WidgetPack
