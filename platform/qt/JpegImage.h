#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace norvalto::qt {

// A JPEG picture, decoded with libjpeg scanline by scanline into a QImage.
// A picture that cannot be decoded (corrupt, truncated, not a JPEG, too
// large) leaves the picture empty and says why in ErrorMessage(); decoding
// never ends the program. Any libjpeg warning counts as an error: it only
// warns about damaged data, and a damaged picture is better not shown at all
// than shown half grey.
class TJPEGImage {
public:
  // Pictures with more pixels than this are refused before any pixel memory
  // is taken: a forged header could otherwise ask for gigabytes.
  static constexpr quint64 MaxPixels = quint64(16) << 20;

  // Decodes AData; true on success. On failure the picture is empty.
  bool LoadFromData(const QByteArray& AData);
  // Reads and decodes a file or a Qt resource (":/...").
  bool LoadFromFile(const QString& AFileName);

  // RGB888 for colour pictures, Grayscale8 for grey ones; null when empty.
  const QImage& GetImage() const noexcept { return FImage; }
  bool GetEmpty() const noexcept { return FImage.isNull(); }
  int GetWidth() const noexcept { return FImage.width(); }
  int GetHeight() const noexcept { return FImage.height(); }
  // Why the last load failed; empty after a successful one.
  const QString& GetErrorMessage() const noexcept { return FErrorMessage; }

private:
  QImage FImage;
  QString FErrorMessage;
};

} // namespace norvalto::qt
