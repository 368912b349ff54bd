#include "kovadesk/viewers/FormViewGraph.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

#include "common/FileUtilities.h"
#include "common/RegularFileStream.h"
#include "common/Text.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/ChartList.h"
#include "kovadesk/viewers/ProgressRelay.h"
#include "kovadesk/viewers/SeriesValues.h"
#include "platform/EventFilters.h"
#include "plotkit/render/ChartDisplay.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/ProgressDisplay.h"
#include "widgetpack/ScrollBar.h"

namespace Viewers {

using Errors::Arg;
using Shell::Q;
using Shell::Trapped;

namespace {

constexpr const char* kGraphClass = "FormViewGraph";
constexpr int KeyRole = Qt::UserRole, LeadingRole = Qt::UserRole + 1, TrailingRole = Qt::UserRole + 2,
              CheckedRole = Qt::UserRole + 3;

// Whole numbers of the options file: halves to the even number.
int32_t Whole(double value) { return static_cast<int32_t>(std::lrint(value)); }

bool Flag(RecordSet& rs, const char* field) { return !rs.ValueIsNull(field) && rs.ValueNumber(field) != 0; }

// Whether a file holds the table `table`: its name stands alone on a line in
// the file's head (after the run's header lines). A picture renamed, or the
// table of another model, has no such line.
bool HoldsTable(const std::string& path, const std::string& table) {
  FileUtilities::RegularFileStream in(FileUtilities::NativePath(path));
  std::string line;
  for (int count = 0; count < 400 && std::getline(in, line); ++count) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == table) return true;
  }
  return false;
}

QToolButton* StepButton(QWidget* parent, const char* name, const QString& text, const QString& tip, bool repeats) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(tip);
  if (repeats) {
    // Held down, a step repeats every half second, the first one half a second after the press.
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(500);
    button->setAutoRepeatInterval(500);
  }
  return button;
}

// The keys of a chart list: Space marks the current entry bold or plain again
// (a mark for the reader's own use, it changes nothing else); Enter ticks or
// clears it, as a click on its box does.
bool ChartListKey(QListWidget& list, QKeyEvent& key) {
  QListWidgetItem* item = list.currentItem();
  if (!item || (key.modifiers() & ~Qt::KeypadModifier)) return false;
  if (key.key() == Qt::Key_Space) {
    QFont font = item->font();
    font.setBold(!font.bold());
    item->setFont(font);
    return true;
  }
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
    if (item->flags() & Qt::ItemIsUserCheckable)
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    return true;
  }
  return false;
}

}  // namespace

std::function<std::optional<QSize>(QSize, QWidget*)>& FormViewGraph::AskImageSize = ChartPicture::AskImageSize;
std::function<void(Runs::JobControl&, int32_t)> FormViewGraph::ReadingHook;

