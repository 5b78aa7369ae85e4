#pragma once

// The check of one IBAN as a bank would run it: characters, the country's
// length and BBAN format from the registry, the MOD 97-10 check digits, and
// for the countries of the engine's table (and those that share a row's
// layout, as Monaco shares France's), their national check.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvalto::lists {

struct TIbanCheck {
  // The compact form read (see TPastedIban::Iban): label, white space,
  // hyphens and dots dropped, letters in upper case.
  std::string Iban;
  bool Valid = false;
  std::string Reason; // which rule failed, when not valid
  // A valid IBAN of a country of the engine's table split into its parts
  // and its national check, by name, in the order of the BBAN:
  // CIN, ABI, CAB, account; bank, branch, account, key; ...
  std::vector<std::pair<std::string, std::string>> Parts;
};

// Checks one IBAN, written as it is printed or pasted (PastedIban.h).
TIbanCheck CheckIban(std::string_view Text);

} // namespace norvalto::lists
