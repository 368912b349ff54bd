// The entry box as a text editor: text files (Windows-1252 on disk), search and printing.

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "common/Codepage.h"
#include "common/FileUtilities.h"
#include "inkwell/EntryBox.h"
#include "inkwell/TextFiles.h"

namespace InkWell {

using Errors::Arg;

namespace {

// The hourglass on the control and its host while a file is read or written.
class BusyPointer {
 public:
  explicit BusyPointer(EntryBox& box) : box_(box) {
    if (box_.isVisible() && box_.parentWidget()) box_.parentWidget()->setCursor(Qt::WaitCursor);
    box_.SetMousePointer(11);
  }
  ~BusyPointer() {
    if (box_.isVisible() && box_.parentWidget()) box_.parentWidget()->unsetCursor();
    box_.SetMousePointer(0);
  }

 private:
  EntryBox& box_;
};

}  // namespace

void EntryBox::SetFileName(const QString& value) {
  Trapped("FileName", {Arg(value.toStdString())}, [&] {
    if (value == fileName_) return;
    fileName_ = value;
    emit PropertyChanged(QStringLiteral("FileName"));
  });
}

void EntryBox::OpenFile(const QString& NewValue) {
  Trapped("OpenFile", {Arg(NewValue.toStdString())}, [&] {
    BusyPointer busy(*this);
    if (!NewValue.isEmpty() && NewValue != fileName_) fileName_ = NewValue;
    QString text;
    const std::string name = fileName_.toStdString();
    if (!name.empty() && FileUtilities::FileExists(name))
      text = Errors::Step([&] { return ReadTextFile(FileUtilities::ResolvePath(name)).value_or(QString()); },
                          QString());
    TakeFileText(std::move(text));
  });
}

void EntryBox::TakeFileText(QString Text) {
  Trapped("TakeFileText", {Arg::Type("String")}, [&] {
    if (NumericKind()) {
      SetValueCore(VariantValue(Text.toStdString()), true, true);
      return;
    }
    // Each byte of the file is one UTF-16 unit: the text is taken as it was
    // read, without the detour through UTF-8 and its copies.
    SetTextValue(std::move(Text));
  });
}

QString EntryBox::TextToSave() {
  return Trapped(
      "TextToSave", {},
      [&]() -> QString {
        Validate();
        return valueString_;
      },
      QString());
}

bool EntryBox::SaveFile(const QString& NewValue) {
  return Trapped(
      "SaveFile", {Arg(NewValue.toStdString())},
      [&]() -> bool {
        Validate();
        BusyPointer busy(*this);
        if (!NewValue.isEmpty() && NewValue != fileName_) fileName_ = NewValue;
        if (fileName_.isEmpty()) return false;
        const std::string path = FileUtilities::ResolvePath(fileName_.toStdString());
        // Written beside the file and renamed over it, so a failed save never
        // leaves a cut-off file; an ignored write error leaves it as it was.
        bool written = false;
        Errors::Step([&] { written = WriteTextFile(path, valueString_); });
        return written;
      },
      false);
}

namespace {

bool WordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The first match at or after `from` (0-based), or -1; a whole-word match has
// no word character right before or after it.
qsizetype NextMatch(const QString& text, const QString& what, qsizetype from, Qt::CaseSensitivity cs,
                    bool wholeWord) {
  for (qsizetype p = text.indexOf(what, from, cs); p >= 0; p = text.indexOf(what, p + 1, cs)) {
    if (!wholeWord) return p;
    const qsizetype end = p + what.size();
    if ((p == 0 || !WordCharacter(text[p - 1])) && (end >= text.size() || !WordCharacter(text[end]))) return p;
  }
  return -1;
}

}  // namespace

int32_t EntryBox::Find(const QString& FindWhat, bool MatchCase, bool WholeWordOnly) {
  return Trapped(
      "Find", {Arg(FindWhat.toStdString()), Arg(MatchCase), Arg(WholeWordOnly)},
      [&]() -> int32_t {
        const QString& t = editText_;
        if (FindWhat.isEmpty() || t.isEmpty()) return 0;
        const Qt::CaseSensitivity cs = MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        int32_t start;
        if (view_.SelLength == 0) {
          start = view_.SelStart + 1;
        } else {
          const int32_t a = std::min(view_.SelStart, view_.SelStart + view_.SelLength);
          const int32_t b = std::max(view_.SelStart, view_.SelStart + view_.SelLength);
          start = a + 1;
          if (t.mid(a, b - a).compare(FindWhat, cs) == 0) start = a + 2;
        }
        int32_t p = start - 1 < t.size()
                        ? static_cast<int32_t>(NextMatch(t, FindWhat, start - 1, cs, WholeWordOnly)) + 1
                        : 0;
        if (p == 0) p = static_cast<int32_t>(NextMatch(t, FindWhat, 0, cs, WholeWordOnly)) + 1;
        if (p == 0) return 0;
        view_.SelStart = p - 1;
        view_.SelLength = static_cast<int32_t>(FindWhat.size());
        int32_t& top = view_.ActivePane <= 2 ? view_.VerScrollPosTop : view_.VerScrollPosBottom;
        const int32_t topBefore = top;
        DrawControl(MTUnknown);
        // A match that was out of sight is brought to a third of the pane's
        // height, with the lines around it in view, not onto the pane's edge.
        const int32_t line = LineOfOffset(lines_, view_.SelStart);
        const int32_t shown = view_.ActivePane <= 2 ? geometry_.TopPaneLines : geometry_.BottomPaneLines;
        if (shown > 2 && (line < topBefore || line > topBefore + shown - 1)) {
          top = std::clamp(line - shown / 3, 1, std::max(1, lines_.Count() - shown + 1));
          DrawControl(MTNone);
        }
        return p;
      },
      0);
}

void EntryBox::PrintData(QPrinter* printer, bool Selection) {
  Trapped("PrintData", {Arg::Type("Printer"), Arg(Selection)}, [&] {
    std::unique_ptr<QPrinter> own;
    int copies = 1;
    if (!printer) {
      own = std::make_unique<QPrinter>(QPrinter::HighResolution);
      QPrintDialog dialog(own.get(), nullptr);
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
      dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
      dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
      if (dialog.exec() != QDialog::Accepted) return;
      printer = own.get();
      Selection = dialog.printRange() == QAbstractPrintDialog::Selection;
      copies = std::max(1, printer->copyCount());
      printer->setCopyCount(1);
    }
    QString text = Selection ? SelText() : editText_;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    QPainter painter(printer);
    painter.setFont(platform::ToQFont(look_.Font, printer->logicalDpiY()));
    const QFontMetrics fm(painter.font());
    const QFontMetricsF exact(painter.font());
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // Tab stops as on the screen.
    const double tab = std::max(1, tabSpacing_) * TabCharacterWidth(exact);
    for (int copy = 0; copy < copies; ++copy) {
      if (copy > 0) printer->newPage();
      int y = fm.ascent();
      for (const QString& line : lines) {
        if (y + fm.descent() > page.height()) {
          printer->newPage();
          y = fm.ascent();
        }
        double x = 0;
        const QStringList parts = line.split(u'\t');
        for (int k = 0; k < parts.size(); ++k) {
          painter.drawText(QPointF(x, y), parts[k]);
          x += exact.horizontalAdvance(parts[k]);
          if (k + 1 < parts.size()) x = NextTabStop(x, tab);
        }
        y += fm.lineSpacing();
      }
    }
  });
}

}  // namespace InkWell
