#pragma once
// FormAddRecord: the modal "Add Record" dialog through which the grid's AddNew
// asks for one record. It holds a one-row grid of its own (no record set) with
// the columns of the grid that opened it, and OK and Cancel below it; the window
// is as wide as the grid (or the two buttons) and cannot change its height. It
// opens centred on the grid that opened it, whole on that grid's screen, and
// Enter presses OK (Cancel when Cancel has the focus), as a dialog's default
// button does.

#include <QDialog>
#include <QPointer>
#include <memory>

namespace WidgetPack {
class DisplayControl;
}
class WindowExtender;

namespace CellMat {

class EntryGrid;

class FormAddRecord : public QDialog {
  Q_OBJECT
 public:
  explicit FormAddRecord(QWidget* parent = nullptr);
  ~FormAddRecord() override;

  EntryGrid& EG() const { return *eg_; }
  WidgetPack::DisplayControl& CBOK() const { return *ok_; }
  WidgetPack::DisplayControl& CBCancel() const { return *cancel_; }

  // True until OK is chosen; Cancel and closing the window leave it True.
  bool Cancelled = true;
  // The grid that opened the dialog; it receives the cell button clicks.
  QPointer<EntryGrid> ParentEG;

  // Gives the grid `widthPixels` and sizes the window around it.
  void FitToGrid(int widthPixels);
  void Ok();
  void Cancel();
  // The layout: grid on top, the buttons meeting in the middle below it.
  void Arrange();
  // Centres the window, frame and all, on ParentEG, moved as little as keeps it
  // whole on that grid's screen (the title bar first, where the screen is
  // smaller than the window).
  void PlaceOnGrid();
  // Enter: Cancel when it has the focus, else OK once the entry being typed
  // has become its cell's value (a value the cell refuses keeps the dialog open).
  void EnterPressed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Escape in a cell with nothing left to undo is the dialog's: Cancel.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SizeButtons();
  void ApplyLimits();
  // Arrange for a grid or buttons that changed size while the window was open:
  // the height held since it was shown is freed for the new arrangement, then
  // the new one is held.
  void Rearrange();
  EntryGrid* eg_ = nullptr;
  WidgetPack::DisplayControl* ok_ = nullptr;
  WidgetPack::DisplayControl* cancel_ = nullptr;
  std::unique_ptr<WindowExtender> sizeLimiter_;
  bool resizeReady_ = true;
};

}  // namespace CellMat
