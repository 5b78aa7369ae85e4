// norvalto-cli iban and check, end to end through the built program.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One run of the built program and what it must give back. The rows build it by aggregate
// initialization, so the member order here is the order of the values in every row below. Input is
// last and has a default, so rows without a sixth value run with empty standard input.
struct TRunRow {
  const char* Name;
  std::vector<std::string> Arguments;
  std::string Out;        // exactly
  std::string ErrPart;    // contained in standard error ("" when it must be empty)
  // Exit code of the run. In the rows shown, 0 means success, 1 means an invalid code or IBAN, and
  // 2 means a usage error.
  int Status;
  std::string Input = {}; // standard input
};

// GoogleTest finds this overload by argument-dependent lookup, since it sits in the same namespace
// as TRunRow. Failure messages then name the row instead of dumping the bytes of its vectors and
// strings.
void PrintTo(const TRunRow& Row, std::ostream* Os) { *Os << Row.Name; }

// Both instantiations below, Iban and Check, share this fixture. The prefix keeps their test names
// apart even where a row name such as UnknownCountry or Json appears in both.
class Command : public ::testing::TestWithParam<TRunRow> {};

// Each row gets one program run. Standard output must match exactly, standard error is checked by
// the rule for ErrPart, and the exit status must match.
TEST_P(Command, PrintsAndExitsAsExpected) {
  const TRunRow& Row = GetParam();
  // Rows without Input pass the empty default, so the program sees empty standard input rather
  // than waiting on the terminal's.
  const TProgramRun Run = RunCli(Row.Arguments, Row.Input);
  // The comparison is exact, including the final newline and any tab separators. A row expecting
  // two lines fails if the program prints a third.
  EXPECT_EQ(Run.Out, Row.Out);
  // An empty ErrPart cannot be tested by containment, because find("") always succeeds at position
  // 0. It therefore means that standard error must be completely empty, so a stray warning on a
  // successful run fails the row.
  if (Row.ErrPart.empty())
    EXPECT_EQ(Run.Err, "");
  else
    EXPECT_NE(Run.Err.find(Row.ErrPart), std::string::npos) << Run.Err;
  // These are EXPECT checks rather than ASSERT, so a wrong output, wrong error text and wrong
  // status are all reported from the same run.
  EXPECT_EQ(Run.Status, Row.Status);
}

// The row's Name becomes the last part of the test name. GoogleTest needs each name to be unique
// within an instantiation and made only of letters, digits and underscores.
std::string RowName(const ::testing::TestParamInfo<TRunRow>& Info) { return Info.param.Name; }

// Rows for the iban subcommand. The country is IT unless --country is given, and its letters may
// be lower case ("fr", "be"). Short codes are padded with leading zeros, for example "5428"
// becomes ABI 05428 and "123456" becomes account 000000123456. Account letters are upper-cased.
// Invalid codes exit with 1 and usage errors with 2.
INSTANTIATE_TEST_SUITE_P(
    Iban, Command,
    ::testing::Values(
        TRunRow{"ItalianPaddedAccount", {"iban", "05428", "11101", "123456"}, "IT60X0542811101000000123456\n", "", 0},
        TRunRow{"BlanksAroundCodes", {"iban", " 05428", "11101 ", " 123456 "}, "IT60X0542811101000000123456\n", "", 0},
        TRunRow{"ShortCodesPadded", {"iban", "5428", "11101", "123456"}, "IT60X0542811101000000123456\n", "", 0},
        TRunRow{"LowerCaseAccountLetters", {"iban", "05428", "11101", "00000000a123"},
                "IT20C054281110100000000A123\n", "", 0},
        TRunRow{"PaperForm", {"iban", "--print", "05428", "11101", "123456"}, "IT60 X054 2811 1010 0000 0123 456\n", "",
                0},
        TRunRow{"Json", {"iban", "--json", "05428", "11101", "123456"},
                R"({"country":"IT","check_digits":"60","national_check":"X","bban":"X0542811101000000123456",)"
                R"("iban":"IT60X0542811101000000123456","parts":{"ABI":"05428","CAB":"11101","account":"000000123456"}})"
                "\n",
                "", 0},
        TRunRow{"SanMarino", {"iban", "--country", "SM", "06067", "09814", "439801"}, "SM35G0606709814000000439801\n",
                "", 0},
        TRunRow{"France", {"iban", "--country", "fr", "20041", "01005", "0500013m026"},
                "FR1420041010050500013M02606\n", "", 0},
        TRunRow{"Belgium", {"iban", "--country", "BE", "539", "75470"}, "BE68539007547034\n", "", 0},
        TRunRow{"Austria", {"iban", "--country", "AT", "19043", "234573201"}, "AT611904300234573201\n", "", 0},
        TRunRow{"Greece", {"iban", "--country", "GR", "11", "125", "12300695"}, "GR1601101250000000012300695\n", "", 0},
        // Invalid codes: one line naming the part and the text, no IBAN.
        TRunRow{"LetterInAbi", {"iban", "0542A", "11101", "123456"}, "", "ABI '0542A' has a character that is not a digit",
                1},
        TRunRow{"AbiTooLong", {"iban", "054280", "11101", "123456"}, "", "ABI '054280' is longer than 5 characters", 1},
        TRunRow{"AccountTooLong", {"iban", "05428", "11101", "1234567890123"}, "",
                "account '1234567890123' is longer than 12 characters", 1},
        TRunRow{"EmptyCab", {"iban", "05428", "", "123456"}, "", "CAB is missing", 1},
        TRunRow{"PunctuationInAccount", {"iban", "05428", "11101", "123-456"}, "",
                "account '123-456' has a character that is not a digit or a letter", 1},
        TRunRow{"LetterInBelgianAccount", {"iban", "--country", "BE", "539", "7547A"}, "",
                "account '7547A' has a character that is not a digit", 1},
        // Usage errors.
        TRunRow{"TooFewParts", {"iban", "05428", "11101"}, "", "IT takes 3 parts: ABI, CAB and account (2 given)", 2},
        TRunRow{"NoCodes", {"iban"}, "", "IT takes 3 parts: ABI, CAB and account (0 given)", 2},
        TRunRow{"NoCodesForBelgium", {"iban", "--country", "be"}, "", "BE takes 2 parts: bank and account (0 given)", 2},
        TRunRow{"TooManyPartsForBelgium", {"iban", "--country", "BE", "539", "1", "75470"}, "",
                "BE takes 2 parts: bank and account (3 given)", 2},
        TRunRow{"UnknownCountry", {"iban", "--country", "DE", "1", "2"}, "", "unknown country 'DE'", 2},
        TRunRow{"NoSubcommand", {}, "", "A subcommand is required", 2},
        TRunRow{"UnknownOption", {"iban", "--frobnicate", "1", "2", "3"}, "", "frobnicate", 2},
        TRunRow{"Version", {"--version"}, "norvalto-cli 1.0.0\n", "", 0}),
    RowName);

