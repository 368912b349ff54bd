#pragma once
// FormImageSize: the modal dialog that asks for the pixel size of a picture before
// it is saved. It only collects two whole numbers; the caller presets the size it
// used last (only values above 0), shows the dialog, reads Cancel and the size.
//
// The two boxes and the four preset options are one state written by Refresh():
// a preset chosen fills the boxes, and boxes that hold a preset pair select it.
// The close box counts as Cancel (the callers save only after OK), and OK is not
// taken while the width or the height is 0 (a picture of no pixels).

#include <QDialog>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>

class QButtonGroup;
class QDialogButtonBox;
class QGridLayout;
class QPushButton;
class QRadioButton;
namespace InkWell { class EntryBox; }

namespace PlotKit {

class FormImageSize : public QDialog {
  Q_OBJECT
 public:
  // The preset sizes of the four options, in their order.
  static constexpr std::array<QSize, 4> Presets = {QSize(640, 480), QSize(800, 600), QSize(1024, 768),
                                                   QSize(1280, 1024)};
  static constexpr int32_t MaxSize = 2000;  // pixels, either side

  // The event log settings go to the width box, as every deliverable's do.
  explicit FormImageSize(QWidget* owner = nullptr, const QString& logFile = {}, const QString& reportEMail = {},
                         const QString& appName = {});
  ~FormImageSize() override;

  // The boxes' values rounded to whole numbers (halves to even).
  int32_t ImageWidth() const;
  void SetImageWidth(int32_t value);
  int32_t ImageHeight() const;
  void SetImageHeight(int32_t value);
  // True after Cancel or the close box, False after OK.
  bool Cancel() const { return cancel_; }
  // The option that the boxes' pair selects (1 to 4), 0 when none.
  int SelectedOption() const;

  // Children (tests).
  InkWell::EntryBox& EB(int index) const { return *eb_[index - 1]; }
  QRadioButton& OBSize(int index) const { return *ob_[index - 1]; }
  QPushButton& CBOK() const;
  QPushButton& CBCancel() const;

  void accept() override;
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The boxes' sizes and the room around the "x" from the dialog's font.
  void FitToFont();
  void OptionClicked(int index);
  void BoxChanged();
  // Writes the options and the OK button from the boxes, signals blocked.
  void Refresh();
  int32_t Rounded(int index) const;

  std::array<InkWell::EntryBox*, 2> eb_{};
  std::array<QRadioButton*, 4> ob_{};
  QButtonGroup* group_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  bool cancel_ = false;
};

}  // namespace PlotKit
