#include "lists/XlsxCellRules.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <cfloat>
#else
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

// AText, a decimal number (IsDecimal), read as a double in the C locale
// whatever the program's (a window's toolkit may set LC_NUMERIC to the
// desktop's); false when it is beyond a double's range either way, as
// std::from_chars says.
bool ReadDouble(std::string_view AText, double& AValue) {
#ifdef __EMSCRIPTEN__
  // Emscripten's libc++ has no std::from_chars for double, and strtod would
  // add 7 KB to the page. Its long double is IEEE quad, in which the
  // significant digits (up to 34) and the powers of ten up to 10^48 are
  // exact: a rounding or two in quad and one to double give the value
  // from_chars gives, but where they meet a double's halfway point, about
  // once in 2^60 numbers.
  static_assert(LDBL_MANT_DIG >= 113, "the decimal reading needs IEEE quad long double");
  long double Digits = 0;
  int Significant = 0;
  long Exponent = 0;
  bool Point = false;
  std::size_t At = 0;
  for (; At < AText.size() && AText[At] != 'e' && AText[At] != 'E'; ++At) {
    if (AText[At] == '.') {
      Point = true;
      continue;
    }
    const int Digit = AText[At] - '0';
    if (Significant < 34) {
      Digits = Digits * 10 + Digit;
      Significant += Significant > 0 || Digit != 0 ? 1 : 0;
      Exponent -= Point ? 1 : 0;
    } else {
      Exponent += Point ? 0 : 1; // a digit beyond quad's, dropped
    }
  }
  if (At < AText.size()) {
    long Written = 0;
    const bool Negative = AText[++At] == '-';
    At += AText[At] == '-' || AText[At] == '+' ? 1 : 0;
    for (; At < AText.size(); ++At)
      Written = std::min(Written * 10 + (AText[At] - '0'), 100000L);
    Exponent += Negative ? -Written : Written;
  }
  if (Digits == 0) {
    AValue = 0;
    return true;
  }
  long double Scale = 1;
  long double Power = 10;
  for (long Left = Exponent < 0 ? -Exponent : Exponent; Left > 0 && Scale < LDBL_MAX; Left >>= 1, Power *= Power)
    if ((Left & 1) != 0)
      Scale *= Power;
  AValue = static_cast<double>(Exponent < 0 ? Digits / Scale : Digits * Scale);
  return AValue != 0 && std::isfinite(AValue);
#else
  const std::from_chars_result Result = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return Result.ec == std::errc() && Result.ptr == AText.data() + AText.size();
#endif
}

bool IsLiteralEscape(const std::string& AText, std::size_t AAt) {
  if (AAt + 7 > AText.size() || AText[AAt] != '_' || AText[AAt + 1] != 'x' || AText[AAt + 6] != '_')
    return false;
  for (std::size_t Digit = AAt + 2; Digit < AAt + 6; ++Digit)
    if (!IsHexDigit(AText[Digit]))
      return false;
  return true;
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

std::string XlsxNumberText(double AValue) {
  // printf's own answer, worked out here: the page's worker has no printf,
  // which would cost it 6 KB. The double's exact value, Mantissa * 2^Binary,
  // is an integer (Big) times 10^Point; Big's digits are rounded to 16, half
  // to even, as printf rounds them.
  std::uint64_t Bits = 0;
  std::memcpy(&Bits, &AValue, sizeof Bits); // emscripten's libc++ has no std::bit_cast
  std::string Text = (Bits >> 63) != 0 ? "-" : "";
  const auto Biased = static_cast<int>((Bits >> 52) & 0x7FFu);
  std::uint64_t Mantissa = Bits & ((std::uint64_t{1} << 52) - 1);
  if (Biased == 0 && Mantissa == 0)
    return Text + "0";
  int Binary = -1074;
  if (Biased != 0) {
    Mantissa |= std::uint64_t{1} << 52;
    Binary = Biased - 1075;
  }
  // Up to 2^1024, or 2^53 * 5^1074 for the least: 2,547 bits.
  std::array<std::uint32_t, 82> Big{static_cast<std::uint32_t>(Mantissa), static_cast<std::uint32_t>(Mantissa >> 32)};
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
  // m * 2^-k = m * 5^k * 10^-k.
  const std::uint32_t Base = Binary >= 0 ? 2 : 5;
  const std::uint32_t Chunk = Binary >= 0 ? std::uint32_t{1} << 31 : 1220703125; // 2^31, 5^13
  const int ChunkPower = Binary >= 0 ? 31 : 13;
  int Left = Binary >= 0 ? Binary : -Binary;
  for (; Left >= ChunkPower; Left -= ChunkPower)
    Multiply(Chunk);
  std::uint32_t Rest = 1;
  for (; Left > 0; --Left)
    Rest *= Base;
  Multiply(Rest);
  int Point = Binary >= 0 ? 0 : Binary;

  // Big's digits, nine at a time from the lowest.
  std::string Digits;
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
      Digits += static_cast<char>('0' + Remainder % 10);
  }
  while (Digits.back() == '0')
    Digits.pop_back();
  std::reverse(Digits.begin(), Digits.end());
  // Now the value is 0.Digits * 10^Decimal.
  int Decimal = static_cast<int>(Digits.size()) + Point;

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
  const std::string* Text = &AText;
  if (End < AText.size() || Escapes) {
    AScratch.clear();
    for (std::size_t At = 0; At < End; ++At) {
      if (Escapes && IsLiteralEscape(AText, At))
        AScratch += "_x005F";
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
