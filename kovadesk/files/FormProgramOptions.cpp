/*
 * Runs the modal dialog in which a user sets the program's general options and maintains its file
 * types with their locations and extensions. The constructor builds the pages, fills them from the
 * shared program state and then leaves the work to the handlers. General options stay in the
 * widgets until SaveAllSettings copies them into that state, while file type edits go into the
 * shared record tables at once, so Cancel has to read those tables again to drop them. List rows
 * are tied to their records by a stored key, and since the location and extension tables are
 * shared and filtered, a handler must filter them to the selected type before it looks up a
 * record. Handler bodies run inside Trapped, and SaveAllSettings reports success only when its
 * block reaches the end.
 */
#include "kovadesk/files/FormProgramOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "cellmat/EntryGrid.h"
#include "common/Text.h"
#include "commongui/ShellDialogs.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "widgetpack/ScrollBar.h"

namespace Files {

using Shell::Globals;
using Shell::Q;
using Shell::Trapped;

namespace {

// Column 0 keeps the record's key here and column 1, where there is one, the stored template path.
// The visible text can differ from it, because Shown rewrites paths for display. A column 0 text
// that differs from its stored key is also how the itemChanged handlers recognise a name typed by
// the user.
constexpr int StoredRole = Qt::UserRole;  // an item's key as the tables hold it

// Only the first column of a list is edited in place (the name); the others
// change through their buttons.
class FirstColumnEdits : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The editable flag belongs to a whole row, so the column has to be sorted out here. A null
  // editor makes the view open nothing for the other columns.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return index.column() == 0 ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
  }
};

// A list whose least size follows its font, at construction and after a new
// font: room for a few rows, and `widthInX` x's across (none when 0). Such a
// list asks for the width its columns' titles and texts need, up to twice that.
class FontSizedList : public QTreeWidget {
 public:
  // The width is still 0 at this point, so only the least height is set. MakeList gives the width
  // right afterwards.
  explicit FontSizedList(QWidget* parent) : QTreeWidget(parent) { SizeFromFont(); }
  void SetLeastWidthInX(int widthInX) {
    widthInX_ = widthInX;
    SizeFromFont();
  }
  // The most height the list asks for (the dialog's room on the screen shares it out).
  void SetHeightHintCap(int cap) {
    // An unchanged cap must not call updateGeometry, which would ask the surrounding layouts for
    // another round of work.
    if (cap == heightCap_) return;
    heightCap_ = cap;
    updateGeometry();
  }
  QSize sizeHint() const override {
    QSize hint = QTreeWidget::sizeHint();
    // The cap lowers the wished height but never below the least one. With a least height of 96
    // and a wish of 192, a cap of 150 gives 150 and a cap of 50 gives 96.
    hint.setHeight(std::max(minimumHeight(), std::min(hint.height(), heightCap_)));
    if (widthInX_ <= 0) return hint;
    // Starts with the frame and the vertical scroll bar, so that the columns still fit when the
    // bar appears.
    int columns = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < columnCount(); ++c) columns += std::max(header()->sectionSizeHint(c), sizeHintForColumn(c));
    // For a width of 48 the hint lies between 48 and 96 x's. The inner max in the next line keeps
    // the upper bound from falling below the lower one, which std::clamp does not allow.
    const int most = fontMetrics().horizontalAdvance(QString(2 * widthInX_, 'x'));
    hint.setWidth(std::clamp(columns, minimumWidth(), std::max(minimumWidth(), most)));
    return hint;
  }

 protected:
  void changeEvent(QEvent* event) override {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) SizeFromFont();
  }

 private:
  void SizeFromFont() {
    // Six text heights: a font 16 pixels high gives 96. FitInto relies on this minimum as the
    // floor below which a list is not squeezed.
    setMinimumHeight(fontMetrics().height() * 6);
    if (widthInX_ > 0) setMinimumWidth(fontMetrics().horizontalAdvance(QString(widthInX_, 'x')));
  }
  int widthInX_ = 0;
  int heightCap_ = QWIDGETSIZE_MAX;
};

// A page of the dialog's tabs. The dialog is as large as the page on show
// needs, not as the largest page: a tab widget sizes itself for every page, so
// the pages behind (which its stack hides) ask for no room.
class TabPage : public QWidget {
 public:
  using QWidget::QWidget;
  // isHidden, unlike a test for visibility, is false for the current page even while the dialog
  // itself is not yet on the screen. The dialog can therefore be measured before it is shown.
  QSize sizeHint() const override { return isHidden() ? QSize(0, 0) : QWidget::sizeHint(); }
  QSize minimumSizeHint() const override { return isHidden() ? QSize(0, 0) : QWidget::minimumSizeHint(); }
};

// Builds a list with the columns' titles as its header. The parent owns the list, and ListFrame
// later moves it into its group box. A `widthInX` of 0 leaves the width to the tree widget's own
// hint.
QTreeWidget* MakeList(QWidget* parent, const char* name, const QStringList& columns, bool editable,
                      int widthInX = 0) {
  auto* list = new FontSizedList(parent);
  list->SetLeastWidthInX(widthInX);
  list->setObjectName(name);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setHeaderLabels(columns);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // An editable list opens its editor on the platform's edit key or on a click on a row already
  // selected, so a first click only selects. The rows also need the ItemIsEditable flag, which is
  // set where they are made.
  list->setEditTriggers(editable ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                                 : QAbstractItemView::NoEditTriggers);
  list->setItemDelegate(new FirstColumnEdits(list));
  list->header()->setStretchLastSection(true);
  // Every column but the last (which takes the rest) is as wide as its title
  // and its widest text, in the font of the moment and with the texts of the
  // moment.
  for (int c = 0; c + 1 < columns.size(); ++c) list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  return list;
}

// A frame with a list at the left and its buttons stacked at the right.
QGroupBox* ListFrame(QWidget* parent, const char* name, const QString& title, QTreeWidget* list,
                     std::initializer_list<QPushButton*> buttons) {
  // The list and the buttons come in as children of the page and become children of the frame. The
  // list stays reachable from the page, as FitInto searches through nested children.
  auto* frame = new QGroupBox(title, parent);
  frame->setObjectName(name);
  list->setParent(frame);
  auto* column = new QVBoxLayout;
  for (QPushButton* button : buttons) {
    button->setParent(frame);
    column->addWidget(button);
  }
  // The stretch takes the spare height, so the buttons stay together at the top beside a tall
  // list.
  column->addStretch();
  auto* row = new QHBoxLayout(frame);
  row->addWidget(list, 1);
  row->addLayout(column);
  return frame;
}

// Gives the options consecutive ids from `firstId`, and these ids are what loading and saving work
// with. Three captions from 0 get the ids 0, 1 and 2, and their object names are the group's name
// followed by the id. Changing the order of the captions therefore changes the meaning of a saved
// choice.
QGroupBox* OptionFrame(QWidget* parent, const char* name, const QString& title, QButtonGroup* group,
                       const QStringList& captions, int firstId) {
  auto* frame = new QGroupBox(title, parent);
  frame->setObjectName(name);
  auto* column = new QVBoxLayout(frame);
  for (int i = 0; i < captions.size(); ++i) {
    auto* option = new QRadioButton(captions[i], frame);
    option->setObjectName(QString("%1%2").arg(group->objectName()).arg(firstId + i));
    group->addButton(option, firstId + i);
    column->addWidget(option);
  }
  return frame;
}