FormViewGraph::FormViewGraph(QWidget* parent) : ResultViewer(parent) {
  setObjectName("FormViewGraph");
  setWindowTitle("Graph");
  FForm = new QWidget(this);
  TCGraphOptions = new QTabWidget(FForm);
  TCGraphOptions->hide();
  CBUnselectAll = new QPushButton("Unselect All", FForm);
  Graph = new PlotKit::ChartDisplay(FForm);
  Graph->setObjectName("Graph");
  Graph->InitProperties();
  const Shell::ProgramState& g = Shell::Globals();
  Graph->SetEventLogInformation(Q(g.LogFile), Q(g.ReportEMail), Q(g.AppName));
  // The series take the colours their graph options give them, chosen for a
  // white page (the page of print and of saved pictures), and many of them are
  // dark: the page stays white on every desktop so that each stays as given and
  // visible; the chart's texts follow the white page.
  Graph->SetBackColor(0xFFFFFF);
  Graph->SetChartArrangement(PlotKit::ChartArrangementEnum::Compact);
  Graph->SetSeriesLabelAlign(static_cast<AlignEnum>(0));
  Graph->SetSeriesLabelPosition(static_cast<PlotKit::SeriesLabelEnum>(4));
  PlotKit::Axis& x = *Graph->XAxis();
  x.SetAutoScaleMax(false);
  x.SetAutoScaleMin(false);
  x.SetDateGroup(true);
  x.SetMajorDivision(1);
  x.SetAutoMajorDivision(false);
  x.SetMajorColor(0xC0C0C0);
  x.SetMajorWidth(0.75);
  x.SetMinorDivisions(1);
  x.SetMinorTickPosition(PlotKit::TickPositionEnum::None);

  FControlButtons = new QWidget(FForm);
  CBBeginning = StepButton(FControlButtons, "CBBeginning", "|<", "Beginning", false);
  CBBackwardLarge = StepButton(FControlButtons, "CBBackwardLarge", "<<", "Back a year", true);
  CBBackwardSmall = StepButton(FControlButtons, "CBBackwardSmall", "<", "Back one step", true);
  auto* span = new QLabel("Span", FControlButtons);
  LSpanNumber = new QLabel(FControlButtons);
  LSpanNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SBSpan = new WidgetPack::ScrollBar(FControlButtons);
  SBSpan->setObjectName("SBSpan");
  SBSpan->InitProperties();
  SBSpan->SetOrientation(OrientationEnum::Vertical);
  SBSpan->SetReverseDirection(true);
  SBSpan->SetLargeChange(1);
  SBSpan->SetSmallChange(1);
  LSpanUnits = new QLabel("Months", FControlButtons);
  SizeSpanFromFont();
  CBForwardSmall = StepButton(FControlButtons, "CBForwardSmall", ">", "Forward one step", true);
  CBForwardLarge = StepButton(FControlButtons, "CBForwardLarge", ">>", "Forward a year", true);
  CBEnding = StepButton(FControlButtons, "CBEnding", ">|", "End", false);
  auto* bar = new QHBoxLayout(FControlButtons);
  bar->setContentsMargins(2, 2, 2, 2);
  bar->setSpacing(2);
  for (QWidget* w : std::initializer_list<QWidget*>{CBBeginning, CBBackwardLarge, CBBackwardSmall, span, LSpanNumber,
                                                    SBSpan, LSpanUnits, CBForwardSmall, CBForwardLarge, CBEnding})
    bar->addWidget(w);

  PD = new WidgetPack::ProgressDisplay(this);
  PD->setObjectName("PD");
  PD->InitProperties();
  PD->SetCaption("Reading Chart Data");
  PD->SetStartFormat("mmm yyyy");
  PD->SetEndFormat("mmm yyyy");
  PD->SetCurrentFormat(" -");
  // No labels: the first and last dates read so far with a dash between them.
  PD->SetStartText("");
  PD->SetCurrentText("");
  PD->SetEndText("");
  PD->SetProgressBar(false);
  PD->resize(Shell::TwipsToPixels(2100, this), Shell::TwipsToPixels(1275, this));
  PD->hide();
  ConnectProgress(worker_, *PD);
  connect(&worker_, &Runs::RunWorker::Finished, this, [this](const Runs::JobOutcome& outcome) { ReadFinished(outcome); });

  connect(CBUnselectAll, &QPushButton::clicked, this, [this] { CBUnselectAll_Click(); });
  connect(CBBeginning, &QToolButton::clicked, this, [this] { CBBeginning_Click(); });
  connect(CBEnding, &QToolButton::clicked, this, [this] { CBEnding_Click(); });
  connect(CBBackwardLarge, &QToolButton::clicked, this, [this] { StepClick(-12); });
  connect(CBForwardLarge, &QToolButton::clicked, this, [this] { StepClick(12); });
  connect(CBBackwardSmall, &QToolButton::clicked, this, [this] { StepClick(window_.SmallStep(-1)); });
  connect(CBForwardSmall, &QToolButton::clicked, this, [this] { StepClick(window_.SmallStep(1)); });
  connect(SBSpan, &WidgetPack::ScrollBar::Change, this, [this] { SBSpan_Change(); });

  for (QWidget* child : std::initializer_list<QWidget*>{LSpanNumber, LSpanUnits, CBUnselectAll, CBEnding, Graph})
    child->installEventFilter(this);
  setMinimumSize(Shell::TwipsToPixels(6990, this), Shell::TwipsToPixels(2220, this));
  resize(sizeHint());
  loaded_ = true;
  window_.NewData(0, 0, false);
  ApplyWindow();
  LayOut();
}

FormViewGraph::~FormViewGraph() {
  // A read still running is stopped and unwound before the window's data go.
  worker_.CloseJob();
}

// --- Layout ---

QSize FormViewGraph::sizeHint() const {
  // At least the classic size; in the font of the day, room for the chart list
  // (some 45 characters before its entries are known) beside a chart some 90
  // characters wide, and for a few charts stacked. The document area bounds a
  // new window to its room.
  const QFontMetrics metrics = fontMetrics();
  const QSize classic(Shell::TwipsToPixels(9420, this), Shell::TwipsToPixels(5145, this));
  const int list = std::max(ListColumnWidth(), 45 * metrics.averageCharWidth());
  const QSize useful(list + 90 * metrics.averageCharWidth(), 30 * metrics.height());
  return classic.expandedTo(useful);
}

void FormViewGraph::resizeEvent(QResizeEvent* event) {
  LayOut();
  ResultViewer::resizeEvent(event);
}

bool FormViewGraph::eventFilter(QObject* watched, QEvent* event) {
  // The charts take every key they are given (their host hears of it through
  // KeyDown) and pass none on: F1 on them is the window's help all the same.
  if (watched == Graph && Shell::HelpKey(event, HelpTopic())) return true;
  // A child that took a new font (the application's, after its window) changes
  // the sizes the layout takes from it. The window is laid out again once every
  // child has taken the font: a filter sees the event before the child does, so
  // a label's or a button's size hint is still the old font's here (laying out
  // now left the time bar as tall as a larger font had made it).
  if (event->type() == QEvent::FontChange) {
    if (!layOutPending_) {
      layOutPending_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            layOutPending_ = false;
            SizeSpanFromFont();
            FControlButtons->layout()->invalidate();
            LayOut();
          },
          Qt::QueuedConnection);
    }
  }
  return ResultViewer::eventFilter(watched, event);
}

