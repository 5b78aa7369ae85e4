// TXlsxReader on workbooks saved by LibreOffice Calc and gnumeric
// (fixtures/make-fixtures.sh): what offices' files really hold. Codes typed
// into a CSV lose their leading zeros and an 18-digit account its last
// digits, each program writing that number its own way; formulas give their
// cached values; both programs write shared strings.
#include "XlsxTestSupport.h"

#include "lists/XlsxReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvalto::lists::test {
namespace {

using ::testing::ElementsAreArray;

struct TFixtureCase {
  const char* File;
  std::vector<std::string> SheetNames;
  std::string Sheet; // read by name; empty: the first sheet
  std::vector<std::string> Rows;
};

void PrintTo(const TFixtureCase& ACase, std::ostream* AOut) { *AOut << ACase.File << " " << ACase.Sheet; }

class XlsxFixtures : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(XlsxFixtures, GiveTheRowsTheProgramSaved) {
  const TFixtureCase& Case = GetParam();
  TXlsxReader Reader(std::filesystem::path(NORVALTO_LISTS_FIXTURES) / Case.File);
  EXPECT_THAT(Reader.SheetNames(), ElementsAreArray(Case.SheetNames));
  if (!Case.Sheet.empty())
    Reader.SelectSheet(Case.Sheet);
  EXPECT_THAT(ReadAll(Reader), ElementsAreArray(Case.Rows));
}

// Row 4 of both sources is blank: no program stores it.
const std::vector<std::string> BookConti{
    "1|T:ABI|T:CAB|T:Conto|T:Importo|T:Doppio|T:Nome",
    "2|T:05428|T:11101|T:000000123456|n:12.5|=N:25|T:Rossi Mario",
};
const std::vector<std::string> BookNote{"1|T:seconda", "2||N:42"};

std::vector<std::string> Joined(std::vector<std::string> AFirst, const std::vector<std::string>& AThen) {
  AFirst.insert(AFirst.end(), AThen.begin(), AThen.end());
  return AFirst;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, XlsxFixtures,
    ::testing::Values(
        TFixtureCase{"libreoffice-accounts.xlsx",
                     {"accounts"},
                     "",
                     {"1|T:ABI|T:CAB|T:Conto|T:Nome|T:Attivo", "2|N:5428|N:11101|N:123456|T:Rossi Mario|B:TRUE",
                      "3|N:5428|N:1101|n:1.23456789012346E+017|T:Bianchi, Anna|B:FALSE", "5|N:3069||n:12.5|T:Verdi"}},
        TFixtureCase{"gnumeric-accounts.xlsx",
                     {"accounts.csv"},
                     "",
                     {"1|T:ABI|T:CAB|T:Conto|T:Nome|T:Attivo", "2|N:5428|N:11101|N:123456|T:Rossi Mario|B:TRUE",
                      "3|N:5428|N:1101|n:123456789012345678|T:Bianchi, Anna|B:FALSE", "5|N:3069||n:12.5|T:Verdi"}},
        // A boolean without a boolean style in the source is the number 1.
        TFixtureCase{"libreoffice-book.xlsx",
                     {"Conti", "Note e altro"},
                     "",
                     Joined(BookConti, {"3|N:5428|N:1101|n:1.23456789012346E+017||=T:IT60|N:1",
                                        "5|T:03069|||N:-7|=E:#DIV/0!|T:Verdi"})},
        TFixtureCase{"libreoffice-book.xlsx", {"Conti", "Note e altro"}, "Note e altro", BookNote},
        TFixtureCase{"gnumeric-book.xlsx",
                     {"Conti", "Note e altro"},
                     "Conti",
                     Joined(BookConti, {"3|N:5428|N:1101|n:123456789012346000||=T:IT60|N:1",
                                        "5|T:03069|||N:-7|=E:#DIV/0!|T:Verdi"})},
        TFixtureCase{"gnumeric-book.xlsx", {"Conti", "Note e altro"}, "Note e altro", BookNote},
        TFixtureCase{"inline-strings.xlsx",
                     {"Elenco"},
                     "",
                     {"1|T:ABI|T:CAB|T:Conto", "2|T:05428|T:11101|T:000000123456"}}));

} // namespace
} // namespace norvalto::lists::test
