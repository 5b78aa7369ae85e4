/*
 * Runs CalculateItalianIban over a table of bank, branch and account inputs and compares its two
 * results. It expects either Done with the IBAN as text, or not Done with the message text.
 * PrintTo shows the three inputs and the expected outcome, so a failing case reads as one line.
 */
#include "web/binding/ItalianCalculation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace norvalto::web {
namespace {

struct TCalculationCase {
  const char* Name;
  app::TIbanInput Input;
  TCalculation Expected;
};

void PrintTo(const TCalculationCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name << ": '" << ACase.Input.Bank << "' '" << ACase.Input.Branch << "' '" << ACase.Input.Account
        << "' -> " << (ACase.Expected.Done ? "IBAN " : "message ") << ACase.Expected.Text;
}

class ItalianCalculationTest : public testing::TestWithParam<TCalculationCase> {};

TEST_P(ItalianCalculationTest, GivesTheIbanOrTheWindowsMessage) {
  const TCalculationCase& Case = GetParam();
  const TCalculation Result = CalculateItalianIban(Case.Input);
  EXPECT_EQ(Result.Done, Case.Expected.Done);
  EXPECT_EQ(Result.Text, Case.Expected.Text);
}

// One message covers both a short field and a blank one: ShortBank's four-digit ABI and
// BlankAccount's spaces both give it. ABCDE, which has five characters but letters, gets the ABI
// message instead.
const std::string Incomplete = "ATTENZIONE CI SONO DEI CAMPI OBBLIGATORI INCOMPLETI!";

// The account is trimmed of blanks and padded with zeros to 12 characters, so 123456 and "
// \t123456 " both give 000000123456. Twelve letters are taken as they are, and thirteen zeros are
// one too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItalianCalculationTest,
    testing::Values(
        TCalculationCase{"Padded", {"05428", "11101", "123456"}, {true, "IT60X0542811101000000123456"}},
        TCalculationCase{"AccountTrimmed", {"05428", "11101", " \t123456 "}, {true, "IT60X0542811101000000123456"}},
        TCalculationCase{"TwelveLetters", {"05428", "11101", "ABCDEFGHIJKL"}, {true, "IT29X0542811101ABCDEFGHIJKL"}},
        TCalculationCase{"ShortBank", {"5428", "11101", "123456"}, {false, Incomplete}},
        TCalculationCase{"BlankAccount", {"05428", "11101", "   "}, {false, Incomplete}},
        TCalculationCase{"LetterInBank", {"ABCDE", "11101", "123456"},
                         {false, "ATTENZIONE IL CODICE ABI DEVE ESSERE DI 5 CIFRE!"}},
        TCalculationCase{"LetterInBranch", {"05428", "1110A", "123456"},
                         {false, "ATTENZIONE IL CODICE CAB DEVE ESSERE DI 5 CIFRE!"}},
        TCalculationCase{"LongAccount", {"05428", "11101", "0000000000000"},
                         {false, "ATTENZIONE IL CONTO CORRENTE NON PU\xD2 SUPERARE 12 CARATTERI!"}},
        // The engine's conversion error (a lower-case letter has no number
        // in the IBAN's check), as the program's error box shows it: with a
        // full stop.
        TCalculationCase{"LowerCaseInAccount",
                         {"05428", "11101", "12345a"},
                         {false, "'12a182900' is not a valid integer value."}}),
    [](const testing::TestParamInfo<TCalculationCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
} // namespace norvalto::web