void FormViewGraph::SizeSpanFromFont() {
  // The span's number and units stand a space clear of its bar, which is as
  // tall as their text line and more, so that no text touches the bar's frame.
  const QFontMetrics number = LSpanNumber->fontMetrics(), units = LSpanUnits->fontMetrics();
  LSpanNumber->setIndent(number.horizontalAdvance(' '));
  LSpanNumber->setMinimumWidth(number.horizontalAdvance("0000") + LSpanNumber->indent());
  LSpanUnits->setIndent(units.horizontalAdvance(' '));
  LSpanUnits->setMinimumWidth(units.horizontalAdvance("Months ") + LSpanUnits->indent());
  const int height = std::max(Shell::TwipsToPixels(285, this), std::max(number.height(), units.height())) + 4;
  SBSpan->setFixedSize(std::max(Shell::TwipsToPixels(240, this), height * 240 / 289), height);
}

void FormViewGraph::LayOut() {
  const int w = std::max(width(), Shell::TwipsToPixels(6750, this));
  const int h = std::max(height(), Shell::TwipsToPixels(1800, this));
  FForm->setGeometry(0, 0, w, h);
  const int barHeight = FControlButtons->sizeHint().height();
  const int h2 = h - barHeight;
  int tabs = Shell::TwipsToPixels(3000, this);
  if (w < Shell::TwipsToPixels(9000, this)) tabs = Shell::TwipsToPixels(2700, this);
  else if (w >= Shell::TwipsToPixels(12000, this)) tabs = Shell::TwipsToPixels(3750, this);
  // The column widens to show the widest chart entry whole in the font of the day,
  // up to half the window: beyond that the list scrolls across and the charts
  // keep their room.
  tabs = std::max(tabs, std::min(ListColumnWidth(), w / 2));
  TCGraphOptions->setGeometry(0, 0, tabs, h2);
  Graph->setGeometry(tabs, 0, w - tabs, h2);
  const QSize barSize = FControlButtons->sizeHint();
  FControlButtons->setGeometry(tabs + (w - tabs - barSize.width()) / 2, h2, barSize.width(), barHeight);
  const QSize button = CBUnselectAll->sizeHint();
  CBUnselectAll->setGeometry((tabs - button.width()) / 2, h2 + (barHeight - button.height()) / 2, button.width(),
                             button.height());
  PD->move(tabs + (w - tabs - PD->width()) / 2, (h2 - PD->height()) / 2);
}

int FormViewGraph::ListColumnWidth() const {
  int widest = 0;
  for (QListWidget* list : LVGraphOptions) {
    if (list->count() == 0) continue;
    // An entry (its check box and text) within the list's frame, beside a vertical scroll bar.
    widest = std::max(widest, list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                                  list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
  }
  if (widest == 0) return 0;
  // The tab page's frame around the list.
  return widest + 2 * TCGraphOptions->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, TCGraphOptions) + 2;
}

// --- Graph type and options file ---

void FormViewGraph::SetGraphType(const std::string& graphType) {
  Trapped(kGraphClass, "GraphType", {Arg(graphType)}, [&] {
    if (graphType == graphType_) return;
    Shell::BusyCursor busy;
    graphType_ = graphType;
    Shell::ProgramState& g = Shell::Globals();
    if (std::optional<std::string> primary = Shell::TypeFolder("Graph Options")) {
      std::string folder = *primary;
      if (!folder.empty() && folder.back() != '/') folder += '/';
      dataTemplate_ = folder + graphType_ + "Graph.ftmp";
      // The first file named after the type whose extension is registered for graph options.
      const QFileInfoList entries =
          QDir(Q(folder)).entryInfoList({Q(graphType_ + ".*")}, QDir::Files | QDir::Hidden, QDir::Name);
      for (const QFileInfo& entry : entries) {
        if (entry.completeBaseName() != Q(graphType_)) continue;
        const std::string extension = FileUtilities::FileExtension(entry.fileName().toStdString());
        const std::optional<Shell::TypeExtension> registered = Shell::FindTypeExtension("Graph Options", extension);
        if (!registered) continue;
        auto options = std::make_shared<Database>();
        options->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
        options->SetTemplateFile(Shell::DocumentPath(registered->Template));
        options->SetDataFile(entry.absoluteFilePath().toStdString());
        options->OpenDatabase(::Data, false);
        optionsDB_ = options;
        chartsRS_ = optionsDB_->AddTable("Charts");
        chartsRS_->SetRaiseEvents(false);
        chartsRS_->SetSort("Order, Name");
        fieldsRS_ = optionsDB_->AddTable("Fields");
        fieldsRS_->SetRaiseEvents(false);
        fieldsRS_->SetSort("Order");
        stylesRS_ = optionsDB_->AddTable("Styles");
        stylesRS_->SetRaiseEvents(false);
        stylesRS_->SetSort("Order");
        break;
      }
    }
    UpdateGroups();
    UpdateData();
  });
}

