#include <norvalto/BankClass.h>

#include <array>

namespace norvalto {

namespace {

// ---- Shared helpers -------------------------------------------------------

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Pads Code in place to Width with leading zeros when Normalize is on. A code
// already longer than its width, or a non-empty one where the country has no
// such code (width 0), can never reach the width and is left as stored.
const std::string& ReadCode(std::string& Code, std::uint16_t Width, bool Normalize) {
  if (Normalize && Code.size() < Width)
    Code.insert(0, Width - Code.size(), '0');
  return Code;
}

// Writes Value as two decimal digits, with a leading "0" below 10.
void WriteTwoDigits(std::string& Out, unsigned Value) {
  Out.resize(2);
  Out[0] = static_cast<char>('0' + Value / 10 % 10);
  Out[1] = static_cast<char>('0' + Value % 10);
}

// Two decimal digits, with a leading "0" below 10.
std::string TwoDigits(unsigned Value) {
  return {static_cast<char>('0' + Value / 10 % 10), static_cast<char>('0' + Value % 10)};
}

unsigned DecimalDigitCount(unsigned Value) {
  unsigned Count = 1;
  while (Value >= 10) {
    Value /= 10;
    ++Count;
  }
  return Count;
}

// The remainder modulo 97 of a text that must be decimal digits only. A sign,
// blank, "$" or "0x" would be read by StrToInt64 as something other than the
// account number and give a plainly wrong check, so anything but a digit is
// rejected with the conversion error naming Shown.
unsigned DigitsMod97(std::string_view Digits, std::string_view Shown) {
  if (Digits.empty())
    ThrowInvalidInteger(Shown);
  unsigned Remainder = 0;
  for (char C : Digits) {
    if (!IsDigit(C))
      ThrowInvalidInteger(Shown);
    Remainder = (Remainder * 10 + static_cast<unsigned>(C - '0')) % 97;
  }
  return Remainder;
}

// ---- Italian check character ------------------------------------------------

constexpr std::array<unsigned char, 26> OddLetterWeights = {
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,                    // A..J, as the digits 0..9
    2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23}; // K..Z

// Weights[0] for odd positions (counting from 1), Weights[1] for even ones.
using TCinWeights = std::array<std::array<unsigned char, 256>, 2>;

constexpr TCinWeights MakeCinWeights() {
  TCinWeights W{};
  for (std::size_t I = 0; I < 10; ++I) {
    W[0]['0' + I] = OddLetterWeights[I];
    W[1]['0' + I] = static_cast<unsigned char>(I);
  }
  for (std::size_t I = 0; I < 26; ++I) {
    W[0]['A' + I] = OddLetterWeights[I];
    W[1]['A' + I] = static_cast<unsigned char>(I);
  }
  return W;
}

constexpr TCinWeights CinWeights = MakeCinWeights();

// The CIN of Bank + Branch + Account, read without joining them. Characters
// in odd positions (counting from 1) weigh by the odd table, the others by
// the even one; with an odd length of 3 or more the last character is not
// weighed. The sum is kept in 16 bits, as the check has always been computed:
// a wide sum cut to 16 bits at the end is the same number.
char ItalianCin(std::string_view Bank, std::string_view Branch, std::string_view Account) {
  std::size_t Sum = 0;
  std::size_t Length = 0;
  unsigned char Last = 0;
  for (std::string_view Part : {Bank, Branch, Account}) {
    const auto* P = reinterpret_cast<const unsigned char*>(Part.data());
    const auto* const End = P + Part.size();
    // Characters go in pairs, the first of each pair at the part's parity.
    const auto& First = CinWeights[Length & 1];
    const auto& Second = CinWeights[(Length + 1) & 1];
    for (std::size_t Pairs = Part.size() / 2; Pairs != 0; --Pairs, P += 2)
      Sum += static_cast<std::size_t>(First[P[0]]) + Second[P[1]];
    if (P != End)
      Sum += First[P[0]];
    if (!Part.empty())
      Last = End[-1];
    Length += Part.size();
  }
  if (Length % 2 == 1 && Length >= 3)
    Sum -= CinWeights[0][Last];
  return static_cast<char>('A' + static_cast<std::uint16_t>(Sum) % 26);
}

// ---- French key ---------------------------------------------------------------

// Letters of the French account number stand for digits: A, J -> 1; B, K, S -> 2 ...
constexpr std::array<char, 26> FrenchLetterDigits = {'1', '2', '3', '4', '5', '6', '7', '8', '9', // A..I
                                                      '1', '2', '3', '4', '5', '6', '7', '8', '9', // J..R
                                                      '2', '3', '4', '5', '6', '7', '8', '9'};     // S..Z

// ---- Published properties -----------------------------------------------------

const std::vector<TPublishedProperty>& BbanProperties() {
  static const std::vector<TPublishedProperty> Properties = {
      {"Normalize", true}, {"Bank", true}, {"Branch", true}, {"Account", true}, {"BBan", false}, {"CheckDgt", false}};
  return Properties;
}

template <class T> TComponent* CreateComponent(TComponent* AOwner) { return new T(AOwner); }

template <class T> const TComponentClass& BbanClassInfo(const char* AClassName) {
  static const TComponentClass Info{AClassName, &CreateComponent<T>, BbanProperties()};
  return Info;
}

} // namespace

// ---- TCustomBBAN --------------------------------------------------------------

TCustomBBAN::TCustomBBAN(TComponent* AOwner) : TComponent(AOwner) {}

std::string TCustomBBAN::GetBank() const { return ReadCode(FBankCode, FBankWidth, FNormalizeOn); }
std::string TCustomBBAN::GetBranch() const { return ReadCode(FBranchCode, FBranchWidth, FNormalizeOn); }
std::string TCustomBBAN::GetAccount() const { return ReadCode(FAccountNo, FAccountWidth, FNormalizeOn); }

// The most derived rule composes into the fields "as last computed"; the
// caller gets a copy. A failing rule leaves both the field and AOut as they were.
void TCustomBBAN::ReadCheckDgt(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  if (&AOut != &FCheckDigits)
    AOut = FCheckDigits;
}

void TCustomBBAN::ReadBban(std::string& AOut) {
  ComposeBban(FBbanText);
  if (&AOut != &FBbanText)
    AOut = FBbanText;
}

std::string TCustomBBAN::GetCheckDgt() {
  ComposeCheckDgt(FCheckDigits);
  return FCheckDigits;
}

std::string TCustomBBAN::GetBban() {
  ComposeBban(FBbanText);
  return FBbanText;
}

void TCustomBBAN::JoinParts(std::string& AOut, std::initializer_list<std::string_view> AParts) {
  std::size_t Length = 0;
  for (std::string_view Part : AParts)
    Length += Part.size();
  AOut.resize(Length);
  char* Out = AOut.data();
  for (std::string_view Part : AParts)
    Out = std::copy(Part.begin(), Part.end(), Out);
}

const TComponentClass& TCustomBBAN::ClassInfo() {
  static const TComponentClass Info{"TCustomBBAN", nullptr, BbanProperties()};
  return Info;
}

// ---- TAustrianBBAN ------------------------------------------------------------

TAustrianBBAN::TAustrianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "19043";
  FAccountNo = "00234573201";
  FCountryCode = "AT";
  FBankWidth = 5;
  FAccountWidth = 11;
}

