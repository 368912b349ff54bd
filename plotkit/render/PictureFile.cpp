/*
 * Picks a picture format from a file name, renders the picture in memory as SVG text or an encoded
 * bitmap, and writes the finished bytes to disk. The two rendering functions report failure by
 * returning an empty array instead of throwing. WritePicture turns that empty array into an error
 * before it touches the target, so a result can be passed straight on.
 */
#include "plotkit/render/PictureFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSvgGenerator>
#include <cstring>

#include "common/Errors.h"
#include "common/ReplaceFile.h"

namespace PlotKit {

PictureFormat PictureFormatOf(const QString& path) {
  // Only the part after the last dot counts: "chart.svg.PNG" gives "png", and a name without a dot
  // gives an empty suffix, hence BMP.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("svg")) return PictureFormat::Svg;
  if (suffix == QLatin1String("png")) return PictureFormat::Png;
  return PictureFormat::Bmp;
}

QByteArray SvgPicture(QSize size, int dotsPerInch, const QString& title,
                      const std::function<void(QPaintDevice&)>& draw) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // Size and view box must be set before draw runs, as the generator refuses to change them once
    // painting has begun.
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    if (dotsPerInch > 0) svg.setResolution(dotsPerInch);
    svg.setTitle(title);
    draw(svg);
  }
  // A picture the generator did not finish is no picture.
  if (!buffer.data().contains("</svg>")) return {};
  return buffer.data();
}

QByteArray EncodedImage(const QImage& image, PictureFormat format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == PictureFormat::Bmp ? "BMP" : "PNG");
  if (!writer.write(image)) return {};
  return buffer.data();
}

void WritePicture(const QString& path, const QByteArray& bytes) {
  const std::string name = path.toStdString();
  if (bytes.isEmpty())
    throw Errors::RuntimeError(Errors::PathFileAccessError, {},
                               "The picture could not be made, so nothing was written to " + name + ".");
  // Stays 0 for an empty name, since ReplaceFile is then skipped, and the message falls to its
  // last wording.
  int error = 0;
  // The path names the file as the save dialog gave it: no other spelling of it.
  if (name.empty() ||
      !FileUtilities::ReplaceFile(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                  &error))
    throw Errors::RuntimeError(Errors::PathFileAccessError, {},
                               "The picture was not saved to " + name + ": " +
                                   (error == Errors::NotRegularFileErrno ? "it is not a regular file"
                                    : error                              ? std::strerror(error)
                                                                         : "the path names no file here") +
                                   ". A picture that was there is as it was.");
}

}  // namespace PlotKit
