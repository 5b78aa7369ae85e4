// TJPEGImage: good pictures decode exactly as Qt's own JPEG reader decodes
// them; damaged ones become an empty picture with a message, never a crash.
#include "qt/JpegImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace norvalto::qt;

namespace {

QByteArray ReadPicture(const char* AName) {
  QFile File(QStringLiteral(NORVALTO_PICTURES_DIR "/") + QLatin1String(AName));
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << AName;
  return File.readAll();
}

QByteArray Encode(const QImage& AImage, bool AProgressive) {
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "jpeg");
  Writer.setQuality(85);
  Writer.setProgressiveScanWrite(AProgressive);
  EXPECT_TRUE(Writer.write(AImage)) << Writer.errorString().toStdString();
  return Buffer.data();
}

// A picture with detail in every channel, so decoding faults show.
QImage Pattern(int AWidth, int AHeight) {
  QImage Image(AWidth, AHeight, QImage::Format_RGB32);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x)
      Image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
  return Image;
}

// Qt's JPEG reader uses the same libjpeg; our pixels must equal its pixels.
void ExpectSameAsQt(const QByteArray& AData, const TJPEGImage& APicture) {
  QImage Expected = QImage::fromData(AData, "JPEG");
  ASSERT_FALSE(Expected.isNull());
  ASSERT_FALSE(APicture.GetEmpty());
  const QImage& Actual = APicture.GetImage();
  ASSERT_EQ(Actual.size(), Expected.size());
  const bool Grey = Actual.format() == QImage::Format_Grayscale8;
  Expected = Expected.convertToFormat(Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  // Rows are padded to four bytes; the padding is not part of the picture.
  const size_t RowBytes = size_t(Actual.width()) * (Grey ? 1 : 3);
  for (int y = 0; y < Actual.height(); ++y)
    ASSERT_EQ(0, memcmp(Actual.constScanLine(y), Expected.constScanLine(y), RowBytes)) << "row " << y;
}

// Cases make their data when they run: the picture encoder needs the
// application object, which does not exist yet while the table is built.
struct TGoodCase {
  const char* Name;
  QByteArray (*Data)();
  int Width, Height;
  QImage::Format Format;
};

void PrintTo(const TGoodCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class JpegGood : public testing::TestWithParam<TGoodCase> {};

TEST_P(JpegGood, DecodesExactlyLikeQt) {
  const TGoodCase& Case = GetParam();
  TJPEGImage Picture;
  const QByteArray Data = Case.Data();
  ASSERT_TRUE(Picture.LoadFromData(Data)) << Picture.GetErrorMessage().toStdString();
  EXPECT_TRUE(Picture.GetErrorMessage().isEmpty());
  EXPECT_EQ(Picture.GetWidth(), Case.Width);
  EXPECT_EQ(Picture.GetHeight(), Case.Height);
  EXPECT_EQ(Picture.GetImage().format(), Case.Format);
  ExpectSameAsQt(Data, Picture);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegGood,
    testing::Values(
        TGoodCase{"about panel", [] { return ReadPicture("about-panel.jpg"); }, 133, 291, QImage::Format_RGB888},
        TGoodCase{"maker logo", [] { return ReadPicture("vesperon-logo.jpg"); }, 300, 110, QImage::Format_RGB888},
        TGoodCase{"baseline, odd size", [] { return Encode(Pattern(37, 19), false); }, 37, 19,
                  QImage::Format_RGB888},
        TGoodCase{"progressive", [] { return Encode(Pattern(64, 48), true); }, 64, 48, QImage::Format_RGB888},
        TGoodCase{"grey", [] { return Encode(Pattern(40, 30).convertToFormat(QImage::Format_Grayscale8), false); },
                  40, 30, QImage::Format_Grayscale8}),
    [](const testing::TestParamInfo<TGoodCase>& AInfo) { return std::to_string(AInfo.index); });

struct TBadCase {
  const char* Name;
  QByteArray (*Data)();
  const char* Message; // a part of the expected message
};

void PrintTo(const TBadCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

QByteArray Garbage() {
  QByteArray Data(4096, '\0');
  QRandomGenerator Random(12345);
  for (char& c : Data)
    c = char(Random.bounded(256));
  Data[0] = 'G'; // never a JPEG signature by chance
  return Data;
}

// A good picture whose frame header claims 65500 x 65500 pixels.
QByteArray Huge() {
  QByteArray Data = ReadPicture("about-panel.jpg");
  for (qsizetype i = 0; i + 8 < Data.size(); ++i)
    if (uchar(Data[i]) == 0xFF && (uchar(Data[i + 1]) == 0xC0 || uchar(Data[i + 1]) == 0xC2)) {
      Data[i + 5] = char(0xFF), Data[i + 6] = char(0xDC); // height
      Data[i + 7] = char(0xFF), Data[i + 8] = char(0xDC); // width
      return Data;
    }
  ADD_FAILURE() << "no frame header";
  return Data;
}

// Scan data overwritten in the middle: libjpeg only warns and would fill in.
QByteArray CorruptMiddle() {
  QByteArray Data = ReadPicture("about-panel.jpg");
  for (qsizetype i = Data.size() / 2; i < Data.size() / 2 + 64; ++i)
    Data[i] = char(0xFF);
  return Data;
}

QByteArray Panel() {
  return ReadPicture("about-panel.jpg");
}

class JpegBad : public testing::TestWithParam<TBadCase> {};

TEST_P(JpegBad, GivesAnEmptyPictureAndAMessage) {
  const TBadCase& Case = GetParam();
  TJPEGImage Picture;
  ASSERT_TRUE(Picture.LoadFromData(Panel())); // a failed load also drops the previous picture
  EXPECT_FALSE(Picture.LoadFromData(Case.Data()));
  EXPECT_TRUE(Picture.GetEmpty());
  EXPECT_TRUE(Picture.GetImage().isNull());
  EXPECT_TRUE(Picture.GetErrorMessage().contains(QLatin1String(Case.Message)))
      << Picture.GetErrorMessage().toStdString();

  // The same object decodes a good picture afterwards, and forgets the error.
  EXPECT_TRUE(Picture.LoadFromData(Panel()));
  EXPECT_TRUE(Picture.GetErrorMessage().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegBad,
    testing::Values(
        TBadCase{"empty", [] { return QByteArray(); }, "Empty input file"},
        TBadCase{"two bytes", [] { return Panel().left(2); }, "Premature end of JPEG file"},
        TBadCase{"cut in the header", [] { return Panel().left(100); }, "Premature end of JPEG file"},
        TBadCase{"cut at half", [] { return Panel().left(Panel().size() / 2); }, "Premature end of JPEG file"},
        TBadCase{"end marker missing", [] { return Panel().left(Panel().size() - 2); }, "Premature end of JPEG file"},
        TBadCase{"corrupt middle", CorruptMiddle, "Corrupt JPEG data"},
        TBadCase{"garbage", Garbage, "Not a JPEG file"},
        TBadCase{"PNG", [] { return ReadPicture("about-esci.png"); }, "Not a JPEG file: starts with 0x89 0x50"},
        TBadCase{"65500 x 65500", Huge, "too large"}),
    [](const testing::TestParamInfo<TBadCase>& AInfo) { return std::to_string(AInfo.index); });

TEST(JpegFile, ReadsQtResourcesAndFilesAndReportsAMissingOne) {
  TJPEGImage Picture;
  EXPECT_TRUE(Picture.LoadFromFile(QStringLiteral(NORVALTO_PICTURES_DIR "/vesperon-logo.jpg")));
  EXPECT_EQ(Picture.GetWidth(), 300);
  EXPECT_FALSE(Picture.LoadFromFile(QStringLiteral(NORVALTO_PICTURES_DIR "/no-such-picture.jpg")));
  EXPECT_TRUE(Picture.GetEmpty());
  EXPECT_FALSE(Picture.GetErrorMessage().isEmpty());
}

} // namespace
