#include "lists/XlsxCellRules.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <cfloat>

#ifndef __EMSCRIPTEN__
#include <charconv>
#include <system_error>
#endif

namespace norvalto::lists {

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

bool IsHexDigit(char C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

// Characters as libxlsxwriter's lxw_utf8_strlen counts them: every byte that
// does not continue a sequence.
std::size_t Characters(std::string_view AText) {
  std::size_t Count = 0;
  for (const char C : AText)
    Count += (static_cast<unsigned char>(C) & 0xC0u) != 0x80u ? 1 : 0;
  return Count;
}

// A decimal number as std::from_chars reads one: digits with an optional
// point (at least one digit), an optional exponent. No sign, no hex, no
// "inf" or "nan" (which could not be written anyway).
bool IsDecimal(std::string_view AText) {
  std::size_t At = 0;
  std::size_t Digits = 0;
  for (; At < AText.size() && IsDigit(AText[At]); ++At)
    ++Digits;
  if (At < AText.size() && AText[At] == '.')
    for (++At; At < AText.size() && IsDigit(AText[At]); ++At)
      ++Digits;
  if (Digits == 0)
    return false;
  if (At < AText.size() && (AText[At] == 'e' || AText[At] == 'E')) {
    ++At;
    if (At < AText.size() && (AText[At] == '+' || AText[At] == '-'))
      ++At;
    const std::size_t ExponentStart = At;
    while (At < AText.size() && IsDigit(AText[At]))
      ++At;
    if (At == ExponentStart)
      return false;
  }
  return At == AText.size();
}

// A double's parts: its value is Mantissa * 2^Binary.
void Split(double AValue, std::uint64_t& AMantissa, int& ABinary) {
  std::uint64_t Bits = 0;
  std::memcpy(&Bits, &AValue, sizeof Bits); // emscripten's libc++ has no std::bit_cast
  const auto Biased = static_cast<int>((Bits >> 52) & 0x7FFu);
  AMantissa = Bits & ((std::uint64_t{1} << 52) - 1);
  ABinary = -1074;
  if (Biased != 0) {
    AMantissa |= std::uint64_t{1} << 52;
    ABinary = Biased - 1075;
  }
}

double Adjacent(double AValue, int AStep) {
  std::uint64_t Bits = 0;
  std::memcpy(&Bits, &AValue, sizeof Bits);
  Bits = AStep > 0 ? Bits + 1 : Bits - 1;
  std::memcpy(&AValue, &Bits, sizeof Bits);
  return AValue;
}

// The exact decimal digits of AMantissa * 2^ABinary (AMantissa below 2^55,
// ABinary from -1076 up): ADigits without leading or trailing zeros, the
// value being 0.ADigits * 10^ADecimal. m * 2^-k is m * 5^k * 10^-k, an
// integer of at most 2,556 bits.
void ExactDigits(std::uint64_t AMantissa, int ABinary, std::string& ADigits, int& ADecimal) {
  std::array<std::uint32_t, 82> Big{static_cast<std::uint32_t>(AMantissa), static_cast<std::uint32_t>(AMantissa >> 32)};
  std::size_t Limbs = 2;
  const auto Multiply = [&](std::uint32_t AFactor) {
    std::uint64_t Carry = 0;
    for (std::size_t Limb = 0; Limb < Limbs; ++Limb) {
      Carry += std::uint64_t{Big[Limb]} * AFactor;
      Big[Limb] = static_cast<std::uint32_t>(Carry);
      Carry >>= 32;
    }
    if (Carry != 0)
      Big[Limbs++] = static_cast<std::uint32_t>(Carry);
  };
  const std::uint32_t Base = ABinary >= 0 ? 2 : 5;
  const std::uint32_t Chunk = ABinary >= 0 ? std::uint32_t{1} << 31 : 1220703125; // 2^31, 5^13
  const int ChunkPower = ABinary >= 0 ? 31 : 13;
  int Left = ABinary >= 0 ? ABinary : -ABinary;
  for (; Left >= ChunkPower; Left -= ChunkPower)
    Multiply(Chunk);
  std::uint32_t Rest = 1;
  for (; Left > 0; --Left)
    Rest *= Base;
  Multiply(Rest);
  // Big's digits, nine at a time from the lowest.
  ADigits.clear();
  while (Limbs > 0) {
    std::uint64_t Remainder = 0;
    for (std::size_t Limb = Limbs; Limb-- > 0;) {
      Remainder = (Remainder << 32) | Big[Limb];
      Big[Limb] = static_cast<std::uint32_t>(Remainder / 1000000000u);
      Remainder %= 1000000000u;
    }
    while (Limbs > 0 && Big[Limbs - 1] == 0)
      --Limbs;
    for (int Digit = 0; Digit < 9; ++Digit, Remainder /= 10)
      ADigits += static_cast<char>('0' + Remainder % 10);
  }
  while (!ADigits.empty() && ADigits.back() == '0')
    ADigits.pop_back();
  std::reverse(ADigits.begin(), ADigits.end());
  ADecimal = static_cast<int>(ADigits.size()) + (ABinary >= 0 ? 0 : ABinary);
}

double PowerOfTen(int AExponent) {
  double Power = 1;
  double Square = 10;
  for (; AExponent > 0; AExponent >>= 1, Square *= Square)
    if ((AExponent & 1) != 0)
      Power *= Square;
  return Power;
}

// U+FFFE and U+FFFF (EF BF BE, EF BF BF) are valid UTF-8 but no XML
// characters: written as they are, the sheet is no XML a spreadsheet reads.
constexpr std::string_view NonCharacterLead = "\xEF\xBF";

bool IsNonCharacterAt(const std::string& AText, std::size_t AAt) {
  return AText.compare(AAt, 2, NonCharacterLead) == 0 && AAt + 2 < AText.size() &&
         (AText[AAt + 2] == '\xBE' || AText[AAt + 2] == '\xBF');
}

bool IsLiteralEscape(const std::string& AText, std::size_t AAt) {
  if (AAt + 7 > AText.size() || AText[AAt] != '_' || AText[AAt + 1] != 'x' || AText[AAt + 6] != '_')
    return false;
  for (std::size_t Digit = AAt + 2; Digit < AAt + 6; ++Digit)
    if (!IsHexDigit(AText[Digit]))
      return false;
  return true;
}


// A Number cell's text without its sign, read in the C locale whatever the
// program's (a window's toolkit may set LC_NUMERIC to the desktop's).
bool ReadDouble(std::string_view AText, double& AValue) {
#ifdef __EMSCRIPTEN__
  return XlsxReadDecimal(AText, AValue);
#else
  const std::from_chars_result Result = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return Result.ec == std::errc() && Result.ptr == AText.data() + AText.size();
#endif
}

} // namespace

std::string XlsxCellName(std::uint32_t ARow, std::size_t AColumn) {
  std::string Name;
  for (std::size_t Column = AColumn + 1; Column > 0; Column = (Column - 1) / 26)
    Name.insert(Name.begin(), static_cast<char>('A' + (Column - 1) % 26));
  return Name + std::to_string(ARow);
}

std::size_t Utf8Length(std::string_view AText, std::size_t AAt) {
  const auto Lead = static_cast<unsigned char>(AText[AAt]);
  if (Lead < 0x80)
    return 1;
  std::size_t Length = 0;
  char32_t Code = 0;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1Fu;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0Fu;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07u;
  } else {
    return 0;
  }
  if (AAt + Length > AText.size())
    return 0;
  for (std::size_t I = 1; I < Length; ++I) {
    const auto Byte = static_cast<unsigned char>(AText[AAt + I]);
    if ((Byte & 0xC0u) != 0x80u)
      return 0;
    Code = (Code << 6) | (Byte & 0x3Fu);
  }
  static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return 0;
  return Length;
}

