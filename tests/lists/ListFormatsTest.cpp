// Lists in every format through ConvertFile: files saved by LibreOffice Calc
// and gnumeric (fixtures/make-fixtures.sh) as XLSX, CSV and Unicode text
// against their right outputs (fixtures/converted/), round trips that must
// keep every value or every byte, --sheet, and a re-run on its own workbook.
#include "XlsxTestSupport.h"

#include "lists/CsvReader.h"
#include "lists/ListFile.h"
#include "lists/XlsxListWriter.h"
#include "lists/XlsxReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace norvalto::lists::test {
namespace {

namespace fs = std::filesystem;

const fs::path Fixtures = NORVALTO_LISTS_FIXTURES;

void WriteFile(const fs::path& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// The message of a run that fails, or "".
std::string Refusal(const fs::path& In, const fs::path& Out, const TConvertOptions& Options = {}) {
  try {
    ConvertFile(In.string(), Out.string(), Options);
  } catch (const std::exception& E) {
    return E.what();
  }
  return "";
}

std::vector<std::string> SheetRows(const fs::path& Path) {
  TXlsxReader Reader(Path);
  return ReadAll(Reader);
}

// The rows that hold a value: a row of empty cells and a row not stored are
// the same empty row of a sheet.
std::vector<std::string> RowsWithValues(const fs::path& Path) {
  std::vector<std::string> Rows = SheetRows(Path);
  std::erase_if(Rows, [](const std::string& Row) { return Row.find_first_not_of('|', Row.find('|')) == std::string::npos; });
  return Rows;
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::size_t From = 0;
  for (std::size_t To; (To = Text.find('\n', From)) != std::string::npos; From = To + 1)
    Result.push_back(Text.substr(From, To - From));
  return Result;
}

// The values of a CSV file, a row for each line (a blank line an empty row),
// trailing empty fields left out: what a spreadsheet shows of it.
std::vector<std::vector<std::string>> CsvValues(const fs::path& Path) {
  std::FILE* In = std::fopen(Path.c_str(), "rb");
  TCsvReader Reader(In, std::nullopt);
  std::vector<std::vector<std::string>> Rows;
  TListRow Row;
  while (Reader.Next(Row)) {
    auto& Values = Rows.emplace_back();
    for (const TListCell& Cell : Row.View())
      Values.push_back(Cell.Text);
    while (!Values.empty() && Values.back().empty())
      Values.pop_back();
  }
  std::fclose(In);
  return Rows;
}

struct TFixtureCase {
  const char* Input;
  const char* Output; // its name in fixtures/converted/; a workbook there is its rows, one a line (.rows)
  std::uint64_t Errors;
};

void PrintTo(const TFixtureCase& Case, std::ostream* Os) { *Os << Case.Input << " -> " << Case.Output; }

class SavedLists : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(SavedLists, ConvertToTheirRightOutput) {
  const TFixtureCase& Case = GetParam();
  TTemporaryFolder Folder;
  const fs::path Out = Folder.Path() / Case.Output;
  const TConvertSummary Summary = ConvertFile((Fixtures / Case.Input).string(), Out.string(), {});
  EXPECT_EQ(Summary.RowsWithErrors, Case.Errors);
  if (Out.extension() == ".xlsx")
    EXPECT_EQ(SheetRows(Out), Lines(ReadFile(Fixtures / "converted" / (Out.stem().string() + ".rows"))));
  else
    EXPECT_EQ(ReadFile(Out), ReadFile(Fixtures / "converted" / Case.Output));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SavedLists,
    ::testing::Values(
        // Codes typed as numbers are completed with a note; an account in
        // scientific notation, or rounded past 15 digits, is refused.
        TFixtureCase{"libreoffice-office-accounts.xlsx", "libreoffice-office-accounts.xlsx", 1},
        TFixtureCase{"gnumeric-office-accounts.xlsx", "gnumeric-office-accounts.xlsx", 1},
        // A workbook's list as CSV: UTF-8 with a BOM, ";", CR LF; the empty row an empty line.
        TFixtureCase{"libreoffice-office-accounts.xlsx", "libreoffice-office-accounts-from-xlsx.csv", 1},
        TFixtureCase{"gnumeric-office-accounts.xlsx", "gnumeric-office-accounts-from-xlsx.csv", 1},
        TFixtureCase{"libreoffice-office-accounts.csv", "libreoffice-office-accounts.csv", 1},
        TFixtureCase{"gnumeric-office-accounts.csv", "gnumeric-office-accounts.csv", 2},
        TFixtureCase{"libreoffice-office-accounts-utf16le.txt", "libreoffice-office-accounts-utf16le.txt", 1},
        TFixtureCase{"gnumeric-office-accounts-utf16le.txt", "gnumeric-office-accounts-utf16le.txt", 1},
        TFixtureCase{"gnumeric-office-accounts-utf16be.txt", "gnumeric-office-accounts-utf16be.txt", 1},
        // A CSV list as a workbook: every field a text cell, codes with their zeros.
        TFixtureCase{"office-accounts.csv", "office-accounts.xlsx", 1}),
    [](const auto& Info) {
      std::string Name = fs::path(Info.param.Output).stem().string() + "_" +
                         fs::path(Info.param.Output).extension().string().substr(1);
      for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C)))
          C = '_';
      return Name;
    });

