#pragma once

// The MOD 97 kernels, computed in bank/Mod97.cpp (the public piecewise rule,
// Mod97CheckDigits, is declared in <norvalto/BankClass.h>). Internal to the
// engine: not installed.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The eight characters at P as one number, first digit highest, when all
// are ASCII digits once the first Skip of them are taken as "0"; false
// otherwise. Only on little-endian machines, where the first character is
// the lowest byte of the word.
[[gnu::always_inline]] inline bool ReadEightDigits(const char* P, unsigned Skip, std::uint32_t& Value) {
  if constexpr (std::endian::native != std::endian::little) {
    (void)P, (void)Skip, (void)Value;
    return false;
  } else {
    constexpr std::uint64_t HighNibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t Zeros = 0x3030303030303030;
    std::uint64_t Chunk;
    std::memcpy(&Chunk, P, 8);
    if (Skip != 0) {
      const std::uint64_t Skipped = ~std::uint64_t{0} >> (64 - 8 * Skip);
      Chunk = (Chunk & ~Skipped) | (Zeros & Skipped);
    }
    // Each byte is 0x30..0x39: high nibble 3, and adding 6 stays below 0x40.
    if ((Chunk & HighNibbles) != Zeros || ((Chunk + 0x0606060606060606) & HighNibbles) != Zeros)
      return false;
    std::uint64_t V = Chunk - Zeros;
    V = V * 10 + (V >> 8); // pairs of digits
    V = ((V & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
         ((V >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
        32;
    Value = static_cast<std::uint32_t>(V);
    return true;
  }
}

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
    Remainder = CheckTextTail(static_cast<std::uint32_t>(Number % 97), Country);
    return true;
  }
  if (!CarryThrough(Number, Country))
    return false;
  Remainder = static_cast<unsigned>(Number % 97 * 100 % 97);
  return true;
}

} // namespace norvalto::detail
