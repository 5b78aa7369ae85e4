#include "lists/PastedIban.h"

#include "lists/Format.h"
#include "lists/Translate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace norvalto::lists {

namespace {

// One character of the text: a code point read from UTF-8, or a single byte
// that starts no valid UTF-8 sequence (Windows-1252, most likely).
struct TCharacter {
  char32_t CodePoint; // the byte's value when !Utf8
  std::size_t Size;   // bytes in the text
  bool Utf8;
};

std::uint8_t ByteAt(std::string_view Text, std::size_t At) { return static_cast<std::uint8_t>(Text[At]); }

TCharacter Decode(std::string_view Text, std::size_t At) {
  const std::uint8_t Lead = ByteAt(Text, At);
  if (Lead < 0x80)
    return {Lead, 1, true};
  std::size_t Size = 0;
  char32_t Min = 0;
  char32_t Value = 0;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Size = 2, Min = 0x80, Value = Lead & 0x1Fu;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Size = 3, Min = 0x800, Value = Lead & 0x0Fu;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Size = 4, Min = 0x10000, Value = Lead & 0x07u;
  } else {
    return {Lead, 1, false};
  }
  if (Text.size() - At < Size)
    return {Lead, 1, false};
  for (std::size_t I = 1; I < Size; ++I) {
    const std::uint8_t Next = ByteAt(Text, At + I);
    if ((Next & 0xC0u) != 0x80u)
      return {Lead, 1, false};
    Value = (Value << 6) | (Next & 0x3Fu);
  }
  if (Value < Min || Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF))
    return {Lead, 1, false};
  return {Value, Size, true};
}

bool IsSpace(const TCharacter& C) {
  if (!C.Utf8)
    return C.CodePoint == 0xA0; // the Windows-1252 no-break space
  const char32_t P = C.CodePoint;
  return P == ' ' || (P >= 0x09 && P <= 0x0D) || P == 0x85 || P == 0xA0 || P == 0x1680 ||
         (P >= 0x2000 && P <= 0x200A) || P == 0x2028 || P == 0x2029 || P == 0x202F || P == 0x205F || P == 0x3000;
}

// Hyphen-minus, dot, and the Unicode hyphen and non-breaking hyphen that
// word processors put in printed IBANs.
bool IsGroupSeparator(const TCharacter& C) {
  return C.Utf8 && (C.CodePoint == '-' || C.CodePoint == '.' || C.CodePoint == 0x2010 || C.CodePoint == 0x2011);
}

bool IsByteOrderMark(const TCharacter& C) { return C.Utf8 && C.CodePoint == 0xFEFF; }

bool IsAsciiAlphanumeric(const TCharacter& C) {
  const char32_t P = C.CodePoint;
  return C.Utf8 && ((P >= '0' && P <= '9') || (P >= 'A' && P <= 'Z') || (P >= 'a' && P <= 'z'));
}

// Characters a terminal shows as nothing, or as a blank: controls, spaces
// other than the plain one, and format characters (zero-width, direction
// marks, variation selectors, tags), the private use areas.
bool IsInvisible(const TCharacter& C) {
  if (!C.Utf8)
    return true;
  const char32_t P = C.CodePoint;
  if (P == ' ')
    return false;
  return P < 0x20 || (P >= 0x7F && P <= 0x9F) || IsSpace(C) || P == 0xAD || P == 0x34F || P == 0x61C ||
         P == 0x115F || P == 0x1160 || P == 0x17B4 || P == 0x17B5 || (P >= 0x180B && P <= 0x180F) ||
         (P >= 0x200B && P <= 0x200F) || (P >= 0x2028 && P <= 0x202E) || (P >= 0x2060 && P <= 0x206F) ||
         P == 0x3164 || (P >= 0xE000 && P <= 0xF8FF) || (P >= 0xFE00 && P <= 0xFE0F) || P == 0xFEFF ||
         P == 0xFFA0 || (P >= 0xFFF0 && P <= 0xFFFB) || (P >= 0xE0000 && P <= 0xE0FFF) || P >= 0xF0000;
}

std::string CodePointName(char32_t P) { return HexName("U+", P, 4); }

std::string ByteName(char32_t Byte) { return HexName("0x", Byte, 2); }

