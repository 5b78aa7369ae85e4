// The six country classes: their default codes, their row of the country
// table, and their national checks (the Italian CIN through
// bank/ItalianCin.cpp, the French RIB key, the Belgian pair of digits).
#include "detail/ClassInfo.h"
#include "detail/ItalianCin.h"
#include "detail/Mod97.h"
#include "detail/TextCopy.h"

#include <norvalto/BankClass.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>

namespace norvalto {

namespace {

using detail::JoinInto;

// Writes Value as two decimal digits, with a leading "0" below 10.
void WriteTwoDigits(std::string& Out, unsigned Value) {
  Out.resize(2);
  Out[0] = static_cast<char>('0' + Value / 10 % 10);
  Out[1] = static_cast<char>('0' + Value % 10);
}

// Letters of the French account number stand for digits: A, J -> 1; B, K, S -> 2 ...
constexpr std::array<char, 26> FrenchLetterDigits = {'1', '2', '3', '4', '5', '6', '7', '8', '9', // A..I
                                                      '1', '2', '3', '4', '5', '6', '7', '8', '9', // J..R
                                                      '2', '3', '4', '5', '6', '7', '8', '9'};     // S..Z

template <class T> const TComponentClass& BbanClassInfo(const char* AClassName) {
  static const TComponentClass Info{AClassName, &detail::CreateComponent<T>, detail::BbanProperties()};
  return Info;
}

} // namespace

// ---- TAustrianBBAN ------------------------------------------------------------

TAustrianBBAN::TAustrianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "19043";
  FAccountNo = "00234573201";
  TakeCountryRow("AT");
}

// Austria has no national check digits: the stored ones, empty, stay.
void TAustrianBBAN::ComposeCheckDgt(std::string& AOut) { AOut = FCheckDigits; }
void TAustrianBBAN::ComposeBban(std::string& AOut) { JoinInto(AOut, FBankCode, FAccountNo); }

const TComponentClass& TAustrianBBAN::ClassInfo() { return BbanClassInfo<TAustrianBBAN>("TAustrianBBAN"); }

// ---- TBelgianBBAN -------------------------------------------------------------

TBelgianBBAN::TBelgianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "539";
  FAccountNo = "0075470";
  TakeCountryRow("BE");
}

// The first ten characters of bank and account, modulo 97; 0 becomes 97.
void TBelgianBBAN::ComposeCheckDgt(std::string& AOut) {
  std::string Text = FBankCode + FAccountNo;
  if (Text.size() > 10)
    Text.resize(10);
  const unsigned Remainder = detail::DigitsMod97OrThrow(Text, Text);
  WriteTwoDigits(AOut, Remainder == 0 ? 97 : Remainder);
}

void TBelgianBBAN::ComposeBban(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  JoinInto(AOut, FBankCode, FAccountNo, FCheckDigits);
}

const TComponentClass& TBelgianBBAN::ClassInfo() { return BbanClassInfo<TBelgianBBAN>("TBelgianBBAN"); }

// ---- TFrenchBBAN --------------------------------------------------------------

TFrenchBBAN::TFrenchBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "20041";
  FBranchCode = "01005";
  FAccountNo = "0500013M026";
  TakeCountryRow("FR");
}

// The RIB key: 97 - ((digit text x 100) mod 97), where the digit text is bank,
// branch and account with their letters replaced by digits.
void TFrenchBBAN::ComposeCheckDgt(std::string& AOut) {
  std::string Digits = FBankCode + FBranchCode + FAccountNo;
  for (char& C : Digits)
    if (C >= 'A' && C <= 'Z')
      C = FrenchLetterDigits[static_cast<std::size_t>(C - 'A')];
  const unsigned Remainder = detail::DigitsMod97OrThrow(Digits, Digits);
  WriteTwoDigits(AOut, 97 - Remainder * 100 % 97);
}

void TFrenchBBAN::ComposeBban(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  JoinInto(AOut, FBankCode, FBranchCode, FAccountNo, FCheckDigits);
}

const TComponentClass& TFrenchBBAN::ClassInfo() { return BbanClassInfo<TFrenchBBAN>("TFrenchBBAN"); }

// ---- TGreekBBAN ---------------------------------------------------------------

TGreekBBAN::TGreekBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "011";
  FBranchCode = "0125";
  FAccountNo = "0000000012300695";
  TakeCountryRow("GR");
}

// Greece has no national check digits: the stored ones, empty, stay.
void TGreekBBAN::ComposeCheckDgt(std::string& AOut) { AOut = FCheckDigits; }
void TGreekBBAN::ComposeBban(std::string& AOut) { JoinInto(AOut, FBankCode, FBranchCode, FAccountNo); }

const TComponentClass& TGreekBBAN::ClassInfo() { return BbanClassInfo<TGreekBBAN>("TGreekBBAN"); }

// ---- TItalianBBAN -------------------------------------------------------------

TItalianBBAN::TItalianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "05428";
  FBranchCode = "11101";
  FAccountNo = "000000123456";
  TakeCountryRow("IT");
}

void TItalianBBAN::ComposeCheckDgt(std::string& AOut) {
  AOut.resize(1);
  AOut[0] = detail::ItalianCin(FBankCode, FBranchCode, FAccountNo);
}

void TItalianBBAN::ComposeBban(std::string& AOut) {
  if (typeid(*this) == typeid(TItalianBBAN) || typeid(*this) == typeid(TSanMarinoBBAN)) {
    // This class's own check rule: the CIN is weighed on the joined codes
    // where they already stand, in front of which it then goes.
    JoinInto(AOut, std::string_view("A"), FBankCode, FBranchCode, FAccountNo);
    const char Cin = detail::ItalianCin(std::string_view(AOut).substr(1), {}, {});
    FCheckDigits.resize(1);
    FCheckDigits[0] = Cin;
    AOut[0] = Cin;
    return;
  }
  ComposeCheckDgt(FCheckDigits);
  JoinInto(AOut, FCheckDigits, FBankCode, FBranchCode, FAccountNo);
}

const TComponentClass& TItalianBBAN::ClassInfo() { return BbanClassInfo<TItalianBBAN>("TItalianBBAN"); }

// ---- TSanMarinoBBAN -----------------------------------------------------------

TSanMarinoBBAN::TSanMarinoBBAN(TComponent* AOwner) : TItalianBBAN(AOwner) {
  FBankCode = "06067";
  FBranchCode = "09814";
  FAccountNo = "000000439801";
  TakeCountryRow("SM");
}

const TComponentClass& TSanMarinoBBAN::ClassInfo() { return BbanClassInfo<TSanMarinoBBAN>("TSanMarinoBBAN"); }

} // namespace norvalto