// A null cell counts as not primary and is tested first, so no number is read from it.
bool Primary(RecordSet& rs) { return !rs.ValueIsNull("Primary") && rs.ValueNumber("Primary") != 0; }

// Bold type is how the lists mark the primary entry. Setting a font raises itemChanged as an edit
// does, and the handlers pass over it because the name still equals its stored key.
void SetBold(QTreeWidgetItem* item, bool bold) {
  for (int c = 0; c < item->columnCount(); ++c) {
    QFont font = item->font(c);
    font.setBold(bold);
    item->setFont(c, font);
  }
}

// Whether a list's first column holds `text` without regard to letter case,
// `except` not counted.
bool Listed(const QTreeWidget* list, const QString& text, const QTreeWidgetItem* except = nullptr) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    if (item != except && item->text(0).compare(text, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Asks for a new name until it is empty or not listed; the prompt carries the
// warning only right after a refused answer.
QString AskNewName(QWidget* owner, const QTreeWidget* list, const QString& title, const QString& prompt,
                   const QString& warning) {
  QString question = prompt;
  for (;;) {
    // A cancelled dialog and an empty answer both come back as empty text and end the loop, so
    // callers take empty as "add nothing".
    const QString answer = FormProgramOptions::AskText(owner, title, question);
    if (answer.isEmpty() || !Listed(list, answer)) return answer;
    // The question is rebuilt from the plain prompt each time, so repeated refusals do not pile up
    // warnings.
    question = warning + "\n" + prompt;
  }
}

// Makes current the first record the table shows whose `field` equals `key`
// without regard to case; an empty cell counts as the empty text (a new
// location has no folder yet). False when none does.
bool FindShown(RecordSet& rs, const std::string& field, const std::string& key) {
  // Walks only the records the current filter lets through, so callers filter to the selected type
  // first. On success the record stays current, and the caller's next change or deletion acts on
  // it. The walk ends when the position falls below 1.
  for (rs.MoveFirst(); rs.AbsolutePosition() >= 1; rs.MoveNext())
    if (Text::CompareText(rs.ValueString(field), key, true) == 0) return true;
  return false;
}

int32_t WholeNumber(double value) {
  const double rounded = Text::RoundHalfEven(value, 0);
  // Written as a negated comparison so that NaN fails it too, and the cast below never meets a
  // value outside the int32 range. A value of 3e9 gives 0, which the callers' clamp then turns
  // into 1, not 10.
  if (!(std::fabs(rounded) < 2147483647.0)) return 0;
  return static_cast<int32_t>(rounded);
}

}  // namespace

// Removes the records the table shows at the moment, so the caller must have set the filter first.
// Each round starts from the first record again, since a deletion moves the others up. The guard
// starts at the initial count and ends the loop after that many rounds even if a deletion does not
// lower the count.
void FormProgramOptions::DeleteShown(RecordSet& rs) {
  for (int32_t guard = rs.RecordCount(); guard > 0 && rs.RecordCount() > 0; --guard) {
    rs.MoveFirst();
    rs.DeleteRecord();
  }
}

// Kept as a replaceable function, so another way of asking can be put in without changes to the
// handlers. QInputDialog returns empty text when the user cancels, which AskNewName depends on.
std::function<QString(QWidget*, const QString&, const QString&)> FormProgramOptions::AskText =
    [](QWidget* owner, const QString& title, const QString& prompt) {
      return QInputDialog::getText(owner, title, prompt);
    };
// The program's one folder browser, sized from the desktop's font.
std::function<QString(QWidget*, const QString&)> FormProgramOptions::SelectFolder = [](QWidget* owner,
                                                                                      const QString& title) {
  // Empty text means that no folder was taken, and CBBrowseFileLoc_Click then changes nothing.
  return QString::fromStdString(FileUtilities::SelectFolder(owner, title.toStdString(), 0));
};

FormProgramOptions::FormProgramOptions(QWidget* parent) : QDialog(parent) {
  setObjectName("FormProgramOptions");
  setWindowTitle("Program Options");
  setModal(true);

  TCProgramOptions = new QTabWidget(this);
  TCProgramOptions->setObjectName("TCProgramOptions");
  TCProgramOptions->addTab(MakeGeneralPage(), "General");
  TCProgramOptions->addTab(MakeFileTypesPage(), "File Types");
  // This page gets index 2, the index that the load block below hides. A page added before it
  // would have to change that number as well.
  TCProgramOptions->addTab(MakeTemplatesPage(), "Templates");

  Buttons = new QDialogButtonBox(this);
  CBApply = MakeButton(this, "CBApply", "Apply");
  CBOK = MakeButton(this, "CBOK", "OK");
  CBCancel = MakeButton(this, "CBCancel", "Cancel");
  // One role for the three keeps them in this order on every desktop.
  for (QPushButton* button : {CBApply, CBOK, CBCancel}) Buttons->addButton(button, QDialogButtonBox::ActionRole);
  // MakeButton turns autoDefault off, so Enter goes to OK even while another of the push buttons
  // has the focus.
  CBOK->setDefault(true);
  connect(CBApply, &QPushButton::clicked, this, &FormProgramOptions::CBApply_Click);
  connect(CBOK, &QPushButton::clicked, this, &FormProgramOptions::CBOK_Click);
  connect(CBCancel, &QPushButton::clicked, this, &FormProgramOptions::CBCancel_Click);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TCProgramOptions);
  layout->addWidget(Buttons);
  // The layout holds the dialog at its size hint, and the user cannot resize it. Changing what a
  // page or a list asks for is thus the only way the dialog changes size, which is what TabPage
  // and FitInto work through.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // A page brought forward sizes the dialog at once, not some events later:
  // it is never seen in the room of the page before.
  connect(TCProgramOptions, &QTabWidget::currentChanged, this, [this] {
    // Marks the tab widget's old hint as out of date, for the hidden and shown pages have just
    // changed places. Activating the layout then applies the new size, and only after that can the
    // fit be measured.
    TCProgramOptions->updateGeometry();
    this->layout()->activate();
    FitIntoScreen();
  });

  // F1 anywhere in the dialog opens its help, and does nothing else.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // The shortcut works while the focus is in the dialog or in one of its children, so it does not
  // matter which field is active.
  help->setContext(Qt::WidgetWithChildrenShortcut);
  connect(help, &QShortcut::activated, this, [] {
    Trapped(Object, "Form_KeyDown", {Errors::Arg::Type("Integer"), Errors::Arg::Type("Integer")},
            [] { Shell::ShowHelpTopic("::/ProgramOptions.htm"); });
  });

  Trapped(Object, "Form_Load", {}, [&] {
    Shell::BusyCursor busy;
    const Shell::ProgramState& g = Globals();
    // The grids are used here for the first time, so the pages must have been built before this
    // block runs.
    for (CellMat::EntryGrid* grid : {EGDPs, EGTPs, EGFPs})
      grid->SetEventLogInformation(Q(g.LogFile), Q(g.ReportEMail), Q(g.AppName));
    // Users see the general and file type pages only.
    TCProgramOptions->setTabVisible(2, false);
    TCProgramOptions->setCurrentIndex(0);
    LoadGeneralPage();
    LoadFileTypesPage();
    // Must come after the pages are loaded: LoadFileTypesPage ends in UpdateFileLocExt, which
    // enables Apply. Put earlier, this line would leave a freshly opened dialog looking as if it
    // had changes.
    CBApply->setEnabled(false);
    MakeChoiceLists();
  });
  // The template editor keeps its field grid on the active table from now on.
  eventsEnabled_ = true;
}

