#pragma once

// The six countries whose account numbers the engine composes, as the
// command line takes them: the parts of a domestic account in their order,
// each with its width and the characters it may hold.

#include <norvalto/BankClass.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::cli {

enum class TCharacters { Digits, DigitsAndLetters };

struct TPartSpec {
  std::string_view Name; // as messages and JSON name it: "ABI", "bank", "account"
  std::size_t Width;
  TCharacters Characters;
};

struct TCountry {
  std::string_view Code;          // "IT"
  std::vector<TPartSpec> Parts;   // bank, [branch,] account
  bool HasBranch;                 // three parts rather than two
  std::string_view NationalCheck; // what the national check is called, empty when there is none
};

// The six countries, Italy first.
const std::vector<TCountry>& Countries();

// The country of that code, in either case; nullptr when the engine has none.
const TCountry* FindCountry(std::string_view Code);

// "IT, SM, FR, BE, AT, GR".
std::string CountryCodes();

// "ABI, CAB and account".
std::string PartNames(const TCountry& Country);

// Reads one part as typed or exported: blanks around it are cut, letters are
// taken in upper case where the part may hold letters, and leading zeros pad
// it to its width (as the window pads an account). Writes the code into Out
// and returns nothing, or returns what is wrong with it.
std::optional<std::string> NormalisePart(const TPartSpec& Part, std::string_view Text, std::string& Out);

// One account component per country and the IBAN component, made once and
// reused for every account.
class TIbanComposer {
public:
  TIbanComposer();

  // The IBAN of normalised codes (bank, [branch,] account) into Iban.
  void Compose(const TCountry& Country, const std::string* Codes, std::string& Iban);
  // The national check digits of the account last composed.
  std::string NationalCheck(const TCountry& Country);
  // The BBAN of the account last composed.
  std::string Bban(const TCountry& Country);

private:
  TCustomBBAN& Account(const TCountry& Country);

  TComponent FOwner{nullptr};
  std::vector<TCustomBBAN*> FAccounts; // in the order of Countries(), owned by FOwner
  TIBAN* FIban = nullptr;
};

} // namespace norvalto::cli
