// CellMat: the entry row and the entry grid in their main states, and the
// columns page on a date column, whose limits take dates.
#include <QEvent>
#include <cmath>
#include <memory>

#include "cellmat/ColumnsPage.h"
#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "gallery/Gallery.h"
#include "inkwell/InkWellTypes.h"
#include "tabula/RecordSet.h"
#include "widgetpack/ScrollBar.h"

namespace gallery {

namespace {

using CellMat::EntryGrid;

// Daily weather of `days` days ("Day", "Rain", "Note"), standing on record `current`.
std::shared_ptr<RecordSet> SampleWeather(int days, int current) {
  auto rs = std::make_shared<RecordSet>();
  rs->AddField("Day", DTLong);
  rs->AddField("Rain", DTDouble);
  rs->AddField("Note", DTString);
  const std::vector<VariantValue> names{"Day", "Rain", "Note"};
  const char* notes[] = {"", "hail", "", "frost", "", "", "storm"};
  // Rain steps through tenths from 0.0 to 0.9 and the notes repeat every seven days. Day 3 gets 3
  // * 7 % 10 = 1, so 0.1, with "frost"; day 7 gets 0.9 and, as 7 % 7 is 0, an empty note. With
  // `days` at 0 the loop adds nothing and the set keeps its three fields without records.
  for (int d = 1; d <= days; ++d)
    rs->AddRecord(names, std::vector<VariantValue>{int32_t{d}, (d * 7 % 10) * 0.1, std::string(notes[d % 7])});
  rs->SetAbsolutePosition(current);
  return rs;
}

// A grid of the sample columns; `setup` runs before it is bound to `days` records.
EntryGrid* Grid(int days, int current, int height, const std::function<void(EntryGrid&)>& setup = {}) {
  auto* grid = new EntryGrid;
  grid->InitProperties();
  grid->SetNumberColumns(3);
  const char* fields[] = {"Day", "Rain", "Note"};
  const int32_t types[] = {InkWell::WholeNumber, InkWell::FloatingPoint, InkWell::Text};
  for (int i = 1; i <= 3; ++i) {
    grid->SetColumnCaption(i, QString::fromLatin1(fields[i - 1]));
    grid->SetColumnDataField(i, QString::fromLatin1(fields[i - 1]));
    // These types are only the starting point: `setup` runs later and may replace them, as the
    // page with buttons does for column 3.
    grid->SetColumnEntryType(i, types[i - 1]);
  }
  grid->SetColumnUnits(2, QStringLiteral("in"));
  grid->SetColumnWidth(1, 800);
  grid->SetColumnWidth(3, 1400);
  grid->resize(300, height);
  if (setup) setup(*grid);
  // A negative `days` leaves the grid without a record set, and `current` is then unused; 0 would
  // still bind an empty set.
  if (days >= 0) grid->SetRecordSource(SampleWeather(days, current));
  // The grid snaps its own size to whole rows and to its columns.
  grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return grid;
}

// Runs `fit` on `widget` now and whenever its font changes.
class FollowFont : public QObject {
 public:
  // The widget is the parent, so the filter is deleted with it and `fit` may safely hold a plain
  // pointer to that widget. The first fit runs here, so the widget has its size before any font
  // change arrives.
  FollowFont(QWidget* widget, std::function<void()> fit) : QObject(widget), fit_(std::move(fit)) {
    widget->installEventFilter(this);
    fit_();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter sees the event ahead of the widget's own handler, and returning false lets the
    // widget handle it as well. The resize that `fit` does sends no FontChange, so it does not
    // call itself again.
    if (event->type() == QEvent::FontChange) fit_();
    return false;
  }