FormProgramOptions::~FormProgramOptions() { ReleaseTemplate(); }

// Needs the box, the bar and their row, so MakeGeneralPage calls it only once the three are
// assigned. The box is four digits plus one text height wide, and both controls share one height
// so that they line up: with a text height of 16 the box and the bar are 24 high and the bar is 16
// wide.
void FormProgramOptions::SizeRecentFilesFromFont() {
  const QFontMetrics metrics = fontMetrics();
  EBNumRecentFiles->setFixedSize(metrics.horizontalAdvance("0000") + metrics.height(), metrics.height() + 8);
  SBRecentFiles->setFixedSize(metrics.height(), metrics.height() + 8);
  recentRow_->setSpacing(metrics.averageCharWidth());
}

// Makes the page on show fit into the given part of the screen. It first lets the page's lists ask
// for their full height, then measures by how much the dialog is too tall and lowers the lists'
// caps by that amount in proportion. Other widgets are not squeezed, so with the lists at their
// least height the dialog can still be taller than the room. A visible dialog whose lower edge is
// off the screen is moved up at the end, but not above the top of the available area.
void FormProgramOptions::FitInto(const QRect& available) {
  // The window manager's title bar and frame stand outside the dialog: keep room for them.
  const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * fontMetrics().height();
  const int room = available.height() - frame;
  std::vector<FontSizedList*> lists;
  for (QTreeWidget* tree : TCProgramOptions->currentWidget()->findChildren<QTreeWidget*>()) {
    // FontSizedList has no meta-object of its own, so findChildren cannot tell it from a plain
    // QTreeWidget. The dynamic cast does.
    if (auto* list = dynamic_cast<FontSizedList*>(tree)) {
      // The old cap is lifted before measuring. Otherwise a list once squeezed for a large font or
      // a small screen could never grow back.
      list->SetHeightHintCap(QWIDGETSIZE_MAX);
      lists.push_back(list);
    }
  }
  // A list's new hint reaches the dialog through the layouts between them.
  auto settle = [this] {
    // Delivering a layout request to one widget may post another for the widget around it, so one
    // pass might not carry a new hint from a list through its frame and page to the dialog.
    // Without this the size hint read below could still be the old one.
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
  };
  settle();
  // Zero or less means that the dialog already fits, and the lists keep their full hints.
  const int excess = sizeHint().height() - room;
  if (excess > 0 && !lists.empty()) {
    // Each list gives up a share of what it asks for above its least height.
    int spare = 0;
    // The sum of what the lists could give. It is 0 when they all stand at their least height,
    // hence the test before the division below.
    for (const FontSizedList* list : lists) spare += list->sizeHint().height() - list->minimumHeight();
    for (FontSizedList* list : lists) {
      const int own = list->sizeHint().height() - list->minimumHeight();
      // Shares the excess by each list's spare height, rounded up. With an excess of 60 and spares
      // of 100, 50 and 50 the lists give 30, 15 and 15. With an excess of 10 and three spares of
      // 30 each gives 4, whereas rounding down would give 3 each and leave the dialog one pixel
      // too tall.
      const int give = spare > 0 ? (excess * own + spare - 1) / spare : 0;
      // The share can exceed what a list has when the excess is larger than the whole spare
      // height. The min then stops the list at its least height.
      list->SetHeightHintCap(list->sizeHint().height() - std::min(own, give));
    }
    settle();
  }
  // Standing on the screen: the bottom (OK, Apply, Cancel) above the screen's edge.
  if (isVisible() && frameGeometry().bottom() > available.bottom())
    move(x(), std::max(available.top(), available.bottom() - frameGeometry().height() + 1) + (y() - frameGeometry().y()));
}

void FormProgramOptions::FitIntoScreen() {
  // The available geometry leaves out panels and task bars. Without a screen there is nothing to
  // fit into, and the size stays as it is.
  if (const QScreen* shown = screen()) FitInto(shown->availableGeometry());
}

// FitInto moves only a visible dialog, so the fit is done on each show, after the base class has
// handled the event.
void FormProgramOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitIntoScreen();
}

void FormProgramOptions::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The recent files' box and its bar follow a new desktop font as the texts do.
  if (event->type() == QEvent::FontChange) {
    // The row must have its new size before the dialog is measured, or the fit would count the old
    // one.
    SizeRecentFilesFromFont();
    FitIntoScreen();
  }
}

QWidget* FormProgramOptions::MakePage(const char* name) {
  // Made without a parent, as addTab hands the page over to the tab widget, which then owns it.
  auto* page = new TabPage;
  page->setObjectName(name);
  return page;
}

QPushButton* FormProgramOptions::MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Push buttons in a dialog are auto-default by nature and would catch Enter when focused.
  // Turning this off leaves Enter to the default button, OK.
  button->setAutoDefault(false);
  return button;
}

void FormProgramOptions::Retype(RecordSet& rs, const std::string& field, const std::string& from,
                                const std::string& to) {
  // The filter has to go first, since the table may be narrowed to one type and records outside it
  // would be missed. The table is left unfiltered, so whoever reads it next must filter it again.
  rs.RemoveFilter();
  for (rs.MoveFirst(); rs.AbsolutePosition() >= 1; rs.MoveNext()) {
    // Compares without regard to case, so records that spell the old name differently are renamed
    // too.
    if (Text::CompareText(rs.ValueString(field), from, true) != 0) continue;
    rs.SetValueString(to, field);
    rs.UpdateRecord();
  }
}

// --- General page ---