// --- Lists ---

void FormViewGraph::UpdateGroups() {
  Trapped(kGraphClass, "UpdateGroups", {}, [&] {
    if (!optionsDB_ || !loaded_) return;
    Shell::BusyCursor busy;
    Graph->ClearCharts();
    shown_.clear();
    TCGraphOptions->hide();
    while (TCGraphOptions->count() > 0) {
      QWidget* page = TCGraphOptions->widget(0);
      TCGraphOptions->removeTab(0);
      page->deleteLater();
    }
    LVGraphOptions.clear();
    std::shared_ptr<RecordSet> groups = optionsDB_->GetTable("Chart Groups");
    if (groups && groups->RecordCount() > 0) {
      groups->SetSort("Order, Heading");
      const int32_t count = groups->RecordCount();
      for (int32_t n = 1; n <= count; ++n) {
        groups->SetAbsolutePosition(n);
        std::string heading = groups->ValueString("Heading");
        if (heading.empty()) heading = "Group " + std::to_string(n);
        auto* list = new QListWidget;
        list->setObjectName(QString("LVGraphOptions%1").arg(n));
        const int index = n - 1;
        connect(list, &QListWidget::itemChanged, this,
                [this, index](QListWidgetItem* item) { LVGraphOptions_ItemCheck(index, item); });
        platform::EventFilterRegistry::Add(list, [list](QObject*, QEvent* event) {
          return event->type() == QEvent::KeyPress && ChartListKey(*list, *static_cast<QKeyEvent*>(event));
        });
        LVGraphOptions.push_back(list);
        TCGraphOptions->addTab(list, Q(heading));
      }
      TCGraphOptions->setCurrentIndex(0);
      TCGraphOptions->show();
    }
  });
  UpdateCharts();
}

std::vector<std::string> FormViewGraph::DataFieldNames() {
  std::vector<std::string> names;
  if (!dataRS_) return names;
  for (int32_t i = 1; i <= dataRS_->FieldCount(); ++i)
    names.push_back(dataRS_->GetField({}, i, AccessKey::ByIndex)->Name());
  return names;
}

void FormViewGraph::UpdateCharts() {
  Trapped(kGraphClass, "UpdateCharts", {}, [&] {
    checking_ = true;
    for (QListWidget* list : LVGraphOptions) list->clear();
    checking_ = false;
    if (!chartsRS_ || !fieldsRS_ || !stylesRS_ || !dataRS_ || !loaded_) return;
    Shell::BusyCursor busy;
    std::vector<DataField> fields;
    const std::vector<bool> atZero = dataRS_->FieldsAtZero();  // one pass for every field
    for (int32_t i = 1; i <= dataRS_->FieldCount(); ++i) {
      std::shared_ptr<Field> field = dataRS_->GetField({}, i, AccessKey::ByIndex);
      DataField data{field->Name(), field->Missing(), false};
      data.AllZero = data.Missing || atZero[static_cast<size_t>(i - 1)];
      fields.push_back(data);
    }
    std::vector<SeriesRecord> series;
    fieldsRS_->RemoveFilter();
    for (int32_t n = 1; n <= fieldsRS_->RecordCount(); ++n) {
      fieldsRS_->SetAbsolutePosition(n);
      series.push_back({fieldsRS_->ValueString("Chart"), Flag(*fieldsRS_, "Enumerated"),
                        fieldsRS_->ValueString("X Field"), fieldsRS_->ValueString("Y Field")});
    }
    checking_ = true;
    for (size_t i = 0; i < LVGraphOptions.size(); ++i) {
      chartsRS_->AddFilter("Group", CompareEnum::Equal,
                           VariantValue(TCGraphOptions->tabText(static_cast<int>(i)).toStdString()), true);
      std::vector<ChartRecord> charts;
      for (int32_t n = 1; n <= chartsRS_->RecordCount(); ++n) {
        chartsRS_->SetAbsolutePosition(n);
        charts.push_back(
            {chartsRS_->ValueString("Title"), chartsRS_->ValueString("Grouped Title"), Flag(*chartsRS_, "Enumerated")});
      }
      for (const ListEntry& entry : ChartEntries(charts, series, fields)) {
        auto* item = new QListWidgetItem(Q(entry.Caption));
        item->setData(KeyRole, Q(entry.Key));
        item->setData(LeadingRole, Q(entry.Leading));
        item->setData(TrailingRole, Q(entry.Trailing));
        item->setData(CheckedRole, false);
        item->setCheckState(Qt::Unchecked);
        // A ghosted entry (nothing but zeros to draw) is drawn grey and cannot be ticked.
        if (entry.Ghosted) item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
        LVGraphOptions[i]->addItem(item);
      }
    }
    checking_ = false;
  });
  // The list column is as wide as the entries now listed.
  LayOut();
}

