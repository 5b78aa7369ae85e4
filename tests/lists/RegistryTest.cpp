// The IBAN registry table: its formats read as the registry means them, and
// the generated table agrees with the committed copy of the registry it is
// made from.
#include "lists/IbanRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <string>

using namespace norvalto::lists;

namespace {

// Bban is checked against Format written in the registry notation, such as "5!n" for exactly five
// digits.
struct TFormatRow {
  const char* Name;
  const char* Bban;
  const char* Format;
  bool Matches;
};

void PrintTo(const TFormatRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Format : public ::testing::TestWithParam<TFormatRow> {};

TEST_P(Format, MatchesExactlyTheRegistryNotation) {
  // The cases show the notation's classes: n takes digits only, a takes upper-case letters only,
  // and c takes digits or letters; every count is exact, so one character too few or too many
  // fails.
  EXPECT_EQ(MatchesFormat(GetParam().Bban, GetParam().Format), GetParam().Matches);
}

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
  // 27 = 4 (country code and check digits) + 1 + 5 + 5 + 12, the counts in the format.
  EXPECT_EQ(Italy->Length, 27u);
  EXPECT_EQ(Italy->Format, "1!a5!n5!n12!c");
  EXPECT_EQ(FindRegistryEntry("XX"), nullptr);
  // The lookup is case-sensitive: lower-case "it" finds nothing.
  EXPECT_EQ(FindRegistryEntry("it"), nullptr);
}

// The table against the committed copy of the registry's facts
// (cli/iban-registry.tsv, from which make-iban-registry.py writes it): the
// same countries, formats, names and lengths, and as many as its header says.
TEST(Registry, AgreesWithThePublishedCopy) {
  // NORVALTO_IBAN_REGISTRY is a path the build defines.
  const char* Path = NORVALTO_IBAN_REGISTRY;
  std::ifstream Data(Path);
  ASSERT_TRUE(Data) << "cannot read " << Path;
  // Each piece of a format, such as "12!c", yields its count as group 1 and its class as group 2.
  const std::regex Piece(R"((\d+)!([nac]))");
  const std::regex Count(R"((\d+) countries)");
  std::map<std::string, std::string> Published;
  std::size_t Announced = 0;
  // Blank lines are skipped, and '#' lines are comments; when several hold "N countries", the last
  // one sets Announced.
  for (std::string Text; std::getline(Data, Text);) {
    if (Text.empty())
      continue;
    if (Text[0] == '#') {
      if (std::smatch Match; std::regex_search(Text, Match, Count))
        Announced = std::stoul(Match[1]);
      continue;
    }
    // With no tab at all, Tab2 is npos too, so a line missing either tab fails the assertion below
    // before any substr runs.
    const std::size_t Tab1 = Text.find('\t'), Tab2 = Text.find('\t', Tab1 + 1);
    ASSERT_NE(Tab2, std::string::npos) << "not code<TAB>format<TAB>name: " << Text;
    const std::string Code = Text.substr(0, Tab1), Format = Text.substr(Tab1 + 1, Tab2 - Tab1 - 1),
                      Name = Text.substr(Tab2 + 1);
    // emplace returns false for a code already seen, which catches a country listed twice in the
    // file.
    EXPECT_TRUE(Published.emplace(Code, Format).second) << Code << " is twice in " << Path;
    const TRegistryEntry* Entry = FindRegistryEntry(Code);
    ASSERT_NE(Entry, nullptr) << Code << " is in " << Path << " but not in the table (run make-iban-registry.py)";
    EXPECT_EQ(Entry->Format, Format) << Code;
    EXPECT_EQ(Entry->Name, Name) << Code;
    // The 4 stands for the country code and check digits; for "8!n10!n" this gives 4 + 8 + 10 =
    // 22.
    std::size_t Length = 4;
    for (std::sregex_iterator It(Format.begin(), Format.end(), Piece), End; It != End; ++It)
      Length += std::stoul((*It)[1]);
    EXPECT_EQ(Entry->Length, Length) << Code;
  }
  // The reverse check: every country in the table must also be in the file, so the table holds
  // nothing the file does not.
  for (const TRegistryEntry* Entry = RegistryBegin(); Entry != RegistryEnd(); ++Entry)
    EXPECT_TRUE(Published.count(std::string(Entry->Code))) << Entry->Code << " is not in " << Path;
  EXPECT_EQ(Published.size(), Announced) << "the header of " << Path << " announces " << Announced << " countries";
  // The table's size must equal the file's count, which ties the table to the header's announced
  // number as well.
  EXPECT_EQ(static_cast<std::size_t>(RegistryEnd() - RegistryBegin()), Published.size());
}

// The countries that joined the registry after 2022 are known.
TEST(Registry, KnowsTheCountriesOfRecentReleases) {
  for (const char* Code : {"FK", "HN", "MN", "NI", "OM", "SO", "YE"})
    EXPECT_NE(FindRegistryEntry(Code), nullptr) << Code;
}

} // namespace