bool IsUtf8(std::string_view AText) {
  for (std::size_t At = 0; At < AText.size();) {
    const std::size_t Length = Utf8Length(AText, At);
    if (Length == 0)
      return false;
    At += Length;
  }
  return true;
}

void CheckXlsxSheetName(std::string_view AName) {
  // libxlsxwriter would take the empty name for "Sheet1".
  if (AName.empty())
    throw EXlsxError(Tr("cannot make a sheet without a name"));
  // libxlsxwriter's checks, in its order and with its reasons.
  const char* Reason = nullptr;
  if (Characters(AName) > XlsxMaxSheetNameCharacters)
    Reason = "Worksheet name exceeds Excel's limit of 31 characters.";
  else if (AName.find_first_of("[]:*?/\\") != std::string_view::npos)
    Reason = "Worksheet name cannot contain invalid characters: '[ ] : * ? / \\'";
  else if (AName.front() == '\'' || AName.back() == '\'')
    Reason = "Worksheet name cannot start or end with an apostrophe.";
  if (Reason != nullptr)
    throw EXlsxError(Format(Tr("cannot name a sheet \"{name}\": {reason}"), AName, Reason));
}

void CheckXlsxRow(const TXlsxRow& ARow, std::uint32_t ALastRow) {
  if (ARow.Number <= ALastRow || ARow.Number > XlsxMaxRows)
    throw EXlsxError(Format(Tr("cannot write row {row} after row {previous}: rows go in ascending order, from 1 to "
                               "{rows}"),
                            ARow.Number, ALastRow, XlsxMaxRows));
  if (ARow.Cells.size() > XlsxMaxColumns)
    throw EXlsxError(Format(Tr("cannot write row {row}: it has {cells} cells, more than a sheet's {columns} columns"),
                            ARow.Number, ARow.Cells.size(), XlsxMaxColumns));
}

