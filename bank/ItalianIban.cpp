// An Italian or Sammarinese IBAN from its three codes, written where it is
// wanted: the codes are copied into place once, and the check character and
// the check digits are computed on them there.
#include <norvalto/ItalianIban.h>

#include "detail/ItalianCin.h"
#include "detail/Mod97.h"

#include <cstdint>
#include <cstring>

namespace norvalto {

namespace {

// Whether the eight bytes at P are all ASCII digits: each byte's high
// nibble is 3, and stays 3 with 6 added.
bool EightDigits(const char* P) {
  constexpr std::uint64_t HighNibbles = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t Zeros = 0x3030303030303030;
  std::uint64_t Chunk;
  std::memcpy(&Chunk, P, 8);
  return (Chunk & HighNibbles) == Zeros && ((Chunk + 0x0606060606060606) & HighNibbles) == Zeros;
}

// The tens of a number below 1029, by a multiplication (see Mod97Of).
unsigned TensOf(unsigned X) { return (X * 205) >> 11; }

} // namespace

bool ComposeItalianIban(std::string_view ACountry, std::string_view ABank, std::string_view ABranch,
                        std::string_view AAccount, char* AIban) {
  if (ACountry.size() != 2 || !((ACountry[0] == 'I' && ACountry[1] == 'T') || (ACountry[0] == 'S' && ACountry[1] == 'M')) ||
      ABank.size() != 5 || ABranch.size() != 5 || AAccount.empty() || AAccount.size() > 12)
    return false;
  // Country, check digits, CIN, ABI, CAB, account.
  char* const Codes = AIban + 5;
  std::memcpy(Codes, ABank.data(), 5);
  std::memcpy(Codes + 5, ABranch.data(), 5);
  std::memset(Codes + 10, '0', 12);
  std::memcpy(Codes + 22 - AAccount.size(), AAccount.data(), AAccount.size());
  unsigned Remainder = 0;
  if (unsigned Digits = 0; detail::ItalianCinAndDigitsMod97(Codes, AIban[4], Digits)) {
    // The check text: the CIN as two digits, the codes' 22, the country's
    // letters as four and "00".
    const auto Letter = [](char C) { return static_cast<unsigned>(C - 'A' + 10); };
    const unsigned Codes97 = detail::Mod97Of(Letter(AIban[4]) * detail::PowersOf10Mod97[22] + Digits);
    Remainder = detail::Mod97Of(Codes97 * 1'000'000 + (Letter(ACountry[0]) * 100 + Letter(ACountry[1])) * 100);
  } else {
    // ABI and CAB, the first ten characters, in two words that overlap: the
    // account may hold letters.
    if (!EightDigits(Codes) || !EightDigits(Codes + 2))
      return false;
    AIban[4] = detail::ItalianCinOfJoinedCodes(Codes);
    // A character of the account that is no digit or letter A..Z fails here.
    if (!detail::ItalianCheckRemainder({AIban + 4, 23}, ACountry, Remainder))
      return false;
  }
  AIban[0] = ACountry[0];
  AIban[1] = ACountry[1];
  const unsigned Check = 98 - Remainder;
  AIban[2] = static_cast<char>('0' + TensOf(Check));
  AIban[3] = static_cast<char>('0' + Check - 10 * TensOf(Check));
  return true;
}

} // namespace norvalto