void FormViewGraph::CBUnselectAll_Click() {
  checking_ = true;
  for (QListWidget* list : LVGraphOptions)
    for (int i = 0; i < list->count(); ++i) {
      list->item(i)->setCheckState(Qt::Unchecked);
      list->item(i)->setData(CheckedRole, false);
    }
  checking_ = false;
  Graph->ClearCharts();
  shown_.clear();
}

// --- Charts ---

void FormViewGraph::LVGraphOptions_ItemCheck(int index, QListWidgetItem* item) {
  if (checking_) return;
  const bool checked = item->checkState() == Qt::Checked;
  if (item->data(CheckedRole).toBool() == checked) return;  // another change of the entry
  Trapped(kGraphClass, "LVGraphOptions_ItemCheck", {Arg(index + 1), Arg::Type("MSComctlLib.ListItem")}, [&] {
    Shell::BusyCursor busy;
    checking_ = true;
    item->listWidget()->setCurrentItem(item);
    const bool ghosted = !(item->flags() & Qt::ItemIsUserCheckable);
    if (ghosted && checked) item->setCheckState(Qt::Unchecked);
    const bool add = checked && !ghosted;
    item->setData(CheckedRole, add);
    checking_ = false;
    Shown shown;
    shown.Key = item->data(KeyRole).toString().toStdString();
    shown.Leading = item->data(LeadingRole).toString().toStdString();
    shown.Trailing = item->data(TrailingRole).toString().toStdString();
    shown.Title = shown.Leading + shown.Key + shown.Trailing;
    shown.Group = TCGraphOptions->tabText(index).toStdString();
    if (!add) {
      Graph->DeleteChart(Q(shown.Title));
      std::erase_if(shown_, [&](const Shown& s) { return s.Title == shown.Title; });
      return;
    }
    AddChart(shown);
    shown_.push_back(shown);
  });
}

std::string FormViewGraph::AxisUnits(const Shown& shown, bool secondary) {
  if (!chartsRS_) return {};
  chartsRS_->AddFilter("Group", CompareEnum::Equal, VariantValue(shown.Group), true);
  chartsRS_->AddFilter("Title", CompareEnum::Equal, VariantValue(shown.Key));
  if (chartsRS_->RecordCount() < 1) return {};
  chartsRS_->MoveFirst();
  const std::string prefix = secondary ? "Y2 Axis " : "Y Axis ";
  if (chartsRS_->ValueString(prefix + "Title").empty()) return {};
  const bool si = Shell::Globals().UnitSystem == Shell::SI;
  const std::string units = chartsRS_->ValueString(prefix + (si ? "SI Units" : "English Units"));
  // The axis title reads "Water content, layer 1 (%)".
  return units.empty() ? units : "(" + units + ")";
}

