#include "commongui/ShellDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/LibraryContext.h"
#include "common/Registry.h"
#include "commongui/GuiThread.h"

namespace {

// Message boxes are captioned with the program's name, as the system's own are.
QString Caption() {
  QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Kova") : name;
}

QWidget* ActiveOwner() {
  QWidget* owner = QApplication::activeModalWidget();
  return owner ? owner : QApplication::activeWindow();
}

bool AskYesNo(const QString& title, const QString& text, QMessageBox::StandardButton byDefault = QMessageBox::Yes) {
  return CommonGui::OnGuiThread([&] {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, ActiveOwner());
    box.setObjectName("ShellQuestion");
    box.setDefaultButton(byDefault);
    return box.exec() == QMessageBox::Yes;
  });
}

// The folder browser sized from its font: its list's columns as wide as their
// titles, its side list as wide as its places' names, and the window as wide as
// both need beside each other. Qt's own dialog sizes these once, when it is
// made; the desktop's font can change while the dialog is open, and the column
// widths it brings back from its last use may come from a smaller font.
class FolderDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  QSize sizeHint() const override { return QFileDialog::sizeHint().expandedTo(needed_); }

  // Widens what is narrower than the font needs; the window grows, never shrinks.
  void FitToFont() {
    auto* list = findChild<QTreeView*>();
    auto* side = findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = findChild<QSplitter*>();
    if (!list || !side || !splitter || splitter->count() != 2) return;
    if (auto* outer = layout()) outer->activate();
    QHeaderView* header = list->header();
    int columns = 0;
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i)) continue;
      header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
      // A stretched last column takes what is left: it needs only its title.
      const bool stretched = header->stretchLastSection() && header->visualIndex(i) == header->count() - 1;
      columns += stretched ? header->sectionSizeHint(i) : header->sectionSize(i);
    }
    const int sideNeed = side->sizeHintForColumn(0) + 2 * side->frameWidth();
    // What surrounds the two views (margins, frames, the splitter's handle)
    // stays as it is whatever the window's width; the columns count only while
    // the list shows them (the detail view).
    const bool detail = list->isVisibleTo(this);
    const int around = width() - side->width() - (detail ? list->viewport()->width() : 0);
    needed_ = detail ? QSize(around + std::max(side->width(), sideNeed) + columns, 0) : QSize();
    updateGeometry();
    if (side->width() < sideNeed) {
      const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
      splitter->setSizes({sideNeed, std::max(0, total - sideNeed)});
    }
    if (width() < needed_.width()) resize(needed_.width(), height());
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    FitToFont();
  }
  void changeEvent(QEvent* event) override {
    QFileDialog::changeEvent(event);
    // The views take the new font after the window: fit once every part has it.
    if (event->type() == QEvent::FontChange)
      QMetaObject::invokeMethod(this, [this] { FitToFont(); }, Qt::QueuedConnection);
  }

 private:
  QSize needed_;
};

}  // namespace

namespace FileUtilities {

std::string SelectFolder(QWidget* OwnerWindow, const std::string& Title, int32_t Flags) {
  using Errors::Arg;
  // The owner is shown as its window handle, 0 while it has none.
  const long long handle = OwnerWindow ? static_cast<long long>(OwnerWindow->internalWinId()) : 0;
  return Errors::Trap(CurrentLibrary(), "FileUtilities", "SelectFolder", {Arg(handle), Arg(Title), Arg(Flags)},
                      [&]() -> std::string {
    return CommonGui::OnGuiThread([&]() -> std::string {
      QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
      if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
      FolderDialog dialog(OwnerWindow, QString::fromStdString(Title), start);
      dialog.setObjectName("SelectFolder");
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      dialog.setOption(QFileDialog::ReadOnly, (Flags & BrowseNoNewFolderButton) != 0);
      if (dialog.exec() != QDialog::Accepted) return {};
      QStringList chosen = dialog.selectedFiles();
      if (chosen.isEmpty()) return {};
      // The whole path, however long: a cut path would name another folder.
      return QDir::cleanPath(chosen.first()).toStdString();
    });
  }, std::string());
}

}  // namespace FileUtilities

namespace CommonGui {

void ShowMessage(const std::string& text) {
  OnGuiThread([&] {
    QMessageBox box(QMessageBox::NoIcon, Caption(), QString::fromStdString(text), QMessageBox::Ok, ActiveOwner());
    box.setObjectName("ShowMessage");
    box.exec();
  });
}

bool ConfirmReplace(const std::string& path) {
  QFileInfo file(QString::fromStdString(path));
  return AskYesNo("Confirm File Replace",
                  QString("The folder '%1' already contains a file named '%2'.\n\n"
                          "Do you want to replace the existing file?")
                      .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName()));
}

namespace {

// The delete question for a file, a folder or the items a wildcard name
// matches; `where` ends it (" to the trash" when the items go there).
bool AskDelete(const std::string& path, const char* verb, const QString& where) {
  std::string resolved = FileUtilities::ResolvePath(path);
  QString native = QString::fromStdString(resolved.empty() ? path : resolved);
  QFileInfo item(native);
  const bool wildcards = item.fileName().contains(QLatin1Char('*')) || item.fileName().contains(QLatin1Char('?'));
  if (wildcards)
    return AskYesNo("Confirm File Delete",
                    QString("Are you sure you want to %1 the items matching '%2' in '%3'%4?")
                        .arg(QLatin1String(verb), item.fileName(), item.absolutePath(), where));
  if (item.isDir())
    return AskYesNo("Confirm Folder Delete",
                    QString("Are you sure you want to %1 the folder '%2' and all of its contents%3?")
                        .arg(QLatin1String(verb), native, where));
  return AskYesNo("Confirm File Delete",
                  QString("Are you sure you want to %1 '%2'%3?").arg(QLatin1String(verb), native, where));
}

}  // namespace

bool ConfirmDelete(const std::string& path) { return AskDelete(path, "delete", {}); }

bool ConfirmTrash(const std::string& path) { return AskDelete(path, "move", QStringLiteral(" to the trash")); }

bool ConfirmPermanentDelete(const std::string& question) {
  // A delete for good cannot be undone: Enter must not agree to it.
  return AskYesNo("Confirm File Delete", QString::fromStdString(question), QMessageBox::No);
}

void InstallShellDialogs() {
  FileUtilities::ConfirmReplace = [](const std::string& path) { return ConfirmReplace(path); };
  FileUtilities::ConfirmDelete = [](const std::string& path) { return ConfirmDelete(path); };
  FileUtilities::ConfirmTrash = [](const std::string& path) { return ConfirmTrash(path); };
  FileUtilities::ConfirmPermanentDelete = [](const std::string&, const std::string& question) {
    return ConfirmPermanentDelete(question);
  };
  Registry::ShowMessage = [](const std::string& text) { ShowMessage(text); };
}

}  // namespace CommonGui
