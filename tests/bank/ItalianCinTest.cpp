#include <norvalto/BankClass.h>

#include "BankTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace norvalto;

namespace {

struct TCinRow {
  const char* Name;
  std::string Bank;
  std::string Branch;
  std::string Account;
  const char* Cin;
};

class ItalianCin : public ::testing::TestWithParam<TCinRow> {};

TEST_P(ItalianCin, LeadsTheBban) {
  const TCinRow& Row = GetParam();
  for (TMaker Maker : {&Make<TItalianBBAN>, &Make<TSanMarinoBBAN>}) {
    auto Bban = Maker();
    Bban->SetBank(Row.Bank);
    Bban->SetBranch(Row.Branch);
    Bban->SetAccount(Row.Account);
    EXPECT_EQ(Bban->GetCheckDgt(), Row.Cin);
    EXPECT_EQ(Bban->GetBban(), Row.Cin + Row.Bank + Row.Branch + Row.Account);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ItalianCin,
    ::testing::Values(
        TCinRow{"ItalianDefaults", "05428", "11101", "000000123456", "X"},
        TCinRow{"SanMarinoDefaults", "06067", "09814", "000000439801", "G"},
        TCinRow{"OtherAccount", "05428", "11101", "000000012345", "P"},
        TCinRow{"AllZeros", "05428", "11101", "000000000000", "U"},
        // A lower-case letter, or a byte beyond ASCII, weighs 0; an upper-case one does not.
        TCinRow{"LowerCaseWeighsZero", "05428", "11101", "00000000000a", "U"},
        TCinRow{"AccentedWeighsZero", "05428", "11101", "00000000000\xC9", "U"},
        TCinRow{"UpperCaseWeighs", "05428", "11101", "00000000000B", "V"},
        // An odd length of 3 or more leaves the last character unweighed.
        TCinRow{"ThirteenCharacterAccount", "05428", "11101", "0000000000000", "U"},
        TCinRow{"LastOddCharacterNotWeighed", "05428", "11101", "0000000000009", "U"},
        TCinRow{"ThreeCharacters", "ZZ9", "", "", "W"}, TCinRow{"ThreeCharactersLastZero", "ZZ0", "", "", "W"},
        // One character is weighed by its odd-position weight alone.
        TCinRow{"OneCharacter", "Z", "", "", "X"}, TCinRow{"OneCharacterInAccount", "", "", "Z", "X"},
        // Nothing to weigh.
        TCinRow{"Empty", "", "", "", "A"},
        // A digit and the letter in its column weigh the same in an odd position.
        TCinRow{"LetterAsDigit", "A5428", "11101", "000000123456", "X"},
        TCinRow{"UpperCaseBank", "ABCDE", "11101", "000000123456", "G"},
        // Positions run over the joined text, not over each code.
        TCinRow{"PartsJoined", "054281110100000012345", "", "6", "X"},
        TCinRow{"OddLengthParts", "ZZ9", "K", "Z", "B"}, TCinRow{"LastCharacterInBranch", "Z", "Z9", "", "W"},
        TCinRow{"PartsOfOneTwoThree", "A", "BC", "DEF", "Y"},
        // The sum wraps at 16 bits: 1500 x (25 + 23) = 72000 gives Q, not G.
        TCinRow{"SumWrapsAt16Bits", std::string(3000, 'X'), "", "", "Q"},
        // 65,536 characters and more: the position does not wrap, so it ends.
        TCinRow{"Length65536", std::string(65536, '9'), "", "", "A"},
        TCinRow{"Length65537", std::string(65537, '1'), "", "", "I"},
        TCinRow{"LongAccount", "05428", "11101", std::string(65536, '1'), "W"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The check character by the published tables, written out here apart from
// the engine's own: odd positions (counting from 1) weigh by the first
// table, even ones by the digit's value; an odd length of 3 or more leaves
// the last character out.
char TableCin(const std::string& Joined) {
  static const int OddDigitWeights[10] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
  std::size_t Weighed = Joined.size();
  if (Weighed % 2 == 1 && Weighed >= 3)
    --Weighed;
  int Sum = 0;
  for (std::size_t I = 0; I < Weighed; ++I) {
    const int Digit = Joined[I] - '0';
    Sum += I % 2 == 0 ? OddDigitWeights[Digit] : Digit;
  }
  return static_cast<char>('A' + Sum % 26);
}

// Codes of digits of every length from 0 to 40 characters, split in every
// way among the three codes, agree with the tables.
TEST(ItalianCinDigits, EveryLengthAndSplitAgreesWithTheTables) {
  TItalianBBAN Bban(nullptr);
  unsigned Seed = 4242;
  auto Next = [&Seed] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 0x7FFF; };
  for (std::size_t Length = 0; Length <= 40; ++Length) {
    for (int Round = 0; Round < 20; ++Round) {
      std::string Joined;
      for (std::size_t I = 0; I < Length; ++I)
        Joined += static_cast<char>('0' + Next() % 10);
      const std::size_t BankEnd = Length == 0 ? 0 : Next() % (Length + 1);
      const std::size_t BranchEnd = BankEnd + (Length == BankEnd ? 0 : Next() % (Length - BankEnd + 1));
      Bban.SetBank(Joined.substr(0, BankEnd));
      Bban.SetBranch(Joined.substr(BankEnd, BranchEnd - BankEnd));
      Bban.SetAccount(Joined.substr(BranchEnd));
      ASSERT_EQ(Bban.GetCheckDgt(), std::string(1, TableCin(Joined))) << Joined << " split at " << BankEnd << ", "
                                                                     << BranchEnd;
      ASSERT_EQ(Bban.GetBban(), TableCin(Joined) + Joined);
    }
  }
}

} // namespace
