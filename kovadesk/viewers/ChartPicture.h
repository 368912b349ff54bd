#pragma once
// The picture a chart window saves (the graph viewer, the crop editor): the
// file it goes to and the size it was saved at last, the question for the size
// (the image size dialog, preset with the last size) and the file choice of
// Save Chart As. The file's extension picks the type: BMP, PNG or SVG.

#include <QSize>
#include <functional>
#include <optional>
#include <string>

class QWidget;
namespace PlotKit { class ChartDisplay; }

namespace Viewers {

class ChartPicture {
 public:
  // The document's path with the extension of its file name replaced by
  // `extension`; empty when the file name has none (a point in a folder name
  // does not count), so that the first save asks for a name.
  static std::string NameFor(const std::string& documentPath, const std::string& extension = "bmp");

  const std::string& File() const { return file_; }
  void SetFile(const std::string& file) { file_ = file; }
  QSize Size() const { return size_; }

  // Save Chart: asks for the size, then writes the chart to the file; without a
  // file it asks for one first (Save Chart As). True when a picture was written.
  bool Save(PlotKit::ChartDisplay& chart, QWidget* parent);
  // Save Chart As: asks for the file ("Bitmap" file selection, starting from the
  // current one), then saves as Save Chart does.
  bool SaveAs(PlotKit::ChartDisplay& chart, QWidget* parent);

  // Replaces the size question (tests): given the last size (empty before the
  // first) and the window, the size to save at, or nothing when cancelled.
  // Null: the image size dialog.
  static std::function<std::optional<QSize>(QSize last, QWidget* parent)> AskImageSize;

 private:
  std::optional<QSize> AskSize(QWidget* parent) const;

  std::string file_;
  QSize size_;
};

}  // namespace Viewers