// This IBAN is the one the ItalianPaddedAccount row composes from 05428, 11101 and 123456. The
// Check rows reuse it as both input and expected first column.
const std::string Valid = "IT60X0542811101000000123456";
// Right MOD 97 check digits around a wrong CIN: only the national check sees it.
const std::string WrongCin = "IT64Y0542811101000000123456";

// Rows for the check subcommand. Each input gives one line: the compact IBAN, a tab, then "valid"
// or "invalid". A valid line for a country in the engine's table adds its parts as name=value
// pairs; a bare "valid" appears for DE, GB, OM and NO. An invalid line adds a reason. The exit
// status is 1 if any input is invalid, as OneBadAmongGood shows. With no arguments, lines are read
// from standard input. In StandardInputLines, the "\r\n" ending and the blank and space-only lines
// produce no output, so two inputs give two lines.
INSTANTIATE_TEST_SUITE_P(
    Check, Command,
    ::testing::Values(
        TRunRow{"ValidItalianIsSplit", {"check", Valid}, Valid + "\tvalid\tCIN=X ABI=05428 CAB=11101 account=000000123456\n",
                "", 0},
        TRunRow{"PaperFormLowerCase", {"check", "it60 x054 2811 1010 0000 0123 456"},
                Valid + "\tvalid\tCIN=X ABI=05428 CAB=11101 account=000000123456\n", "", 0},
        TRunRow{"OtherCountries",
                {"check", "DE89370400440532013000", "GB82WEST12345698765432", "BE68539007547034",
                 "FR1420041010050500013M02606", "AT611904300234573201", "GR1601101250000000012300695"},
                "DE89370400440532013000\tvalid\nGB82WEST12345698765432\tvalid\n"
                "BE68539007547034\tvalid\tbank=539 account=0075470 check=34\n"
                "FR1420041010050500013M02606\tvalid\tbank=20041 branch=01005 account=0500013M026 key=06\n"
                "AT611904300234573201\tvalid\tbank=19043 account=00234573201\n"
                "GR1601101250000000012300695\tvalid\tbank=011 branch=0125 account=0000000012300695\n",
                "", 0},
        // Monaco has France's layout and key.
        TRunRow{"Monaco", {"check", "MC58 1122 2000 0101 2345 6789 030"},
                "MC5811222000010123456789030\tvalid\tbank=11222 branch=00001 account=01234567890 key=30\n", "", 0},
        TRunRow{"WrongMonegasqueKey", {"check", "MC3111222000010123456789031"},
                "MC3111222000010123456789031\tinvalid\tnational check failed: key 31, expected 30\n", "", 1},
        // In the registry since release 97 (2024).
        TRunRow{"Oman", {"check", "OM810180000001299123456"}, "OM810180000001299123456\tvalid\n", "", 0},
        TRunRow{"WrongCheckDigits", {"check", "IT61X0542811101000000123456"},
                "IT61X0542811101000000123456\tinvalid\tMOD 97 check failed: check digits 61, expected 60\n", "", 1},
        TRunRow{"WrongCin", {"check", WrongCin}, WrongCin + "\tinvalid\tnational check failed: CIN Y, expected X\n", "", 1},
        // French key 06 replaced by 07, check digits made to fit: only the key is wrong.
        TRunRow{"WrongFrenchKey", {"check", "FR8420041010050500013M02607"},
                "FR8420041010050500013M02607\tinvalid\tnational check failed: key 07, expected 06\n", "", 1},
        TRunRow{"WrongBelgianPair", {"check", "BE41539007547035"},
                "BE41539007547035\tinvalid\tnational check failed: check digits 35, expected 34\n", "", 1},
        TRunRow{"WrongLength", {"check", "IT60X054281110100000012345"},
                "IT60X054281110100000012345\tinvalid\twrong length: 26 characters, IT IBANs have 27\n", "", 1},
        TRunRow{"BbanFormat", {"check", "IT60X05428111010000001234_6"},
                "IT60X05428111010000001234_6\tinvalid\tcharacter '_' is not a digit or a letter\n", "", 1},
        TRunRow{"LetterWhereDigits", {"check", "IT60X0542A11101000000123456"},
                "IT60X0542A11101000000123456\tinvalid\tBBAN does not match the IT format 1!a5!n5!n12!c\n", "", 1},
        TRunRow{"UnknownCountry", {"check", "XX00123"}, "XX00123\tinvalid\tunknown country code 'XX'\n", "", 1},
        TRunRow{"OneBadAmongGood", {"check", Valid, "IT00"},
                Valid + "\tvalid\tCIN=X ABI=05428 CAB=11101 account=000000123456\n" +
                    "IT00\tinvalid\twrong length: 4 characters, IT IBANs have 27\n",
                "", 1},
        TRunRow{"StandardInputLines", {"check"}, "SM35G0606709814000000439801\tvalid\tCIN=G ABI=06067 CAB=09814 "
                "account=000000439801\nBE68539007547034\tvalid\tbank=539 account=0075470 check=34\n", "", 0,
                "SM35G0606709814000000439801\r\n\n  \nBE68 5390 0754 7034\n"},
        // As printed or pasted: the first column is always the compact form.
        TRunRow{"PastedWithLabelTabAndNoBreakSpaces", {"check", "IBAN:\tIT60\xC2\xA0X054\xA0" "2811 1010-0000.0123 456"},
                Valid + "\tvalid\tCIN=X ABI=05428 CAB=11101 account=000000123456\n", "", 0},
        TRunRow{"TabInARefusedIban", {"check", "IT60\tX054_"},
                "IT60X054_\tinvalid\tcharacter '_' is not a digit or a letter\n", "", 1},
        TRunRow{"InvisibleCharacterNamed", {"check", "IT60\xE2\x80\x8BX0542811101000000123456"},
                "IT60<U+200B>X0542811101000000123456\tinvalid\tcharacter U+200B is not a digit or a letter\n", "", 1},
        TRunRow{"LabelAlone", {"check", "IBAN: "}, "\"IBAN: \"\tinvalid\tnothing after the label IBAN\n", "", 1},
        TRunRow{"PastedLinesOnStandardInput", {"check"},
                Valid + "\tvalid\tCIN=X ABI=05428 CAB=11101 account=000000123456\nNO9386011117947\tvalid\n", "", 0,
                "\xEF\xBB\xBFIBAN IT60 X054 2811 1010 0000 0123 456\r\n\xC2\xA0\t\nNO93-8601.1117947\n"},
        TRunRow{"JsonOfPasted", {"check", "--json", "iban it60\tx054"},
                R"({"iban":"IT60X054","valid":false,"reason":"wrong length: 8 characters, IT IBANs have 27"})"
                "\n",
                "", 1},
        TRunRow{"Json", {"check", "--json", Valid, "IT61X0542811101000000123456"},
                R"({"iban":"IT60X0542811101000000123456","valid":true,"parts":{"CIN":"X","ABI":"05428","CAB":"11101",)"
                R"("account":"000000123456"}})"
                "\n"
                R"({"iban":"IT61X0542811101000000123456","valid":false,"reason":"MOD 97 check failed: check digits 61, expected 60"})"
                "\n",
                "", 1}),
    RowName);

// Every subcommand listed must answer --help. This includes convert, which has no rows in this
// file.
TEST(Help, EverySubcommandHasIt) {
  for (const char* Subcommand : {"iban", "check", "convert"}) {
    // --help follows the subcommand, so the help printed is that subcommand's own, not the
    // top-level text.
    const TProgramRun Run = RunCli({Subcommand, "--help"});
    // Help is a success, with exit status 0 rather than the 2 used for usage errors.
    EXPECT_EQ(Run.Status, 0) << Subcommand;
    // The help must appear on standard output and name the full command, for example "norvalto-cli
    // check". Wrapping the literal in std::string is needed because two const char* pointers
    // cannot be joined with +.
    EXPECT_NE(Run.Out.find(std::string("norvalto-cli ") + Subcommand), std::string::npos) << Run.Out;
  }
}

} // namespace
