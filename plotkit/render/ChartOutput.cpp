// Printing and saving the charts: each lays the charts out anew for its page or
// picture (not scaled from the screen image).
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

#include "common/Errors.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/render/PictureFile.h"

namespace PlotKit {

using Errors::Arg;

void ChartDisplay::PrintChart(QPrinter* printer, double marginInches) {
  Trapped("PrintChart", {Arg::Type("Printer")}, [&] {
    std::unique_ptr<QPrinter> chosen;
    int copies = 1;
    if (!printer) {
      chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
      QPrintDialog dialog(chosen.get(), this);
      if (dialog.exec() != QDialog::Accepted) return;  // cancelled: nothing printed, nothing changed
      printer = chosen.get();
      copies = std::max(1, printer->copyCount());
      printer->setCopyCount(1);
    }
    printer->setDocName(QStringLiteral("Chart"));
    // The printer's measures for the pages; SizeCharts puts the screen's back and
    // has the screen's layout computed anew once the pages are done (they rescale the axes).
    struct Restore {
      ChartDisplay* control;
      ~Restore() { control->SizeCharts(); }
    } restore{this};
    state_.PixelsPerInchX = printer->logicalDpiX();
    state_.PixelsPerInchY = printer->logicalDpiY();
    state_.Spacing = ChartRender::MulDiv(3, state_.PixelsPerInchY, 72);
    state_.Margin = 0;
    state_.PageColor = 0xFFFFFF;  // paper is white whatever the screen's page
    platform::DeviceContext dc(*printer);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    QRect page = printer->pageRect(QPrinter::DevicePixel).toRect();
    // A margin from the paper's edge (one inch unless the host asks for
    // another), in the printable area's coordinates.
    const int32_t marginX = static_cast<int32_t>(std::lround(state_.PixelsPerInchX * marginInches));
    const int32_t marginY = static_cast<int32_t>(std::lround(state_.PixelsPerInchY * marginInches));
    ChartRender::PageArea area = ChartRender::PrintArea(marginX, marginY, page.left() - paper.left(),
                                                        page.top() - paper.top(), paper.width(), paper.height());
    // Laid out once for the page; every copy is drawn from that layout.
    InvalidateLayout();
    const ChartLayout layout = LayOutFor(dc, area.Left, area.Width, area.Top, area.Height);
    for (int copy = 1; copy <= copies; ++copy) {
      if (copy > 1) printer->newPage();
      ChartRender::PaintCharts(dc, state_, layout);
    }
  });
}

void ChartDisplay::SaveChart(const QString& filePath, int32_t width, int32_t height) {
  Trapped("SaveChart", {Arg(filePath.toStdString()), Arg(width), Arg(height)}, [&] {
    if (width < 1 || height < 1) throw Errors::RuntimeError(Errors::InvalidArgument);
    const PictureFormat format = PictureFormatOf(filePath);
    if (format == PictureFormat::Svg) {
      WritePicture(filePath, SvgPicture(QSize(width, height), state_.PixelsPerInchY, QStringLiteral("Chart"),
                                        [&](QPaintDevice& svg) {
                                          platform::DeviceContext dc(svg);
                                          dc.SetBkMode(platform::BackgroundMode::Transparent);
                                          state_.PageColor = 0xFFFFFF;  // a saved picture keeps the white page
                                          InvalidateLayout();
                                          ChartRender::PaintCharts(dc, state_, LayOutFor(dc, 0, width, 0, height));
                                        }));
      return;
    }
    WritePicture(filePath, EncodedImage(RenderCharts(width, height), format));
  });
}

}  // namespace PlotKit