void FormViewGraph::AddChart(const Shown& shown) {
  Graph->SetAllowRedraw(false);
  std::shared_ptr<PlotKit::Chart> chart = Graph->AddChart(Q(shown.Title));
  chart->SetPlotBorderColor(0);
  chart->SetPlotBorderWidth(1.0);
  chart->XDataSort = true;
  for (int axis = 0; axis < 2; ++axis) {
    PlotKit::Axis& y = axis == 0 ? *chart->YAxis() : *chart->Y2Axis();
    y.SetTitleAlignment(38);
    y.SetTitleTextRotation(90);
    y.SetMajorTickPosition(PlotKit::TickPositionEnum::Inside);
    y.SetMajorColor(0xC0C0C0);
    y.SetMinorTickPosition(PlotKit::TickPositionEnum::None);
    y.SetWrapTitle(true);
    y.SetMajorWidth(axis == 0 ? 0.75 : 0);
  }
  bool label = false;
  chartsRS_->AddFilter("Group", CompareEnum::Equal, VariantValue(shown.Group), true);
  chartsRS_->AddFilter("Title", CompareEnum::Equal, VariantValue(shown.Key));
  if (chartsRS_->RecordCount() > 0) {
    chartsRS_->MoveFirst();
    chart->SetRelativeWeight(Whole(chartsRS_->ValueNumber("Weight")));
    label = Flag(*chartsRS_, "Label");
    for (int axis = 0; axis < 2; ++axis) {
      const std::string prefix = axis == 0 ? "Y Axis " : "Y2 Axis ";
      const std::string title = chartsRS_->ValueString(prefix + "Title");
      if (title.empty()) continue;
      PlotKit::Axis& y = axis == 0 ? *chart->YAxis() : *chart->Y2Axis();
      y.SetTitle(shown.Leading + title + shown.Trailing);
      y.SetStackData(chartsRS_->ValueNumber(prefix + "Stacked") != 0);
      y.SetReverseOrder(chartsRS_->ValueNumber(prefix + "Reverse") != 0);
    }
  }
  chart->YAxis()->SetUnits(AxisUnits(shown, false));
  chart->Y2Axis()->SetUnits(AxisUnits(shown, true));
  const std::vector<std::string> names = DataFieldNames();
  auto style = [this](PlotKit::Series& series) {
    RecordSet& s = *stylesRS_;
    series.SetFill(static_cast<uint32_t>(Whole(s.ValueNumber("Fill Color"))), Whole(s.ValueNumber("Fill Style")));
    series.SetBar(static_cast<uint32_t>(Whole(s.ValueNumber("Bar Color"))), Whole(s.ValueNumber("Bar Style")),
                  Whole(s.ValueNumber("Bar Width")));
    series.SetLine(static_cast<uint32_t>(Whole(s.ValueNumber("Line Color"))), Whole(s.ValueNumber("Line Style")),
                   Whole(s.ValueNumber("Line Width")));
    series.SetMarker(static_cast<uint32_t>(Whole(s.ValueNumber("Marker Color"))), Whole(s.ValueNumber("Marker Style")),
                     Whole(s.ValueNumber("Marker Size")));
  };
  fieldsRS_->AddFilter("Chart", CompareEnum::Equal, VariantValue(shown.Key), true);
  for (int32_t n = 1; n <= fieldsRS_->RecordCount(); ++n) {
    fieldsRS_->SetAbsolutePosition(n);
    const std::string xField = fieldsRS_->ValueString("X Field");
    const std::string yField = fieldsRS_->ValueString("Y Field");
    const std::string text = fieldsRS_->ValueString("Label");
    const int32_t axis = fieldsRS_->ValueNumber("Axis") == 2 ? 2 : 1;
    stylesRS_->AddFilter("Number", CompareEnum::Equal, VariantValue(fieldsRS_->ValueNumber("Style")), true);
    const int32_t styles = stylesRS_->RecordCount();
    if (!Flag(*fieldsRS_, "Enumerated")) {
      std::shared_ptr<PlotKit::Series> series = chart->AddSeries(xField, yField);
      if (label) series->Label = text;
      series->YAxis = axis;
      if (styles > 0) {
        stylesRS_->MoveFirst();
        style(*series);
      }
      continue;
    }
    // The series of one enumerated record take the styles of their number in turn.
    int32_t next = 1;
    for (const std::string& name : SeriesFieldsOf(yField, {shown.Leading, shown.Trailing}, names)) {
      std::shared_ptr<PlotKit::Series> series = chart->AddSeries(xField, name);
      if (label) series->Label = EnumeratedLabel(name, yField, text);
      series->YAxis = axis;
      if (styles > 0) {
        stylesRS_->SetAbsolutePosition(next);
        style(*series);
        next = next % styles + 1;
      }
    }
  }
  ConvertSeries(shown);
  Graph->InitilizeCharts();
  Graph->SetAllowRedraw(true);
}

void FormViewGraph::ConvertSeries(const Shown& shown) {
  if (!dataRS_) return;
  std::shared_ptr<UnitConversion> units = Shell::Globals().SharedUnitConversion;
  if (!units) units = std::make_shared<UnitConversion>();
  for (int32_t i = 1; i <= Graph->NumberCharts(); ++i) {
    std::shared_ptr<PlotKit::Chart> chart = Graph->Chart(i);
    if (chart->Title() != shown.Title) continue;
    for (int32_t s = 1; s <= chart->NumberSeries(); ++s) {
      PlotKit::Series& series = *chart->Series(s);
      const std::string target = BareUnits(series.YAxis == 2 ? chart->Y2Axis()->Units() : chart->YAxis()->Units());
      series.SetDataRecordSource(CopySeries(*dataRS_, series.XDataField, series.YDataField, target, *units).Values);
    }
  }
}

void FormViewGraph::UpdateUnitSystem() {
  Trapped(kGraphClass, "UpdateUnitSystem", {}, [&] {
    if (!loaded_ || shown_.empty()) return;
    Shell::BusyCursor busy;
    Graph->SetAllowRedraw(false);
    for (const Shown& shown : shown_) {
      for (int32_t i = 1; i <= Graph->NumberCharts(); ++i) {
        std::shared_ptr<PlotKit::Chart> chart = Graph->Chart(i);
        if (chart->Title() != shown.Title) continue;
        chart->YAxis()->SetUnits(AxisUnits(shown, false));
        chart->Y2Axis()->SetUnits(AxisUnits(shown, true));
      }
      ConvertSeries(shown);
    }
    Graph->InitilizeCharts();
    Graph->SetAllowRedraw(true);
  });
}

// --- The graph file ---

void FormViewGraph::SetFileName(const std::string& fileName) {
  Trapped(kGraphClass, "FileName", {Arg(fileName)}, [&] {
    Shell::BusyCursor busy;
    const std::string path = Shell::DocumentPath(fileName);
    if (path == fileName_) return;
    fileName_ = path;
    picture_.SetFile(ChartPicture::NameFor(fileName_));
    setWindowTitle(Q("Graph: " + Shell::DisplayPath(fileName_, -1)));
    UpdateData();
  });
}

