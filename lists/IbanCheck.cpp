#include "lists/IbanCheck.h"

#include "lists/IbanComposer.h"
#include "lists/IbanRegistry.h"
#include "lists/PastedIban.h"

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
  const std::unique_ptr<TCustomBBAN> Account(Layout.Create(nullptr));
  for (std::size_t I = 0; I < Layout.PartCount; ++I) {
    const TAccountPart& Part = Layout.PartList[I];
    SetPart(*Account, Part.Role, std::string(Bban.substr(Layout.PartOffset(I), Part.Width)));
  }
  return Account->GetCheckDgt();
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
  if (Iban.size() < 4)
    return Fail("too short: " + std::to_string(Iban.size()) + " characters");
  const TRegistryEntry* Entry = FindRegistryEntry(std::string_view(Iban).substr(0, 2));
  if (!Entry)
    return Fail("unknown country code '" + Iban.substr(0, 2) + "'");
  if (Iban[2] < '0' || Iban[2] > '9' || Iban[3] < '0' || Iban[3] > '9')
    return Fail("check digits '" + Iban.substr(2, 2) + "' are not two digits");
  if (Iban.size() != Entry->Length)
    return Fail("wrong length: " + std::to_string(Iban.size()) + " characters, " + std::string(Entry->Code) +
                " IBANs have " + std::to_string(Entry->Length));
  const std::string Bban = Iban.substr(4);
  if (!MatchesFormat(Bban, Entry->Format))
    return Fail("BBAN does not match the " + std::string(Entry->Code) + " format " + std::string(Entry->Format));

  const std::string Expected = Mod97CheckDigits(TIBAN::ConvertAlphaChar(Bban + Iban.substr(0, 2) + "00"));
  if (Expected != Iban.substr(2, 2))
    return Fail("MOD 97 check failed: check digits " + Iban.substr(2, 2) + ", expected " + Expected);

  // A row whose BBAN is not the registry's length would be a fault of the
  // table; RegistryTest holds them together, and the split is skipped here.
  const TCountry* Layout = FindCountryLayout(Entry->Code);
  if (Layout && Layout->BbanLength() == Bban.size()) {
    const std::string Actual = Bban.substr(Layout->CheckOffset(), Layout->CheckWidth);
    if (Layout->Check != TNationalCheck::None) {
      std::string National;
      try {
        National = ExpectedNationalCheck(*Layout, Bban);
      } catch (const Exception& E) {
        return Fail("national check failed: " + std::string(E.what()));
      }
      if (National != Actual)
        return Fail("national check failed: " + std::string(Layout->CheckName) + " " + Actual + ", expected " +
                    National);
    }
    const auto AddCheck = [&] {
      if (Layout->CheckWidth > 0)
        Result.Parts.emplace_back(Layout->CheckKey, Actual);
    };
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
