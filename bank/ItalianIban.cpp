// An Italian or Sammarinese IBAN from its three codes, written where it is
// wanted: the codes are copied into place once, and the check character and
// the check digits are computed on them there.
#include <norvalto/ItalianIban.h>

#include "detail/ItalianCin.h"
#include "detail/Mod97.h"

#include <cstring>

namespace norvalto {

namespace {

bool AllDigits(std::string_view Code) {
  for (char C : Code)
    if (C < '0' || C > '9')
      return false;
  return true;
}

} // namespace

bool ComposeItalianIban(std::string_view ACountry, std::string_view ABank, std::string_view ABranch,
                        std::string_view AAccount, char* AIban) {
  if ((ACountry != "IT" && ACountry != "SM") || ABank.size() != 5 || ABranch.size() != 5 || AAccount.size() != 12 ||
      !AllDigits(ABank) || !AllDigits(ABranch))
    return false;
  // Country, check digits, CIN, ABI, CAB, account.
  char* const Codes = AIban + 5;
  std::memcpy(Codes, ABank.data(), 5);
  std::memcpy(Codes + 5, ABranch.data(), 5);
  std::memcpy(Codes + 10, AAccount.data(), 12);
  AIban[4] = detail::ItalianCinOfJoinedCodes(Codes);
  // A character of the account that is no digit or letter A..Z fails here.
  unsigned Remainder = 0;
  if (!detail::ItalianCheckRemainder({AIban + 4, 23}, ACountry, Remainder))
    return false;
  AIban[0] = ACountry[0];
  AIban[1] = ACountry[1];
  AIban[2] = static_cast<char>('0' + (98 - Remainder) / 10);
  AIban[3] = static_cast<char>('0' + (98 - Remainder) % 10);
  return true;
}

} // namespace norvalto
