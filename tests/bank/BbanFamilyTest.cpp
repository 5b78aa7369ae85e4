/*
 * Runs parameterised tests over the account classes, each row built through a factory and named by
 * its text field. They cover the default codes, check digits, BBAN and the IBAN built from them,
 * and show that setters store text untouched. They also show that a normalising code read pads and
 * writes the padded code back, while the BBAN uses whatever is stored. The Belgian check and
 * French key are checked by worked values and by their failures. ReadCode and WriteCode let one
 * test body drive any of the three codes, and Mod97Of checks the French key independently of the
 * class under test.
 */
#include <norvalto/BankClass.h>

#include "ExpectThrowMsg.h"
#include "BankTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace norvalto;

namespace {

// ---- Defaults of each class -------------------------------------------------

struct TDefaults {
  // Becomes the test-name suffix through the instantiation lambda, so it must be a valid
  // identifier and unique per row.
  const char* Class;
  // Factory giving an ownerless account of the class under test, held by unique_ptr in the test.
  TMaker Maker;
  const char* Bank;
  const char* Branch;
  const char* Account;
  // Empty for the Austrian and Greek rows, whose BBAN is the codes alone, e.g. "19043" +
  // "00234573201".
  const char* CheckDgt;
  // The check sits first for Italian and San Marino ("X" + bank + branch + account) and last for
  // Belgian and French.
  const char* Bban;
  const char* Iban;
};

class FamilyDefaults : public ::testing::TestWithParam<TDefaults> {};

TEST_P(FamilyDefaults, CodesCheckDigitsBbanAndIban) {
  const TDefaults& Row = GetParam();
  auto Bban = Row.Maker();
  // Normalize starts off, so the code reads below return the stored defaults unpadded.
  EXPECT_FALSE(Bban->GetNormalize());
  EXPECT_EQ(Bban->GetBank(), Row.Bank);
  EXPECT_EQ(Bban->GetBranch(), Row.Branch);
  EXPECT_EQ(Bban->GetAccount(), Row.Account);
  EXPECT_EQ(Bban->GetCheckDgt(), Row.CheckDgt);
  EXPECT_EQ(Bban->GetBban(), Row.Bban);

  // Declared after Bban, so it is destroyed first and the link never outlives the account within
  // this test.
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(Bban.get());
  // The IBAN is the country code, two check digits and the BBAN, e.g. "FR" + "14" + the French
  // BBAN.
  EXPECT_EQ(Iban.GetIban(), Row.Iban);
  // Every read recomputes; a second one gives the same.
  EXPECT_EQ(Iban.GetIban(), Row.Iban);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, FamilyDefaults,
    ::testing::Values(
        TDefaults{"Austrian", &Make<TAustrianBBAN>, "19043", "", "00234573201", "", "1904300234573201",
                  "AT611904300234573201"},
        TDefaults{"Belgian", &Make<TBelgianBBAN>, "539", "", "0075470", "34", "539007547034", "BE68539007547034"},
        TDefaults{"French", &Make<TFrenchBBAN>, "20041", "01005", "0500013M026", "06", "20041010050500013M02606",
                  "FR1420041010050500013M02606"},
        TDefaults{"Greek", &Make<TGreekBBAN>, "011", "0125", "0000000012300695", "", "01101250000000012300695",
                  "GR1601101250000000012300695"},
        TDefaults{"Italian", &Make<TItalianBBAN>, "05428", "11101", "000000123456", "X", "X0542811101000000123456",
                  "IT60X0542811101000000123456"},
        TDefaults{"SanMarino", &Make<TSanMarinoBBAN>, "06067", "09814", "000000439801", "G",
                  "G0606709814000000439801", "SM35G0606709814000000439801"}),
    [](const auto& Info) { return std::string(Info.param.Class); });

// Writing a code stores it as it is: no trimming, padding or change of case.
TEST(BbanCodes, WritingStoresTheTextUnchanged) {
  // The Italian BBAN starts with its one check character, so substr(1) below is exactly the joined
  // codes.
  TItalianBBAN Bban(nullptr);
  Bban.SetBank(" ab1 ");
  Bban.SetBranch("");
  // A byte above 127 is kept as written; nothing here treats it as a character of any encoding.
  Bban.SetAccount("x\xE8y");
  EXPECT_EQ(Bban.GetBank(), " ab1 ");
  EXPECT_EQ(Bban.GetBranch(), "");
  EXPECT_EQ(Bban.GetAccount(), "x\xE8y");
  // The empty branch adds nothing, so bank and account abut: " ab1 " followed by "x\xE8y".
  EXPECT_EQ(Bban.GetBban().substr(1), " ab1 x\xE8y");
}

// ---- Normalisation ------------------------------------------------------------

enum class TCode { Bank, Branch, Account };

// Dispatches to the getter of the chosen code; the last return is reached only for a value outside
// the three enumerators.
std::string ReadCode(TCustomBBAN& Bban, TCode Code) {
  switch (Code) {
  case TCode::Bank:
    return Bban.GetBank();
  case TCode::Branch:
    return Bban.GetBranch();
  case TCode::Account:
    return Bban.GetAccount();
  }
  return {};
}

// Setter counterpart of ReadCode, so a row can name which code it writes.
void WriteCode(TCustomBBAN& Bban, TCode Code, const std::string& Text) {
  switch (Code) {
  case TCode::Bank:
    Bban.SetBank(Text);
    break;
  case TCode::Branch:
    Bban.SetBranch(Text);
    break;
  case TCode::Account:
    Bban.SetAccount(Text);
    break;
  }
}

struct TNormalizeRow {
  const char* Name;
  TMaker Maker;
  TCode Code;
  // Stored while Normalize is still off, so it is kept exactly as given.
  const char* Written;
  // Expected result of every read once Normalize was on, including the later read with it off
  // again.
  const char* Read;
};

class Normalization : public ::testing::TestWithParam<TNormalizeRow> {};

// A normalising read pads to the width and writes the padded code back, so it
// is still there once Normalize is off again.
TEST_P(Normalization, PadsOnReadAndKeepsThePaddedCode) {
  const TNormalizeRow& Row = GetParam();
  auto Bban = Row.Maker();
  // Writing before Normalize is switched on keeps the unpadded text in storage until the first
  // read.
  WriteCode(*Bban, Row.Code, Row.Written);
  Bban->SetNormalize(true);
  EXPECT_TRUE(Bban->GetNormalize());
  EXPECT_EQ(ReadCode(*Bban, Row.Code), Row.Read);
  // A second read must not pad again: an already full-width code stays as it is.
  EXPECT_EQ(ReadCode(*Bban, Row.Code), Row.Read);
  Bban->SetNormalize(false);
  // With Normalize off the read returns the stored text, so this proves the padded code was
  // written back.
  EXPECT_EQ(ReadCode(*Bban, Row.Code), Row.Read);
}

// Widths shown by the rows: Italian bank and branch 5, account 12; Greek branch 4, account 16;
// French and Austrian account 11; Belgian bank 3.
INSTANTIATE_TEST_SUITE_P(
    Codes, Normalization,
    ::testing::Values(TNormalizeRow{"ItalianBank", &Make<TItalianBBAN>, TCode::Bank, "5428", "05428"},
                      TNormalizeRow{"ItalianBranchEmpty", &Make<TItalianBBAN>, TCode::Branch, "", "00000"},
                      TNormalizeRow{"ItalianAccount", &Make<TItalianBBAN>, TCode::Account, "123", "000000000123"},
                      TNormalizeRow{"ItalianAtWidth", &Make<TItalianBBAN>, TCode::Bank, "12345", "12345"},
                      TNormalizeRow{"SanMarinoAccount", &Make<TSanMarinoBBAN>, TCode::Account, "1", "000000000001"},
                      TNormalizeRow{"GreekBranch", &Make<TGreekBBAN>, TCode::Branch, "5", "0005"},
                      TNormalizeRow{"GreekAccount", &Make<TGreekBBAN>, TCode::Account, "12300695",
                                    "0000000012300695"},
                      TNormalizeRow{"FrenchAccountWithLetter", &Make<TFrenchBBAN>, TCode::Account, "13M026",
                                    "0000013M026"},
                      TNormalizeRow{"BelgianBank", &Make<TBelgianBBAN>, TCode::Bank, "9", "009"},
                      TNormalizeRow{"AustrianAccount", &Make<TAustrianBBAN>, TCode::Account, "234573201",
                                    "00234573201"},
                      // A code longer than its width cannot reach it: returned as stored.
                      TNormalizeRow{"LongerThanWidth", &Make<TItalianBBAN>, TCode::Bank, "0054281", "0054281"},
                      TNormalizeRow{"LongAccount", &Make<TItalianBBAN>, TCode::Account, "0000000000000",
                                    "0000000000000"},
                      // Countries without a branch code have width 0 there.
                      TNormalizeRow{"AustrianBranchWidthZero", &Make<TAustrianBBAN>, TCode::Branch, "12", "12"},
                      TNormalizeRow{"BelgianBranchWidthZero", &Make<TBelgianBBAN>, TCode::Branch, "7", "7"},
                      TNormalizeRow{"AustrianBranchEmpty", &Make<TAustrianBBAN>, TCode::Branch, "", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Normalization, OffReturnsTheCodeAsWritten) {
  TItalianBBAN Bban(nullptr);
  Bban.SetBank("5428");
  EXPECT_EQ(Bban.GetBank(), "5428");
  // The stored "5428" is what fills the four characters after the Italian check character.
  EXPECT_EQ(Bban.GetBban().substr(1, 4), "5428");
}

// The BBAN is made of the stored codes: only a read of the code pads it.
TEST(Normalization, ReadingBbanDoesNotPad) {
  TItalianBBAN Bban(nullptr);
  Bban.SetNormalize(true);
  Bban.SetBank("5428");
  // Built from the stored "5428", the BBAN is one character shorter than the default, yet the
  // check is still one character.
  EXPECT_EQ(Bban.GetBban().substr(1), "542811101000000123456");
  EXPECT_EQ(Bban.GetCheckDgt().size(), 1u);
  Bban.SetNormalize(false);
  // Reading the BBAN under Normalize did not write back any padding: the bank is still "5428".
  EXPECT_EQ(Bban.GetBank(), "5428");

  Bban.SetNormalize(true);
  // This read pads and stores "05428", so the BBAN below regains its full width and the default
  // check "X".
  EXPECT_EQ(Bban.GetBank(), "05428");
  EXPECT_EQ(Bban.GetBban(), "X0542811101000000123456");
}

// ---- Belgian check digits -------------------------------------------------------

struct TBelgianRow {
  const char* Bank;
  const char* Account;
  const char* CheckDgt;
  const char* Bban;
};

class BelgianCheckDigits : public ::testing::TestWithParam<TBelgianRow> {};

// The check is the first ten characters of bank plus account taken as a number modulo 97, with 0
// shown as 97; e.g. "98" gives 1, written "01".
TEST_P(BelgianCheckDigits, FirstTenCharactersModulo97) {
  const TBelgianRow& Row = GetParam();
  TBelgianBBAN Bban(nullptr);
  Bban.SetBank(Row.Bank);
  Bban.SetAccount(Row.Account);
  EXPECT_EQ(Bban.GetCheckDgt(), Row.CheckDgt);
  EXPECT_EQ(Bban.GetBban(), Row.Bban);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BelgianCheckDigits,
    ::testing::Values(TBelgianRow{"539", "0075470", "34", "539007547034"},
                      // Remainder 0 gives 97, never 00.
                      TBelgianRow{"970", "0000000", "97", "970000000097"},
                      TBelgianRow{"000", "0000097", "97", "000000009797"},
                      TBelgianRow{"000", "0000000", "97", "000000000097"},
                      // Below 10 with a leading zero; a shorter text is read whole.
                      TBelgianRow{"1", "", "01", "101"}, TBelgianRow{"", "98", "01", "9801"},
                      // Only the first ten characters count; the rest are joined as they are.
                      TBelgianRow{"539", "0075470X9", "34", "5390075470X934"},
                      TBelgianRow{"9999999999", "abc", "48", "9999999999abc48"}));

// Anything but a decimal digit among the ten characters read is refused, with
// the ten characters named, and the last check digits stay as they were.
class BelgianRejects : public ::testing::TestWithParam<TBelgianRow> {};

// The first read fills the last check digits with the default "34"; the failing reads must leave
// them at that.
TEST_P(BelgianRejects, RaisesConvertErrorNamingTheTextRead) {
  const TBelgianRow& Row = GetParam();
  TInspectable<TBelgianBBAN> Bban(nullptr);
  ASSERT_EQ(Bban.GetCheckDgt(), "34");
  Bban.SetBank(Row.Bank);
  Bban.SetAccount(Row.Account);
  // Row.Bban holds the ten characters read, e.g. "53a" + "0075470", which the message names; it is
  // not a BBAN here.
  EXPECT_THROW_MSG(Bban.GetCheckDgt(), EConvertError, InvalidIntegerMessage(Row.Bban));
  EXPECT_THROW_MSG(Bban.GetBban(), EConvertError, InvalidIntegerMessage(Row.Bban));
  EXPECT_EQ(Bban.LastCheckDigits(), "34");
}

// Signs, blanks, a hex prefix and empty text are all refused, so the ten characters must be plain
// decimal digits.
INSTANTIATE_TEST_SUITE_P(Codes, BelgianRejects,
                         ::testing::Values(TBelgianRow{"53a", "0075470", "", "53a0075470"},
                                           TBelgianRow{"539", "007547O9", "", "539007547O"},
                                           TBelgianRow{" 53", "90075470", "", " 539007547"},
                                           TBelgianRow{"539", "007547 ", "", "539007547 "},
                                           TBelgianRow{"-53", "9007547", "", "-539007547"},
                                           TBelgianRow{"+53", "9007547", "", "+539007547"},
                                           TBelgianRow{"$53", "9007547", "", "$539007547"},
                                           TBelgianRow{"0x5", "39007547", "", "0x53900754"},
                                           TBelgianRow{"", "", "", ""}));

// ---- French key ----------------------------------------------------------------------

// The remainder modulo 97 of a long decimal text, digit by digit.
unsigned Mod97Of(const std::string& Digits) {
  // R stays below 97, so R * 10 + 9 never overflows however long the text; e.g. "194" gives 1, 19,
  // then 0. Only digits are expected.
  unsigned R = 0;
  for (char C : Digits)
    R = (R * 10 + static_cast<unsigned>(C - '0')) % 97;
  return R;
}

struct TFrenchRow {
  const char* Name;
  // Held as std::string so rows can be built by concatenation, as in the 200 leading zeros below.
  std::string Bank;
  std::string Branch;
  std::string Account;
  const char* Key;
};

class FrenchKey : public ::testing::TestWithParam<TFrenchRow> {};

TEST_P(FrenchKey, IsTheRibKey) {
  const TFrenchRow& Row = GetParam();
  TFrenchBBAN Bban(nullptr);
  Bban.SetBank(Row.Bank);
  Bban.SetBranch(Row.Branch);
  Bban.SetAccount(Row.Account);
  EXPECT_EQ(Bban.GetCheckDgt(), Row.Key);
  // The French BBAN is bank, branch and account followed by the key.
  EXPECT_EQ(Bban.GetBban(), Row.Bank + Row.Branch + Row.Account + Row.Key);
}

// The key makes text followed by key a multiple of 97: for account "1", 100 mod 97 = 3 and 97 - 3
// = 94, and 194 = 2 * 97; remainder 0 gives 97.
INSTANTIATE_TEST_SUITE_P(
    Codes, FrenchKey,
    ::testing::Values(TFrenchRow{"Defaults", "20041", "01005", "0500013M026", "06"},
                      // Letters stand for the digits of their group: M and D both read 4.
                      TFrenchRow{"LetterGroup", "20041", "01005", "0500013D026", "06"},
                      TFrenchRow{"AllDigits", "20041", "01005", "05000134026", "06"},
                      // The key runs from 01 to 97.
                      TFrenchRow{"MultipleOf97", "", "", "97", "97"}, TFrenchRow{"Zero", "", "", "0", "97"},
                      TFrenchRow{"One", "", "", "1", "94"},
                      // Read piecewise: any length works, leading zeros change nothing.
                      TFrenchRow{"LeadingZeros", std::string(200, '0') + "20041", "01005", "0500013M026", "06"},
                      TFrenchRow{"ThreeHundredOnes", "", "", std::string(300, '1'), "16"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Text and key together make a multiple of 97, whatever the length.
TEST(FrenchKey, CompletesAMultipleOf97ForLongAccounts) {
  // Bank and branch keep their defaults "20041" and "01005", which is why the checked text starts
  // "2004101005".
  TFrenchBBAN Bban(nullptr);
  std::string Account;
  for (int I = 0; I < 2000; ++I)
    Account += static_cast<char>('0' + (I * 7 + 3) % 10);
  Bban.SetAccount(Account);
  const std::string Key = Bban.GetCheckDgt();
  ASSERT_EQ(Key.size(), 2u);
  // Checks the defining property rather than a fixed key, so any length is covered.
  EXPECT_EQ(Mod97Of("2004101005" + Account + Key), 0u);
}

struct TFrenchReject {
  const char* Name;
  const char* Bank;
  const char* Branch;
  const char* Account;
  // The digit text after letters are replaced, which the error message is expected to name.
  const char* Read;
};

class FrenchRejects : public ::testing::TestWithParam<TFrenchReject> {};

// The message names the whole digit text after the letters were replaced.
TEST_P(FrenchRejects, RaisesConvertErrorNamingTheDigitText) {
  const TFrenchReject& Row = GetParam();
  TInspectable<TFrenchBBAN> Bban(nullptr);
  ASSERT_EQ(Bban.GetCheckDgt(), "06");
  Bban.SetBank(Row.Bank);
  Bban.SetBranch(Row.Branch);
  Bban.SetAccount(Row.Account);
  // Expected to fail on the joined digit text and, as the check below shows, leave the last key
  // unchanged.
  EXPECT_THROW_MSG(Bban.GetCheckDgt(), EConvertError, InvalidIntegerMessage(Row.Read));
  EXPECT_THROW_MSG(Bban.GetBban(), EConvertError, InvalidIntegerMessage(Row.Read));
  EXPECT_EQ(Bban.LastCheckDigits(), "06");
}

// Upper-case letters map A-I to 1-9, J-R to 1-9 and S-Z to 2-9; lower case, accented bytes and
// punctuation are passed through and then refused.
INSTANTIATE_TEST_SUITE_P(
    Codes, FrenchRejects,
    ::testing::Values(
        TFrenchReject{"LowerCase", "20041", "01005", "0500013m026", "20041010050500013m026"},
        // Shows the replacement of every letter.
        TFrenchReject{"EveryLetter", "", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ.", "12345678912345678923456789."},
        TFrenchReject{"Blank", "20041", "01005", "0500013M02 ", "20041010050500013402 "},
        TFrenchReject{"LeadingBlank", " 2004", "01005", "0500013M026", " 20040100505000134026"},
        TFrenchReject{"Minus", "-2004", "01005", "0500013M026", "-20040100505000134026"},
        TFrenchReject{"Plus", "+2004", "01005", "0500013M026", "+20040100505000134026"},
        TFrenchReject{"Dollar", "$2004", "01005", "0500013M026", "$20040100505000134026"},
        TFrenchReject{"HexPrefix", "0x204", "01005", "0500013M026", "0x2040100505000134026"},
        TFrenchReject{"AccentedLetter", "20041", "01005", "0500013\xC9" "026", "20041010050500013\xC9" "026"},
        TFrenchReject{"AllEmpty", "", "", "", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