// One character as a compact form or a quoted text shows it.
std::string Visible(std::string_view Text, std::size_t At, const TCharacter& C) {
  if (!C.Utf8)
    return "<" + ByteName(C.CodePoint) + ">";
  if (IsInvisible(C))
    return "<" + CodePointName(C.CodePoint) + ">";
  return std::string(Text.substr(At, C.Size));
}

// One character as a reason names it: '_', 'è' (U+00E8), U+200B, or
// byte 0xE8 (not UTF-8).
std::string Described(std::string_view Text, std::size_t At, const TCharacter& C) {
  if (!C.Utf8)
    return Format(Tr("byte {byte} (not UTF-8)"), ByteName(C.CodePoint));
  if (IsInvisible(C))
    return CodePointName(C.CodePoint);
  const std::string Shown = "'" + std::string(Text.substr(At, C.Size)) + "'";
  return C.CodePoint < 0x80 ? Shown : Shown + " (" + CodePointName(C.CodePoint) + ")";
}

bool StartsWithLabel(std::string_view Text, std::size_t At) {
  constexpr std::string_view Label = "IBAN";
  if (Text.size() - At < Label.size())
    return false;
  for (std::size_t I = 0; I < Label.size(); ++I)
    if ((ByteAt(Text, At + I) & ~0x20u) != static_cast<std::uint8_t>(Label[I]))
      return false;
  return true;
}

} // namespace

TPastedIban ReadPastedIban(std::string_view Text) {
  TPastedIban Result;
  std::size_t At = 0;
  auto SkipSpaces = [&] {
    while (At < Text.size()) {
      const TCharacter C = Decode(Text, At);
      if (!IsSpace(C) && !(At == 0 && IsByteOrderMark(C)))
        break;
      At += C.Size;
    }
  };
  SkipSpaces();
  bool Labelled = false;
  if (StartsWithLabel(Text, At)) {
    Labelled = true;
    At += 4;
    SkipSpaces();
    if (At < Text.size() && Text[At] == ':')
      ++At;
    SkipSpaces();
  }

  auto Refuse = [&](std::string Reason) {
    if (Result.Refused.empty())
      Result.Refused = std::move(Reason);
  };
  std::string LastSeparator; // a hyphen or dot read since the last group, as a reason names it
  for (; At < Text.size();) {
    const TCharacter C = Decode(Text, At);
    if (IsSpace(C)) {
    } else if (IsGroupSeparator(C)) {
      if (Result.Iban.empty())
        Refuse(Format(Tr("{character} before the first group: hyphens and dots are dropped only between groups"),
                      Described(Text, At, C)));
      LastSeparator = Described(Text, At, C);
    } else if (IsAsciiAlphanumeric(C)) {
      const auto Letter = static_cast<char>(C.CodePoint);
      Result.Iban += Letter >= 'a' && Letter <= 'z' ? static_cast<char>(Letter - 'a' + 'A') : Letter;
      LastSeparator.clear();
    } else {
      Refuse(Format(C.Utf8 ? Tr("character {character} is not a digit or a letter")
                           : Tr("{byte} is not a digit or a letter"),
                    Described(Text, At, C)));
      Result.Iban += Visible(Text, At, C);
      LastSeparator.clear();
    }
    At += C.Size;
  }
  if (!LastSeparator.empty() && !Result.Iban.empty())
    Refuse(Format(Tr("{character} after the last group: hyphens and dots are dropped only between groups"),
                  LastSeparator));
  if (Result.Iban.empty()) {
    Result.Iban = "\"" + VisibleText(Text) + "\"";
    Refuse(Labelled ? Tr("nothing after the label IBAN") : Tr("empty"));
  }
  return Result;
}

bool IsBlankText(std::string_view Text) {
  for (std::size_t At = 0; At < Text.size();) {
    const TCharacter C = Decode(Text, At);
    if (!IsSpace(C) && !(At == 0 && IsByteOrderMark(C)))
      return false;
    At += C.Size;
  }
  return true;
}

std::string VisibleText(std::string_view Text) {
  std::string Shown;
  for (std::size_t At = 0; At < Text.size();) {
    const TCharacter C = Decode(Text, At);
    Shown += Visible(Text, At, C);
    At += C.Size;
  }
  return Shown;
}

} // namespace norvalto::lists