void ThrowXlsxClosed() { throw EXlsxError(Tr("cannot write a row: the workbook is closed")); }

double XlsxNumberOf(const std::string& AText, std::uint32_t ARow, std::size_t AColumn) {
  std::string_view Text(AText);
  if (!Text.empty() && Text.front() == '+')
    Text.remove_prefix(1);
  const bool Negative = !Text.empty() && Text.front() == '-';
  if (Negative)
    Text.remove_prefix(1);
  double Value = 0;
  if (!IsDecimal(Text) || !ReadDouble(Text, Value) || !std::isfinite(Value))
    throw EXlsxError(
        Format(Tr("cannot write cell {cell}: \"{value}\" is not a number"), XlsxCellName(ARow, AColumn), AText));
  return Negative ? -Value : Value;
}

// The page's std::from_chars for double, which emscripten's libc++ lacks
// (and strtod would cost 7 KB of wasm): a first guess in doubles, exact
// where its factors are (up to 15 digits times up to 10^22), else moved a
// step at a time while the text lies beyond the midpoint to the next double,
// compared exactly in decimal digits. Digits beyond the 40th count as one
// nonzero digit.
bool XlsxReadDecimal(std::string_view AText, double& AValue) {
  std::string Digits;
  long Decimal = 0; // the value is 0.Digits * 10^Decimal
  bool Point = false;
  bool Dropped = false;
  std::size_t At = 0;
  for (; At < AText.size() && AText[At] != 'e' && AText[At] != 'E'; ++At) {
    const char C = AText[At];
    if (C == '.') {
      Point = true;
    } else if (Digits.empty() && C == '0') {
      Decimal -= Point ? 1 : 0;
    } else {
      if (Digits.size() < 40)
        Digits += C;
      else
        Dropped = Dropped || C != '0';
      Decimal += Point ? 0 : 1;
    }
  }
  if (Dropped)
    Digits += '1';
  if (At < AText.size()) {
    const bool Negative = AText[++At] == '-';
    At += AText[At] == '-' || AText[At] == '+' ? 1u : 0u;
    long Written = 0;
    for (; At < AText.size(); ++At)
      Written = std::min(Written * 10 + (AText[At] - '0'), 100000L);
    Decimal += Negative ? -Written : Written;
  }
  while (!Digits.empty() && Digits.back() == '0')
    Digits.pop_back();
  AValue = 0;
  if (Digits.empty())
    return true;
  if (Decimal > 310 || Decimal < -324)
    return false;
  std::uint64_t Leading = 0;
  const std::size_t Taken = std::min<std::size_t>(Digits.size(), 19);
  for (std::size_t Digit = 0; Digit < Taken; ++Digit)
    Leading = Leading * 10 + static_cast<std::uint64_t>(Digits[Digit] - '0');
  int Scale = static_cast<int>(Decimal) - static_cast<int>(Taken);
  AValue = static_cast<double>(Leading);
  if (Digits.size() <= 15 && Scale >= -22 && Scale <= 22) {
    AValue = Scale < 0 ? AValue / PowerOfTen(-Scale) : AValue * PowerOfTen(Scale);
    return true;
  }
  for (; Scale > 0; Scale -= std::min(Scale, 300))
    AValue *= PowerOfTen(std::min(Scale, 300));
  for (; Scale < 0; Scale += std::min(-Scale, 300))
    AValue /= PowerOfTen(std::min(-Scale, 300));
  if (!std::isfinite(AValue))
    AValue = DBL_MAX;
  std::string Midpoint;
  int MidpointDecimal = 0;
  const auto Beyond = [&](std::uint64_t AMantissa, int ABinary) {
    ExactDigits(AMantissa, ABinary, Midpoint, MidpointDecimal);
    if (Decimal != MidpointDecimal)
      return Decimal < MidpointDecimal ? -1 : 1;
    const int Order = Digits.compare(Midpoint);
    return Order < 0 ? -1 : Order > 0 ? 1 : 0;
  };
  for (;;) {
    std::uint64_t Mantissa = 0;
    int Binary = 0;
    Split(AValue, Mantissa, Binary);
    const bool Odd = (Mantissa & 1u) != 0;
    const int Above = Beyond(2 * Mantissa + 1, Binary - 1);
    if (Above > 0 || (Above == 0 && Odd)) {
      if (AValue == DBL_MAX)
        return false;
      AValue = Adjacent(AValue, 1);
      continue;
    }
    if (AValue == 0)
      return false;
    // Below a power of two the next double down is half as far.
    const bool Edge = Mantissa == std::uint64_t{1} << 52 && Binary > -1074;
    const int Below = Edge ? Beyond(4 * Mantissa - 1, Binary - 2) : Beyond(2 * Mantissa - 1, Binary - 1);
    if (Below < 0 || (Below == 0 && Odd)) {
      AValue = Adjacent(AValue, -1);
      continue;
    }
    return true;
  }
}

