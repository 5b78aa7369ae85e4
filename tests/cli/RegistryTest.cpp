// The IBAN registry table: its formats read as the registry means them, and
// the committed table agrees with the published copy Debian ships, when it is
// installed (python3-stdnum's iban.dat).
#include "IbanRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <string>

using namespace norvalto::cli;

namespace {

// One case: the BBAN, the registry notation it is checked against, and whether it must match.
struct TFormatRow {
  const char* Name;
  const char* Bban;
  const char* Format;
  bool Matches;
};

// Lets gtest print a case by its name instead of the struct's bytes.
void PrintTo(const TFormatRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Format : public ::testing::TestWithParam<TFormatRow> {};

TEST_P(Format, MatchesExactlyTheRegistryNotation) {
  EXPECT_EQ(MatchesFormat(GetParam().Bban, GetParam().Format), GetParam().Matches);
}

// In the notation "N!x" means exactly N characters of class x: "1!a5!n5!n12!c" is one capital
// letter, five digits, five digits and twelve letters or digits, 23 in all, so 22 or 24 characters
// fail; "8!n10!n" checks a two-digit count.
INSTANTIATE_TEST_SUITE_P(
    Bbans, Format,
    ::testing::Values(TFormatRow{"Italian", "X0542811101000000123456", "1!a5!n5!n12!c", true},
                      TFormatRow{"ItalianAccountLetters", "X054281110100000000A123", "1!a5!n5!n12!c", true},
                      TFormatRow{"DigitWhereLetter", "00542811101000000123456", "1!a5!n5!n12!c", false},
                      TFormatRow{"LetterWhereDigit", "X05A2811101000000123456", "1!a5!n5!n12!c", false},
                      TFormatRow{"OneShort", "X054281110100000012345", "1!a5!n5!n12!c", false},
                      TFormatRow{"OneLong", "X05428111010000001234567", "1!a5!n5!n12!c", false},
                      TFormatRow{"LowerCaseIsNoLetter", "x0542811101000000123456", "1!a5!n5!n12!c", false},
                      TFormatRow{"TwoDigitCounts", "370400440532013000", "8!n10!n", true},
                      TFormatRow{"Empty", "", "8!n10!n", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Registry, FindsCountriesByCode) {
  const TRegistryEntry* Italy = FindRegistryEntry("IT");
  ASSERT_NE(Italy, nullptr);
  // 27 is 4 for the country code and check digits plus the 23 BBAN characters.
  EXPECT_EQ(Italy->Length, 27u);
  EXPECT_EQ(Italy->Format, "1!a5!n5!n12!c");
  EXPECT_EQ(FindRegistryEntry("XX"), nullptr);
  // The lookup is exact and case-sensitive.
  EXPECT_EQ(FindRegistryEntry("it"), nullptr);
}

TEST(Registry, AgreesWithThePublishedCopy) {
  const char* Path = "/usr/lib/python3/dist-packages/stdnum/iban.dat";
  std::ifstream Data(Path);
  // Marks the test skipped, not failed, where the package is not installed.
  if (!Data)
    GTEST_SKIP() << Path << " is not installed (Debian's python3-stdnum ships it)";
  // Captures the country code and the bban attribute; lines without that shape are skipped below.
  const std::regex Line(R"re(^([A-Z]{2}) country="([^"]*)" bban="([^"]*)")re");
  const std::regex Piece(R"((\d+)!([nac]))");
  std::map<std::string, std::string> Published;
  for (std::string Text; std::getline(Data, Text);) {
    std::smatch Match;
    if (!std::regex_search(Text, Match, Line))
      continue;
    const std::string Code = Match[1], Format = Match[3];
    Published[Code] = Format;
    const TRegistryEntry* Entry = FindRegistryEntry(Code);
    ASSERT_NE(Entry, nullptr) << Code << " is in the published registry but not in the table";
    EXPECT_EQ(Entry->Format, Format) << Code;
    // The length is rebuilt from the format: for "1!a5!n5!n12!c", 4 + 1 + 5 + 5 + 12 = 27.
    std::size_t Length = 4;
    for (std::sregex_iterator It(Format.begin(), Format.end(), Piece), End; It != End; ++It)
      Length += std::stoul((*It)[1]);
    EXPECT_EQ(Entry->Length, Length) << Code;
  }
  // The reverse direction: every table entry must be in the file, so together the two loops
  // require the same set of codes.
  for (const TRegistryEntry* Entry = RegistryBegin(); Entry != RegistryEnd(); ++Entry)
    EXPECT_TRUE(Published.count(std::string(Entry->Code))) << Entry->Code << " is not in the published registry";
  // A lower bound, so a file whose lines the regex no longer matches cannot pass with nothing
  // checked.
  EXPECT_GT(Published.size(), 70u);
}

} // namespace
