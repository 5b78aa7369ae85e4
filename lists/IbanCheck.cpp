/*
 * Checks one pasted IBAN rule by rule and stops at the first rule that fails: what the paste
 * refused, at least four characters, a known country code, two check digits, the registry's length
 * and BBAN format, the MOD 97 digits, and then the engine's national check. Fail records the
 * reason and returns the result; Valid is set only after every rule passes. ExpectedNationalCheck
 * rebuilds an account from the BBAN's parts to recompute its check, and NationalCheckFailed words
 * the refusal by the kind of check.
 */
#include "lists/IbanCheck.h"

#include "lists/Format.h"
#include "lists/IbanComposer.h"
#include "lists/IbanRegistry.h"
#include "lists/PastedIban.h"
#include "lists/Translate.h"

#include <norvalto/BankClass.h>
#include <norvalto/Countries.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace norvalto::lists {

namespace {

// The national check an account of the row's layout has, recomputed by the
// row's class from the parts of the BBAN.
std::string ExpectedNationalCheck(const TCountry& Layout, std::string_view Bban) {
  // An account made without an owner: the unique_ptr deletes it on return, and also when a setter
  // or GetCheckDgt throws.
  const std::unique_ptr<TCustomBBAN> Account(Layout.Create(nullptr));
  for (std::size_t I = 0; I < Layout.PartCount; ++I) {
    const TAccountPart& Part = Layout.PartList[I];
    // Each part's code is cut from the BBAN at the layout's offset and width, and handed over by
    // its role.
    SetPart(*Account, Part.Role, std::string(Bban.substr(Layout.PartOffset(I), Part.Width)));
  }
  return Account->GetCheckDgt();
}

// Why an account's own check refused it, in words that agree with the name
// of the check (Italian gives each its gender).
std::string NationalCheckFailed(const TCountry& Layout, const std::string& Actual, const std::string& Expected) {
  switch (Layout.Check) {
  case TNationalCheck::ItalianCin:
    return Format(Tr("national check failed: CIN {cin}, expected {expected}"), Actual, Expected);
  case TNationalCheck::FrenchKey:
    return Format(Tr("national check failed: key {key}, expected {expected}"), Actual, Expected);
  default:
    return Format(Tr("national check failed: check digits {digits}, expected {expected}"), Actual, Expected);
  }
}

} // namespace

TIbanCheck CheckIban(std::string_view Text) {
  TIbanCheck Result;
  TPastedIban Pasted = ReadPastedIban(Text);
  Result.Iban = std::move(Pasted.Iban);
  const std::string& Iban = Result.Iban;
  auto Fail = [&](std::string Reason) {
    Result.Reason = std::move(Reason);
    return Result;
  };

  if (!Pasted.Refused.empty())
    return Fail(std::move(Pasted.Refused));
  // This guards the reads of Iban[2], Iban[3] and the two-character country code below.
  if (Iban.size() < 4)
    return Fail(Format(Tr("too short: {count} characters"), Iban.size()));
  const TRegistryEntry* Entry = FindRegistryEntry(std::string_view(Iban).substr(0, 2));
  if (!Entry)
    return Fail(Format(Tr("unknown country code '{code}'"), Iban.substr(0, 2)));
  // Checked before the length, so that "ITAB…" is refused for its digits whatever its size.
  if (Iban[2] < '0' || Iban[2] > '9' || Iban[3] < '0' || Iban[3] > '9')
    return Fail(Format(Tr("check digits '{digits}' are not two digits"), Iban.substr(2, 2)));
  if (Iban.size() != Entry->Length)
    return Fail(Format(Tr("wrong length: {count} characters, {code} IBANs have {length}"), Iban.size(), Entry->Code,
                       Entry->Length));
  const std::string Bban = Iban.substr(4);
  if (!MatchesFormat(Bban, Entry->Format))
    return Fail(Format(Tr("BBAN does not match the {code} format {format}"), Entry->Code, Entry->Format));

  // MOD 97-10 moves the country code and "00" behind the BBAN: for an Italian IBAN, the 23 BBAN
  // characters followed by "IT00".
  const std::string Expected = Mod97CheckDigits(TIBAN::ConvertAlphaChar(Bban + Iban.substr(0, 2) + "00"));
  if (Expected != Iban.substr(2, 2))
    return Fail(Format(Tr("MOD 97 check failed: check digits {digits}, expected {expected}"), Iban.substr(2, 2),
                       Expected));

  // A row whose BBAN is not the registry's length would be a fault of the
  // table; RegistryTest holds them together, and the split is skipped here.
  const TCountry* Layout = FindCountryLayout(Entry->Code);
  // Without a layout, Parts stays empty and the IBAN is still valid.
  if (Layout && Layout->BbanLength() == Bban.size()) {
    // Read even when the country has no national check: with CheckWidth 0 it is empty and AddCheck
    // adds nothing.
    const std::string Actual = Bban.substr(Layout->CheckOffset(), Layout->CheckWidth);
    if (Layout->Check != TNationalCheck::None) {
      std::string National;
      try {
        National = ExpectedNationalCheck(*Layout, Bban);
      } catch (const Exception& E) {
        return Fail(Format(Tr("national check failed: {reason}"), E.what()));
      }
      if (National != Actual)
        return Fail(NationalCheckFailed(*Layout, Actual, National));
    }
    const auto AddCheck = [&] {
      if (Layout->CheckWidth > 0)
        Result.Parts.emplace_back(Layout->CheckKey, Actual);
    };
    // CheckLeads puts the check before the parts (Italy's CIN) rather than after them (France's
    // key).
    if (Layout->CheckLeads)
      AddCheck();
    for (std::size_t I = 0; I < Layout->PartCount; ++I)
      Result.Parts.emplace_back(Layout->PartList[I].Name,
                                Bban.substr(Layout->PartOffset(I), Layout->PartList[I].Width));
    if (!Layout->CheckLeads)
      AddCheck();
  }
  Result.Valid = true;
  return Result;
}

} // namespace norvalto::lists
