/*
 * Saves a chart as a picture, remembering the file and the size between saves. Save and SaveAs
 * lead into each other: without a file Save goes to SaveAs, which sets one and returns to Save for
 * the size and the writing.
 */
#include "kovadesk/viewers/ChartPicture.h"

#include "common/FileUtilities.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/shell/ProgramState.h"
#include "plotkit/pages/FormImageSize.h"
#include "plotkit/render/ChartDisplay.h"

namespace Viewers {

std::function<std::optional<QSize>(QSize, QWidget*)> ChartPicture::AskImageSize;

std::string ChartPicture::NameFor(const std::string& documentPath, const std::string& extension) {
  if (FileUtilities::FileExtension(documentPath).empty()) return {};
  const std::string name = FileUtilities::FileName(documentPath);
  // Only the file name's length is cut off, so the folder keeps its closing separator and none is
  // added below.
  const std::string folder = documentPath.substr(0, documentPath.size() - name.size());
  return folder + FileUtilities::BaseFileName(documentPath) + "." + extension;
}

std::optional<QSize> ChartPicture::AskSize(QWidget* parent) const {
  if (AskImageSize) return AskImageSize(size_, parent);
  // Preset with the size chosen last (only sides above 0).
  const Shell::ProgramState& g = Shell::Globals();
  PlotKit::FormImageSize dialog(parent, Shell::Q(g.LogFile), Shell::Q(g.ReportEMail), Shell::Q(g.AppName));
  // Before the first save both sides of the default QSize are -1, so the dialog keeps its own
  // values.
  if (size_.width() > 0) dialog.SetImageWidth(size_.width());
  if (size_.height() > 0) dialog.SetImageHeight(size_.height());
  dialog.exec();
  if (dialog.Cancel()) return std::nullopt;
  return QSize(dialog.ImageWidth(), dialog.ImageHeight());
}

bool ChartPicture::Save(PlotKit::ChartDisplay& chart, QWidget* parent) {
  if (file_.empty()) return SaveAs(chart, parent);
  const std::optional<QSize> size = AskSize(parent);
  // A cancelled question and a size with a side of 0 or less both end here, with the last size
  // unchanged.
  if (!size || size->isEmpty()) return false;
  Shell::BusyCursor busy;
  size_ = *size;
  chart.SaveChart(Shell::Q(file_), size_.width(), size_.height());
  return true;
}

bool ChartPicture::SaveAs(PlotKit::ChartDisplay& chart, QWidget* parent) {
  const std::string chosen = Shell::FileSelection("Bitmap", Shell::FOESaveAs, file_);
  if (chosen.empty()) return false;
  // The choice stays even if the size question is then cancelled. Being non-empty, it also keeps
  // Save from coming back here.
  file_ = chosen;
  return Save(chart, parent);
}

}  // namespace Viewers
