#include "plotkit/pages/FormImageSize.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "inkwell/EntryBox.h"
#include "inkwell/InkWellTypes.h"

namespace PlotKit {

using Errors::Arg;

namespace {
// The options' captions keep their blanks so that the "x" signs line up.
constexpr std::array<const char*, 4> OptionCaptions = {"  640 x   480", "  800 x   600", "1024 x   768",
                                                       "1280 x 1024"};
}  // namespace

FormImageSize::FormImageSize(QWidget* owner, const QString& logFile, const QString& reportEMail,
                             const QString& appName)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName("FormImageSize");
  setWindowTitle("Image Size");
  setModal(true);

  auto* grid = new QGridLayout;
  grid_ = grid;
  grid->addWidget(new QLabel("Width", this), 0, 0, Qt::AlignHCenter);
  grid->addWidget(new QLabel("Height", this), 0, 2, Qt::AlignHCenter);
  for (int i = 0; i < 2; ++i) {
    auto* box = new InkWell::EntryBox(this);
    box->InitProperties();
    box->setObjectName(i == 0 ? "EB1" : "EB2");
    box->SetEntryType(InkWell::WholeNumber);
    box->SetAllowNull(false);
    box->SetAllowZeroLength(false);
    box->SetMin(true);
    box->SetMinValue(0);
    box->SetMax(true);
    box->SetMaxValue(MaxSize);
    box->SetValueNumber(0);
    // Enter in a box presses OK, as in any dialog.
    box->SetEnterAction(InkWell::KADefault);
    eb_[i] = box;
    grid->addWidget(box, 1, i * 2);
    connect(box, &InkWell::EntryBox::ValueChanged, this, [this] { BoxChanged(); });
  }
  eb_[0]->SetEventLogInformation(logFile, reportEMail, appName);
  grid->addWidget(new QLabel("x", this), 1, 1, Qt::AlignCenter);

  group_ = new QButtonGroup(this);
  auto* options = new QVBoxLayout;
  for (int i = 0; i < 4; ++i) {
    auto* option = new QRadioButton(OptionCaptions[i], this);
    option->setObjectName(QString("OBSize%1").arg(i + 1));
    ob_[i] = option;
    group_->addButton(option, i + 1);
    options->addWidget(option);
    connect(option, &QRadioButton::clicked, this, [this, i] { OptionClicked(i + 1); });
  }
  auto* optionRow = new QHBoxLayout;
  optionRow->addStretch();
  optionRow->addLayout(options);
  optionRow->addStretch();

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, &FormImageSize::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &FormImageSize::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(optionRow);
  layout->addWidget(buttons_);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FitToFont();
  // A dialog the caller does not preset offers the first preset.
  OptionClicked(1);
}

void FormImageSize::FitToFont() {
  // A box is as wide as five digits and as high as a line, with room for its
  // frame; the "x" keeps a blank's width of room on each side.
  const QFontMetrics metrics = fontMetrics();
  for (InkWell::EntryBox* box : eb_) {
    box->setMinimumWidth(metrics.horizontalAdvance("00000") + metrics.height());
    box->setFixedHeight(metrics.height() + 8);
  }
  grid_->setColumnMinimumWidth(1, metrics.horizontalAdvance(" x "));
}

void FormImageSize::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitToFont();
}

FormImageSize::~FormImageSize() = default;

QPushButton& FormImageSize::CBOK() const { return *buttons_->button(QDialogButtonBox::Ok); }
QPushButton& FormImageSize::CBCancel() const { return *buttons_->button(QDialogButtonBox::Cancel); }

int32_t FormImageSize::Rounded(int index) const {
  const double value = eb_[index]->ValueNumber();
  if (!std::isfinite(value)) return 0;
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

int32_t FormImageSize::ImageWidth() const { return Rounded(0); }
int32_t FormImageSize::ImageHeight() const { return Rounded(1); }

void FormImageSize::SetImageWidth(int32_t value) {
  Errors::Trap(ProgramContext(), "FormImageSize", "ImageWidth", {Arg(value)},
               [&] { eb_[0]->SetValueNumber(value); });
}
void FormImageSize::SetImageHeight(int32_t value) {
  Errors::Trap(ProgramContext(), "FormImageSize", "ImageHeight", {Arg(value)},
               [&] { eb_[1]->SetValueNumber(value); });
}

int FormImageSize::SelectedOption() const {
  const QSize size(ImageWidth(), ImageHeight());
  for (int i = 0; i < 4; ++i)
    if (Presets[i] == size) return i + 1;
  return 0;
}

void FormImageSize::OptionClicked(int index) {
  Errors::Trap(ProgramContext(), "FormImageSize", "OBSize_Click", {Arg(index)}, [&] {
    {
      const QSignalBlocker width(eb_[0]), height(eb_[1]);
      eb_[0]->SetValueNumber(Presets[index - 1].width());
      eb_[1]->SetValueNumber(Presets[index - 1].height());
    }
    Refresh();
  });
}

void FormImageSize::BoxChanged() {
  Errors::Trap(ProgramContext(), "FormImageSize", "EB_ValueChanged", {}, [&] { Refresh(); });
}

void FormImageSize::Refresh() {
  const int selected = SelectedOption();
  const QSignalBlocker blocker(group_);
  // An exclusive group keeps one option checked; clearing them all needs it open.
  group_->setExclusive(false);
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker option(ob_[i]);
    ob_[i]->setChecked(i + 1 == selected);
  }
  group_->setExclusive(true);
  CBOK().setEnabled(ImageWidth() > 0 && ImageHeight() > 0);
}

void FormImageSize::accept() {
  // A picture needs at least one pixel each way.
  if (ImageWidth() <= 0 || ImageHeight() <= 0) return;
  cancel_ = false;
  QDialog::accept();
}

void FormImageSize::reject() {
  // Cancel, Escape and the close box alike: the caller saves nothing.
  cancel_ = true;
  QDialog::reject();
}

}  // namespace PlotKit
