#pragma once

// The countries whose account numbers the engine composes, one row each: the
// parts of a domestic account in order (name, width, the characters it
// allows), the national check and where it stands in the BBAN, and the class
// that composes it. The account classes take their widths from here; the
// command line, its IBAN check and the window's input rules read the same rows.
//
// Adding a country:
//   1. write its class beside the others (bank/CountryAccounts.cpp): a
//      TCustomBBAN whose constructor writes its default codes and the widths
//      of its row, and whose two Compose hooks give the check and the BBAN;
//   2. add its row to the table in bank/Countries.cpp, with CreateAccount<T>;
//   3. announce the class in Register().
// The command line, the check and the lists then know the country.

#include <norvalto/BankExport.h>
#include <norvalto/BankClass.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace norvalto {

// Which characters a part of an account may hold: decimal digits, or digits
// and the upper-case letters A..Z.
enum class TCharacters { Digits, DigitsAndLetters };

// What a part is to the account classes: their Bank, Branch or Account code.
enum class TPartRole { Bank, Branch, Account };

struct TAccountPart {
  TPartRole Role;
  std::string_view Name; // as messages name it: "ABI", "bank", "account"
  std::uint16_t Width;
  TCharacters Characters;
};

enum class TNationalCheck {
  None,        // Austria, Greece
  ItalianCin,  // one letter in front of the codes: Italy, San Marino
  FrenchKey,   // two digits after the codes: the RIB key
  BelgianMod97 // two digits after the codes: bank and account modulo 97
};

struct TCountry {
  std::string_view Code; // ISO 3166, upper case: "IT"
  std::string_view Name; // in English: "Italy"
  std::array<TAccountPart, 3> PartList;
  std::size_t PartCount; // 2 (bank, account) or 3 (bank, branch, account)
  TNationalCheck Check;
  std::string_view CheckName; // as messages name it: "CIN", "key", "check digits"; empty without a check
  std::string_view CheckKey;  // as a key=value list names it: "CIN", "key", "check"
  std::size_t CheckWidth;     // characters of the check in the BBAN, 0 without one
  bool CheckLeads;            // the check stands before the parts (Italy), else after them
  // Other IBAN countries whose BBAN has this row's layout and check, by
  // their codes ("MC": Monaco uses the French RIB).
  std::string_view AlsoFor;
  // A new account component of the country's class, owned by AOwner.
  TCustomBBAN* (*Create)(TComponent* AOwner);

  const TAccountPart* begin() const noexcept { return PartList.data(); }
  const TAccountPart* end() const noexcept { return PartList.data() + PartCount; }
  bool HasBranch() const noexcept { return PartCount == 3; }
  // The part of that role, or nullptr where the country has none.
  NORVALTO_BANK_EXPORT const TAccountPart* Part(TPartRole ARole) const noexcept;
  // The width of the part of that role, 0 where the country has none.
  NORVALTO_BANK_EXPORT std::uint16_t Width(TPartRole ARole) const noexcept;
  // Where part AIndex (in the order of the parts) starts in the BBAN.
  NORVALTO_BANK_EXPORT std::size_t PartOffset(std::size_t AIndex) const noexcept;
  // Where the national check starts in the BBAN.
  NORVALTO_BANK_EXPORT std::size_t CheckOffset() const noexcept;
  // The parts and the check together.
  NORVALTO_BANK_EXPORT std::size_t BbanLength() const noexcept;
};

// The rows, Italy first.
struct TCountryRange {
  const TCountry* First;
  const TCountry* Last;
  const TCountry* begin() const noexcept { return First; }
  const TCountry* end() const noexcept { return Last; }
  std::size_t size() const noexcept { return static_cast<std::size_t>(Last - First); }
  const TCountry& operator[](std::size_t I) const noexcept { return First[I]; }
};
NORVALTO_BANK_EXPORT TCountryRange Countries() noexcept;

// The row of that code, in either case; nullptr when the engine composes no
// such country.
NORVALTO_BANK_EXPORT const TCountry* FindCountry(std::string_view ACode) noexcept;

// The row whose layout and check an IBAN of that country (upper case) has:
// its own, or the one that names it in AlsoFor; nullptr for the others.
NORVALTO_BANK_EXPORT const TCountry* FindCountryLayout(std::string_view ACode) noexcept;

} // namespace norvalto