// CSV -> XLSX -> CSV gives every value the CSV -> CSV run gives: quotes,
// delimiters and line breaks in fields, leading zeros, accents, blank lines.
TEST(ListRoundTrips, CsvThroughAWorkbookKeepsEveryValue) {
  TTemporaryFolder Folder;
  const fs::path In = Folder.Path() / "clienti.csv";
  WriteFile(In, "sep=;\r\n"
                "Elenco;;\r\n"
                "ABI;CAB;Conto;Nome;Note\r\n"
                "05428;11101;000000123456;\"Rossi; Mario\";\"riga\r\ndue \"\"virgolette\"\"\"\r\n"
                "\r\n"
                "5428;1101;123;Caff\xC3\xA8;;; in pi\xC3\xB9\r\n"
                ";;;;\r\n"
                "00000;11101;1;=SOMMA(1);_x0041_\r\n");
  ASSERT_EQ(Refusal(In, Folder.Path() / "direct.csv"), "");
  ASSERT_EQ(Refusal(In, Folder.Path() / "sheet.xlsx"), "");
  ASSERT_EQ(Refusal(Folder.Path() / "sheet.xlsx", Folder.Path() / "back.csv"), "");
  auto Direct = CsvValues(Folder.Path() / "direct.csv");
  Direct.erase(Direct.begin()); // the sep= line, which a sheet has no row for
  EXPECT_EQ(CsvValues(Folder.Path() / "back.csv"), Direct);
  EXPECT_EQ(SheetRows(Folder.Path() / "sheet.xlsx")[2].substr(0, 24), "3|T:05428|T:11101|T:0000");
}

// A Windows-1252 list as a workbook: its text in UTF-8, as the spreadsheet
// showed it, the messages' too.
TEST(ListRoundTrips, Windows1252ListAsAWorkbook) {
  TTemporaryFolder Folder;
  WriteFile(Folder.Path() / "clienti.csv",
            "ABI;CAB;Conto;Nome\r\n05428;11101;123456;Caff\xE8 \x80 5\r\n12\xE0;11101;1;Citt\xE0\r\n");
  ASSERT_EQ(Refusal(Folder.Path() / "clienti.csv", Folder.Path() / "clienti.xlsx"), "");
  const auto Rows = SheetRows(Folder.Path() / "clienti.xlsx");
  EXPECT_EQ(Rows[1], "2|T:05428|T:11101|T:123456|T:Caff\xC3\xA8 \xE2\x82\xAC 5|T:IT60X0542811101000000123456||");
  // The message quotes the value in UTF-8 too.
  EXPECT_EQ(Rows[2], "3|T:12\xC3\xA0|T:11101|T:1|T:Citt\xC3\xA0||T:ABI '12\xC3\xA0' has a character that is not a digit|");
}

// A message quotes the value it is about in UTF-8, a cell a workbook can
// hold: a value ending in "à" (C3 A0, whose A0 is no no-break space), and a
// Windows-1252 byte in a list saved as UTF-8 with a BOM.
TEST(ListRoundTrips, MessagesQuotingAccentsAsAWorkbook) {
  const std::string Row = "2|T:12\xC3\xA0|T:11101|T:123456||T:ABI '12\xC3\xA0' has a character that is not a digit|";
  for (const std::string List : {"ABI;CAB;Conto\r\n12\xC3\xA0;11101;123456\r\n",
                                 "\xEF\xBB\xBF" "ABI;CAB;Conto\r\n12\xE0;11101;123456\r\n"}) {
    SCOPED_TRACE(List);
    TTemporaryFolder Folder;
    WriteFile(Folder.Path() / "clienti.csv", List);
    ASSERT_EQ(Refusal(Folder.Path() / "clienti.csv", Folder.Path() / "clienti.xlsx"), "");
    EXPECT_EQ(SheetRows(Folder.Path() / "clienti.xlsx")[1], Row);
  }
}

