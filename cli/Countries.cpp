/*
 * Holds the fixed table of countries with the parts of each domestic account, finds a country by
 * code in either case, and names the countries and parts for messages. NormalisePart turns one
 * typed part into a zero-padded, upper-case code or returns why it cannot. TIbanComposer builds
 * one account object per table entry and one IBAN object up front, all owned by FOwner, and finds
 * a country's object by its position in Countries(); a TCountry given to it must therefore be an
 * element of that vector, not a copy.
 */
#include "Countries.h"

#include <algorithm>
#include <array>

namespace norvalto::cli {

namespace {

constexpr TPartSpec Digits(std::string_view Name, std::size_t Width) {
  return {Name, Width, TCharacters::Digits};
}
constexpr TPartSpec Alphanumeric(std::string_view Name, std::size_t Width) {
  return {Name, Width, TCharacters::DigitsAndLetters};
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Which bytes a code may hold, and their upper-case form: one table look-up
// a character, since convert reads millions of codes.
struct TByteTable {
  std::array<bool, 256> Digit{};
  std::array<bool, 256> DigitOrLetter{};
  std::array<char, 256> Upper{};
  constexpr TByteTable() {
    for (std::size_t B = 0; B < 256; ++B) {
      const bool IsDigit = B >= '0' && B <= '9';
      const bool IsLetter = (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z');
      Digit[B] = IsDigit;
      DigitOrLetter[B] = IsDigit || IsLetter;
      // Clearing bit 0x20 turns a lower-case letter into its capital: 'a' (0x61) becomes 'A'
      // (0x41); other bytes stay as they are.
      Upper[B] = static_cast<char>(IsLetter ? B & ~std::size_t{0x20} : B);
    }
  }
};
constexpr TByteTable Bytes;

char Upper(char C) { return Bytes.Upper[static_cast<unsigned char>(C)]; }

// A code as messages quote it: a long one cut short, so that a reason stays
// short even for a field of a hundred thousand characters. The cut never
// splits a UTF-8 sequence (a Windows-1252 text loses at most a few
// characters more).
std::string Quoted(std::string_view Text) {
  constexpr std::size_t Shown = 24;
  if (Text.size() <= Shown)
    return "'" + std::string(Text) + "'";
  std::size_t Cut = Shown;
  // Text[Cut] is the first byte left out; while it is a UTF-8 continuation byte (10xxxxxx), step
  // back so the cut falls before the start of its sequence, going back at most to 20 characters.
  while (Cut > Shown - 4 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80)
    --Cut;
  return "'" + std::string(Text.substr(0, Cut)) + "...'";
}

} // namespace

// Widths and characters as the IBAN registry gives each country's BBAN.
const std::vector<TCountry>& Countries() {
  static const std::vector<TCountry> All = {
      {"IT", {Digits("ABI", 5), Digits("CAB", 5), Alphanumeric("account", 12)}, true, "CIN"},
      {"SM", {Digits("ABI", 5), Digits("CAB", 5), Alphanumeric("account", 12)}, true, "CIN"},
      {"FR", {Digits("bank", 5), Digits("branch", 5), Alphanumeric("account", 11)}, true, "key"},
      {"BE", {Digits("bank", 3), Digits("account", 7)}, false, "check digits"},
      {"AT", {Digits("bank", 5), Digits("account", 11)}, false, ""},
      {"GR", {Digits("bank", 3), Digits("branch", 4), Alphanumeric("account", 16)}, true, ""},
  };
  return All;
}

const TCountry* FindCountry(std::string_view Code) {
  // Only a two-character code can match; this also keeps the two index reads below in range.
  if (Code.size() != 2)
    return nullptr;
  for (const TCountry& Country : Countries())
    if (Upper(Code[0]) == Country.Code[0] && Upper(Code[1]) == Country.Code[1])
      return &Country;
  return nullptr;
}

std::string CountryCodes() {
  std::string Codes;
  for (const TCountry& Country : Countries()) {
    if (!Codes.empty())
      Codes += ", ";
    Codes += Country.Code;
  }
  return Codes;
}

std::string PartNames(const TCountry& Country) {
  std::string Names;
  for (std::size_t I = 0; I < Country.Parts.size(); ++I) {
    if (I > 0)
      Names += I + 1 == Country.Parts.size() ? " and " : ", ";
    Names += Country.Parts[I].Name;
  }
  return Names;
}

std::optional<std::string> NormalisePart(const TPartSpec& Part, std::string_view Text, std::string& Out) {
  // Blanks are cut before any check, so " 123 " counts as three characters.
  while (!Text.empty() && IsBlank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back()))
    Text.remove_suffix(1);
  if (Text.empty())
    return std::string(Part.Name) + " is missing";
  if (Text.size() > Part.Width)
    return std::string(Part.Name) + " " + Quoted(Text) + " is longer than " + std::to_string(Part.Width) +
           " characters";
  const bool Letters = Part.Characters == TCharacters::DigitsAndLetters;
  const std::array<bool, 256>& Allowed = Letters ? Bytes.DigitOrLetter : Bytes.Digit;
  // Out is written in place: for width 5 and text "123" the two leading zeros are filled first,
  // giving "00123".
  Out.resize(Part.Width);
  const std::size_t Zeros = Part.Width - Text.size();
  std::fill_n(Out.data(), Zeros, '0');
  char* Code = Out.data() + Zeros;
  bool Fits = true;
  for (char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    // Fits gathers the result over all characters instead of stopping early; every character is
    // still copied upper-cased, so Out holds the whole code even when an error is returned.
    Fits &= Allowed[Byte];
    *Code++ = Bytes.Upper[Byte];
  }
  if (!Fits)
    return std::string(Part.Name) + " " + Quoted(Text) + " has a character that is not " +
           (Letters ? "a digit or a letter" : "a digit");
  return std::nullopt;
}

TIbanComposer::TIbanComposer() {
  for (const TCountry& Country : Countries()) {
    TCustomBBAN* Account = nullptr;
    // Any code not matched above, GR in the present table, gets a Greek account.
    if (Country.Code == "IT")
      Account = new TItalianBBAN(&FOwner);
    else if (Country.Code == "SM")
      Account = new TSanMarinoBBAN(&FOwner);
    else if (Country.Code == "FR")
      Account = new TFrenchBBAN(&FOwner);
    else if (Country.Code == "BE")
      Account = new TBelgianBBAN(&FOwner);
    else if (Country.Code == "AT")
      Account = new TAustrianBBAN(&FOwner);
    else
      Account = new TGreekBBAN(&FOwner);
    // FAccounts is filled in the order of Countries(), which Account() relies on.
    FAccounts.push_back(Account);
  }
  FIban = new TIBAN(&FOwner);
}

TCustomBBAN& TIbanComposer::Account(const TCountry& Country) {
  const auto& All = Countries();
  // The country's index is its distance from the start of the vector, e.g. FR, the third entry,
  // maps to FAccounts[2].
  return *FAccounts[static_cast<std::size_t>(&Country - All.data())];
}

void TIbanComposer::Compose(const TCountry& Country, const std::string* Codes, std::string& Iban) {
  TCustomBBAN& Domestic = Account(Country);
  Domestic.SetBank(Codes[0]);
  // Codes holds bank, branch and account for countries with a branch, and only bank and account
  // otherwise.
  if (Country.HasBranch) {
    Domestic.SetBranch(Codes[1]);
    Domestic.SetAccount(Codes[2]);
  } else {
    Domestic.SetAccount(Codes[1]);
  }
  // The IBAN component is pointed at another account only when the country differs from the
  // previous call.
  if (FIban->GetDomesticBBAN() != &Domestic)
    FIban->SetDomesticBBAN(&Domestic);
  FIban->ReadIban(Iban);
}

std::string TIbanComposer::NationalCheck(const TCountry& Country) { return Account(Country).GetCheckDgt(); }

std::string TIbanComposer::Bban(const TCountry& Country) { return Account(Country).GetBban(); }

} // namespace norvalto::cli