QWidget* FormProgramOptions::MakeGeneralPage() {
  QWidget* page = MakePage("General");
  CBShowRecentFiles = new QCheckBox("Recently used file list:", page);
  CBShowRecentFiles->setObjectName("CBShowRecentFiles");
  EBNumRecentFiles = new InkWell::EntryBox(page);
  EBNumRecentFiles->InitProperties();
  EBNumRecentFiles->setObjectName("EBNumRecentFiles");
  // The entry takes fractions as well, so readers of the box put its value through WholeNumber.
  EBNumRecentFiles->SetEntryType(InkWell::FloatingPoint);
  EBNumRecentFiles->SetAllowNull(false);
  EBNumRecentFiles->SetAllowZeroLength(false);
  SBRecentFiles = new WidgetPack::ScrollBar(page);
  SBRecentFiles->InitProperties();
  SBRecentFiles->setObjectName("SBRecentFiles");
  SBRecentFiles->SetOrientation(WidgetPack::OrientationEnum::Vertical);
  // The range 1 to 10 is repeated in the clamps of the box's handler, of LoadGeneralPage and of
  // SaveAllSettings. The four places must change together.
  SBRecentFiles->SetMinValue(1);
  SBRecentFiles->SetMaxValue(10);
  SBRecentFiles->SetReverseDirection(true);
  LEnteries = new QLabel("enteries", page);
  LEnteries->setObjectName("LEnteries");
  auto* recent = new QHBoxLayout;
  recentRow_ = recent;
  SizeRecentFilesFromFont();
  recent->addWidget(CBShowRecentFiles);
  recent->addWidget(EBNumRecentFiles);
  recent->addWidget(SBRecentFiles);
  recent->addWidget(LEnteries);
  recent->addStretch();

  OBDirectoryAccess = new QButtonGroup(page);
  OBDirectoryAccess->setObjectName("OBDirectoryAccess");
  OBFileSelectionMethod = new QButtonGroup(page);
  OBFileSelectionMethod->setObjectName("OBFileSelectionMethod");
  OBFileDisplayPreferences = new QButtonGroup(page);
  OBFileDisplayPreferences->setObjectName("OBFileDisplayPreferences");
  // The ids of this group and the next start at 1, because the program state holds these two
  // choices as 1 or 2. The display group starts at 0, as its id stands for a pair of flags
  // instead.
  QGroupBox* access =
      OptionFrame(page, "FDirectoryAccess", "Directory Access", OBDirectoryAccess, {"KOVA Standard", "Full"}, 1);
  QGroupBox* method = OptionFrame(page, "FFileSelectionMethod", "File Selection Method", OBFileSelectionMethod,
                                  {"Drop Down List", "File Selector"}, 1);
  QGroupBox* display = OptionFrame(page, "FFileDisplayPreferences", "File Display Preferences",
                                   OBFileDisplayPreferences,
                                   {"Complete path name (long)", "Relative to KOVA Program folder (shorter)",
                                    "Relative to KOVA standard folders (recommmended)"},
                                   0);
  auto* separator = new QFrame(display);
  separator->setObjectName("LFileDisplaySeperator");
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  separator->setLineWidth(1);
  separator->setMidLineWidth(1);
  CBCondenseFieldPondPath = new QCheckBox("Include Field/Pond file names ", display);
  CBCondenseFieldPondPath->setObjectName("CBCondenseFieldPondPath");
  CBShowFileDescription = new QCheckBox("Show file description", display);
  CBShowFileDescription->setObjectName("CBShowFileDescription");
  // The cast holds because OptionFrame gives its frame a QVBoxLayout. The extra boxes go in below
  // the radio buttons.
  auto* displayColumn = static_cast<QVBoxLayout*>(display->layout());
  displayColumn->addWidget(separator);
  displayColumn->addWidget(CBCondenseFieldPondPath);
  displayColumn->addWidget(CBShowFileDescription);
  displayColumn->addStretch();

  auto* left = new QVBoxLayout;
  left->addWidget(access);
  left->addWidget(method);
  left->addStretch();
  auto* frames = new QHBoxLayout;
  frames->addLayout(left);
  frames->addWidget(display, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(recent);
  layout->addLayout(frames);
  layout->addStretch();

  // The clicked signal comes from the user and not from setChecked, so LoadGeneralPage can fill
  // the box without enabling Apply. The same holds for the other check boxes and, through
  // idClicked, for the radio buttons.
  connect(CBShowRecentFiles, &QCheckBox::clicked, this, [this] {
    Trapped(Object, "CBShowRecentFiles_Click", {}, [&] {
      const bool on = CBShowRecentFiles->isChecked();
      EBNumRecentFiles->SetEnabled(on);
      SBRecentFiles->SetEnabled(on);
      EnableApply();
    });
  });
  connect(EBNumRecentFiles, &InkWell::EntryBox::ValueChanged, this, [this] {
    Trapped(Object, "EBNumRecentFiles_ValueChanged", {}, [&] {
      const int32_t value = WholeNumber(EBNumRecentFiles->ValueNumber());
      // Box and bar follow each other, and the blocker keeps the bar from answering. If 25 is
      // typed, the bar goes to 10 and the box keeps 25; without the blocker the bar would write
      // its 10 over what the user is typing. SaveAllSettings brings the 25 down to 10.
      QSignalBlocker quiet(SBRecentFiles);
      SBRecentFiles->SetValue(std::clamp(value, 1, 10));
      EnableApply();
    });
  });
  connect(SBRecentFiles, &WidgetPack::ScrollBar::Change, this, [this] {
    Trapped(Object, "SBRecentFiles_Change", {}, [&] {
      // The other direction: the box is kept quiet so that its handler does not set the bar a
      // second time.
      QSignalBlocker quiet(EBNumRecentFiles);
      EBNumRecentFiles->SetValueNumber(SBRecentFiles->Value());
      EnableApply();
    });
  });
  // Pairs each group with the procedure name given to Trapped. The handler captures the name as a
  // pointer, which stays valid after this array is gone because it points to a string literal.
  const std::pair<QButtonGroup*, const char*> groups[] = {{OBDirectoryAccess, "OBDirectoryAccess_Click"},
                                                          {OBFileSelectionMethod, "OBFileSelectionMethod_Click"},
                                                          {OBFileDisplayPreferences, "OBFileDisplayPreferences_Click"}};
  for (const auto& [group, procedure] : groups)
    connect(group, &QButtonGroup::idClicked, this,
            [this, procedure](int) { Trapped(Object, procedure, {}, [&] { EnableApply(); }); });
  connect(CBCondenseFieldPondPath, &QCheckBox::clicked, this,
          [this] { Trapped(Object, "CBCondenseFieldPondPath_Click", {}, [&] { EnableApply(); }); });
  connect(CBShowFileDescription, &QCheckBox::clicked, this,
          [this] { Trapped(Object, "CBShowFileDescription_Click", {}, [&] { EnableApply(); }); });
  return page;
}

void FormProgramOptions::LoadGeneralPage() {
  const Shell::ProgramState& g = Globals();
  CBShowRecentFiles->setChecked(g.ShowRecentFiles);
  {
    // With both quiet, loading neither makes one control overwrite the other nor enables Apply.
    QSignalBlocker quietBox(EBNumRecentFiles), quietBar(SBRecentFiles);
    EBNumRecentFiles->SetValueNumber(g.NumberRecentFiles);
    // A stored number outside the range puts the bar at its nearest end, while the box shows the
    // number as it is: 25 shows 25 beside a bar at 10.
    SBRecentFiles->SetValue(std::clamp(g.NumberRecentFiles, 1, 10));
  }
  EBNumRecentFiles->SetEnabled(g.ShowRecentFiles);
  SBRecentFiles->SetEnabled(g.ShowRecentFiles);
  // A stored value without a matching button gives null and leaves the group with no choice.
  // SaveAllSettings then saves 1.
  if (QAbstractButton* option = OBDirectoryAccess->button(g.DirectoryAccess)) option->setChecked(true);
  if (QAbstractButton* option = OBFileSelectionMethod->button(g.FileSelectionMethod)) option->setChecked(true);
  // Turns two flags into one id, with the relation to the standard folders winning if both are
  // set. The result is 0, 1 or 2, for which buttons exist, so the next line needs no null check.
  const int display = g.PathsRelativeToPrimary ? 2 : g.PathsRelativeToApp ? 1 : 0;
  OBFileDisplayPreferences->button(display)->setChecked(true);
  // The box says "include" while the state says "condense", so the value is turned round here and
  // turned back when saving.
  CBCondenseFieldPondPath->setChecked(!g.CondenseFieldPondPath);
  CBShowFileDescription->setChecked(g.ShowFileDescription);
}

// Apply means "something may have changed", not that it has: choosing another file type is enough,
// since UpdateFileLocExt calls this too.
void FormProgramOptions::EnableApply() const { CBApply->setEnabled(true); }

// --- Apply, OK, Cancel ---

bool FormProgramOptions::SaveAllSettings() {
  // Becomes true only in the last step of the block, so leaving it early for whatever reason
  // reports failure, and CBOK_Click keeps the dialog open.
  bool saved = false;
  Trapped(Object, "SaveAllSettings", {}, [&] {
    Shell::ProgramState& g = Globals();
    g.ShowRecentFiles = CBShowRecentFiles->isChecked();
    // Held to what the list can show: none would empty the recent list at its next update.
    g.NumberRecentFiles = std::clamp(WholeNumber(EBNumRecentFiles->ValueNumber()), 1, 10);
    // Any id but 2, also the -1 of a group without a choice, is saved as 1.
    g.DirectoryAccess = OBDirectoryAccess->checkedId() == 2 ? 2 : 1;
    g.FileSelectionMethod = OBFileSelectionMethod->checkedId() == 2 ? 2 : 1;
    // With id 1 or 2 one flag is set; with id 0 both are clear, which LoadGeneralPage reads back
    // as the complete path name.
    const int display = OBFileDisplayPreferences->checkedId();
    g.PathsRelativeToApp = display == 1;
    g.PathsRelativeToPrimary = display == 2;
    g.CondenseFieldPondPath = !CBCondenseFieldPondPath->isChecked();
    g.ShowFileDescription = CBShowFileDescription->isChecked();

    Shell::WriteFileTypes(g);
    // Template data is written only when a template is open.
    if (templateDatabase_) {
      // A cell edited last is still in its record's edit: take it first.
      for (const auto& rs : {FieldPropertiesRS, DatabasePropertiesRS, TablePropertiesRS})
        if (rs) rs->UpdateRecord();
      WriteTemplate();
    }
    // Runs after the edits are in the state, since the primary marks and the base directories may
    // just have changed.
    Shell::FindPrimaryFolders(g);
    // Reached only when the writes before it went through, so after a failure Apply stays enabled
    // for another try.
    CBApply->setEnabled(false);
    saved = true;
  });
  return saved;
}

void FormProgramOptions::CBApply_Click() {
  // The result is not needed here: the dialog stays open either way, and the state of the button
  // shows whether the save went through.
  Trapped(Object, "CBApply_Click", {}, [&] { SaveAllSettings(); });
}

void FormProgramOptions::CBOK_Click() {
  Trapped(Object, "CBOK_Click", {}, [&] {
    // A write that failed was said; the dialog stays with its edits, as after Apply.
    if (SaveAllSettings()) accept();
  });
}

void FormProgramOptions::CBCancel_Click() {
  Trapped(Object, "CBCancel_Click", {}, [&] {
    // The file type edits are dropped by reading the file again; the general
    // options were never taken, and an open template is not saved.
    Database db;
    const Shell::ProgramState& g = Globals();
    db.SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
    Shell::ReadFileTypes(Globals(), db);
  });
  // Stands outside the trapped block, so the dialog closes even when reading the file types fails.
  // It names the base class because this class's own reject calls CBCancel_Click, and a plain call
  // would go round without end.
  QDialog::reject();
}

// Escape and the window's close button arrive here through QDialog, so they drop the file type
// edits just as the Cancel button does.
void FormProgramOptions::reject() { CBCancel_Click(); }

// --- File Types page ---

QWidget* FormProgramOptions::MakeFileTypesPage() {
  QWidget* page = MakePage("File Types");
  // The type list is the widest: room for a type name and a template path.
  LVFileTypes = MakeList(page, "LVFileTypes", {"Type", "Default Template"}, true, 48);
  LVFileLocations = MakeList(page, "LVFileLocations", {"Base Directory"}, false);
  LVFileExtensions = MakeList(page, "LVFileExtensions", {"Extension", "Template"}, true);
  CBAddFileType = MakeButton(page, "CBAddFileType", "Add");
  CBRemoveFileType = MakeButton(page, "CBRemoveFileType", "Remove");
  CBBrowseFileType = MakeButton(page, "CBBrowseFileType", "Template ...");
  CBAddFileLoc = MakeButton(page, "CBAddFileLoc", "Add");
  CBRemoveFileLoc = MakeButton(page, "CBRemoveFileLoc", "Remove");
  CBSetPrimaryFileLoc = MakeButton(page, "CBSetPrimaryFileLoc", "Set Primary");
  CBBrowseFileLoc = MakeButton(page, "CBBrowseFileLoc", "Directory ...");
  CBAddFileExt = MakeButton(page, "CBAddFileExt", "Add");
  CBRemoveFileExt = MakeButton(page, "CBRemoveFileExt", "Remove");
  CBSetPrimaryFileExt = MakeButton(page, "CBSetPrimaryFileExt", "Set Primary");
  CBBrowseFileExt = MakeButton(page, "CBBrowseFileExt", "Template ...");

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(ListFrame(page, "FFileTypes", "File Types", LVFileTypes,
                              {CBAddFileType, CBRemoveFileType, CBBrowseFileType}));
  layout->addWidget(ListFrame(page, "FFileLocation", "File Location(s)", LVFileLocations,
                              {CBAddFileLoc, CBRemoveFileLoc, CBSetPrimaryFileLoc, CBBrowseFileLoc}));
  layout->addWidget(ListFrame(page, "FFileExtension", "File Extension(s)", LVFileExtensions,
                              {CBAddFileExt, CBRemoveFileExt, CBSetPrimaryFileExt, CBBrowseFileExt}));

  // The signal also comes with a null item when the list loses its current row, and there is no
  // type to show then.
  connect(LVFileTypes, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { if (item) LVFileTypes_ItemClick(item); });
  // itemChanged is raised for fonts, flags and stored data as well as for text. Comparing the name
  // with its stored key picks out the edits made by the user, so code that changes a name must
  // block signals or keep the two equal.
  connect(LVFileTypes, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 0 && item->text(0) != item->data(0, StoredRole).toString())
      LVFileTypes_AfterLabelEdit(item, item->text(0));
  });
  // The same test for extensions. The location list needs no such handler, as its rows are not
  // editable and change through the folder browser.
  connect(LVFileExtensions, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 0 && item->text(0) != item->data(0, StoredRole).toString())
      LVFileExtensions_AfterLabelEdit(item, item->text(0));
  });
  connect(CBAddFileType, &QPushButton::clicked, this, &FormProgramOptions::CBAddFileType_Click);
  connect(CBRemoveFileType, &QPushButton::clicked, this, &FormProgramOptions::CBRemoveFileType_Click);
  connect(CBBrowseFileType, &QPushButton::clicked, this, &FormProgramOptions::CBBrowseFileType_Click);
  connect(CBAddFileLoc, &QPushButton::clicked, this, &FormProgramOptions::CBAddFileLoc_Click);
  connect(CBRemoveFileLoc, &QPushButton::clicked, this, &FormProgramOptions::CBRemoveFileLoc_Click);
  connect(CBSetPrimaryFileLoc, &QPushButton::clicked, this, &FormProgramOptions::CBSetPrimaryFileLoc_Click);
  connect(CBBrowseFileLoc, &QPushButton::clicked, this, &FormProgramOptions::CBBrowseFileLoc_Click);
  connect(CBAddFileExt, &QPushButton::clicked, this, &FormProgramOptions::CBAddFileExt_Click);
  connect(CBRemoveFileExt, &QPushButton::clicked, this, &FormProgramOptions::CBRemoveFileExt_Click);
  connect(CBSetPrimaryFileExt, &QPushButton::clicked, this, &FormProgramOptions::CBSetPrimaryFileExt_Click);
  connect(CBBrowseFileExt, &QPushButton::clicked, this, &FormProgramOptions::CBBrowseFileExt_Click);
  return page;
}

