// The header words and country names, in the ways offices write them.
#include "lists/ColumnNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace norvalto::lists;
using norvalto::TCountry;

namespace {

// Each word of the table must map back to its own column, so the table and the lookup cannot drift
// apart.
TEST(ColumnNames, EveryWordOfTheTableNamesItsColumn) {
  for (const TColumnWord& Word : ColumnWords())
    EXPECT_EQ(ColumnOfHeader(Word.Word), Word.Column) << Word.Word;
}

// A header cell as an office writes it, and the column it must name.
struct THeaderRow {
  const char* Text;
  TColumn Column;
};

class HeaderWords : public ::testing::TestWithParam<THeaderRow> {};

TEST_P(HeaderWords, CaseAccentsDotsAndSpacesIgnored) {
  EXPECT_EQ(ColumnOfHeader(GetParam().Text), GetParam().Column) << GetParam().Text;
}

// "cod.abi" and " CODICE  ABI " both name the bank; the degree sign is tried as UTF-8 (C2 B0) and
// as the single Windows-1252 byte B0, accents likewise; "ABI2" and "Conto/deposito" name no
// column, so a word must match whole; "c/c" and "C C" both name the account; LF and CRLF inside a
// cell are read like a space.
INSTANTIATE_TEST_SUITE_P(
    Written, HeaderWords,
    ::testing::Values(THeaderRow{"cod.abi", TColumn::Bank}, THeaderRow{" CODICE  ABI ", TColumn::Bank},
                      THeaderRow{"Cod.\xC2\xA0" "CAB", TColumn::Branch},            // a no-break space
                      THeaderRow{"N\xC2\xB0 conto", TColumn::Account},              // UTF-8 degree sign
                      THeaderRow{"N\xB0 Conto", TColumn::Account},                  // Windows-1252
                      THeaderRow{"nr.conto", TColumn::Account}, THeaderRow{"c/c", TColumn::Account},
                      THeaderRow{"Conto Corrente", TColumn::Account},
                      THeaderRow{"Naz\xC3\xAC" "one", TColumn::Country},            // an accent (UTF-8)
                      THeaderRow{"PA\xC8SE", TColumn::Country},                     // an accent (Windows-1252)
                      THeaderRow{"Errore", TColumn::Error}, THeaderRow{"nota", TColumn::Note},
                      THeaderRow{"ABI2", TColumn::None}, THeaderRow{"Conto/deposito", TColumn::None},
                      THeaderRow{"", TColumn::None}, THeaderRow{"C C", TColumn::Account},
                      // a line break within the cell (Alt+Enter), as a spreadsheet writes it
                      THeaderRow{"Codice\nABI", TColumn::Bank}, THeaderRow{"Numero\r\nconto", TColumn::Account}));

struct TCountryRow {
  const char* Text;
  // Code null means the value must name no country of the table.
  const char* Code; // nullptr: no country of the table
};

class CountryValues : public ::testing::TestWithParam<TCountryRow> {};

TEST_P(CountryValues, IsoCodesAndNamesInItalianOrEnglish) {
  const TCountry* Country = CountryOfValue(GetParam().Text);
  if (!GetParam().Code) {
    EXPECT_EQ(Country, nullptr) << GetParam().Text;
    return;
  }
  ASSERT_NE(Country, nullptr) << GetParam().Text;
  EXPECT_EQ(Country->Code, GetParam().Code);
}

// Two-letter codes in either case and names in Italian or English; Monaco, MC and Germania are not
// countries of the table, and an empty value names none.
INSTANTIATE_TEST_SUITE_P(
    Written, CountryValues,
    ::testing::Values(TCountryRow{"it", "IT"}, TCountryRow{"Italia", "IT"}, TCountryRow{"ITALY", "IT"},
                      TCountryRow{"san marino", "SM"}, TCountryRow{"Francia", "FR"}, TCountryRow{"France", "FR"},
                      TCountryRow{"Belgio", "BE"}, TCountryRow{"Belgium", "BE"}, TCountryRow{"Austria", "AT"},
                      TCountryRow{"Grecia", "GR"}, TCountryRow{"Greece", "GR"}, TCountryRow{"gr", "GR"},
                      TCountryRow{"Monaco", nullptr}, TCountryRow{"MC", nullptr}, TCountryRow{"Germania", nullptr},
                      TCountryRow{"", nullptr}));

TEST(CountryValues, EveryNameOfTheTableIsACountryOfTheEngine) {
  for (const TCountryName& Name : CountryNameList()) {
    const TCountry* Country = CountryOfValue(Name.Name);
    // ASSERT stops at the first name that resolves to nothing, before the null pointer is
    // dereferenced on the next line.
    ASSERT_NE(Country, nullptr) << Name.Name;
    EXPECT_EQ(Country->Code, Name.Code);
  }
}

} // namespace
