#pragma once
// Saving a picture (a chart, the texture triangle) as every user file is saved:
// the picture is made in memory first and then written through the replace-file
// writer, so that a kill, a full disk or a read-only target leaves the old
// picture whole, and a save that wrote nothing says so.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

class QImage;
class QPaintDevice;

namespace PlotKit {

// The format a picture file takes from its extension (letter case ignored):
// "svg" and "png" as named, any other BMP.
enum class PictureFormat { Svg, Png, Bmp };
PictureFormat PictureFormatOf(const QString& path);

// An SVG picture of `size` pixels at `dotsPerInch`, drawn by `draw`.
QByteArray SvgPicture(QSize size, int dotsPerInch, const QString& title,
                      const std::function<void(QPaintDevice&)>& draw);
// The image encoded as PNG or BMP (an SVG format gives PNG).
QByteArray EncodedImage(const QImage& image, PictureFormat format);

// Writes `bytes` as the whole picture file at `path`. Throws a file error
// naming the file and the cause when nothing (or not the whole picture) could
// be written; the file that was there is then as it was.
void WritePicture(const QString& path, const QByteArray& bytes);

}  // namespace PlotKit