 private:
  std::function<void()> fit_;
};

}  // namespace

void RegisterCellMatPages(Gallery& gallery) {
  gallery.Add("cellmat", "EntryGrid", [] {
    auto* page = new StatesPage(3);
    page->AddState("Bound, first record current", Grid(30, 1, 170));
    page->AddState("Scrolled to the New Record row", Grid(12, 12, 170, [](EntryGrid&) {}));
    page->AddState("Edge records disabled", Grid(5, 1, 170, [](EntryGrid& g) { g.SetDisableEdgeRecords(true); }));
    page->AddState("No indicators, no border", Grid(20, 3, 150, [](EntryGrid& g) {
                     g.SetRowIndicator(false);
                     g.SetBorderStyle(BorderStyleEnum::None);
                   }));
    // The -1 skips SetRecordSource in Grid, which is what leaves this grid unbound.
    page->AddState("No record set: an unbound row", Grid(-1, 0, 150, [](EntryGrid& g) {
                     g.SetRecordlessEntries(1);
                   }));
    page->AddState("A column with buttons", Grid(8, 2, 170, [](EntryGrid& g) {
                     g.SetColumnEntryType(3, InkWell::TextAndButton);
                     g.SetColumnButtonCaption(3, QStringLiteral("..."));
                     g.SetColumnButtonDisplay(3, InkWell::Caption);
                   }));
    page->AddState("Picture pointer over the grid's own surface (hover)", Grid(8, 1, 170, [](EntryGrid& g) {
                     g.SetMouseIcon(SamplePointerPicture(QColor(220, 160, 40)));
                     g.SetMousePointer(99);
                   }));
    return page;
  });
  gallery.Add("cellmat", "EntryRow", [] {
    auto* page = new StatesPage(2);
    // `setup` runs before FollowFont is made, because the first fit measures the columns as they
    // are then; a stretch column set afterwards would miss that measurement.
    auto row = [](int columns, const std::function<void(CellMat::EntryRow&)>& setup) {
      auto* r = new CellMat::EntryRow;
      r->InitProperties();
      r->SetNumberColumns(columns);
      setup(*r);
      // A surface of 320 pixels at the classic font, wider as the font (and
      // with it every column) grows, so that a stretch column has room to take.
      new FollowFont(r, [r] {
        // At a ColumnScale of 1.5 the surface offered is 480 pixels. lround takes the nearest
        // pixel, so 1.33 gives 425.6 and then 426, where a plain cast would cut it to 425.
        const int width = r->LaidOutWidth(static_cast<int32_t>(std::lround(320 * r->ColumnScale())));
        // The minimum is set along with the size, so a layout cannot squeeze the row below the
        // width just measured.
        r->setMinimumSize(width, 21);
        r->resize(width, 21);
      });
      return r;
    };
    page->AddState("Three columns", row(3, [](CellMat::EntryRow& r) {
                     r.SetColumnEntryType(1, InkWell::WholeNumber);
                     r.SetColumnValueNumber(1, 42);
                     r.SetColumnValueString(2, QStringLiteral("Loam"));
                     r.SetColumnEntryType(3, InkWell::Check);
                     r.SetColumnValue(3, VariantValue(true));
                   }));
    page->AddState("Stretch column", row(3, [](CellMat::EntryRow& r) {
                     r.SetStretchColumn(2);
                     r.SetColumnValueString(2, QStringLiteral("takes the free width"));
                   }));
    page->AddState("Disabled row", row(2, [](CellMat::EntryRow& r) {
                     r.SetColumnValueString(1, QStringLiteral("locked"));
                     r.SetEnabled(false);
                   }));
    page->AddState("Picture pointer between the cells (hover)", row(3, [](CellMat::EntryRow& r) {
                     r.SetColumnValueString(1, QStringLiteral("MouseIcon"));
                     r.SetMouseIcon(SamplePointerPicture(QColor(220, 160, 40)));
                     r.SetMousePointer(99);
                   }));
    return page;
  }, [](QWidget& page) {
    // A stretch column takes the width the other columns leave: wider than its own.
    std::vector<QString> faults;
    // main runs this check only when it saves screenshots, once for each look, so the comparison
    // is repeated under the larger font. Each fault returned is printed and makes the program exit
    // with 1.
    for (const CellMat::EntryRow* r : page.findChildren<CellMat::EntryRow*>()) {
      const int32_t k = r->StretchColumn();
      // Columns count from 1, so a lower number means that the row has no stretch column and there
      // is nothing to compare.
      if (k < 1) continue;
      // The laid out width is in twips and the box's width in pixels. With 15 twips to a pixel, a
      // column of 1500 twips is 100 pixels, and the box passes from 101 on: an equal width means
      // that it took no free space.
      const int32_t own = r->LaidOutColumnWidth(k) / CellMat::WholeTwipsPerPixelX();
      if (r->EB(k)->width() <= own)
        faults.push_back(QStringLiteral("the stretch column is %1 pixels wide, no wider than its own %2")
                             .arg(r->EB(k)->width())
                             .arg(own));
    }
    return faults;
  });
  gallery.Add("cellmat", "ColumnsPage", [] {
    auto* page = new StatesPage(1);
    // This row is not a state of the page but the control whose columns ColumnsPage edits. As a
    // child of the page it lives as long as the page does, and the explicit hide keeps it unseen
    // when the page is shown.
    auto* row = new CellMat::EntryRow(page);
    row->InitProperties();
    row->hide();
    row->SetNumberColumns(1);
    row->SetColumnDataField(1, QStringLiteral("Planted"));
    row->SetColumnEntryType(1, InkWell::DateTimeAndButton);
    row->SetColumnMin(1, true);
    row->SetColumnMinValue(1, 36951);  // 1 March 2001
    auto* columns = new CellMat::ColumnsPage;
    // The row is fully set up by now, with its date type and its limit, so the selection is read
    // from finished columns.
    columns->SetSelectedControls({row});
    columns->SelectionChanged();
    page->AddState("A date column: its limits are dates with the time of day", columns);
    return page;
  });
}

}  // namespace gallery
