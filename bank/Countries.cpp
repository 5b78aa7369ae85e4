/*
 * Describes each supported country's BBAN layout in one constant table and answers lookups on it.
 * A row lists up to three parts with role, name, width and allowed characters, the national
 * check's kind, width and whether it leads, codes that share the layout, and a function creating
 * the country's account component. Offsets and lengths are summed from the widths on each call,
 * not stored. FindCountry matches a row's own code; FindCountryLayout also searches each row's
 * shared codes.
 */
#include <norvalto/Countries.h>

namespace norvalto {

namespace {

template <class T> TCustomBBAN* CreateAccount(TComponent* AOwner) { return new T(AOwner); }

constexpr TAccountPart Digits(TPartRole Role, std::string_view Name, std::uint16_t Width) {
  return {Role, Name, Width, TCharacters::Digits};
}
constexpr TAccountPart Alphanumeric(TPartRole Role, std::string_view Name, std::uint16_t Width) {
  return {Role, Name, Width, TCharacters::DigitsAndLetters};
}

using R = TPartRole;

// Widths and characters as the IBAN registry gives each country's BBAN.
constexpr TCountry Table[] = {
    {"IT", "Italy", {Digits(R::Bank, "ABI", 5), Digits(R::Branch, "CAB", 5), Alphanumeric(R::Account, "account", 12)},
     3, TNationalCheck::ItalianCin, "CIN", "CIN", 1, true, "", &CreateAccount<TItalianBBAN>},
    {"SM", "San Marino",
     {Digits(R::Bank, "ABI", 5), Digits(R::Branch, "CAB", 5), Alphanumeric(R::Account, "account", 12)}, 3,
     TNationalCheck::ItalianCin, "CIN", "CIN", 1, true, "", &CreateAccount<TSanMarinoBBAN>},
    {"FR", "France",
     {Digits(R::Bank, "bank", 5), Digits(R::Branch, "branch", 5), Alphanumeric(R::Account, "account", 11)}, 3,
     TNationalCheck::FrenchKey, "key", "key", 2, false, "MC", &CreateAccount<TFrenchBBAN>},
    {"BE", "Belgium", {Digits(R::Bank, "bank", 3), Digits(R::Account, "account", 7), {}}, 2,
     TNationalCheck::BelgianMod97, "check digits", "check", 2, false, "", &CreateAccount<TBelgianBBAN>},
    {"AT", "Austria", {Digits(R::Bank, "bank", 5), Digits(R::Account, "account", 11), {}}, 2, TNationalCheck::None,
     "", "", 0, false, "", &CreateAccount<TAustrianBBAN>},
    {"GR", "Greece",
     {Digits(R::Bank, "bank", 3), Digits(R::Branch, "branch", 4), Alphanumeric(R::Account, "account", 16)}, 3,
     TNationalCheck::None, "", "", 0, false, "", &CreateAccount<TGreekBBAN>},
};

// Folds only ASCII a..z; every other byte, including Windows-1252 letters, is returned unchanged.
char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

} // namespace

// Returns the first part with that role, or nullptr when no part has it.
const TAccountPart* TCountry::Part(TPartRole ARole) const noexcept {
  for (const TAccountPart& P : *this)
    if (P.Role == ARole)
      return &P;
  return nullptr;
}

std::uint16_t TCountry::Width(TPartRole ARole) const noexcept {
  const TAccountPart* P = Part(ARole);
  return P ? P->Width : std::uint16_t{0};
}

// Example: Italy's check leads with width 1, so the account (index 2) starts at 1 + 5 + 5 = 11.
// France's check trails, so PartOffset(3) is 5 + 5 + 11 = 21, which is also its CheckOffset, and
// BbanLength is 21 + 2 = 23.
std::size_t TCountry::PartOffset(std::size_t AIndex) const noexcept {
  std::size_t Offset = CheckLeads ? CheckWidth : 0;
  // The PartCount bound lets an index past the last part give the end of all parts.
  for (std::size_t I = 0; I < AIndex && I < PartCount; ++I)
    Offset += PartList[I].Width;
  return Offset;
}

std::size_t TCountry::CheckOffset() const noexcept { return CheckLeads ? 0 : PartOffset(PartCount); }

std::size_t TCountry::BbanLength() const noexcept { return PartOffset(PartCount) + (CheckLeads ? 0 : CheckWidth); }

TCountryRange Countries() noexcept { return {std::begin(Table), std::end(Table)}; }

// Both characters are upper-cased, so "it" finds Italy; any text not exactly two characters long
// gives nullptr.
const TCountry* FindCountry(std::string_view ACode) noexcept {
  if (ACode.size() != 2)
    return nullptr;
  for (const TCountry& Country : Table)
    if (Upper(ACode[0]) == Country.Code[0] && Upper(ACode[1]) == Country.Code[1])
      return &Country;
  return nullptr;
}

const TCountry* FindCountryLayout(std::string_view ACode) noexcept {
  if (const TCountry* Own = FindCountry(ACode))
    return Own;
  if (ACode.size() != 2)
    return nullptr;
  // Shared codes are read as two characters every three, and compared exactly: "MC" gives France's
  // row, "mc" gives nullptr.
  for (const TCountry& Country : Table)
    for (std::size_t I = 0; I + 2 <= Country.AlsoFor.size(); I += 3)
      if (Country.AlsoFor.substr(I, 2) == ACode)
        return &Country;
  return nullptr;
}

} // namespace norvalto