// Austria has no national check digits: the stored ones, empty, stay.
void TAustrianBBAN::ComposeCheckDgt(std::string& AOut) { AOut = FCheckDigits; }
void TAustrianBBAN::ComposeBban(std::string& AOut) { JoinParts(AOut, {FBankCode, FAccountNo}); }

const TComponentClass& TAustrianBBAN::ClassInfo() { return BbanClassInfo<TAustrianBBAN>("TAustrianBBAN"); }

// ---- TBelgianBBAN -------------------------------------------------------------

TBelgianBBAN::TBelgianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "539";
  FAccountNo = "0075470";
  FCountryCode = "BE";
  FBankWidth = 3;
  FAccountWidth = 7;
}

// The first ten characters of bank and account, modulo 97; 0 becomes 97.
void TBelgianBBAN::ComposeCheckDgt(std::string& AOut) {
  std::string Text = FBankCode + FAccountNo;
  if (Text.size() > 10)
    Text.resize(10);
  const unsigned Remainder = DigitsMod97(Text, Text);
  WriteTwoDigits(AOut, Remainder == 0 ? 97 : Remainder);
}

void TBelgianBBAN::ComposeBban(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  JoinParts(AOut, {FBankCode, FAccountNo, FCheckDigits});
}

const TComponentClass& TBelgianBBAN::ClassInfo() { return BbanClassInfo<TBelgianBBAN>("TBelgianBBAN"); }

