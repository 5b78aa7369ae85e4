#include "qt/JpegImage.h"

#include <QFile>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstring>

#include <jpeglib.h>

namespace norvalto::qt {

namespace {

// Everything libjpeg touches lives in this plain struct, owned by the caller:
// a longjmp out of libjpeg then skips no C++ destructor, and
// jpeg_destroy_decompress is safe at any point once the struct is zeroed.
struct TDecoder {
  jpeg_decompress_struct Info;
  jpeg_error_mgr Errors;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// libjpeg's default error_exit calls exit(); ours jumps back to the decoder.
[[noreturn]] void ErrorExit(j_common_ptr AInfo) {
  auto* Decoder = static_cast<TDecoder*>(AInfo->client_data);
  AInfo->err->format_message(AInfo, Decoder->Message);
  std::longjmp(Decoder->Jump, 1);
}

// Level -1 is a warning: damaged or truncated data, which libjpeg would paper
// over with grey. We stop at the first one. Higher levels are trace output.
void EmitMessage(j_common_ptr AInfo, int ALevel) {
  if (ALevel < 0)
    ErrorExit(AInfo);
}

// Nothing is ever printed to stderr.
void OutputMessage(j_common_ptr) {}

// The two functions that call setjmp hold only trivially destructible locals
// and read none of them after a jump.
bool ReadHeader(TDecoder* ADecoder, const unsigned char* AData, unsigned long ASize) {
  if (setjmp(ADecoder->Jump))
    return false;
  jpeg_create_decompress(&ADecoder->Info);
  jpeg_mem_src(&ADecoder->Info, AData, ASize);
  jpeg_read_header(&ADecoder->Info, TRUE);
  ADecoder->Info.out_color_space = ADecoder->Info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_calc_output_dimensions(&ADecoder->Info);
  return true;
}

bool ReadPixels(TDecoder* ADecoder, unsigned char* ABits, qsizetype ABytesPerLine) {
  if (setjmp(ADecoder->Jump))
    return false;
  jpeg_decompress_struct* Info = &ADecoder->Info;
  jpeg_start_decompress(Info);
  while (Info->output_scanline < Info->output_height) {
    JSAMPROW Row = ABits + qsizetype(Info->output_scanline) * ABytesPerLine;
    jpeg_read_scanlines(Info, &Row, 1);
  }
  jpeg_finish_decompress(Info);
  return true;
}

// Decodes AData into AImage, or returns why not.
QString Decode(const QByteArray& AData, QImage& AImage) {
  TDecoder Decoder;
  std::memset(&Decoder, 0, sizeof Decoder);
  Decoder.Info.err = jpeg_std_error(&Decoder.Errors);
  Decoder.Errors.error_exit = ErrorExit;
  Decoder.Errors.emit_message = EmitMessage;
  Decoder.Errors.output_message = OutputMessage;
  Decoder.Info.client_data = &Decoder;

  QString Error;
  if (!ReadHeader(&Decoder, reinterpret_cast<const unsigned char*>(AData.constData()),
                  static_cast<unsigned long>(AData.size()))) {
    Error = QString::fromLatin1(Decoder.Message);
  } else {
    const JDIMENSION Width = Decoder.Info.output_width;
    const JDIMENSION Height = Decoder.Info.output_height;
    if (quint64(Width) * Height > TJPEGImage::MaxPixels) {
      Error = QStringLiteral("JPEG image too large: %1 x %2").arg(Width).arg(Height);
    } else {
      const bool Grey = Decoder.Info.out_color_space == JCS_GRAYSCALE;
      AImage = QImage(int(Width), int(Height), Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
      if (AImage.isNull())
        Error = QStringLiteral("Not enough memory for a JPEG image of %1 x %2").arg(Width).arg(Height);
      else if (!ReadPixels(&Decoder, AImage.bits(), AImage.bytesPerLine()))
        Error = QString::fromLatin1(Decoder.Message);
    }
  }
  jpeg_destroy_decompress(&Decoder.Info);
  if (!Error.isEmpty())
    AImage = QImage();
  return Error;
}

} // namespace

bool TJPEGImage::LoadFromData(const QByteArray& AData) {
  FImage = QImage();
  FErrorMessage = Decode(AData, FImage);
  return FErrorMessage.isEmpty();
}

bool TJPEGImage::LoadFromFile(const QString& AFileName) {
  QFile File(AFileName);
  if (!File.open(QIODevice::ReadOnly)) {
    FImage = QImage();
    FErrorMessage = File.errorString();
    return false;
  }
  return LoadFromData(File.readAll());
}

} // namespace norvalto::qt
