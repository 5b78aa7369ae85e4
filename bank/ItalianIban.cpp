// An Italian or Sammarinese IBAN from its three codes, written where it is
// wanted: the codes are copied into place once, and the check character and
// the check digits are computed on them there.
#include <norvalto/ItalianIban.h>

#include "detail/ItalianCin.h"
#include "detail/Mod97.h"
#include "detail/TextCopy.h"

#include <cstring>

namespace norvalto {

namespace {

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
  detail::CopyShortText(Codes + 22 - AAccount.size(), AAccount);
  unsigned Bban = 0;
  if (unsigned Digits = 0; detail::ItalianCinAndDigitsMod97(Codes, AIban[4], Digits)) {
    // The BBAN's text: the CIN as two digits, then the codes' 22.
    const auto Cin = static_cast<unsigned>(AIban[4] - 'A' + 10);
    Bban = Cin * detail::PowersOf10Mod97[22] + Digits;
  } else if (!detail::ItalianCinAndCodesMod97(Codes, AIban[4], Bban)) {
    // A letter in ABI or CAB, or a character of the account that is no
    // digit or letter A..Z.
    return false;
  }
  const unsigned Remainder = detail::CheckTextTail(Bban, ACountry);
  AIban[0] = ACountry[0];
  AIban[1] = ACountry[1];
  const unsigned Check = 98 - Remainder;
  AIban[2] = static_cast<char>('0' + TensOf(Check));
  AIban[3] = static_cast<char>('0' + Check - 10 * TensOf(Check));
  return true;
}

} // namespace norvalto