// Turns a stored path into the text for a list. It reads the program state and not the radio
// buttons, so another display choice on the General page takes effect only after it is saved, and
// then for rows written from that moment on.
QString FormProgramOptions::Shown(const std::string& storedPath) const {
  if (storedPath.empty() || Globals().PathsRelativeToApp) return Q(Shell::ShownPath(storedPath));
  return Q(Shell::DocumentPath(storedPath));
}

QString FormProgramOptions::SelectedType() const {
  const QTreeWidgetItem* item = LVFileTypes->currentItem();
  // Read from the stored key and not from the text, which may hold an unconfirmed new name while
  // an edit is being handled. Empty when no type is selected.
  return item ? item->data(0, StoredRole).toString() : QString();
}

// Narrows both shared tables to the selected type. Other code uses the same tables with filters of
// its own, so handlers call this right before they search, change or delete records, and after any
// dialog they have opened.
void FormProgramOptions::FilterToSelectedType() {
  const Shell::ProgramState& g = Globals();
  const VariantValue type(SelectedType().toStdString());
  if (g.FileLocationsRS) g.FileLocationsRS->AddFilter("Type", TextEqual, type, true);
  if (g.FileExtensionsRS) g.FileExtensionsRS->AddFilter("Type", TextEqual, type, true);
}

