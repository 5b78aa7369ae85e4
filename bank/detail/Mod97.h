#pragma once

// The MOD 97 kernels, computed in bank/Mod97.cpp (the public piecewise rule,
// Mod97CheckDigits, is declared in <norvalto/BankClass.h>). Internal to the
// engine: not installed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace norvalto::detail {

// 10^N modulo 97, for N from 0 to 44 (the digits of 22 letters).
inline constexpr std::array<std::uint16_t, 45> PowersOf10Mod97 = [] {
  std::array<std::uint16_t, 45> Powers{};
  unsigned Power = 1;
  for (std::uint16_t& P : Powers) {
    P = static_cast<std::uint16_t>(Power);
    Power = Power * 10 % 97;
  }
  return Powers;
}();

// X modulo 97, for X below 2^31, by a multiplication: where GCC divides
// instead, a division costs some twenty cycles (checked for every X). This
// and CheckTextTail are always inlined: the page's module is built for size.
[[gnu::always_inline]] inline std::uint32_t Mod97Of(std::uint32_t X) {
  const auto Quotient = static_cast<std::uint32_t>((std::uint64_t{X} * 2'833'792'856u) >> 38);
  return X - Quotient * 97;
}

// The remainder modulo 97 of a check text: Bban, a number below 2^26 that
// the BBAN's text writes modulo 97, then Country's two letters and "00".
// Bban x 10^6 is taken as Bban x (10^6 modulo 97): one reduction.
[[gnu::always_inline]] inline unsigned CheckTextTail(std::uint32_t Bban, std::string_view Country) {
  const auto Letter = [&](std::size_t I) { return static_cast<unsigned>(static_cast<unsigned char>(Country[I])) - 'A' + 10; };
  return Mod97Of(Bban * PowersOf10Mod97[6] + (Letter(0) * 100 + Letter(1)) * 100);
}

// The remainder modulo 97 of Digits, which must be decimal digits only. A
// sign, blank, "$" or "0x" would be read by StrToInt64 as something other
// than the account number and give a plainly wrong check, so an empty text
// or anything but a digit raises the conversion error naming Shown.
unsigned DigitsMod97OrThrow(std::string_view Digits, std::string_view Shown);

// Carries Number on through Text, every letter A..Z as its two-digit number
// ("A" = 10): the result is congruent modulo 97 to Number followed by that
// digit text, not reduced. Number must be below 10^16 and stays below it.
// Digits are taken eight at a time. False when a character is neither a
// digit nor a letter A..Z; Number is then meaningless.
bool CarryThrough(std::uint64_t& Number, std::string_view Text);

// The remainder modulo 97 of the check text that BBAN + Country + "00" turns
// into, computed from the characters themselves without building the text.
// Returns false when a character is neither a digit nor a letter A..Z: only
// the exact path can then say which piece failed. Inline: TIBAN::ReadIban
// calls it once per IBAN.
inline bool CheckTextRemainder(std::string_view Bban, std::string_view Country, unsigned& Remainder) {
  std::uint64_t Number = 0;
  if (!CarryThrough(Number, Bban))
    return false;
  const auto Letter = [&](std::size_t I) { return static_cast<unsigned>(static_cast<unsigned char>(Country[I])) - 'A'; };
  if (Country.size() == 2 && Letter(0) <= 25u && Letter(1) <= 25u) {
    // Two letters and "00": six digits.
    const std::uint64_t Letters = (Letter(0) + 10) * 100 + Letter(1) + 10;
    Number = Number % 97 * 1'000'000 + Letters * 100;
  } else {
    if (!CarryThrough(Number, Country))
      return false;
    Number = Number % 97 * 100;
  }
  Remainder = static_cast<unsigned>(Number % 97);
  return true;
}

} // namespace norvalto::detail
