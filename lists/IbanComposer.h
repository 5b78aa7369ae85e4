#pragma once

// The command line's side of the engine's country table
// (<norvalto/Countries.h>): the country codes and part names its messages
// give, the reading of one part as typed or exported, and the composer that
// turns the parts of any row into an IBAN.

#include "lists/ListIo.h"

#include <norvalto/BankClass.h>
#include <norvalto/Countries.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::lists {

// "IT, SM, FR, BE, AT, GR", in the order of the table.
std::string CountryCodes();

// A part's name as messages give it, in the locale's language: the engine's
// table names parts in English ("bank", "branch", "account"; Italy's "ABI"
// and "CAB" are the same in every language), and stays free of gettext.
std::string PartLabel(const TAccountPart& Part);

// A country's name in the locale's language, from its ISO code ("IT":
// "Italy", "Italia" in Italian); the code itself for a country the table
// does not know.
std::string CountryLabel(std::string_view Code);

// "Italy, San Marino, France, Belgium, Austria, Greece", in the locale's
// language.
std::string CountryNames();

// "ABI, CAB and account", in the locale's language.
std::string PartNames(const TCountry& Country);

// Text without the blanks a spreadsheet leaves around a value: spaces, tabs
// and the no-break space in UTF-8 (C2 A0) or Windows-1252 (A0). An A0 that
// ends a UTF-8 character (the "à" of "città", C3 A0) is part of it, and stays.
std::string_view TrimBlanks(std::string_view Text);

// Reads one part as typed or exported: blanks around it (also no-break
// spaces, UTF-8 or Windows-1252) are cut, letters are
// taken in upper case where the part may hold letters, and leading zeros pad
// it to its width (as the window pads an account). Writes the code into Out
// and returns nothing, or returns what is wrong with it, in UTF-8: Text is in
// Encoding, and the message quotes it.
std::optional<std::string> NormalisePart(const TAccountPart& Part, std::string_view Text, std::string& Out,
                                         TTextEncoding Encoding = TTextEncoding::Utf8);

// The common case of NormalisePart, read without trimming or messages: Text
// is the part's code as it stands, of digits (and upper-case letters where
// the part may hold them: with no sign, comma or point an E is no
// spreadsheet's exponent), at most the part's width, and a bank or branch code at its full width and
// not all zeros. Writes the padded code into Out and returns true; false
// (Out undefined) for anything else, which NormalisePart and the checks
// around it must read.
bool ReadPlainPart(const TAccountPart& Part, std::string_view Text, std::string& Out);

// Gives the code of the part of that role to an account component.
void SetPart(TCustomBBAN& Account, TPartRole Role, const std::string& Code);

// One account component per row of the table, made by the row's Create, and
// the IBAN component; made once and reused for every account.
class TIbanComposer {
public:
  TIbanComposer();

  // The IBAN of normalised codes, in the order of the row's parts, into Iban.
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

} // namespace norvalto::lists
