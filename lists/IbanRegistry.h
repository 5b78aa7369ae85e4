#pragma once

// The IBAN registry: for every country that has IBANs, the length of its
// IBAN and the format of its BBAN in the registry's notation ("5!n5!n12!c":
// five digits, five digits, twelve digits or upper-case letters).

#include <cstddef>
#include <string_view>

namespace norvalto::lists {

struct TRegistryEntry {
  std::string_view Code;   // "IT"
  std::string_view Name;   // "Italy"
  std::string_view Format; // "1!a5!n5!n12!c"
  std::size_t Length;      // of the whole IBAN: 27
};

// The entry of that country code (upper case), or nullptr.
const TRegistryEntry* FindRegistryEntry(std::string_view Code);

// Every entry, in the order of the registry.
const TRegistryEntry* RegistryBegin();
const TRegistryEntry* RegistryEnd();

// Whether Bban has the registry's format exactly (length and characters).
bool MatchesFormat(std::string_view Bban, std::string_view Format);

} // namespace norvalto::lists
