#pragma once

// The check of one IBAN as a bank would run it: characters, the country's
// length and BBAN format from the registry, the MOD 97-10 check digits, and
// for the countries the engine knows, their national check.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvalto::cli {

struct TIbanCheck {
  std::string Iban;   // as read: spaces dropped, letters in upper case
  bool Valid = false;
  std::string Reason; // which rule failed, when not valid
  // A valid Italian or San Marino IBAN split into its parts, by name.
  std::vector<std::pair<std::string, std::string>> Parts;
};

// Checks one IBAN, written compactly or in groups of four, in either case.
TIbanCheck CheckIban(std::string_view Text);

} // namespace norvalto::cli