void FormViewGraph::ReleaseData() {
  Graph->ClearCharts();
  shown_.clear();
  Graph->SetDataRecordSource(nullptr);
  dataRS_.reset();
  dataDB_.reset();
}

void FormViewGraph::UpdateData() {
  Trapped(kGraphClass, "UpdateData", {}, [&] {
    if (!loaded_) return;
    // A read of an earlier file stops first; its records are not wanted.
    worker_.CloseJob();
    ReleaseData();
    UpdateCharts();
    window_.NewData(0, 0, false);
    ApplyWindow();
    if (fileName_.empty() || !FileUtilities::FileExists(fileName_)) {
      PD->hide();
      SetFormEnabled(true);
      return;
    }
    const Shell::ProgramState& g = Shell::Globals();
    std::string titleTable, dataTable;
    bool includeName = false, includeOther = false;
    std::vector<std::pair<std::string, std::string>> titleParts;
    if (optionsDB_) {
      std::shared_ptr<RecordSet> options = optionsDB_->AddTable("Graph Options");
      if (options->RecordCount() > 0) {
        options->MoveFirst();
        titleTable = options->ValueString("Title Table Name");
        dataTable = options->ValueString("Data Table Name");
        includeName = Flag(*options, "Include File Name In Title");
        includeOther = Flag(*options, "Include Other Fields");
      }
      std::shared_ptr<RecordSet> parts = optionsDB_->AddTable("Title Fields");
      for (int32_t n = 1; n <= parts->RecordCount(); ++n) {
        parts->SetAbsolutePosition(n);
        titleParts.emplace_back(Text::ReplaceText(parts->ValueString("Separator"), "(New Line)", "\r\n", 0),
                                parts->ValueString("Field"));
      }
    }
    // A file of another kind is refused, not shown as empty lists.
    if (!dataTable.empty() && !HoldsTable(fileName_, dataTable)) {
      Shell::Inform(windowTitle(), "\"" + Q(Shell::DisplayPath(fileName_, -1)) + "\" is not a " + Q(graphType_) +
                                       " graph file: it holds no \"" + Q(dataTable) + "\" table.");
      return;
    }
    // The title's values: the first record of the title table, read at once (it is small).
    std::string title = includeName ? Shell::DisplayPath(fileName_, -1) : std::string();
    {
      auto titleDB = std::make_shared<Database>();
      titleDB->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
      titleDB->SetTemplateFile(dataTemplate_);
      titleDB->SetDataFile(fileName_);
      std::shared_ptr<RecordSet> values = titleTable.empty() ? nullptr : titleDB->OpenRecordset(titleTable, ::Data, false);
      if (values && values->RecordCount() > 0) values->MoveFirst();
      for (const auto& [separator, field] : titleParts)
        title += separator + (values && values->RecordCount() > 0 ? values->ValueString(field) : std::string());
    }
    Graph->SetTitle(Q(title));
    if (dataTable.empty()) return;
    // The data table is read on the worker into a database that belongs to the
    // read until it is handed back complete.
    auto data = std::make_shared<Database>();
    data->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
    data->SetTemplateFile(dataTemplate_);
    // Rules of its own, read here on the GUI thread: the read walks them on the
    // worker, and another viewer may be reading at the same time.
    data->SetGenericFields(Shell::ReadGraphExtraFields(g));
    data->SetDataFile(fileName_);
    std::shared_ptr<RecordSet> table = data->AddTable(dataTable);
    table->SetReadMode(::Data);
    table->AddField("Date")->SetFileReadMode(DataAndExtremes);
    table->SetEventInterval(31);
    table->SetRaiseEvents(true);
    table->SetMaxColumns(MaxColumns);
    readingDB_ = data;
    Runs::TableRead read;
    read.Data = std::move(data);
    read.Table = dataTable;
    read.ReadMode = Custom;
    read.IncludeExtraFields = includeOther;
    read.WatchField = "Date";
    if (ReadingHook) read.AtLine = ReadingHook;
    SetFormEnabled(false);
    PD->SetStartValue(0);
    PD->SetEndValue(0);
    PD->show();
    PD->raise();
    worker_.Begin(std::move(read));
  });
}

void FormViewGraph::SetFormEnabled(bool enabled) {
  QWidget* focus = window()->focusWidget();
  if (!enabled && FForm->isEnabled() && focus && FForm->isAncestorOf(focus)) {
    focusBeforeRead_ = focus;
    setFocus(Qt::OtherFocusReason);
  }
  FForm->setEnabled(enabled);
  if (!enabled) return;
  if (focusBeforeRead_ && window()->focusWidget() == this) focusBeforeRead_->setFocus(Qt::OtherFocusReason);
  focusBeforeRead_ = nullptr;
}

