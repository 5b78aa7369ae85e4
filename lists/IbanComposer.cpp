#include "lists/IbanComposer.h"

#include "lists/Format.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace norvalto::lists {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Which bytes a code may hold, and their upper-case form: one table look-up
// a character, since convert reads millions of codes.
struct TByteTable {
  std::array<bool, 256> Digit{};
  std::array<bool, 256> DigitOrLetter{};
  std::array<char, 256> Upper{};
  // Digits and upper-case letters: a code that needs no reading.
  std::array<bool, 256> DigitOrUpper{};
  constexpr TByteTable() {
    for (std::size_t B = 0; B < 256; ++B) {
      const bool IsDigit = B >= '0' && B <= '9';
      const bool IsLetter = (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z');
      Digit[B] = IsDigit;
      DigitOrLetter[B] = IsDigit || IsLetter;
      DigitOrUpper[B] = IsDigit || (B >= 'A' && B <= 'Z');
      Upper[B] = static_cast<char>(IsLetter ? B & ~std::size_t{0x20} : B);
    }
  }
};
constexpr TByteTable Bytes;

// Whether Text is all digits, and NotZero set when one is no '0': a text of
// 4 bytes or more is looked at in words of 8 (or 4) bytes, the last word
// ending with the text (overlapping the one before), as a byte XOR '0' is
// below 10 for a digit; false for a shorter text, which the caller looks at
// byte by byte.
template <typename TWord> bool AllDigitWords(std::string_view Text, bool& NotZero) {
  constexpr TWord Ones = static_cast<TWord>(0x0101010101010101);
  TWord Wrong = 0, Value = 0;
  const auto Look = [&](std::size_t At) {
    TWord Word;
    std::memcpy(&Word, Text.data() + At, sizeof Word);
    const TWord Digit = Word ^ static_cast<TWord>(Ones * '0');
    Wrong |= static_cast<TWord>((Digit | static_cast<TWord>(Digit + Ones * 6)) & static_cast<TWord>(Ones * 0xF0));
    Value |= Digit;
  };
  for (std::size_t At = 0; At + sizeof(TWord) < Text.size(); At += sizeof(TWord))
    Look(At);
  Look(Text.size() - sizeof(TWord));
  NotZero |= Value != 0;
  return Wrong == 0;
}

bool AllDigits(std::string_view Text, bool& NotZero) {
  if (Text.size() >= 8)
    return AllDigitWords<std::uint64_t>(Text, NotZero);
  if (Text.size() >= 4)
    return AllDigitWords<std::uint32_t>(Text, NotZero);
  return false;
}

// A code as messages quote it: a long one cut short, so that a reason stays
// short even for a field of a hundred thousand characters. Text is UTF-8,
// and the cut never splits a sequence.
std::string Quoted(std::string_view Text) {
  constexpr std::size_t Shown = 24;
  std::size_t Cut = Text.size();
  if (Text.size() > Shown) {
    Cut = Shown;
    while (Cut > Shown - 4 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80)
      --Cut;
  }
  // Appended, not concatenated: GCC 12 warns (-Wrestrict) at -O3 on "'" + std::string.
  std::string Out;
  Out.reserve(Cut + 5);
  Out.append(1, '\'').append(Text.substr(0, Cut)).append(Cut < Text.size() ? "...'" : "'");
  return Out;
}

struct TLabel {
  std::string_view Key;
  const char* Text;
};

// The engine's part names and country codes with the names messages give
// them, marked for the catalogue.
constexpr TLabel PartLabels[] = {
    {"bank", NORVALTO_N_("bank")},
    {"branch", NORVALTO_N_("branch")},
    {"account", NORVALTO_N_("account")},
};

constexpr TLabel CountryLabels[] = {
    {"IT", NORVALTO_N_("Italy")},   {"SM", NORVALTO_N_("San Marino")}, {"FR", NORVALTO_N_("France")},
    {"MC", NORVALTO_N_("Monaco")},  {"BE", NORVALTO_N_("Belgium")},    {"AT", NORVALTO_N_("Austria")},
    {"GR", NORVALTO_N_("Greece")},
};

} // namespace

std::string_view TrimBlanks(std::string_view Text) {
  for (bool Cut = true; Cut && !Text.empty();) {
    Cut = false;
    if (IsBlank(Text.front()) || Text.front() == '\xA0')
      Text.remove_prefix(1), Cut = true;
    else if (Text.starts_with("\xC2\xA0"))
      Text.remove_prefix(2), Cut = true;
  }
  for (bool Cut = true; Cut && !Text.empty();) {
    Cut = false;
    if (Text.ends_with("\xC2\xA0"))
      Text.remove_suffix(2), Cut = true;
    else if (IsBlank(Text.back()) || (Text.back() == '\xA0' && !EndsInUtf8Character(Text)))
      Text.remove_suffix(1), Cut = true;
  }
  return Text;
}