// UTF-16 in, UTF-16 out: every byte of the input is in the output, in its
// byte order, with its BOM and line ends, a character beyond the basic plane
// (a surrogate pair) included.
std::string Utf16(const std::string& Ascii, bool BigEndian) {
  std::string Out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t I = 0; I < Ascii.size(); ++I) {
    // "@" stands for U+1F600, "~" for U+00E8, "^" for U+00E0 and "%" for
    // U+FEFF, written by hand.
    std::vector<unsigned> Units = {static_cast<unsigned char>(Ascii[I])};
    if (Ascii[I] == '@')
      Units = {0xD83D, 0xDE00};
    else if (Ascii[I] == '~')
      Units = {0x00E8};
    else if (Ascii[I] == '^')
      Units = {0x00E0};
    else if (Ascii[I] == '%')
      Units = {0xFEFF};
    for (unsigned Unit : Units) {
      const char High = static_cast<char>(Unit >> 8), Low = static_cast<char>(Unit & 0xFF);
      Out += BigEndian ? High : Low;
      Out += BigEndian ? Low : High;
    }
  }
  return Out;
}

struct TUtf16Case {
  const char* Name;
  bool BigEndian;
  std::string In;
  std::string Out;
};

void PrintTo(const TUtf16Case& Case, std::ostream* Os) { *Os << Case.Name; }

class Utf16Lists : public ::testing::TestWithParam<TUtf16Case> {};

TEST_P(Utf16Lists, ComeBackByteForByte) {
  const TUtf16Case& Case = GetParam();
  TTemporaryFolder Folder;
  WriteFile(Folder.Path() / "in.txt", Utf16(Case.In, Case.BigEndian));
  ASSERT_EQ(Refusal(Folder.Path() / "in.txt", Folder.Path() / "out.txt"), "");
  EXPECT_EQ(ReadFile(Folder.Path() / "out.txt"), Utf16(Case.Out, Case.BigEndian));
  // Run again on its output: the added columns are filled in place.
  ASSERT_EQ(Refusal(Folder.Path() / "out.txt", Folder.Path() / "again.txt"), "");
  EXPECT_EQ(ReadFile(Folder.Path() / "again.txt"), ReadFile(Folder.Path() / "out.txt"));
}

const std::string Iban = "IT60X0542811101000000123456";

