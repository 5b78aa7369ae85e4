/*
 * Validates UTF-8 one sequence at a time with ReadSequence, which every public function here
 * shares, and converts between UTF-8 and Windows-1252. DetectTextEncoding, InUtf8 and
 * EndsInUtf8Character walk or probe Text by whole sequences and stop on an invalid one.
 * AppendWindows1252 maps each code point through AppendCharacter and keeps stray bytes as they
 * are. Windows1252ToUtf8 reads the same high-byte table in the other direction and writes through
 * AppendUtf8.
 */
#include "lists/TextEncoding.h"

#include <cstdint>
#include <iterator>

namespace norvalto::lists {

namespace {

// The length of the valid UTF-8 sequence at At and its code point; length 0
// when none begins there. Cut: the sequence runs past Text's end, but is
// valid as far as it goes.
struct TSequence {
  std::size_t Length = 0;
  char32_t CodePoint = 0;
  bool Cut = false;
};

// At must be below Text.size(). Example: C3 A0 gives Length 2 and Code (0x03 << 6) | 0x20 = 0xE0.
// E0 80 80 decodes to 0, below Least 0x800, so this overlong form is refused, and so is ED A0 80,
// a surrogate.
TSequence ReadSequence(std::string_view Text, std::size_t At) {
  const auto Lead = static_cast<unsigned char>(Text[At]);
  if (Lead < 0x80)
    return {1, Lead, false};
  std::size_t Length = 0;
  char32_t Code = 0;
  char32_t Least = 0;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1Fu;
    Least = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0Fu;
    Least = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07u;
    Least = 0x10000;
  } else {
    return {};
  }
  for (std::size_t I = 1; I < Length; ++I) {
    // A cut sequence reports its Length but no code point, so callers can tell a text that ends
    // mid-character from a damaged one.
    if (At + I == Text.size())
      return {Length, 0, true};
    const auto Next = static_cast<unsigned char>(Text[At + I]);
    if ((Next & 0xC0u) != 0x80)
      return {};
    Code = (Code << 6) | (Next & 0x3Fu);
  }
  if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return {};
  return {Length, Code, false};
}

// Windows-1252's characters at 0x80 to 0x9F; the five it leaves undefined
// keep their C1 code, as Windows reads them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendCharacter(char32_t Code, std::string& To) {
  // Below 0x80 and from 0xA0 to 0xFF, the Windows-1252 byte equals the code point; only 0x80 to
  // 0x9F need the table.
  if (Code < 0x80 || (Code >= 0xA0 && Code <= 0xFF)) {
    To += static_cast<char>(Code);
    return;
  }
  // A linear search; the table index is the byte's offset from 0x80.
  for (std::size_t Byte = 0; Byte < std::size(Cp1252High); ++Byte)
    if (Cp1252High[Byte] == Code) {
      To += static_cast<char>(0x80 + Byte);
      return;
    }
  switch (Code) {
  case 0x2010: case 0x2011: case 0x2012: case 0x2015: case 0x2212: To += '-'; break;
  case 0x2192: To += "->"; break;
  case 0x2264: To += "<="; break;
  case 0x2265: To += ">="; break;
  default: To += '?'; break;
  }
}

} // namespace

TTextEncoding DetectTextEncoding(std::string_view Text, bool Whole) {
  bool NonAscii = false;
  for (std::size_t At = 0; At < Text.size();) {
    const TSequence Sequence = ReadSequence(Text, At);
    // Without Whole, a sequence cut at the end of a sample is taken to go on in unread input, so
    // it ends the scan without deciding the encoding.
    if (Sequence.Length == 0 || (Sequence.Cut && Whole))
      return TTextEncoding::Windows1252;
    if (Sequence.Cut)
      break;
    NonAscii = NonAscii || Sequence.Length > 1;
    At += Sequence.Length;
  }
  return NonAscii ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

void AppendWindows1252(std::string_view Utf8, std::string& To) {
  for (std::size_t At = 0; At < Utf8.size();) {
    const TSequence Sequence = ReadSequence(Utf8, At);
    if (Sequence.Length == 0 || Sequence.Cut) {
      // An invalid or cut sequence costs one byte only, so the scan picks up again at the very
      // next byte.
      To += Utf8[At++];
      continue;
    }
    AppendCharacter(Sequence.CodePoint, To);
    At += Sequence.Length;
  }
}

std::string Windows1252ToUtf8(std::string_view Text) {
  std::string Out;
  for (char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    AppendUtf8(Byte >= 0x80 && Byte < 0xA0 ? Cp1252High[Byte - 0x80] : Byte, Out);
  }
  return Out;
}


std::string InUtf8(std::string_view Text, TTextEncoding Encoding) {
  if (Encoding == TTextEncoding::Utf8) {
    std::size_t At = 0;
    while (At < Text.size()) {
      const TSequence Sequence = ReadSequence(Text, At);
      if (Sequence.Length == 0 || Sequence.Cut)
        break;
      At += Sequence.Length;
    }
    // Any invalid or cut sequence makes all of Text, not only the damaged part, be read as
    // Windows-1252.
    if (At == Text.size())
      return std::string(Text);
  }
  return Windows1252ToUtf8(Text);
}

bool EndsInUtf8Character(std::string_view Text) {
  // Tries each sequence length that could end exactly at the last byte; for "à" (C3 A0), the start
  // at size minus 2 reads a whole two-byte sequence.
  for (std::size_t Length = 2; Length <= 4 && Length <= Text.size(); ++Length) {
    const TSequence Sequence = ReadSequence(Text, Text.size() - Length);
    if (Sequence.Length == Length && !Sequence.Cut)
      return true;
  }
  return false;
}

} // namespace norvalto::lists
