// Fuzz target of the JPEG decoder, TJPEGImage on Debian's libjpeg (libFuzzer
// under clang, or a replay of fuzz/corpus/jpeg/ under ctest; see
// CMakeLists.txt here). libjpeg itself is not instrumented, so libFuzzer sees
// only our side of the decoder; the seeds carry the variety of the format
// (baseline, progressive, arithmetic, grey, subsampling, restart markers,
// truncations).
//
// Checked on every input: a load either gives a picture of the size and
// format promised, within MaxPixels, and no message, or an empty picture
// with a message; a second load of the same bytes gives the same pixels (an
// uninitialised read would rarely repeat itself); and a picture we decode is
// the one Qt's own JPEG reader decodes, on the same libjpeg.
#include "qt/JpegImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using norvalto::qt::TJPEGImage;

namespace {

void Require(bool ACondition, const char* AWhat) {
  if (!ACondition) {
    std::fprintf(stderr, "%s\n", AWhat);
    std::abort();
  }
}

// Qt's reader is more lenient (it shows a damaged picture where we refuse
// it), so it is asked only about pictures we decoded.
QImage DecodedByQt(const QByteArray& AData) {
  QByteArray Data = AData;
  QBuffer Buffer(&Data);
  QImageReader Reader(&Buffer, "jpeg");
  return Reader.read();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  TJPEGImage Picture;
  const bool Loaded = Picture.LoadFromData(Bytes);
  Require(Loaded == !Picture.GetEmpty(), "LoadFromData's result and GetEmpty disagree");
  Require(Loaded == Picture.GetErrorMessage().isEmpty(), "a message exactly when the load failed");
  if (!Loaded)
    return 0;

  const QImage& Image = Picture.GetImage();
  Require(Image.width() > 0 && Image.height() > 0, "a decoded picture has pixels");
  Require(quint64(Image.width()) * quint64(Image.height()) <= TJPEGImage::MaxPixels, "within MaxPixels");
  Require(Image.format() == QImage::Format_RGB888 || Image.format() == QImage::Format_Grayscale8, "format");

  TJPEGImage Again;
  Require(Again.LoadFromData(Bytes) && Again.GetImage() == Image, "a second load gives the same pixels");

  const QImage ByQt = DecodedByQt(Bytes);
  Require(!ByQt.isNull(), "Qt's reader refuses a picture we decoded");
  Require(ByQt.convertToFormat(Image.format()) == Image, "Qt's reader decodes other pixels");
  return 0;
}
