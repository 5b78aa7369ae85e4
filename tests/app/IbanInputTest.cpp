// The main window's input rules without a window: trimming, padding, which
// input gets which message, and the codes handed to the engine.
#include "app/IbanInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace norvalto::app;

namespace {

// Turns a fault into its enumerator's name so a mismatch prints as words; "?" covers a value
// outside the five listed.
const char* FaultName(TIbanInputFault AFault) {
  switch (AFault) {
  case TIbanInputFault::None: return "None";
  case TIbanInputFault::Incomplete: return "Incomplete";
  case TIbanInputFault::BankNotFiveDigits: return "BankNotFiveDigits";
  case TIbanInputFault::BranchNotFiveDigits: return "BranchNotFiveDigits";
  case TIbanInputFault::AccountTooLong: return "AccountTooLong";
  }
  return "?";
}

// ---- Trimming and padding ---------------------------------------------------

struct TPadRow {
  const char* Name;
  std::string Text;
  // Length the trimmed text is padded to; a text already this long or longer comes back unchanged.
  int Length;
  std::string Padded;
};

void PrintTo(const TPadRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Name << ": \"" << ARow.Text << "\" to " << ARow.Length << " -> \"" << ARow.Padded << '"';
}

class PadLeftZerosTest : public testing::TestWithParam<TPadRow> {};

TEST_P(PadLeftZerosTest, TrimsThenPadsOnTheLeft) {
  EXPECT_EQ(PadLeftZeros(GetParam().Text, GetParam().Length), GetParam().Padded);
}

// Trimming drops characters of code 32 and below at both ends and nothing inside: the six bytes
// tab, 0x01, "12", CR, LF trim to "12", padded to four as "0012", while byte 0xA0 stays. The
// literals are split after \x01 and \xA0 so that the following digit is not read into the hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, PadLeftZerosTest,
    testing::Values(TPadRow{"Short", "123456", 12, "000000123456"},
                    TPadRow{"BlanksAround", " 123456 ", 12, "000000123456"},
                    TPadRow{"ControlsAround", std::string("\t\x01" "12\r\n", 6), 4, "0012"},
                    TPadRow{"InnerBlankKept", "12 34", 6, "012 34"},
                    TPadRow{"ExactlyLong", "123456789012", 12, "123456789012"},
                    TPadRow{"LongerUnchanged", "0000000000000", 12, "0000000000000"},
                    TPadRow{"OnlyBlanks", "   ", 3, "000"},
                    TPadRow{"CodeAbove32Kept", "\xA0" "1", 3, "0\xA0" "1"},
                    TPadRow{"ZeroLength", " 7 ", 0, "7"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// ---- Checks and messages ----------------------------------------------------

struct TCheckRow {
  const char* Name;
  TIbanInput Input;
  TIbanInputFault Fault;
};

// Accounts longer than 40 characters print as their first 40 and "...", so the
// hundred-thousand-digit row stays readable.
void PrintTo(const TCheckRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Name << ": ABI \"" << ARow.Input.Bank << "\", CAB \"" << ARow.Input.Branch << "\", account \""
        << (ARow.Input.Account.size() > 40 ? ARow.Input.Account.substr(0, 40) + "..." : ARow.Input.Account)
        << "\" -> " << FaultName(ARow.Fault);
}

class CheckIbanInputTest : public testing::TestWithParam<TCheckRow> {};

// Comparing names rather than enumerators makes a failure show both faults by name.
TEST_P(CheckIbanInputTest, GivesTheFirstFault) {
  EXPECT_EQ(FaultName(CheckIbanInput(GetParam().Input)), std::string(FaultName(GetParam().Fault)));
}

using F = TIbanInputFault;

// The rows trace the order of the checks. First comes completeness of all three fields after
// trimming, so "0542 " is four characters and incomplete even beside a long account. Then the bank
// must be five digits, so an inner blank, a sign or byte 0xB2 fails. The branch follows, and only
// last the account, allowed up to twelve characters after trimming; uppercase and lowercase
// letters in it both pass.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CheckIbanInputTest,
    testing::Values(
        TCheckRow{"Complete", {"05428", "11101", "123456"}, F::None},
        TCheckRow{"AccountOfTwelve", {"05428", "11101", "123456789012"}, F::None},
        TCheckRow{"AccountOfTwelveInBlanks", {"05428", "11101", "  123456789012  "}, F::None},
        TCheckRow{"UpperCaseLettersInTheAccount", {"05428", "11101", "ABC123"}, F::None},
        // The engine's conversion error, not ours.
        TCheckRow{"LowerCaseLetterInTheAccount", {"05428", "11101", "12345a"}, F::None},
        TCheckRow{"ShortBank", {"5428", "11101", "123456"}, F::Incomplete},
        TCheckRow{"BlankInTheBank", {"0542 ", "11101", "123456"}, F::Incomplete},
        TCheckRow{"ShortBranch", {"05428", "1110", "123456"}, F::Incomplete},
        TCheckRow{"EmptyAccount", {"05428", "11101", ""}, F::Incomplete},
        TCheckRow{"BlankAccount", {"05428", "11101", " \t "}, F::Incomplete},
        // Completeness is checked first, over all three fields.
        TCheckRow{"LetterBankAndShortBranch", {"ABCDE", "1110", "123456"}, F::Incomplete},
        TCheckRow{"LongAccountAndShortBank", {"5428", "11101", "1234567890123"}, F::Incomplete},
        TCheckRow{"LettersInTheBank", {"ABCDE", "11101", "123456"}, F::BankNotFiveDigits},
        TCheckRow{"InnerBlankInTheBank", {"05 28", "11101", "123456"}, F::BankNotFiveDigits},
        TCheckRow{"SuperscriptTwoInTheBank", {"0542\xB2", "11101", "123456"}, F::BankNotFiveDigits},
        TCheckRow{"SignInTheBank", {"+5428", "11101", "123456"}, F::BankNotFiveDigits},
        TCheckRow{"LettersInBothBankFirst", {"ABCDE", "FGHIL", "123456"}, F::BankNotFiveDigits},
        TCheckRow{"LetterInTheBranch", {"05428", "1110X", "123456"}, F::BranchNotFiveDigits},
        TCheckRow{"BadBranchBeforeLongAccount", {"05428", "1110X", "1234567890123"}, F::BranchNotFiveDigits},
        TCheckRow{"AccountOfThirteen", {"05428", "11101", "0000000000000"}, F::AccountTooLong},
        TCheckRow{"AccountOfTwentyFour", {"05428", "11101", "962459571177774121547280"}, F::AccountTooLong},
        TCheckRow{"PastedHundredThousandDigits", {"05428", "11101", std::string(100000, '7')}, F::AccountTooLong}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

struct TMessageRow {
  const char* Name;
  TIbanInputFault Fault;
  std::string Message; // Windows-1252
};

void PrintTo(const TMessageRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class IbanInputMessageTest : public testing::TestWithParam<TMessageRow> {};

// Messages are compared byte for byte, in the encoding noted on Message; None has the empty
// message.
TEST_P(IbanInputMessageTest, IsTheExactText) {
  EXPECT_EQ(IbanInputMessage(GetParam().Fault), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, IbanInputMessageTest,
    testing::Values(TMessageRow{"None", F::None, ""},
                    TMessageRow{"Incomplete", F::Incomplete, "ATTENZIONE CI SONO DEI CAMPI OBBLIGATORI INCOMPLETI!"},
                    TMessageRow{"Bank", F::BankNotFiveDigits, "ATTENZIONE IL CODICE ABI DEVE ESSERE DI 5 CIFRE!"},
                    TMessageRow{"Branch", F::BranchNotFiveDigits, "ATTENZIONE IL CODICE CAB DEVE ESSERE DI 5 CIFRE!"},
                    // "PUÒ" with Ò as the one byte 0xD2 of Windows-1252.
                    TMessageRow{"Account", F::AccountTooLong,
                                "ATTENZIONE IL CONTO CORRENTE NON PU\xD2 SUPERARE 12 CARATTERI!"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// ---- The codes for the engine -----------------------------------------------

TEST(ItalianCodesTest, AccountTrimmedAndPaddedToTwelveBankAndBranchTrimmed) {
  // ItalianCodes trims bank and branch without padding them, while the account is also padded to
  // twelve: " 123456 " becomes "000000123456", and below "1" becomes "000000000001".
  const TItalianCodes Codes = ItalianCodes({"05428", "11101", " 123456 "});
  EXPECT_EQ(Codes.Bank, "05428");
  EXPECT_EQ(Codes.Branch, "11101");
  EXPECT_EQ(Codes.Account, "000000123456");
  // Only without the edits' limit can a code carry blanks; they never reach
  // the engine.
  const TItalianCodes Blanks = ItalianCodes({" 05428", "11101\t", "1"});
  EXPECT_EQ(Blanks.Bank, "05428");
  EXPECT_EQ(Blanks.Branch, "11101");
  EXPECT_EQ(Blanks.Account, "000000000001");
}

} // namespace