std::string PartLabel(const TAccountPart& Part) {
  for (const TLabel& Label : PartLabels)
    if (Label.Key == Part.Name)
      return Tr(Label.Text);
  return std::string(Part.Name);
}

std::string CountryLabel(std::string_view Code) {
  for (const TLabel& Label : CountryLabels)
    if (Label.Key == Code)
      return Tr(Label.Text);
  return std::string(Code);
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

std::string CountryNames() {
  std::string Names;
  for (const TCountry& Country : Countries()) {
    if (!Names.empty())
      Names += ", ";
    Names += CountryLabel(Country.Code);
  }
  return Names;
}

std::string PartNames(const TCountry& Country) {
  std::string Names;
  for (std::size_t I = 0; I < Country.PartCount; ++I) {
    if (I > 0)
      Names += I + 1 == Country.PartCount ? Tr(" and ") : ", ";
    Names += PartLabel(Country.PartList[I]);
  }
  return Names;
}

std::optional<std::string> NormalisePart(const TAccountPart& Part, std::string_view Text, std::string& Out,
                                         TTextEncoding Encoding) {
  Text = TrimBlanks(Text);
  if (Text.empty())
    return Format(Tr("{part} is missing"), PartLabel(Part));
  const auto Shown = [&] { return Quoted(InUtf8(Text, Encoding)); };
  if (Text.size() > Part.Width)
    return Format(Tr("{part} {value} is longer than {width} characters"), PartLabel(Part), Shown(), Part.Width);
  const bool Letters = Part.Characters == TCharacters::DigitsAndLetters;
  const std::array<bool, 256>& Allowed = Letters ? Bytes.DigitOrLetter : Bytes.Digit;
  Out.resize(Part.Width);
  const std::size_t Zeros = std::size_t{Part.Width} - Text.size();
  std::fill_n(Out.data(), Zeros, '0');
  char* Code = Out.data() + Zeros;
  bool Fits = true;
  for (char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    Fits &= Allowed[Byte];
    *Code++ = Bytes.Upper[Byte];
  }
  if (!Fits)
    return Letters ? Format(Tr("{part} {value} has a character that is not a digit or a letter"), PartLabel(Part),
                            Shown())
                   : Format(Tr("{part} {value} has a character that is not a digit"), PartLabel(Part), Shown());
  return std::nullopt;
}

bool ReadPlainPart(const TAccountPart& Part, std::string_view Text, std::string& Out) {
  const bool Account = Part.Role == TPartRole::Account;
  if (Text.empty() || Text.size() > Part.Width || (!Account && Text.size() != Part.Width))
    return false;
  const std::array<bool, 256>& Allowed =
      Part.Characters == TCharacters::DigitsAndLetters ? Bytes.DigitOrUpper : Bytes.Digit;
  // Only a bank or branch code of zeros is refused; an account of zeros is read.
  bool NotZero = Account;
  if (!AllDigits(Text, NotZero)) {
    bool Plain = true;
    for (char C : Text) {
      Plain &= Allowed[static_cast<unsigned char>(C)];
      NotZero |= C != '0';
    }
    if (!Plain)
      return false;
  }
  if (!NotZero)
    return false;
  Out.resize(Part.Width);
  const std::size_t Pad = std::size_t{Part.Width} - Text.size();
  char* Code = Out.data();
  for (std::size_t I = 0; I < Pad; ++I)
    Code[I] = '0';
  std::memcpy(Code + Pad, Text.data(), Text.size());
  return true;
}

void SetPart(TCustomBBAN& Account, TPartRole Role, const std::string& Code) {
  switch (Role) {
  case TPartRole::Bank: return Account.SetBank(Code);
  case TPartRole::Branch: return Account.SetBranch(Code);
  case TPartRole::Account: return Account.SetAccount(Code);
  }
}

TIbanComposer::TIbanComposer() {
  for (const TCountry& Country : Countries())
    FAccounts.push_back(Country.Create(&FOwner));
  FIban = new TIBAN(&FOwner);
}

TCustomBBAN& TIbanComposer::Account(const TCountry& Country) {
  return *FAccounts[static_cast<std::size_t>(&Country - Countries().begin())];
}

void TIbanComposer::Compose(const TCountry& Country, const std::string* Codes, std::string& Iban) {
  TCustomBBAN& Domestic = Account(Country);
  for (std::size_t I = 0; I < Country.PartCount; ++I)
    SetPart(Domestic, Country.PartList[I].Role, Codes[I]);
  if (FIban->GetDomesticBBAN() != &Domestic)
    FIban->SetDomesticBBAN(&Domestic);
  FIban->ReadIban(Iban);
}

std::string TIbanComposer::NationalCheck(const TCountry& Country) { return Account(Country).GetCheckDgt(); }

std::string TIbanComposer::Bban(const TCountry& Country) { return Account(Country).GetBban(); }

} // namespace norvalto::lists
