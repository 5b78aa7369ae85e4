#include "BankReference.h"

#include <array>
#include <cstddef>

namespace bankref {

namespace {

struct TCountryRow {
  const char* Code;
  std::size_t BankWidth;
  std::size_t BranchWidth;
  std::size_t AccountWidth;
};

// Codes and widths of bank / branch / account, by TCountry.
constexpr std::array<TCountryRow, CountryCount> Rows = {{
    {"AT", 5, 0, 11},
    {"BE", 3, 0, 7},
    {"FR", 5, 5, 11},
    {"GR", 3, 4, 16},
    {"IT", 5, 5, 12},
    {"SM", 5, 5, 12},
}};

const TCountryRow& RowOf(TCountry ACountry) { return Rows[static_cast<std::size_t>(ACountry)]; }

bool AllDigits(std::string_view AText) {
  for (char C : AText)
    if (C < '0' || C > '9')
      return false;
  return true;
}

// The remainder modulo 97 of a decimal number of any length, one digit at
// a time.
unsigned Remainder97(std::string_view ADigits) {
  unsigned Remainder = 0;
  for (char C : ADigits)
    Remainder = (Remainder * 10 + static_cast<unsigned>(C - '0')) % 97;
  return Remainder;
}

std::string TwoDigits(unsigned AValue) {
  return {static_cast<char>('0' + AValue / 10), static_cast<char>('0' + AValue % 10)};
}

// The Italian check character. Weights of the characters 0-9 and A-Z in an
// odd position (counting from 1); in an even one a digit weighs its value and
// a letter its place from A = 0. Anything else weighs 0 in both.
constexpr std::string_view CinCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::array<unsigned, 36> CinOddWeights = {1, 0, 5,  7,  9,  13, 15, 17, 19, 21, 1,  0,
                                                    5, 7, 9,  13, 15, 17, 19, 21, 2,  4,  18, 20,
                                                    11, 3, 6, 8,  12, 14, 16, 10, 22, 25, 24, 23};

unsigned OddWeight(char C) {
  const std::size_t At = CinCharacters.find(C);
  return At == std::string_view::npos ? 0 : CinOddWeights[At];
}

unsigned EvenWeight(char C) {
  const std::size_t At = CinCharacters.find(C);
  return At == std::string_view::npos ? 0 : At < 10 ? static_cast<unsigned>(At) : static_cast<unsigned>(At - 10);
}

// The sum is 16 bits wide and wraps on every addition; the position is not
// limited (the engine weighs texts of 65,536 characters and more in full).
// The loop runs at least once and stops before an odd last character.
char Cin(std::string_view AText) {
  const std::size_t N = AText.size();
  auto At = [&](std::size_t APosition) { return APosition <= N ? AText[APosition - 1] : '\0'; };
  std::uint16_t Sum = 0;
  std::size_t I = 1;
  do {
    Sum = static_cast<std::uint16_t>(Sum + OddWeight(At(I)) + EvenWeight(At(I + 1)));
    I += 2;
  } while (I < N);
  return static_cast<char>('A' + Sum % 26);
}

// Letters of a French account stand for digits.
constexpr std::string_view FrenchLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view FrenchDigits = "12345678912345678923456789";

// The first piece that the piecewise modulo 97 cannot read, of a text that
// is empty or not all digits: at most nine characters are cut at a time and
// read behind the carried remainder, when that is not 0.
std::string FailingPiece(std::string_view AText) {
  unsigned Remainder = 0;
  std::size_t At = 0;
  do {
    const std::string Carried = Remainder == 0 ? std::string() : std::to_string(Remainder);
    const std::size_t Rest = AText.size() - At;
    const std::size_t Width = Rest < 9 ? Rest : 9 - Carried.size();
    const std::string Piece = Carried + std::string(AText.substr(At, Width));
    if (Piece.empty() || !AllDigits(Piece))
      return Piece;
    Remainder = static_cast<unsigned>(std::stoull(Piece) % 97);
    At += Width;
  } while (At < AText.size());
  return {};
}

} // namespace

TOutcome TOutcome::ConvertError(std::string_view ARead) {
  return {true, "'" + std::string(ARead) + "' is not a valid integer value"};
}

std::string CountryCode(TCountry ACountry) { return RowOf(ACountry).Code; }

std::string ReadCode(TAccount& AAccount, TCode ACode) {
  const TCountryRow& Row = RowOf(AAccount.Country);
  std::string& Code = ACode == TCode::Bank ? AAccount.Bank : ACode == TCode::Branch ? AAccount.Branch : AAccount.Account;
  const std::size_t Width = ACode == TCode::Bank ? Row.BankWidth : ACode == TCode::Branch ? Row.BranchWidth : Row.AccountWidth;
  if (AAccount.Normalize && Code.size() < Width)
    Code = std::string(Width - Code.size(), '0') + Code;
  return Code;
}

TOutcome CheckDigits(const TAccount& AAccount) {
  switch (AAccount.Country) {
  case TCountry::Austria:
  case TCountry::Greece:
    return TOutcome::Value("");
  case TCountry::Belgium: {
    // The first ten characters of bank and account, modulo 97; 0 becomes 97.
    const std::string Text = (AAccount.Bank + AAccount.Account).substr(0, 10);
    if (Text.empty() || !AllDigits(Text))
      return TOutcome::ConvertError(Text);
    const auto Remainder = static_cast<unsigned>(std::stoull(Text) % 97);
    return TOutcome::Value(TwoDigits(Remainder == 0 ? 97 : Remainder));
  }
  case TCountry::France: {
    // The RIB key completes the digit text, followed by two digits, to a
    // multiple of 97: 97 - (text x 100 mod 97).
    std::string Text = AAccount.Bank + AAccount.Branch + AAccount.Account;
    for (char& C : Text)
      if (const std::size_t At = FrenchLetters.find(C); At != std::string_view::npos)
        C = FrenchDigits[At];
    if (Text.empty() || !AllDigits(Text))
      return TOutcome::ConvertError(Text);
    return TOutcome::Value(TwoDigits(97 - Remainder97(Text) * 100 % 97));
  }
  case TCountry::Italy:
  case TCountry::SanMarino:
    return TOutcome::Value(std::string(1, Cin(AAccount.Bank + AAccount.Branch + AAccount.Account)));
  }
  return {};
}

TOutcome Bban(const TAccount& AAccount) {
  const TOutcome Check = CheckDigits(AAccount);
  if (Check.Failed)
    return Check;
  const TAccount& A = AAccount;
  switch (AAccount.Country) {
  case TCountry::Austria: return TOutcome::Value(A.Bank + A.Account);
  case TCountry::Belgium: return TOutcome::Value(A.Bank + A.Account + Check.Text);
  case TCountry::France: return TOutcome::Value(A.Bank + A.Branch + A.Account + Check.Text);
  case TCountry::Greece: return TOutcome::Value(A.Bank + A.Branch + A.Account);
  case TCountry::Italy:
  case TCountry::SanMarino: return TOutcome::Value(Check.Text + A.Bank + A.Branch + A.Account);
  }
  return {};
}

TOutcome Iban(const TAccount& AAccount) {
  const TOutcome Domestic = Bban(AAccount);
  if (Domestic.Failed)
    return Domestic;
  const std::string Country = CountryCode(AAccount.Country);
  const TOutcome Check = Mod97CheckDigits(LettersAsNumbers(Domestic.Text + Country + "00"));
  if (Check.Failed)
    return Check;
  return TOutcome::Value(Country + Check.Text + Domestic.Text);
}

std::string LettersAsNumbers(std::string_view AText) {
  std::string Result;
  for (char C : AText) {
    if (C >= 'A' && C <= 'Z') {
      const int Number = C - 'A' + 10;
      Result += static_cast<char>('0' + Number / 10);
      Result += static_cast<char>('0' + Number % 10);
    } else {
      Result += C;
    }
  }
  return Result;
}

TOutcome Mod97CheckDigits(std::string_view ADigits) {
  if (ADigits.empty() || !AllDigits(ADigits))
    return TOutcome::ConvertError(FailingPiece(ADigits));
  return TOutcome::Value(TwoDigits(98 - Remainder97(ADigits)));
}

} // namespace bankref