// ---- TFrenchBBAN --------------------------------------------------------------

TFrenchBBAN::TFrenchBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "20041";
  FBranchCode = "01005";
  FAccountNo = "0500013M026";
  FCountryCode = "FR";
  FBankWidth = 5;
  FBranchWidth = 5;
  FAccountWidth = 11;
}

// The RIB key: 97 - ((digit text x 100) mod 97), where the digit text is bank,
// branch and account with their letters replaced by digits.
void TFrenchBBAN::ComposeCheckDgt(std::string& AOut) {
  std::string Digits = FBankCode + FBranchCode + FAccountNo;
  for (char& C : Digits)
    if (C >= 'A' && C <= 'Z')
      C = FrenchLetterDigits[static_cast<std::size_t>(C - 'A')];
  const unsigned Remainder = DigitsMod97(Digits, Digits);
  WriteTwoDigits(AOut, 97 - Remainder * 100 % 97);
}

void TFrenchBBAN::ComposeBban(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  JoinParts(AOut, {FBankCode, FBranchCode, FAccountNo, FCheckDigits});
}

const TComponentClass& TFrenchBBAN::ClassInfo() { return BbanClassInfo<TFrenchBBAN>("TFrenchBBAN"); }

// ---- TGreekBBAN ---------------------------------------------------------------

TGreekBBAN::TGreekBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "011";
  FBranchCode = "0125";
  FAccountNo = "0000000012300695";
  FCountryCode = "GR";
  FBankWidth = 3;
  FBranchWidth = 4;
  FAccountWidth = 16;
}

// Greece has no national check digits: the stored ones, empty, stay.
void TGreekBBAN::ComposeCheckDgt(std::string& AOut) { AOut = FCheckDigits; }
void TGreekBBAN::ComposeBban(std::string& AOut) { JoinParts(AOut, {FBankCode, FBranchCode, FAccountNo}); }

const TComponentClass& TGreekBBAN::ClassInfo() { return BbanClassInfo<TGreekBBAN>("TGreekBBAN"); }

// ---- TItalianBBAN -------------------------------------------------------------

TItalianBBAN::TItalianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "05428";
  FBranchCode = "11101";
  FAccountNo = "000000123456";
  FCountryCode = "IT";
  FBankWidth = 5;
  FBranchWidth = 5;
  FAccountWidth = 12;
}

void TItalianBBAN::ComposeCheckDgt(std::string& AOut) {
  AOut.resize(1);
  AOut[0] = ItalianCin(FBankCode, FBranchCode, FAccountNo);
}

void TItalianBBAN::ComposeBban(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  JoinParts(AOut, {FCheckDigits, FBankCode, FBranchCode, FAccountNo});
}

const TComponentClass& TItalianBBAN::ClassInfo() { return BbanClassInfo<TItalianBBAN>("TItalianBBAN"); }

// ---- TSanMarinoBBAN -----------------------------------------------------------

TSanMarinoBBAN::TSanMarinoBBAN(TComponent* AOwner) : TItalianBBAN(AOwner) {
  FBankCode = "06067";
  FBranchCode = "09814";
  FAccountNo = "000000439801";
  FCountryCode = "SM";
}

const TComponentClass& TSanMarinoBBAN::ClassInfo() { return BbanClassInfo<TSanMarinoBBAN>("TSanMarinoBBAN"); }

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

