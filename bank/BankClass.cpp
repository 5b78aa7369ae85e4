// The account base class TCustomBBAN, the IBAN on top of it (TIBAN) and
// Register. The country classes are in bank/CountryAccounts.cpp, the MOD 97
// kernels in bank/Mod97.cpp, the Italian check character in
// bank/ItalianCin.cpp; what the units share is declared in bank/detail/.
#include "detail/ClassInfo.h"
#include "detail/Mod97.h"
#include "detail/TextCopy.h"

#include <norvalto/BankClass.h>
#include <norvalto/Countries.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace norvalto {

using detail::AssignText;
using detail::CopyText;

const std::vector<TPublishedProperty>& detail::BbanProperties() {
  static const std::vector<TPublishedProperty> Properties = {
      {"Normalize", true}, {"Bank", true}, {"Branch", true}, {"Account", true}, {"BBan", false}, {"CheckDgt", false}};
  return Properties;
}

namespace {

// Pads Code in place to Width with leading zeros when Normalize is on. A code
// already longer than its width, or a non-empty one where the country has no
// such code (width 0), can never reach the width and is left as stored.
const std::string& ReadCode(std::string& Code, std::uint16_t Width, bool Normalize) {
  if (Normalize && Code.size() < Width)
    Code.insert(0, Width - Code.size(), '0');
  return Code;
}

} // namespace

// ---- TCustomBBAN --------------------------------------------------------------

TCustomBBAN::TCustomBBAN(TComponent* AOwner) : TComponent(AOwner) {}

void TCustomBBAN::TakeCountryRow(std::string_view ACountryCode) {
  const TCountry& Row = *FindCountry(ACountryCode);
  FCountryCode = Row.Code;
  FBankWidth = Row.Width(TPartRole::Bank);
  FBranchWidth = Row.Width(TPartRole::Branch);
  FAccountWidth = Row.Width(TPartRole::Account);
}

// Out of line and without memcpy: writing three short codes is most of the
// work of one IBAN.
void TCustomBBAN::SetBank(const std::string& AValue) { AssignText(FBankCode, AValue); }
void TCustomBBAN::SetBranch(const std::string& AValue) { AssignText(FBranchCode, AValue); }
void TCustomBBAN::SetAccount(const std::string& AValue) { AssignText(FAccountNo, AValue); }

std::string TCustomBBAN::GetBank() const { return ReadCode(FBankCode, FBankWidth, FNormalizeOn); }
std::string TCustomBBAN::GetBranch() const { return ReadCode(FBranchCode, FBranchWidth, FNormalizeOn); }
std::string TCustomBBAN::GetAccount() const { return ReadCode(FAccountNo, FAccountWidth, FNormalizeOn); }

// The most derived rule composes into the fields "as last computed"; the
// caller gets a copy. A failing rule leaves both the field and AOut as they were.
void TCustomBBAN::ReadCheckDgt(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  if (&AOut != &FCheckDigits)
    AssignText(AOut, FCheckDigits);
}

void TCustomBBAN::ReadBban(std::string& AOut) {
  ComposeBban(FBbanText);
  if (&AOut != &FBbanText)
    AssignText(AOut, FBbanText);
}

std::string TCustomBBAN::GetCheckDgt() {
  ComposeCheckDgt(FCheckDigits);
  return FCheckDigits;
}

std::string TCustomBBAN::GetBban() {
  ComposeBban(FBbanText);
  return FBbanText;
}

const TComponentClass& TCustomBBAN::ClassInfo() {
  static const TComponentClass Info{"TCustomBBAN", nullptr, detail::BbanProperties()};
  return Info;
}

// ---- TIBAN --------------------------------------------------------------------

