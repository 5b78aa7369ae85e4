/*
 * Converts between Windows-1252 bytes and UTF-16 one unit per byte. Bytes 0x80..0x9F go through a
 * 32-entry table and every other byte stands for itself. Encode searches the same table backwards,
 * so decoding then encoding returns the original bytes.
 */
#include "qt/TextCodec.h"

#include <array>

namespace norvalto::qt {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the undefined ones.
constexpr std::array<char16_t, 32> HighRow = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Decode(unsigned char AByte) {
  // Bytes below 0x80, bytes from 0xA0 up and the zero slots all keep their own value. For example,
  // 0x41 gives U+0041 and 0x81 gives U+0081.
  if (AByte >= 0x80 && AByte < 0xA0 && HighRow[AByte - 0x80u] != 0)
    return HighRow[AByte - 0x80u];
  return AByte;
}

char Encode(char32_t ACode) {
  // These ranges map to themselves, so the table search is skipped.
  if (ACode < 0x80 || (ACode >= 0xA0 && ACode <= 0xFF))
    return static_cast<char>(ACode);
  for (std::size_t I = 0; I < HighRow.size(); ++I) {
    // A zero slot matches its own byte value, so U+0081 goes back to 0x81. This is what lets
    // undefined bytes survive a round trip.
    const char32_t Mapped = HighRow[I] != 0 ? HighRow[I] : static_cast<char32_t>(0x80 + I);
    if (Mapped == ACode)
      return static_cast<char>(0x80 + I);
  }
  // Any other code point, such as U+4E2D, has no byte.
  return '?';
}

} // namespace

QString FromAnsi(std::string_view AText) {
  // Every byte yields exactly one UTF-16 unit, and the loop writes every slot, so leaving the
  // buffer uninitialised is sound.
  QString Result(static_cast<qsizetype>(AText.size()), Qt::Uninitialized);
  QChar* Out = Result.data();
  for (char C : AText)
    *Out++ = QChar(Decode(static_cast<unsigned char>(C)));
  return Result;
}

std::string ToAnsi(QStringView AText) {
  std::string Result;
  // This is an upper bound: a surrogate pair gives one byte, so the result can be shorter.
  Result.reserve(static_cast<std::size_t>(AText.size()));
  for (qsizetype I = 0; I < AText.size(); ++I) {
    const QChar C = AText[I];
    if (C.isHighSurrogate() && I + 1 < AText.size() && AText[I + 1].isLowSurrogate()) {
      ++I; // one character outside the code page
      Result += '?';
    } else if (C.isSurrogate()) {
      Result += '?';
    } else {
      // Here the unit is a single BMP code unit, so Encode only ever sees 16-bit values.
      Result += Encode(C.unicode());
    }
  }
  return Result;
}

} // namespace norvalto::qt