// The remainder modulo 97 of the check text that BBAN + Country + "00" turns
// into, computed from the characters themselves without building the text.
// Returns false when a character is neither a digit nor a letter A..Z: only
// the exact path can then say which piece failed.
bool CheckTextRemainder(std::string_view Bban, std::string_view Country, unsigned& Remainder) {
  // Reduced before it can pass 10^16, so one more letter still fits in 64 bits.
  constexpr std::uint64_t ReduceAt = 10'000'000'000'000'000;
  std::uint64_t Number = 0;
  for (std::string_view Part : {Bban, Country}) {
    for (char Ch : Part) {
      const unsigned C = static_cast<unsigned char>(Ch);
      if (C - '0' <= 9u)
        Number = Number * 10 + (C - '0');
      else if (C - 'A' <= 25u)
        Number = Number * 100 + (C - 'A' + 10);
      else
        return false;
      if (Number >= ReduceAt)
        Number %= 97;
    }
  }
  Remainder = static_cast<unsigned>(Number % 97 * 100 % 97); // the trailing "00"
  return true;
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
bool TIBAN::ComposeIban() {
  if (!FLinkedBban)
    return false;
  TCustomBBAN& Domestic = *FLinkedBban;
  const std::string& Country = Domestic.GetCountryCode();

  Domestic.ReadBban(FBbanRead);
  char CheckDigits[2];
  if (unsigned Remainder = 0; CheckTextRemainder(FBbanRead, Country, Remainder)) {
    CheckDigits[0] = static_cast<char>('0' + (98 - Remainder) / 10);
    CheckDigits[1] = static_cast<char>('0' + (98 - Remainder) % 10);
  } else {
    // A character that cannot be read: the exact piecewise rule names the
    // piece in its error.
    const std::string Digits = Mod97CheckDigits(ConvertAlphaChar(FBbanRead + Country + "00"));
    CheckDigits[0] = Digits[0];
    CheckDigits[1] = Digits[1];
  }

  Domestic.ReadBban(FBbanRead);
  FIbanText.resize(Country.size() + 2 + FBbanRead.size());
  char* Out = std::copy(Country.begin(), Country.end(), FIbanText.data());
  *Out++ = CheckDigits[0];
  *Out++ = CheckDigits[1];
  std::copy(FBbanRead.begin(), FBbanRead.end(), Out);
  return true;
}

std::string TIBAN::GetIban() {
  if (!ComposeIban())
    return {};
  return FIbanText;
}

void TIBAN::ReadIban(std::string& AOut) {
  if (!ComposeIban())
    AOut.clear();
  else
    AOut = FIbanText;
}

const TComponentClass& TIBAN::ClassInfo() {
  static const TComponentClass Info{"TIBAN", &CreateComponent<TIBAN>, {{"DomesticBBAN", true}, {"IBan", false}}};
  return Info;
}

// ---- Unit routines --------------------------------------------------------------

// Piecewise MOD 97: at most nine characters are cut at a time and read behind
// the carried remainder, so no number formed exceeds ten digits. A piece that
// is not all decimal digits raises the conversion error naming the number
// text as it would be read: the remainder (when not 0) and the cut characters.
std::string Mod97CheckDigits(const std::string& ADigits) {
  const char* Rest = ADigits.data();
  const char* const End = Rest + ADigits.size();
  unsigned Remainder = 0;
  do {
    const auto Left = static_cast<std::size_t>(End - Rest);
    std::size_t Width = Remainder == 0 ? 9 : 9 - DecimalDigitCount(Remainder);
    if (Left < 9)
      Width = Left;

    std::uint64_t Number = Remainder;
    const char* const PieceEnd = Rest + Width;
    const char* P = Rest;
    for (; P != PieceEnd; ++P) {
      const auto Digit = static_cast<unsigned>(static_cast<unsigned char>(*P) - '0');
      if (Digit > 9)
        break;
      Number = Number * 10 + Digit;
    }
    if (P != PieceEnd || Width == 0) {
      const std::string_view Piece(Rest, Width);
      ThrowInvalidInteger(Remainder == 0 ? std::string(Piece) : std::to_string(Remainder).append(Piece));
    }

    Remainder = static_cast<unsigned>(Number % 97);
    Rest += Width;
  } while (Rest != End);
  return TwoDigits(98u - Remainder);
}

void Register() {
  RegisterComponents("Norvalto", {&TIBAN::ClassInfo(), &TAustrianBBAN::ClassInfo(), &TBelgianBBAN::ClassInfo(),
                                  &TFrenchBBAN::ClassInfo(), &TGreekBBAN::ClassInfo(), &TItalianBBAN::ClassInfo(),
                                  &TSanMarinoBBAN::ClassInfo()});
}

} // namespace norvalto