namespace {

// Writes Text with every letter A..Z as its two-digit number ("A" = "10")
// from Out onwards, returning the end. Out must have room for twice Text.
char* WriteAlphaConverted(char* Out, std::string_view Text) {
  for (char C : Text) {
    if (C >= 'A' && C <= 'Z') {
      const int Number = C - 'A' + 10;
      *Out++ = static_cast<char>('0' + Number / 10);
      *Out++ = static_cast<char>('0' + Number % 10);
    } else {
      *Out++ = C;
    }
  }
  return Out;
}

// True for the engine's own account classes (bank/CountryAccounts.cpp),
// whose BBAN depends on nothing but the stored codes; a class derived
// elsewhere may read differently.
bool ComposesFromCodesAlone(const TCustomBBAN& Bban) {
  const std::type_info& Type = typeid(Bban);
  return Type == typeid(TItalianBBAN) || Type == typeid(TSanMarinoBBAN) || Type == typeid(TFrenchBBAN) ||
         Type == typeid(TBelgianBBAN) || Type == typeid(TAustrianBBAN) || Type == typeid(TGreekBBAN);
}

} // namespace

TIBAN::TIBAN(TComponent* AOwner) : TComponent(AOwner) {}

void TIBAN::SetDomesticBBAN(TCustomBBAN* AValue) {
  if (AValue == FLinkedBban)
    return;
  if (FLinkedComponent)
    RemoveFreeNotification(FLinkedComponent);
  FLinkedBban = AValue;
  FLinkedComponent = AValue;
  if (FLinkedComponent)
    FreeNotification(FLinkedComponent);
}

void TIBAN::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FLinkedComponent) {
    FLinkedBban = nullptr;
    FLinkedComponent = nullptr;
  }
}

std::string TIBAN::ConvertAlphaChar(const std::string& AText) {
  std::string Result(AText.size() * 2, '\0');
  Result.resize(static_cast<std::size_t>(WriteAlphaConverted(Result.data(), AText) - Result.data()));
  return Result;
}

// The BBAN is read twice, as the check text and then for the result, so that
// a component whose reader has effects sees the same calls it always did.
// The engine's own classes compose the BBAN from the stored codes alone, so
// for them the second read would repeat the first to the byte, field
// updates included, and is left out. AOut is written only once the reads
// have succeeded.
void TIBAN::ReadIban(std::string& AOut) {
  if (!FLinkedBban) {
    AOut.clear();
    return;
  }
  TCustomBBAN& Domestic = *FLinkedBban;
  const std::string& Country = Domestic.GetCountryCode();

  Domestic.ReadBban(FBbanRead);
  char CheckDigits[2];
  if (unsigned Remainder = 0; detail::CheckTextRemainder(FBbanRead, Country, Remainder)) {
    CheckDigits[0] = static_cast<char>('0' + (98 - Remainder) / 10);
    CheckDigits[1] = static_cast<char>('0' + (98 - Remainder) % 10);
  } else {
    // A character that cannot be read: the exact piecewise rule names the
    // piece in its error.
    const std::string Digits = Mod97CheckDigits(ConvertAlphaChar(FBbanRead + Country + "00"));
    CheckDigits[0] = Digits[0];
    CheckDigits[1] = Digits[1];
  }

  if (!ComposesFromCodesAlone(Domestic))
    Domestic.ReadBban(FBbanRead);
  AOut.resize(Country.size() + 2 + FBbanRead.size());
  char* Out = CopyText(AOut.data(), Country);
  *Out++ = CheckDigits[0];
  *Out++ = CheckDigits[1];
  CopyText(Out, FBbanRead);
}

std::string TIBAN::GetIban() {
  std::string Result;
  ReadIban(Result);
  return Result;
}

const TComponentClass& TIBAN::ClassInfo() {
  static const TComponentClass Info{
      "TIBAN", &detail::CreateComponent<TIBAN>, {{"DomesticBBAN", true}, {"IBan", false}}};
  return Info;
}

// ---- Register -------------------------------------------------------------------

void Register() {
  RegisterComponents("Norvalto", {&TIBAN::ClassInfo(), &TAustrianBBAN::ClassInfo(), &TBelgianBBAN::ClassInfo(),
                                  &TFrenchBBAN::ClassInfo(), &TGreekBBAN::ClassInfo(), &TItalianBBAN::ClassInfo(),
                                  &TSanMarinoBBAN::ClassInfo()});
}

} // namespace norvalto
