/*
 * Validates one IBAN against a fixed sequence of rules and stops at the first one that fails,
 * recording why: allowed characters, minimum length, a country known to the registry, numeric
 * check digits, the registry's length and BBAN format, MOD 97-10, and then, for a country of the
 * engine's table that has a national check, that check recomputed by the engine's BBAN classes.
 * Result.Iban keeps the normalised text even when a rule fails. Only a valid Italian or San Marino
 * IBAN gets its Parts filled.
 */
#include "IbanCheck.h"

#include "Countries.h"
#include "IbanRegistry.h"

#include <norvalto/BankClass.h>

#include <cstdio>

namespace norvalto::cli {

namespace {

// Printable ASCII is quoted, as in 'x'; any other byte is shown in hex, such as 0x09 for a tab, so
// a control byte is visible in the reason.
std::string Printable(char C) {
  const auto Byte = static_cast<unsigned char>(C);
  if (Byte >= 0x20 && Byte < 0x7F)
    return std::string("'") + C + "'";
  char Hex[8];
  std::snprintf(Hex, sizeof Hex, "0x%02X", Byte);
  return Hex;
}

// The national check of an account of the engine's countries, as the engine
// composes it from the BBAN's parts; empty when the country has none.
std::string ExpectedNationalCheck(const TCountry& Country, std::string_view Bban) {
  // substr clamps a length that runs past the end, so a short BBAN yields shorter parts rather
  // than throwing.
  auto Part = [&](std::size_t From, std::size_t Length) { return std::string(Bban.substr(From, Length)); };
  if (Country.Code == "IT" || Country.Code == "SM") {
    // The BBAN's first character, the CIN, is skipped here; the engine recomputes it from bank,
    // branch and account, and ActualNationalCheck reads it back for comparison.
    TItalianBBAN Account(nullptr);
    Account.SetBank(Part(1, 5));
    Account.SetBranch(Part(6, 5));
    Account.SetAccount(Part(11, 12));
    return Account.GetCheckDgt();
  }
  if (Country.Code == "FR") {
    TFrenchBBAN Account(nullptr);
    Account.SetBank(Part(0, 5));
    Account.SetBranch(Part(5, 5));
    Account.SetAccount(Part(10, 11));
    return Account.GetCheckDgt();
  }
  if (Country.Code == "BE") {
    TBelgianBBAN Account(nullptr);
    Account.SetBank(Part(0, 3));
    Account.SetAccount(Part(3, 7));
    return Account.GetCheckDgt();
  }
  return {};
}

// Where the national check stands in the BBAN: the CIN leads the Italian
// one, the others end it.
std::string ActualNationalCheck(const TCountry& Country, std::string_view Bban) {
  if (Country.Code == "IT" || Country.Code == "SM")
    return std::string(Bban.substr(0, 1));
  // The French and Belgian checks are the BBAN's last two characters.
  return std::string(Bban.substr(Bban.size() - 2));
}

} // namespace

TIbanCheck CheckIban(std::string_view Text) {
  TIbanCheck Result;
  // Spaces are dropped and ASCII lower-case letters are raised, so "it60 x054" is read as
  // "IT60X054".
  for (char C : Text) {
    if (C == ' ')
      continue;
    Result.Iban += C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
  }
  const std::string& Iban = Result.Iban;
  // Returns a copy of Result with the reason set; Valid stays false.
  auto Fail = [&](std::string Reason) {
    Result.Reason = std::move(Reason);
    return Result;
  };

  if (Iban.empty())
    return Fail("empty");
  for (char C : Iban)
    if (!((C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z')))
      return Fail("character " + Printable(C) + " is not a digit or a letter");
  // At least four characters are needed before the country and check-digit positions below can be
  // read.
  if (Iban.size() < 4)
    return Fail("too short: " + std::to_string(Iban.size()) + " characters");
  const TRegistryEntry* Entry = FindRegistryEntry(std::string_view(Iban).substr(0, 2));
  if (!Entry)
    return Fail("unknown country code '" + Iban.substr(0, 2) + "'");
  if (Iban[2] < '0' || Iban[2] > '9' || Iban[3] < '0' || Iban[3] > '9')
    return Fail("check digits '" + Iban.substr(2, 2) + "' are not two digits");
  // The length is checked against the registry only once the country is known, because the
  // expected length comes from that country's entry.
  if (Iban.size() != Entry->Length)
    return Fail("wrong length: " + std::to_string(Iban.size()) + " characters, " + std::string(Entry->Code) +
                " IBANs have " + std::to_string(Entry->Length));
  const std::string Bban = Iban.substr(4);
  if (!MatchesFormat(Bban, Entry->Format))
    return Fail("BBAN does not match the " + std::string(Entry->Code) + " format " + std::string(Entry->Format));

  const std::string Expected = Mod97CheckDigits(TIBAN::ConvertAlphaChar(Bban + Iban.substr(0, 2) + "00"));
  if (Expected != Iban.substr(2, 2))
    return Fail("MOD 97 check failed: check digits " + Iban.substr(2, 2) + ", expected " + Expected);

  if (const TCountry* Country = FindCountry(Entry->Code); Country && !Country->NationalCheck.empty()) {
    const std::string National = ExpectedNationalCheck(*Country, Bban);
    const std::string Actual = ActualNationalCheck(*Country, Bban);
    if (National != Actual)
      return Fail("national check failed: " + std::string(Country->NationalCheck) + " " + Actual + ", expected " +
                  National);
    // Only Italy and San Marino get their parts listed; every other valid IBAN leaves Parts empty.
    if (Country->Code == "IT" || Country->Code == "SM")
      Result.Parts = {{"CIN", Bban.substr(0, 1)}, {"ABI", Bban.substr(1, 5)}, {"CAB", Bban.substr(6, 5)},
                      {"account", Bban.substr(11)}};
  }
  Result.Valid = true;
  return Result;
}

} // namespace norvalto::cli