void FormViewGraph::ReadFinished(const Runs::JobOutcome& outcome) {
  // The window is closing: it touches nothing of itself.
  if (outcome.OwnerClosing) return;
  Trapped(kGraphClass, "UpdateData", {}, [&] {
    PD->hide();
    SetFormEnabled(true);
    dataDB_ = outcome.Data;
    dataRS_ = outcome.Table;
    if (!outcome.Errors.empty()) {
      std::string text;
      for (const std::string& error : outcome.Errors) text += error + "\n";
      Shell::Inform(windowTitle(), Q(text));
    }
    if (dataRS_ && dataRS_->RefusedColumns() > 0)
      Shell::Inform(windowTitle(), Q(Shell::DisplayPath(fileName_, -1) + " has " +
                                     std::to_string(dataRS_->RefusedColumns()) + " columns; a graph is drawn from a file of at most " +
                                     std::to_string(MaxColumns) + " columns."));
    double first = 0, last = 0;
    bool dates = false;
    if (dataRS_) {
      dataRS_->SetRaiseEvents(false);
      if (dataRS_->FieldIndex("Date") > 0) {
        std::shared_ptr<Field> date = dataRS_->GetField("Date");
        if (!date->FileMin().IsMissing() && !date->FileMax().IsMissing()) {
          first = date->FileMin().ToDouble();
          last = date->FileMax().ToDouble();
          dates = true;
        }
      }
    }
    window_.NewData(first, last, dates);
    ApplyWindow();
    Graph->SetDataRecordSource(dataRS_);
    UpdateCharts();
    UpdateUnitSystem();
  });
}

// --- Time window ---

void FormViewGraph::ApplyWindow() {
  Graph->SetAllowRedraw(false);
  PlotKit::Axis& x = *Graph->XAxis();
  const TimeWindow::AxisWindow& a = window_.Axis();
  x.SetScaleMinimum(a.ScaleMinimum);
  x.SetScaleMaximum(a.ScaleMaximum);
  x.SetLabelMajorDivision(a.LabelMajorDivision);
  x.SetScaleFormat(a.ScaleFormat);
  x.SetTitle(a.Title);
  x.SetLabelTextRotation(a.LabelTextRotation);
  for (QToolButton* b : {CBBeginning, CBBackwardLarge, CBBackwardSmall}) b->setEnabled(window_.BackwardEnabled());
  for (QToolButton* b : {CBEnding, CBForwardLarge, CBForwardSmall}) b->setEnabled(window_.ForwardEnabled());
  {
    const QSignalBlocker block(SBSpan);
    const TimeWindow::SpanBar& bar = window_.Bar();
    SBSpan->SetMaxValue(std::max(bar.Max, SBSpan->MinValue()));
    SBSpan->SetMinValue(bar.Min);
    SBSpan->SetMaxValue(bar.Max);
    SBSpan->SetValue(bar.Value);
  }
  LSpanNumber->setText(QString::number(window_.Bar().Value));
  LSpanUnits->setText(Q(window_.SpanUnits()));
  Graph->SetAllowRedraw(true);
}

void FormViewGraph::StepClick(int32_t months) {
  Trapped(kGraphClass, "TimerScrolling_Timer", {}, [&] {
    window_.Step(months);
    ApplyWindow();
  });
}

void FormViewGraph::CBBeginning_Click() {
  Trapped(kGraphClass, "CBBeginning_Click", {}, [&] {
    window_.Beginning();
    ApplyWindow();
  });
}

void FormViewGraph::CBEnding_Click() {
  Trapped(kGraphClass, "CBEnding_Click", {}, [&] {
    window_.Ending();
    ApplyWindow();
  });
}

void FormViewGraph::SBSpan_Change() {
  Trapped(kGraphClass, "SBSpan_Change", {}, [&] {
    window_.SetSpan(SBSpan->Value());
    ApplyWindow();
  });
}

// --- Output ---

void FormViewGraph::PrintChart() {
  Trapped(kGraphClass, "PrintChart", {Arg(0)}, [&] {
    QPrinter& printer = Shell::SharedPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintChart(printer);
  });
}

void FormViewGraph::PrintChart(QPrinter& printer) {
  Trapped(kGraphClass, "PrintChart", {Arg::Type("Printer")}, [&] {
    Shell::BusyCursor busy;
    // Half-inch margins: the charts take the page's width beside their legends,
    // on the paper and in the orientation the print dialog chose.
    Graph->PrintChart(&printer, 0.5);
  });
}

void FormViewGraph::SaveChart() {
  Trapped(kGraphClass, "SaveChart", {}, [&] { picture_.Save(*Graph, this); });
}

void FormViewGraph::SaveChartAs() {
  Trapped(kGraphClass, "SaveChartAs", {}, [&] { picture_.SaveAs(*Graph, this); });
}

// --- Window ---

void FormViewGraph::closeEvent(QCloseEvent* event) {
  // A read in progress is stopped; the window goes only after it has unwound.
  worker_.CloseJob();
  ReleaseData();
  chartsRS_.reset();
  fieldsRS_.reset();
  stylesRS_.reset();
  optionsDB_.reset();
  loaded_ = false;
  RaiseClosing();
  event->accept();
}


}  // namespace Viewers
