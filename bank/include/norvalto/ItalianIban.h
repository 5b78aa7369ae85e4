#pragma once

// The IBAN of an Italian or Sammarinese account straight from its codes,
// for callers that compose millions of them (a list of accounts): the same
// check character and check digits as TItalianBBAN and TIBAN give, without
// the components and their strings.

#include <norvalto/BankExport.h>

#include <cstddef>
#include <string_view>

namespace norvalto {

inline constexpr std::size_t ItalianIbanLength = 27;

// Writes the 27 characters of the IBAN of ACountry ("IT" or "SM") into
// AIban: ABank and ABranch of five digits, AAccount of one to twelve digits
// or upper-case letters, which zeros in front complete to twelve as the
// window completes an account. False, with AIban undefined, for codes not
// so; the components then read them and say what is wrong.
NORVALTO_BANK_EXPORT bool ComposeItalianIban(std::string_view ACountry, std::string_view ABank,
                                             std::string_view ABranch, std::string_view AAccount, char* AIban);

} // namespace norvalto