std::string XlsxNumberText(double AValue) {
  // printf's own answer, worked out here: the page's worker has no printf,
  // which would cost it 6 KB. The double's exact digits rounded to 16, half
  // to even, as printf rounds them.
  std::uint64_t Mantissa = 0;
  int Binary = 0;
  Split(AValue, Mantissa, Binary);
  std::string Text = std::signbit(AValue) ? "-" : "";
  if (Mantissa == 0)
    return Text + "0";
  std::string Digits;
  int Decimal = 0;
  ExactDigits(Mantissa, Binary, Digits, Decimal);
  // The value is 0.Digits * 10^Decimal.

  constexpr std::size_t Precision = 16;
  if (Digits.size() > Precision) {
    const bool Above = Digits[Precision] > '5' ||
                       (Digits[Precision] == '5' && (Digits.find_first_not_of('0', Precision + 1) != std::string::npos ||
                                                     (Digits[Precision - 1] - '0') % 2 != 0));
    Digits.resize(Precision);
    if (Above) {
      std::size_t At = Precision;
      while (At > 0 && Digits[At - 1] == '9')
        Digits[--At] = '0';
      if (At == 0) {
        Digits.insert(Digits.begin(), '1');
        Digits.pop_back();
        ++Decimal;
      } else {
        ++Digits[At - 1];
      }
    }
    while (Digits.back() == '0')
      Digits.pop_back();
  }
  // %G: the exponent form below 1E-4 and from 1E+16, else plain digits.
  const int Exponent = Decimal - 1;
  if (Exponent < -4 || Exponent >= static_cast<int>(Precision)) {
    Text += Digits[0];
    if (Digits.size() > 1)
      Text.append(".").append(Digits, 1);
    Text += Exponent < 0 ? "E-" : "E+";
    const int Magnitude = Exponent < 0 ? -Exponent : Exponent;
    if (Magnitude < 10)
      Text += '0';
    return Text + std::to_string(Magnitude);
  }
  if (Decimal <= 0)
    return Text.append("0.").append(static_cast<std::size_t>(-Decimal), '0').append(Digits);
  const auto Whole = static_cast<std::size_t>(Decimal);
  if (Digits.size() <= Whole)
    return Text.append(Digits).append(Whole - Digits.size(), '0');
  return Text.append(Digits, 0, Whole).append(".").append(Digits, Whole);
}

const std::string& XlsxCellText(const std::string& AText, std::uint32_t ARow, std::size_t AColumn,
                                std::string& AScratch) {
  // A file of invalid UTF-8 is no workbook a spreadsheet opens.
  if (!IsUtf8(AText))
    throw EXlsxError(Format(Tr("cannot write cell {cell}: its text is not UTF-8"), XlsxCellName(ARow, AColumn)));
  const std::size_t End = std::min(AText.find('\0'), AText.size());
  const bool Escapes = AText.find("_x") < End;
  const bool NonCharacters = AText.find(NonCharacterLead) < End;
  const std::string* Text = &AText;
  if (End < AText.size() || Escapes || NonCharacters) {
    AScratch.clear();
    for (std::size_t At = 0; At < End; ++At) {
      if (Escapes && IsLiteralEscape(AText, At))
        AScratch += "_x005F";
      if (NonCharacters && At + 2 < End && IsNonCharacterAt(AText, At)) {
        AScratch += AText[At + 2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
        At += 2;
        continue;
      }
      AScratch += AText[At];
    }
    Text = &AScratch;
  }
  if (Characters(*Text) > XlsxMaxCellCharacters)
    throw EXlsxError(Format(Tr("cannot write cell {cell}: {reason}"), XlsxCellName(ARow, AColumn),
                            "String exceeds Excel's limit of 32,767 characters."));
  return *Text;
}

void ThrowXlsxOutputError(int ASystemError) {
  throw EXlsxError(Format(Tr("cannot write the output: {reason}"), std::strerror(ASystemError)));
}

} // namespace norvalto::lists