INSTANTIATE_TEST_SUITE_P(
    ByteOrders, Utf16Lists,
    ::testing::Values(
        TUtf16Case{"LittleEndianCrLf", false, "ABI\tCAB\tConto\tNome\r\n05428\t11101\t123456\t\"Caff~ @\"\r\n",
                   "ABI\tCAB\tConto\tNome\tIBAN\tERROR\tNOTE\r\n05428\t11101\t123456\t\"Caff~ @\"\t" + Iban + "\t\t\r\n"},
        TUtf16Case{"BigEndianLfNoLastLineEnd", true, "ABI\tCAB\tConto\n\n 05428 \t11101\t123456@",
                   "ABI\tCAB\tConto\tIBAN\tERROR\tNOTE\n\n 05428 \t11101\t123456@\t\taccount '123456@' "
                   "has a character that is not a digit or a letter\t"},
        // "à" ends in the byte of Windows-1252's no-break space in UTF-8
        // (C3 A0); the row's message quotes it whole, and the run goes on.
        TUtf16Case{"CodeEndingInAGrave", false, "ABI\tCAB\tConto\r\n12^\t11101\t123456\r\n05428\t11101\t123456\r\n",
                   "ABI\tCAB\tConto\tIBAN\tERROR\tNOTE\r\n12^\t11101\t123456\t\tABI '12^' has a character that is "
                   "not a digit\t\r\n05428\t11101\t123456\t" + Iban + "\t\t\r\n"},
        // A second BOM (U+FEFF) after the first stays in the output.
        TUtf16Case{"SecondBom", true, "%ABI\tCAB\tConto\r\n05428\t11101\t123456\r\n",
                   "%ABI\tCAB\tConto\tIBAN\tERROR\tNOTE\r\n05428\t11101\t123456\t" + Iban + "\t\t\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TBrokenUtf16Case {
  const char* Name;
  std::string Bytes;
  const char* Message;
};

void PrintTo(const TBrokenUtf16Case& Case, std::ostream* Os) { *Os << Case.Name; }

class BrokenUtf16 : public ::testing::TestWithParam<TBrokenUtf16Case> {};

// Refused, naming the line, and no output is left.
TEST_P(BrokenUtf16, IsRefusedNamingTheLine) {
  TTemporaryFolder Folder;
  WriteFile(Folder.Path() / "in.txt", GetParam().Bytes);
  EXPECT_EQ(Refusal(Folder.Path() / "in.txt", Folder.Path() / "out.txt").substr(0, std::string(GetParam().Message).size()),
            GetParam().Message);
  EXPECT_FALSE(fs::exists(Folder.Path() / "out.txt"));
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Damage, BrokenUtf16,
    ::testing::Values(
        TBrokenUtf16Case{"HighSurrogateAlone", "\xFF\xFE" "A\0\n\0B\0\n\0\x3D\xD8" "C\0"s,
                         "line 3: a UTF-16 high surrogate U+D83D without the low one"},
        TBrokenUtf16Case{"HighSurrogateAtTheEnd", "\xFE\xFF\0A\0\r\0\n\xD8\x3D"s,
                         "line 2: a UTF-16 high surrogate U+D83D without the low one"},
        TBrokenUtf16Case{"LowSurrogateAlone", "\xFF\xFE" "A\0\x00\xDE"s,
                         "line 1: a UTF-16 low surrogate U+DE00 without the high one"},
        TBrokenUtf16Case{"HalfACharacter", "\xFF\xFE" "A\0\n\0B"s, "line 2: the UTF-16 text ends in half a character"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Sheets, ChosenByNameAndKeptUnderItsName) {
  TTemporaryFolder Folder;
  TConvertOptions Options;
  Options.Sheet = "Conti";
  ASSERT_EQ(Refusal(Fixtures / "libreoffice-book.xlsx", Folder.Path() / "by-name.xlsx", Options), "");
  ASSERT_EQ(Refusal(Fixtures / "libreoffice-book.xlsx", Folder.Path() / "first.xlsx"), "");
  EXPECT_EQ(SheetRows(Folder.Path() / "by-name.xlsx"), SheetRows(Folder.Path() / "first.xlsx"));
  EXPECT_EQ(TXlsxReader(Folder.Path() / "by-name.xlsx").SheetNames(), std::vector<std::string>{"Conti"});

  Options.Sheet = "Clienti";
  EXPECT_EQ(Refusal(Fixtures / "libreoffice-book.xlsx", Folder.Path() / "none.xlsx", Options),
            "the workbook has no sheet named \"Clienti\" (its sheets are \"Conti\", \"Note e altro\")");
  EXPECT_EQ(Refusal(Fixtures / "office-accounts.csv", Folder.Path() / "none.csv", Options),
            "--sheet names a sheet of an XLSX workbook, but the input is a CSV text");
  EXPECT_FALSE(fs::exists(Folder.Path() / "none.xlsx"));
}

// Its own workbook converted again gets the same workbook: IBAN, ERROR and
// NOTE filled in place, the rows at their numbers.
TEST(Sheets, ReRunOnItsOwnWorkbookRecomputesInPlace) {
  TTemporaryFolder Folder;
  ASSERT_EQ(Refusal(Fixtures / "office-accounts.csv", Folder.Path() / "once.xlsx"), "");
  ASSERT_EQ(Refusal(Folder.Path() / "once.xlsx", Folder.Path() / "twice.xlsx"), "");
  EXPECT_EQ(RowsWithValues(Folder.Path() / "twice.xlsx"), RowsWithValues(Folder.Path() / "once.xlsx"));
  EXPECT_EQ(RowsWithValues(Folder.Path() / "once.xlsx").back().substr(0, 2), "7|");
}

struct TSheetNameCase {
  const char* Path;
  const char* Name;
};

class SheetNames : public ::testing::TestWithParam<TSheetNameCase> {};

TEST_P(SheetNames, FollowExcelsRules) { EXPECT_EQ(SheetNameOf(GetParam().Path), GetParam().Name); }

INSTANTIATE_TEST_SUITE_P(
    Stems, SheetNames,
    ::testing::Values(TSheetNameCase{"/data/clienti.csv", "clienti"},
                      TSheetNameCase{"conti [2024]: a*b?.csv", "conti 2024 ab"},
                      TSheetNameCase{"'citato'.csv", "citato"},
                      TSheetNameCase{"un nome molto lungo di oltre trentun caratteri.csv", "un nome molto lungo di oltre tr"},
                      TSheetNameCase{"citt\xC3\xA0.csv", "citt\xC3\xA0"},
                      TSheetNameCase{"citt\xE0.csv", "citt\xC3\xA0"},
                      TSheetNameCase{"History.csv", "History_"},
                      TSheetNameCase{"[].csv", "Sheet1"},
                      TSheetNameCase{"-", "Sheet1"}));

} // namespace
} // namespace norvalto::lists::test