// Fills the type list by adding rows without clearing it first, so it is meant for one call on an
// empty list, as in the constructor. The rows come in the order of the table's sort.
void FormProgramOptions::LoadFileTypesPage() {
  const Shell::ProgramState& g = Globals();
  if (!g.FileTypesRS || !g.FileLocationsRS || !g.FileExtensionsRS) return;
  g.FileTypesRS->SetSort("[Type]");
  g.FileLocationsRS->SetSort("[Base Directory]");
  g.FileExtensionsRS->SetSort("[Extension]");
  // Selecting the first row below would otherwise run LVFileTypes_ItemClick and fill the lower
  // lists, which the explicit call at the end does anyway.
  QSignalBlocker quiet(LVFileTypes);
  RecordSet& types = *g.FileTypesRS;
  types.RemoveFilter();
  for (types.MoveFirst(); types.AbsolutePosition() >= 1; types.MoveNext()) {
    const QString type = Q(types.ValueString("Type"));
    const std::string stored = types.ValueString("Default Template");
    auto* item = new QTreeWidgetItem(LVFileTypes, {type, Shown(stored)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(0, StoredRole, type);
    item->setData(1, StoredRole, Q(stored));
  }
  LVFileTypes->resizeColumnToContents(0);
  const bool any = LVFileTypes->topLevelItemCount() > 0;
  CBRemoveFileType->setEnabled(any);
  CBBrowseFileType->setEnabled(any);
  if (any) LVFileTypes->setCurrentItem(LVFileTypes->topLevelItem(0));
  // Also needed when there are no types: the empty name leaves the lower lists empty and their
  // buttons disabled.
  UpdateFileLocExt(SelectedType());
}

// Rebuilds the location and extension lists for one type and sets the buttons to match. It leaves
// both tables filtered to that type and enables Apply.
void FormProgramOptions::UpdateFileLocExt(const QString& type) {
  Trapped(Object, "UpdateFileLocExt", {Errors::Arg(type.toStdString())}, [&] {
    const Shell::ProgramState& g = Globals();
    LVFileLocations->clear();
    LVFileExtensions->clear();
    if (g.FileLocationsRS && g.FileExtensionsRS) {
      g.FileLocationsRS->AddFilter("Type", TextEqual, VariantValue(type.toStdString()), true);
      g.FileExtensionsRS->AddFilter("Type", TextEqual, VariantValue(type.toStdString()), true);
      RecordSet& locations = *g.FileLocationsRS;
      for (locations.MoveFirst(); locations.AbsolutePosition() >= 1; locations.MoveNext()) {
        const std::string stored = locations.ValueString("Base Directory");
        auto* item = new QTreeWidgetItem(LVFileLocations, {Shown(stored)});
        // The stored form is kept beside the shown one, because later lookups compare with the
        // table's text.
        item->setData(0, StoredRole, Q(stored));
        SetBold(item, Primary(locations));
      }
      RecordSet& extensions = *g.FileExtensionsRS;
      QSignalBlocker quiet(LVFileExtensions);
      for (extensions.MoveFirst(); extensions.AbsolutePosition() >= 1; extensions.MoveNext())
        AddExtensionItem(Q(extensions.ValueString("Extension")), Primary(extensions),
                         extensions.ValueString("Template"));
    }
    const bool locations = LVFileLocations->topLevelItemCount() > 0;
    // These buttons act on a selected row, so they follow whether the list has any. The Add
    // buttons depend on a selected type instead.
    for (QPushButton* button : {CBBrowseFileLoc, CBRemoveFileLoc, CBSetPrimaryFileLoc}) button->setEnabled(locations);
    const bool extensions = LVFileExtensions->topLevelItemCount() > 0;
    for (QPushButton* button : {CBBrowseFileExt, CBRemoveFileExt, CBSetPrimaryFileExt})
      button->setEnabled(extensions);
    if (locations) LVFileLocations->setCurrentItem(LVFileLocations->topLevelItem(0));
    if (extensions) LVFileExtensions->setCurrentItem(LVFileExtensions->topLevelItem(0));
    // A location or an extension needs a type to belong to.
    const bool typeSelected = LVFileTypes->currentItem() != nullptr;
    CBAddFileLoc->setEnabled(typeSelected);
    CBAddFileExt->setEnabled(typeSelected);
    EnableApply();
  });
}

// Call this with the signals of LVFileExtensions blocked, as both callers do. The row has its text
// before its stored key, and in between the itemChanged handler would take the difference for a
// rename by the user.
QTreeWidgetItem* FormProgramOptions::AddExtensionItem(const QString& extension, bool primary,
                                                      const std::string& templatePath) {
  auto* item = new QTreeWidgetItem(LVFileExtensions, {extension, Shown(templatePath)});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(0, StoredRole, extension);
  item->setData(1, StoredRole, Q(templatePath));
  SetBold(item, primary);
  return item;
}

void FormProgramOptions::SelectAfterRemoval(QTreeWidget* list, int removedRow) {
  const int count = list->topLevelItemCount();
  if (count == 0) return;
  // The row that moved up into the gap is selected, or the last one if the gap was at the end.
  // With three rows left, removing row 1 selects the new row 1, and removing row 3 selects row 2.
  list->setCurrentItem(list->topLevelItem(std::min(removedRow, count - 1)));
}

// Connected to the change of the current row, so moving with the arrow keys refreshes the lower
// lists as a click does.
void FormProgramOptions::LVFileTypes_ItemClick(QTreeWidgetItem* item) {
  Trapped(Object, "LVFileTypes_ItemClick", {Errors::Arg::Type("ListItem")}, [&] {
    if (!item) return;
    UpdateFileLocExt(item->data(0, StoredRole).toString());
    EnableApply();
  });
}

void FormProgramOptions::CBAddFileType_Click() {
  Trapped(Object, "CBAddFileType_Click", {}, [&] {
    const QString name =
        AskNewName(this, LVFileTypes, "New File Type", "Enter new file type:", "File type already exists.");
    if (name.isEmpty()) return;
    const Shell::ProgramState& g = Globals();
    if (!g.FileTypesRS) return;
    // The record is stored before the row appears. It starts without a template, and its locations
    // and extensions are added later under the same type name.
    g.FileTypesRS->AddRecord(std::vector<VariantValue>{"Type", "Default Template"},
                             std::vector<VariantValue>{name.toStdString(), std::string()});
    g.FileTypesRS->UpdateRecord();
    {
      // Covers two things: the row exists before its stored key is set, and making it current
      // would refresh the lower lists once more than the call below. The new row goes to the end
      // of the list whatever the table's sort.
      QSignalBlocker quiet(LVFileTypes);
      auto* item = new QTreeWidgetItem(LVFileTypes, {name, QString()});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setData(0, StoredRole, name);
      item->setData(1, StoredRole, QString());
      LVFileTypes->setCurrentItem(item);
    }
    CBRemoveFileType->setEnabled(true);
    CBBrowseFileType->setEnabled(true);
    LVFileTypes->setFocus();
    UpdateFileLocExt(name);
    EnableApply();
  });
}

void FormProgramOptions::CBRemoveFileType_Click() {
  Trapped(Object, "CBRemoveFileType_Click", {}, [&] {
    QTreeWidgetItem* item = LVFileTypes->currentItem();
    if (!item) return;
    // Copied out of the row, which is deleted further down.
    const QString type = item->data(0, StoredRole).toString();
    if (Shell::AskOkCancel(Shell::MessageIcon::Warning, "Confirmation", "Remove " + type)) {
      const Shell::ProgramState& g = Globals();
      if (g.FileTypesRS) {
        g.FileTypesRS->RemoveFilter();
        if (g.FileTypesRS->Find("Type", TextEqual, VariantValue(type.toStdString())) > 0)
          g.FileTypesRS->DeleteRecord();
      }
      // Has to happen while the row is still current, because the filter takes its type from the
      // selection. The deletions that follow remove whatever the tables show, so with another
      // filter they would take the entries of other types.
      FilterToSelectedType();
      if (g.FileLocationsRS) DeleteShown(*g.FileLocationsRS);
      if (g.FileExtensionsRS) DeleteShown(*g.FileExtensionsRS);
      const int row = LVFileTypes->indexOfTopLevelItem(item);
      {
        // Deleting the current row makes the list choose another by itself. The signals are held
        // back so that the lower lists are refreshed just once, for the row finally selected.
        QSignalBlocker quiet(LVFileTypes);
        delete item;
        SelectAfterRemoval(LVFileTypes, row);
      }
      const bool any = LVFileTypes->topLevelItemCount() > 0;
      CBBrowseFileType->setEnabled(any);
      CBRemoveFileType->setEnabled(any);
      UpdateFileLocExt(SelectedType());
    }
    EnableApply();
  });
}

void FormProgramOptions::CBBrowseFileType_Click() {
  Trapped(Object, "CBBrowseFileType_Click", {}, [&] {
    QTreeWidgetItem* item = LVFileTypes->currentItem();
    if (!item) return;
    const std::string chosen = Shell::FileSelection("Template", Shell::FOESelect, "");
    if (!chosen.empty()) {
      const Shell::ProgramState& g = Globals();
      // Searches the whole table, since a filter left from elsewhere could hide the record.
      g.FileTypesRS->RemoveFilter();
      if (g.FileTypesRS->Find("Type", TextEqual, VariantValue(SelectedType().toStdString())) > 0) {
        const std::string stored = Shell::StoredPath(chosen);
        g.FileTypesRS->SetValueString(stored, "Default Template");
        g.FileTypesRS->UpdateRecord();
        QSignalBlocker quiet(LVFileTypes);
        item->setText(1, Shown(stored));
        // The shown text and the stored path are set together, so that the row keeps agreeing with
        // its record.
        item->setData(1, StoredRole, Q(stored));
      }
    }
    EnableApply();
  });
}

// Takes or refuses a new type name after the list has already put it into the row. True means that
// the row and the tables carry the new name; a refused name leaves both with the old one.
bool FormProgramOptions::LVFileTypes_AfterLabelEdit(QTreeWidgetItem* item, const QString& newText) {
  bool accepted = false;
  Trapped(Object, "LVFileTypes_AfterLabelEdit", {Errors::Arg::Type("Integer"), Errors::Arg(newText.toStdString())},
          [&] {
            const QString old = item->data(0, StoredRole).toString();
            QSignalBlocker quiet(LVFileTypes);
            // The old name goes back first, so each refusal can simply return. The new name is
            // written only after the tables have taken it.
            item->setText(0, old);
            EnableApply();
            if (newText.isEmpty()) {
              Shell::Inform("Warning", "A file type must be specified.");
              return;
            }
            // Lookups by type name ignore letter case: two names that differ in
            // case alone would share their locations and extensions.
            if (newText == old || Listed(LVFileTypes, newText, item)) {
              Shell::Inform("Warning", "A file type already exists with that name.");
              return;
            }
            const Shell::ProgramState& g = Globals();
            const std::string from = old.toStdString(), to = newText.toStdString();
            // The type name is what links the three tables, so it must change in each of them, or
            // the locations and extensions would no longer belong to the type. A change of case
            // alone, such as "Map" to "map", passes the test above because the row itself is not
            // counted.
            if (g.FileTypesRS) Retype(*g.FileTypesRS, "Type", from, to);
            if (g.FileLocationsRS) Retype(*g.FileLocationsRS, "Type", from, to);
            if (g.FileExtensionsRS) Retype(*g.FileExtensionsRS, "Type", from, to);
            item->setText(0, newText);
            item->setData(0, StoredRole, newText);
            accepted = true;
            // Retype removed the filters, and this sets them again for the new name.
            if (item == LVFileTypes->currentItem()) UpdateFileLocExt(newText);
          });
  return accepted;
}

// Bundles what the shared entry routines need: the list, its table, the key field and the buttons
// that make sense only with an entry. The table pointer does not own the table and may be null, so
// AddEntry's callers test the table beforehand, while RemoveEntry and SetPrimaryEntry do so
// themselves.
FormProgramOptions::EntryFamily FormProgramOptions::Locations() const {
  return {LVFileLocations, Globals().FileLocationsRS.get(), "Base Directory",
          {CBBrowseFileLoc, CBRemoveFileLoc, CBSetPrimaryFileLoc}};
}

FormProgramOptions::EntryFamily FormProgramOptions::Extensions() const {
  return {LVFileExtensions, Globals().FileExtensionsRS.get(), "Extension",
          {CBBrowseFileExt, CBRemoveFileExt, CBSetPrimaryFileExt}};
}

// Adds the record for a row that the caller has already put into the list. It expects a table and
// a selected type, and the new entry is not primary.
void FormProgramOptions::AddEntry(const EntryFamily& family, const std::string& key) {
  family.Table->AddRecord(std::vector<VariantValue>{"Type", family.Key, "Primary"},
                          std::vector<VariantValue>{SelectedType().toStdString(), key, false});
  family.Table->UpdateRecord();
  for (QPushButton* button : family.Buttons) button->setEnabled(true);
  family.List->setFocus();
  EnableApply();
}

// Deletes the selected entry after a confirmation. The question shows the visible text, but the
// record is found by the stored key, since a shown path need not be the stored one.
void FormProgramOptions::RemoveEntry(const EntryFamily& family) {
  QTreeWidgetItem* item = family.List->currentItem();
  if (!item || !family.Table ||
      !Shell::AskOkCancel(Shell::MessageIcon::Warning, "Confirmation", "Remove " + item->text(0)))
    return;
  FilterToSelectedType();
  if (FindShown(*family.Table, family.Key, item->data(0, StoredRole).toString().toStdString()))
    family.Table->DeleteRecord();
  const int row = family.List->indexOfTopLevelItem(item);
  {
    // Keeps the selection changes that come with the deletion from raising signals until a
    // neighbouring row has been chosen.
    QSignalBlocker quiet(family.List);
    delete item;
    SelectAfterRemoval(family.List, row);
  }
  const bool any = family.List->topLevelItemCount() > 0;
  for (QPushButton* button : family.Buttons) button->setEnabled(any);
  EnableApply();
}

void FormProgramOptions::SetPrimaryEntry(const EntryFamily& family) {
  QTreeWidgetItem* selected = family.List->currentItem();
  if (!selected || !family.Table) return;
  // Goes through all rows, so the mark moves from the old primary to the new one in a single pass.
  for (int i = 0; i < family.List->topLevelItemCount(); ++i)
    SetBold(family.List->topLevelItem(i), family.List->topLevelItem(i) == selected);
  const std::string key = selected->data(0, StoredRole).toString().toStdString();
  // Without this the loop below would also clear the primary marks of other types.
  FilterToSelectedType();
  RecordSet& table = *family.Table;
  for (table.MoveFirst(); table.AbsolutePosition() >= 1; table.MoveNext()) {
    // Writes the flag on each shown record, true for the chosen key and false for the rest. With
    // "dat" and "txt" listed and "txt" selected, "dat" becomes false and "txt" true.
    table.SetValue(VariantValue(table.ValueString(family.Key) == key), "Primary");
    table.UpdateRecord();
  }
  EnableApply();
}

void FormProgramOptions::CBAddFileLoc_Click() {
  Trapped(Object, "CBAddFileLoc_Click", {}, [&] {
    const Shell::ProgramState& g = Globals();
    if (!LVFileTypes->currentItem() || !g.FileLocationsRS) return;
    // A new location starts as a blank row with an empty key, and the folder is chosen afterwards
    // with the Directory button. FindShown can find such a record because it takes an empty cell
    // as empty text.
    auto* item = new QTreeWidgetItem(LVFileLocations, {QString()});
    item->setData(0, StoredRole, QString());
    LVFileLocations->setCurrentItem(item);
    AddEntry(Locations(), std::string());
  });
}

void FormProgramOptions::CBRemoveFileLoc_Click() {
  Trapped(Object, "CBRemoveFileLoc_Click", {}, [&] { RemoveEntry(Locations()); });
}

void FormProgramOptions::CBSetPrimaryFileLoc_Click() {
  Trapped(Object, "CBSetPrimaryFileLoc_Click", {}, [&] { SetPrimaryEntry(Locations()); });
}

void FormProgramOptions::CBBrowseFileLoc_Click() {
  Trapped(Object, "CBBrowseFileLoc_Click", {}, [&] {
    QTreeWidgetItem* item = LVFileLocations->currentItem();
    if (!item) return;
    const QString folder = SelectFolder(this, "Browse For Folder");
    if (folder.isEmpty()) return;
    // Set after the folder browser has closed, directly before the search that depends on it.
    FilterToSelectedType();
    RecordSet& locations = *Globals().FileLocationsRS;
    if (FindShown(locations, "Base Directory", item->data(0, StoredRole).toString().toStdString())) {
      const std::string stored = Shell::StoredPath(folder.toStdString());
      locations.SetValueString(stored, "Base Directory");
      locations.UpdateRecord();
      item->setText(0, Shown(stored));
      // The key must follow the record, or the next Remove or Directory on this row would look for
      // the old folder.
      item->setData(0, StoredRole, Q(stored));
    }
    EnableApply();
  });
}

void FormProgramOptions::CBAddFileExt_Click() {
  Trapped(Object, "CBAddFileExt_Click", {}, [&] {
    const Shell::ProgramState& g = Globals();
    if (!LVFileTypes->currentItem() || !g.FileExtensionsRS) return;
    // Checked against the list on show, which holds the selected type's extensions, so another
    // type may have the same extension.
    const QString extension = AskNewName(this, LVFileExtensions, "New File Extension", "Enter new file extension:",
                                         "File extension already exists.");
    if (extension.isEmpty()) return;
    {
      // AddExtensionItem requires the signals to be blocked while it builds the row.
      QSignalBlocker quiet(LVFileExtensions);
      LVFileExtensions->setCurrentItem(AddExtensionItem(extension, false, {}));
    }
    AddEntry(Extensions(), extension.toStdString());
  });
}

void FormProgramOptions::CBRemoveFileExt_Click() {
  Trapped(Object, "CBRemoveFileExt_Click", {}, [&] { RemoveEntry(Extensions()); });
}

void FormProgramOptions::CBSetPrimaryFileExt_Click() {
  Trapped(Object, "CBSetPrimaryFileExt_Click", {}, [&] { SetPrimaryEntry(Extensions()); });
}

void FormProgramOptions::CBBrowseFileExt_Click() {
  Trapped(Object, "CBBrowseFileExt_Click", {}, [&] {
    QTreeWidgetItem* item = LVFileExtensions->currentItem();
    if (!item) return;
    const std::string chosen = Shell::FileSelection("Template", Shell::FOESelect, "");
    if (!chosen.empty()) {
      // The file selection filtered the shared tables to its own type.
      FilterToSelectedType();
      RecordSet& extensions = *Globals().FileExtensionsRS;
      // The extension's visible text is the same as its key, as it is shown without conversion.
      // The filter set above keeps the match within the selected type.
      if (extensions.Find("Extension", TextEqual, VariantValue(item->text(0).toStdString())) > 0) {
        const std::string stored = Shell::StoredPath(chosen);
        extensions.SetValueString(stored, "Template");
        extensions.UpdateRecord();
        QSignalBlocker quiet(LVFileExtensions);
        item->setText(1, Shown(stored));
        item->setData(1, StoredRole, Q(stored));
      }
    }
    EnableApply();
  });
}

// Works like the renaming of a type, but only one record changes, because nothing else in these
// tables refers to an extension by its name. The old text returns to the row first and is replaced
// once the new name has been accepted.
bool FormProgramOptions::LVFileExtensions_AfterLabelEdit(QTreeWidgetItem* item, const QString& newText) {
  bool accepted = false;
  Trapped(Object, "LVFileExtensions_AfterLabelEdit",
          {Errors::Arg::Type("Integer"), Errors::Arg(newText.toStdString())}, [&] {
            const QString old = item->data(0, StoredRole).toString();
            QSignalBlocker quiet(LVFileExtensions);
            item->setText(0, old);
            EnableApply();
            if (newText.isEmpty()) {
              Shell::Inform("Warning", "A file extension must be specified.");
              return;
            }
            if (newText == old || Listed(LVFileExtensions, newText, item)) {
              Shell::Inform("Warning", "The specified file extension already exists.");
              return;
            }
            // Confines the search to the selected type, so the same extension under another type
            // keeps its name.
            FilterToSelectedType();
            RecordSet& extensions = *Globals().FileExtensionsRS;
            if (extensions.Find("Extension", TextEqual, VariantValue(old.toStdString())) > 0) {
              extensions.SetValueString(newText.toStdString(), "Extension");
              extensions.UpdateRecord();
            }
            item->setText(0, newText);
            item->setData(0, StoredRole, newText);
            accepted = true;
          });
  return accepted;
}

}  // namespace Files
