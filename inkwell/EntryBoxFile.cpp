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

void EntryBox::TakeFileText(QString Text, std::optional<LineIndex> Index) {
  Trapped("TakeFileText", {Arg::Type("String")}, [&] {
    // The handed index is for this text alone: it never outlives the call.
    struct Forget {
      std::optional<LineIndex>& Handed;
      ~Forget() { Handed.reset(); }
    } forget{handedLines_};
    if (NumericKind()) {
      SetValueCore(VariantValue(Text.toStdString()), true, true);
      return;
    }
    // Each byte of the file is one UTF-16 unit: the text is taken as it was
    // read, without the detour through UTF-8 and its copies. The layout the new
    // value brings takes the handed index; a box not laid out now (hidden)
    // takes it here, before the text it was made for can change.
    handedLines_ = std::move(Index);
    SetTextValue(std::move(Text));
    if (handedLines_ && linesStale_) IndexEditText();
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
        const int32_t pane = view_.ActivePane;
        int32_t& top = pane <= 2 ? view_.VerScrollPosTop : view_.VerScrollPosBottom;
        int32_t& column = pane == 1 || pane == 3 ? view_.HorScrollPosLeft : view_.HorScrollPosRight;
        const int32_t topBefore = top, columnBefore = column;
        DrawControl(MTUnknown);
        // A match that was out of sight is brought to a third of the pane's
        // height, with the lines around it in view, not onto the pane's edge.
        const int32_t line = LineOfOffset(lines_, view_.SelStart);
        const int32_t shown = pane <= 2 ? geometry_.TopPaneLines : geometry_.BottomPaneLines;
        bool moved = false;
        if (shown > 2 && (line < topBefore || line > topBefore + shown - 1)) {
          top = std::clamp(line - shown / 3, 1, std::max(1, lines_.Count() - shown + 1));
          moved = true;
        }
        // Across a wide line likewise: a match that was not wholly in sight
        // stands a third of the pane from its left edge, or the line shows
        // from its start where the match fits beside it.
        const EntryFrame f = Frame();
        const EntryMetrics m = Metrics();
        PaneRect r = PaneRectangle(pane, f, geometry_, view_);
        r.Left += geometry_.TextMargin;
        r.Right -= geometry_.TextMargin;
        const int32_t avg = std::max(1, m.Avg), room = r.Right - r.Left;
        if (room > 3 * avg) {
          const EntryLine& L = lines_(line);
          // Where the line starts in the pane when it is scrolled to its first column.
          const int32_t origin = LineOrigin(pane, L.Width, f, m, geometry_, view_) + (column - 1) * avg;
          // The match's ends from the line's start.
          const int32_t start = L.Start - 1;
          const int32_t a = TextWidth(SharedPart(editText_, start, view_.SelStart - start));
          const int32_t b = TextWidth(SharedPart(editText_, start, view_.SelStart + view_.SelLength - start));
          const int32_t shownFrom = r.Left - origin + (columnBefore - 1) * avg;
          if (a < shownFrom || b > shownFrom + room) {
            const int32_t wanted = b <= r.Right - origin ? 1 : (origin + a - r.Left - room / 3) / avg + 1;
            const int32_t last = pane == 1 || pane == 3 ? geometry_.HorScrollMaxLeft : geometry_.HorScrollMaxRight;
            column = std::clamp(wanted, 1, std::max(1, last));
            moved = true;
          }
        }
        if (moved) DrawControl(MTNone);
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
