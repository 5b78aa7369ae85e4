// The conversion's rules on small CSV lists, as spreadsheets save them: each
// row a list in, the list out, and the counts.
#include "lists/CsvConvert.h"
#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"
#include "lists/ListFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace norvalto::lists;

namespace {

struct TResult {
  std::string Out;
  TConvertSummary Summary;
  std::string Refused;
};

// PlainLines false: every line is split into cells and read in full, none
// written from its bytes (TPlainLine), nor split without libcsv.
TResult ConvertOnce(std::string Input, const TConvertOptions& Options, const std::atomic<bool>* Cancel,
                    bool PlainLines) {
  Input.push_back('\0'); // fmemopen wants one byte at least
  std::FILE* In = fmemopen(Input.data(), Input.size() == 1 ? 1 : Input.size() - 1, "rb");
  if (Input.size() == 1)
    std::fgetc(In);
  char* Written = nullptr;
  std::size_t Size = 0;
  std::FILE* Out = open_memstream(&Written, &Size);
  TResult Result;
  try {
    if (PlainLines) {
      Result.Summary = ConvertCsv(In, Out, Options, nullptr, Cancel);
    } else {
      TCsvReader Reader(In, Options.Delimiter, Options.ReadSize, {}, 0, false);
      TCsvWriter Writer(Out, Reader.Delimiter(), Reader.Bom());
      Result.Summary = ConvertList(Reader, Writer, Options, nullptr, Cancel);
    }
  } catch (const std::exception& E) {
    Result.Refused = E.what();
  }
  std::fclose(In);
  std::fclose(Out);
  Result.Out.assign(Written, Size);
  std::free(Written);
  return Result;
}

// Every list of these tests is converted both ways, and the two must agree:
// the lines written from their bytes as the full reading writes them.
TResult Convert(const std::string& Input, const TConvertOptions& Options = {},
                const std::atomic<bool>* Cancel = nullptr) {
  TResult Result = ConvertOnce(Input, Options, Cancel, true);
  const TResult Full = ConvertOnce(Input, Options, Cancel, false);
  EXPECT_EQ(Result.Out, Full.Out) << "written from the lines' bytes, against the full reading";
  EXPECT_EQ(Result.Refused, Full.Refused);
  EXPECT_EQ(Result.Summary.RowsRead, Full.Summary.RowsRead);
  EXPECT_EQ(Result.Summary.IbansWritten, Full.Summary.IbansWritten);
  EXPECT_EQ(Result.Summary.RowsWithErrors, Full.Summary.RowsWithErrors);
  EXPECT_EQ(Result.Summary.RowsWithNotes, Full.Summary.RowsWithNotes);
  EXPECT_EQ(Result.Summary.FirstErrors, Full.Summary.FirstErrors);
  return Result;
}

const std::string Iban = "IT60X0542811101000000123456";

struct TRuleRow {
  const char* Name;
  std::string Input;
  std::vector<std::string> Columns;
  std::string Out;
  std::uint64_t Errors;
};

void PrintTo(const TRuleRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Rules : public ::testing::TestWithParam<TRuleRow> {};

TEST_P(Rules, GiveTheListOut) {
  TConvertOptions Options;
  Options.Columns = GetParam().Columns;
  const TResult Result = Convert(GetParam().Input, Options);
  EXPECT_EQ(Result.Refused, "");
  EXPECT_EQ(Result.Out, GetParam().Out);
  EXPECT_EQ(Result.Summary.RowsWithErrors, GetParam().Errors);
}

INSTANTIATE_TEST_SUITE_P(
    Spreadsheets, Rules,
    ::testing::Values(
        // Excel leaves the trailing empty delimiters out: the row is padded first.
        TRuleRow{"ShortRowPadded", "ABI;CAB;CONTO;NOME\n05428;11101;123456\n", {},
                 "ABI;CAB;CONTO;NOME;IBAN;ERROR;NOTE\n05428;11101;123456;;" + Iban + ";;\n", 0},
        TRuleRow{"LongRowAfterTheAddedColumns", "ABI;CAB;CONTO\n05428;11101;123456;x;\"y;z\"\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n05428;11101;123456;" + Iban +
                     ";;2 cells beyond the header's columns, put after the added ones;x;\"y;z\"\n",
                 0},
        TRuleRow{"LeadingZerosNoted", "ABI;CAB;CONTO\n5428;1101;123456\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n5428;1101;123456;IT81W0542801101000000123456;;"
                 "\"ABI 5428 completed to 05428; CAB 1101 completed to 01101\"\n",
                 0},
        TRuleRow{"AllZeroAbiAndCab", "ABI;CAB;CONTO\n0;11101;1\n05428;00000;1\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n0;11101;1;;ABI 0 is all zeros;\n05428;00000;1;;CAB 00000 is all zeros;\n",
                 2},
        TRuleRow{"ScientificAccount", "ABI;CAB;CONTO\n05428;11101;1,23457E+11\n05428;11101;1.23457e+11\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n05428;11101;1,23457E+11;;\"account 1,23457E+11: the spreadsheet "
                 "turned it into a number and lost digits; format the column as text and export the list again\";\n"
                 "05428;11101;1.23457e+11;;\"account 1.23457e+11: the spreadsheet turned it into a number and lost "
                 "digits; format the column as text and export the list again\";\n",
                 2},
        // Rows that look plain but must take the full path: an exponent with
        // no fraction, lower-case letters; a letter as delimiter quotes the IBAN.
        // A spreadsheet's exponent has its sign: without one, an E between
        // digits is a letter of the account.
        TRuleRow{"ExponentWithoutFraction",
                 "ABI;CAB;CONTO\n05428;11101;1E+05\n05428;11101;abc123\n05428;11101;000012E45678\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n05428;11101;1E+05;;\"account 1E+05: the spreadsheet turned it into a "
                 "number and lost digits; format the column as text and export the list again\";\n"
                 "05428;11101;abc123;IT57H0542811101000000ABC123;;\n"
                 "05428;11101;000012E45678;IT52X0542811101000012E45678;;\n",
                 1},
        TRuleRow{"LetterDelimiterQuotesTheIban", "sep=X\nABIXCABXCONTO\n05428X11101X123456\n", {},
                 "sep=X\nABIXCABXCONTOXIBANXERRORXNOTE\n05428X11101X123456X\"" + Iban + "\"XX\n", 0},
        TRuleRow{"BlankRowKeptAsItIs", "ABI;CAB;CONTO\n;;;;\n05428;11101;123456\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n;;;;\n05428;11101;123456;" + Iban + ";;\n", 0},
        TRuleRow{"NoBreakSpacesTrimmed", "ABI;CAB;CONTO\n\xC2\xA0" "05428\xC2\xA0;\xA0" "11101;123456 \n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n\xC2\xA0" "05428\xC2\xA0;\xA0" "11101;123456 ;" + Iban + ";;\n", 0},
        // A C2 byte without A0 after it is a character of its own (Windows-1252's
        // capital A circumflex), not half a no-break space: its row is converted.
        TRuleRow{"LoneC2IsNoBlank", "ABI;CAB;CONTO\n;\xC2;\n;\xA0;\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n;\xC2;;;ABI is missing;\n;\xA0;\n", 1},
        // The A0 that ends a UTF-8 "à" (C3 A0) is no Windows-1252 no-break
        // space: the value is quoted whole, and stays UTF-8.
        TRuleRow{"AGraveEndingACodeIsNotTrimmed", "ABI;CAB;CONTO\n12\xC3\xA0;11101;123456\n", {},
                 "ABI;CAB;CONTO;IBAN;ERROR;NOTE\n12\xC3\xA0;11101;123456;;ABI '12\xC3\xA0' has a character that is not "
                 "a digit;\n",
                 1},
        // A Windows-1252 list's message quotes the value as it stands, even
        // where its bytes would read as UTF-8 (C3 A9) or Windows-1252 leaves
        // the byte undefined (81).
        TRuleRow{"Windows1252ValuesQuotedAsTheyStand", "ABI;CAB;CONTO;Nome\n1\xC3\xA9;11101;1;Caff\xE8\n1\x81;11101;1;x\n",
                 {},
                 "ABI;CAB;CONTO;Nome;IBAN;ERROR;NOTE\n1\xC3\xA9;11101;1;Caff\xE8;;ABI '1\xC3\xA9' has a character that is "
                 "not a digit;\n1\x81;11101;1;x;;ABI '1\x81' has a character that is not a digit;\n",
                 2},
        TRuleRow{"TitleRowsAboveTheHeader", "Clienti 2024\n\nCod. ABI;Cod. CAB;N\xB0 conto\n05428;11101;123456\n", {},
                 "Clienti 2024;;;;;\n\nCod. ABI;Cod. CAB;N\xB0 conto;IBAN;ERROR;NOTE\n05428;11101;123456;" + Iban +
                     ";;\n",
                 0},
        // The header's delimiter, not the title's: a title with a comma above
        // a list split by semicolons, a title with none above commas.
        TRuleRow{"TitleWithACommaAboveTheHeader",
                 "Fornitori: Rossi, Bianchi, Verdi\r\nNome;ABI;CAB;Conto\r\nRossi;05428;11101;123456\r\n", {},
                 "Fornitori: Rossi, Bianchi, Verdi;;;;;;\r\nNome;ABI;CAB;Conto;IBAN;ERROR;NOTE\r\nRossi;05428;11101;"
                 "123456;" + Iban + ";;\r\n",
                 0},
        TRuleRow{"EmptyLineAndTitleAboveACommaHeader", "\nElenco fornitori\nABI,CAB,Conto\n05428,11101,123456\n", {},
                 "\nElenco fornitori,,,,,\nABI,CAB,Conto,IBAN,ERROR,NOTE\n05428,11101,123456," + Iban + ",,\n", 0},
        // A delimiter beyond ASCII, inside a UTF-8 character of the message:
        // the message is quoted.
        TRuleRow{"SepLineDelimiterInsideAMessagesCharacter",
                 "\xEF\xBB\xBFsep=\x99\nABI\x99" "CAB\x99" "CONTO\n\x92\x99" "11101\x99" "1\n", {},
                 "\xEF\xBB\xBFsep=\x99\nABI\x99" "CAB\x99" "CONTO\x99IBAN\x99" "ERROR\x99NOTE\n\x92\x99" "11101\x99" "1\x99\x99"
                 "\"ABI '\xE2\x80\x99' has a character that is not a digit\"\x99\n",
                 1},
        TRuleRow{"ExcelSepLine", "sep=,\r\nABI,CAB,CONTO\r\n05428,11101,123456\r\n", {},
                 "sep=,\r\nABI,CAB,CONTO,IBAN,ERROR,NOTE\r\n05428,11101,123456," + Iban + ",,\r\n", 0},
        // The branch column given as the bank's, as for a list of Belgian
        // accounts: they get their IBANs, an Italian row has no CAB of its own.
        TRuleRow{"BranchColumnSharedWithTheBank", "Banca;Conto;Paese\n539;0075470;BE\n05428;123456;IT\n",
                 {"1", "1", "2", "3"},
                 "Banca;Conto;Paese;IBAN;ERROR;NOTE\n539;0075470;BE;BE68539007547034;;\n05428;123456;IT;;CAB is read "
                 "from the column of another part: give it a column of its own;\n",
                 1},
        // A branch code is no part of a Belgian or Austrian account: left out, and said.
        TRuleRow{"BranchCodeOfACountryWithout", "ABI;CAB;Conto;Paese\n539;12345;0075470;BE\n539;;0075470;BE\n", {},
                 "ABI;CAB;Conto;Paese;IBAN;ERROR;NOTE\n539;12345;0075470;BE;BE68539007547034;;CAB 12345 not used: a BE "
                 "account has no branch code\n539;;0075470;BE;BE68539007547034;;\n",
                 0},
        TRuleRow{"CountryNames", "Paese;ABI;CAB;Conto\nItalia;05428;11101;123456\nSan Marino;06067;09814;439801\n"
                 "Monaco;1;2;3\n", {},
                 "Paese;ABI;CAB;Conto;IBAN;ERROR;NOTE\nItalia;05428;11101;123456;" + Iban +
                     ";;\nSan Marino;06067;09814;439801;SM35G0606709814000000439801;;\nMonaco;1;2;3;;unknown "
                     "country 'Monaco' (the countries are IT, SM, FR, BE, AT, GR);\n",
                 1},
        // A blank row names no column, even by number: the header is the row after it.
        TRuleRow{"BlankRowAboveTheHeader", ";;\nBanca;Filiale;Rif\n05428;11101;123456\n", {"1", "2", "3"},
                 ";;\nBanca;Filiale;Rif;IBAN;ERROR;NOTE\n05428;11101;123456;" + Iban + ";;\n", 0},
        TRuleRow{"OnlyBlankRows", ";;\n \n;\n", {}, ";;\n \n;\n", 0},
        TRuleRow{"ColumnsByName", "Banca;Filiale;Rif\n05428;11101;123456\n", {"banca", "FILIALE", "Rif"},
                 "Banca;Filiale;Rif;IBAN;ERROR;NOTE\n05428;11101;123456;" + Iban + ";;\n", 0},
        // Its own output, whichever language named the columns: filled again in place.
        TRuleRow{"OwnOutputAgain", "ABI;CAB;CONTO;IBAN;ERRORE;NOTA\n05428;11101;123456;stale;old error;old\n", {},
                 "ABI;CAB;CONTO;IBAN;ERRORE;NOTA\n05428;11101;123456;" + Iban + ";;\n", 0},
        // A list's own column of notes stands before the added ones: the last NOTE is the converter's.
        TRuleRow{"OwnOutputAgainWithANotesColumnOfItsOwn",
                 "ABI;CAB;CONTO;Note;IBAN;ERROR;NOTE\n5428;11101;123456;cliente storico;stale;;\n", {},
                 "ABI;CAB;CONTO;Note;IBAN;ERROR;NOTE\n5428;11101;123456;cliente storico;" + Iban +
                     ";;ABI 5428 completed to 05428\n",
                 0},
        // Above that header, what stands under IBAN, ERRORE and NOTA is the user's: kept.
        TRuleRow{"OwnOutputAgainKeepsTheRowsAbove",
                 "Clienti 2024;;;Aggiornato a mano;x;y;z\nABI;CAB;CONTO;IBAN;ERRORE;NOTA\n05428;11101;123456;;;\n", {},
                 "Clienti 2024;;;Aggiornato a mano;x;y;z\nABI;CAB;CONTO;IBAN;ERRORE;NOTA\n05428;11101;123456;" +
                     Iban + ";;\n",
                 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Nearly every line is written from its bytes with its IBAN after them;
// every line at the edge of that (a code to complete, trim or refuse, a row
// short or long, a quote, each line end, the end of a read) must come out as
// the full reading writes it, which Convert checks, with the delimiters, the
// countries, the header or none, and a BOM with a sep= line. More than the
// reader's first block of plain lines comes first, so that small reads end
// blocks among the lines at the edge.
struct TPlainLineRow {
  const char* Name;
  std::string Country;
  std::optional<char> Delimiter;
  bool Header;
  std::uint64_t Ibans; // of the lines at the edge
  bool BomAndSepLine = false;
};

void PrintTo(const TPlainLineRow& Row, std::ostream* Os) { *Os << Row.Name; }

class PlainLines : public ::testing::TestWithParam<TPlainLineRow> {};

TEST_P(PlainLines, ComeOutAsTheFullReadingWritesThem) {
  const TPlainLineRow& Row = GetParam();
  const char D = Row.Delimiter.value_or(';');
  constexpr std::uint64_t FirstBlockRows = 400; // more than 4 KiB
  std::string Lines;
  for (std::uint64_t I = 0; I < FirstBlockRows; ++I)
    Lines += "x;05428;11101;" + std::to_string(I + 1) + "\r\n";
  Lines += "a\xE8;05428;11101;123456\r\n"
                      "b;5428;11101;123456\r\n"
                      "c;05428;11101; 123456\r\n"
                      "d;00000;11101;123456\r\n"
                      "e;05428;11101;1234567890123\r\n"
                      "f;05428;11101;abc123\r\n"
                      "g;05428;11101;ABCDEFGHIJKL\r\n"
                      "h;05428;11101\r\n"
                      "i;05428;11101;123456;x\r\n"
                      "j;05428;11101;12+456\r\n"
                      "k;0542A;11101;123456\r\n"
                      ";;;\r\n"
                      "l;05428;11101;000000000000\n"
                      "m;05428;00000;9\r"
                      "n;05428;11101;\"123456\"\r\n"
                      "o;05428;11101;1E+05\r\n"
                      "p;05428;11101;12E456\r\n"
                      "q;05428;11101;123456" + std::string(70, ';') + "x\r\n"
                      "r;05428;11101;123456789012";
  std::replace(Lines.begin(), Lines.end(), ';', D);
  const std::string Header = std::string("Nome;ABI;CAB;CONTO\r\n").replace(4, 1, 1, D).replace(8, 1, 1, D).replace(12, 1, 1, D);
  const std::string Input = (Row.BomAndSepLine ? std::string("\xEF\xBB\xBFsep=") + D + "\r\n" : std::string()) +
                            (Row.Header ? Header + Lines : Lines);
  TConvertOptions Options;
  Options.Country = Row.Country;
  Options.Delimiter = Row.Delimiter;
  Options.Header = Row.Header;
  if (!Row.Header)
    Options.Columns = {"2", "3", "4"};
  for (const std::size_t ReadSize : {std::size_t{1} << 20, std::size_t{7}, std::size_t{23}}) {
    SCOPED_TRACE(ReadSize);
    Options.ReadSize = ReadSize;
    const TResult Result = Convert(Input, Options);
    EXPECT_EQ(Result.Refused, "");
    EXPECT_EQ(Result.Summary.IbansWritten, FirstBlockRows + Row.Ibans);
    // Run again on its own output, in place.
    const TResult Again = Convert(Result.Out, Options);
    EXPECT_EQ(Again.Summary.IbansWritten, FirstBlockRows + Row.Ibans);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PlainLines,
    ::testing::Values(
        // IBANs for a b c f g i l n p q r; errors for d e h j k m o.
        TPlainLineRow{"Italian", "IT", std::nullopt, true, 11}, TPlainLineRow{"Sammarinese", "SM", std::nullopt, true, 11},
        TPlainLineRow{"WithoutHeader", "IT", std::nullopt, false, 11},
        TPlainLineRow{"Comma", "IT", ',', true, 11}, TPlainLineRow{"Tab", "IT", '\t', true, 11},
        // A delimiter that an IBAN may hold: its cells need quotes.
        TPlainLineRow{"LetterDelimiter", "IT", 'X', true, 11},
        TPlainLineRow{"BomAndSepLine", "IT", std::nullopt, true, 11, true},
        TPlainLineRow{"BomAndSepLineWithoutHeader", "IT", std::nullopt, false, 11, true},
        // No plain lines for another country's accounts: every row read in
        // full. IBANs for a b c d f i m n p q (zeros are codes there; g, l
        // and r are longer than a French account).
        TPlainLineRow{"French", "FR", std::nullopt, true, 10}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Row I of a long list of plain lines, with its line end.
std::string PlainRow(std::uint64_t I) {
  return "Cliente " + std::to_string(I) + ";05428;11101;" + std::to_string(100000 + I) + "\r\n";
}

// Plain lines are read in runs of a few thousand, and written in place into
// the writer's output block: the rows after many runs, read blocks and
// output blocks keep their line numbers, and a NUL byte there is still
// refused.
TEST(PlainLines, KeepTheirLineNumbersAcrossRunsAndBlocks) {
  constexpr std::uint64_t Rows = 30000; // eight runs; about 2 MB out, two blocks
  std::string Input = "Nome;ABI;CAB;CONTO\r\n";
  for (std::uint64_t I = 0; I < Rows; ++I)
    Input += PlainRow(I);
  Input += "x;00000;11101;1\r\n";
  TConvertOptions Options;
  for (const std::size_t ReadSize : {std::size_t{1} << 20, std::size_t{5000}}) {
    SCOPED_TRACE(ReadSize);
    Options.ReadSize = ReadSize;
    const TResult Result = Convert(Input, Options);
    EXPECT_EQ(Result.Summary.IbansWritten, Rows);
    ASSERT_EQ(Result.Summary.FirstErrors.size(), 1u);
    EXPECT_EQ(Result.Summary.FirstErrors[0].first, Rows + 2);
    EXPECT_EQ(Convert(Input + std::string("y;05428;11101;1\0\r\n", 18), Options).Refused,
              "line 30003: a NUL byte: this is not a CSV text");
  }
}

// A list refused late leaves on a pipe what the output blocks held, and the
// blocks go out after the same rows whichever way the lines were read: here
// the last plain line fills the first block, and the row after it is read
// in full.
TEST(PlainLines, FlushTheOutputWhereFullRowsDo) {
  constexpr std::size_t OutputBlock = std::size_t{1} << 20;
  std::string Input = "Nome;ABI;CAB;CONTO\r\n";
  std::size_t Written = std::string_view("Nome;ABI;CAB;CONTO;IBAN;ERROR;NOTE\r\n").size();
  for (std::uint64_t I = 0; Written < OutputBlock; ++I) {
    const std::string Line = PlainRow(I);
    Input += Line;
    Written += Line.size() + 1 + 27 + 2; // ";IBAN;;"
  }
  Input += "x;00000;11101;1\r\ny;05428;11101;1";
  Input += std::string("\0\r\n", 3);
  const TResult Result = Convert(Input);
  EXPECT_EQ(Result.Refused.substr(Result.Refused.find(':')), ": a NUL byte: this is not a CSV text");
  EXPECT_EQ(Result.Out.size(), Written);
}

// A line is written from its bytes up to 64 cells; a wider list is read in
// full, its codes in the last columns.
TEST(PlainLines, OfWideListsComeOutAsTheFullReadingWritesThem) {
  for (const std::size_t Width : {std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{80}}) {
    SCOPED_TRACE(Width);
    const std::string Filler(Width - 3, ';');
    const std::string Input = Filler + "ABI;CAB;CONTO\n" + Filler + "05428;11101;123456\n" + Filler +
                              "05428;11101;123456;x\n" + Filler + "05428;11101\n";
    const TResult Result = Convert(Input);
    EXPECT_EQ(Result.Summary.IbansWritten, 2u);
    EXPECT_EQ(Result.Summary.RowsWithErrors, 1u);
  }
}

TEST(Rules, ConvertingTheOutputAgainChangesNothing) {
  const std::string Input = "Clienti;;;;x\nABI;CAB;CONTO;NOME\n5428;11101;123456;a;b\n05428;1;\n";
  const TResult Once = Convert(Input);
  const TResult Twice = Convert(Once.Out);
  EXPECT_EQ(Twice.Out, Once.Out);
}

// Excel's "sep=X" line stays in the output, and a spreadsheet splits the
// output by it: the list is read and written with its delimiter whatever
// delimiter is given, or the added cells would join the last field of every
// row. Never an account row, with a header or without.
struct TSepLineRow {
  const char* Name;
  char Given;
  bool Header;
  std::string Input;
  std::string Out;
};

void PrintTo(const TSepLineRow& Row, std::ostream* Os) { *Os << Row.Name; }

class SepLine : public ::testing::TestWithParam<TSepLineRow> {};

TEST_P(SepLine, SetsTheDelimiterWhateverIsGiven) {
  TConvertOptions Options;
  Options.Delimiter = GetParam().Given;
  Options.Header = GetParam().Header;
  const TResult Result = Convert(GetParam().Input, Options);
  EXPECT_EQ(Result.Refused, "");
  EXPECT_EQ(Result.Out, GetParam().Out);
  EXPECT_EQ(Result.Summary.RowsWithErrors, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Excel, SepLine,
    ::testing::Values(
        TSepLineRow{"OtherGivenWithHeader", ',', true, "sep=;\r\nNome;ABI;CAB;CONTO\r\nRossi, Mario;05428;11101;123456\r\n",
                    "sep=;\r\nNome;ABI;CAB;CONTO;IBAN;ERROR;NOTE\r\nRossi, Mario;05428;11101;123456;" + Iban + ";;\r\n"},
        TSepLineRow{"OtherGivenWithoutHeader", ',', false, "sep=;\n05428;11101;123456;Rossi, Mario\n",
                    "sep=;\n05428;11101;123456;Rossi, Mario;" + Iban + ";;\n"},
        TSepLineRow{"SameGivenWithoutHeader", ';', false, "\xEF\xBB\xBFsep=;\n05428;11101;123456\n",
                    "\xEF\xBB\xBFsep=;\n05428;11101;123456;" + Iban + ";;\n"},
        TSepLineRow{"TabWithoutHeaderOrLineEnd", '|', false, "Sep=\t\n05428\t11101\t123456",
                    "Sep=\t\n05428\t11101\t123456\t" + Iban + "\t\t"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TRefusedRow {
  const char* Name;
  std::string Input;
  std::vector<std::string> Columns;
  const char* Message;
};

void PrintTo(const TRefusedRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Refused : public ::testing::TestWithParam<TRefusedRow> {};

TEST_P(Refused, BeforeAnythingIsWritten) {
  TConvertOptions Options;
  Options.Columns = GetParam().Columns;
  const TResult Result = Convert(GetParam().Input, Options);
  EXPECT_EQ(Result.Refused, GetParam().Message);
  EXPECT_EQ(Result.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Refused,
    ::testing::Values(
        TRefusedRow{"ColumnNameMissing", "ABI;CAB;CONTO\n05428;11101;1\n", {"ABI", "CAB", "IBAN"},
                    "line 1: --columns names a column named 'IBAN', which the header does not have"},
        TRefusedRow{"ColumnNumberBeyondTheHeader", "ABI;CAB;CONTO\n05428;11101;1\n", {"1", "2", "7"},
                    "line 1: --columns names column 7 (the header has 3), which the header does not have"},
        TRefusedRow{"ColumnNumberPastAnyList", "ABI;CAB;CONTO\n05428;11101;1\n", {"1", "2", "99999999999999999999999"},
                    "line 1: --columns names column 99999999999999999999999 (the header has 3), which the header "
                    "does not have"},
        // Columns by number with a list that has no header (--no-header
        // forgotten): its first account would be taken for the header.
        TRefusedRow{"CodesWhereTheHeaderShouldBe", "123456;Rossi;5428;11101\n654321;Bianchi;3069;9606\n",
                    {"3", "4", "1"},
                    "line 1: the first row has codes under the bank and account columns (5428, 123456), not their "
                    "names: give --no-header for a list without a header"},
        // One column for two parts, by number and by name.
        TRefusedRow{"OneColumnForBankAndAccount", "ABI;CAB;CONTO\n05428;11101;1\n", {"1", "2", "ABI"},
                    "column 1 is given twice: bank, branch, account and country each need a column of their own"},
        // The header is looked for in the first ten rows only.
        TRefusedRow{"HeaderTooLow", std::string(10 * 2, 'x').replace(1, 19, "\nx\nx\nx\nx\nx\nx\nx\nx\nx\n") +
                                        "ABI;CAB;CONTO\n",
                    {}, "line 1: the header has no ABI or bank column (give the columns with --columns)"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Cancel, StopsWithItsOwnExceptionAndWritesNoMore) {
  std::string Input = "ABI;CAB;CONTO\n";
  for (int I = 0; I < 10'000; ++I)
    Input += "05428;11101;" + std::to_string(I) + "\n";
  const std::atomic<bool> Cancel{true};
  const TResult Result = Convert(Input, {}, &Cancel);
  EXPECT_EQ(Result.Refused, "the conversion was cancelled");
}

struct TFormatRow {
  const char* Name;
  std::string Bytes;
  TListFormat Format;
};

void PrintTo(const TFormatRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Formats : public ::testing::TestWithParam<TFormatRow> {};

TEST_P(Formats, ToldFromTheFirstBytes) { EXPECT_EQ(DetectListFormat(GetParam().Bytes), GetParam().Format); }

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Bytes, Formats,
    ::testing::Values(TFormatRow{"Csv", "ABI;CAB\r\n\t1;2\n", TListFormat::Csv},
                      TFormatRow{"Windows1252", "Societ\xE0;Caff\xE8\n", TListFormat::Csv},
                      TFormatRow{"Utf16LittleEndian", "\xFF\xFE" "A\0B\0"s, TListFormat::Utf16Csv},
                      TFormatRow{"Utf16BigEndian", "\xFE\xFF\0A\0B"s, TListFormat::Utf16Csv},
                      TFormatRow{"Xlsx", "PK\x03\x04\x14\0"s, TListFormat::Xlsx},
                      TFormatRow{"Utf16WithoutBom", "A\0B\0"s, TListFormat::NotAList},
                      TFormatRow{"Pdf", "%PDF-1.4\n\x01\x02"s, TListFormat::NotAList}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The spans of the fields, as libcsv splits them.
TEST(SplitRawFields, JoinedByTheDelimiterGiveTheRecord) {
  struct TCase {
    std::string Raw;
    char Delimiter;
    std::vector<std::string> Fields;
  };
  const TCase Cases[] = {
      {" \"a;\"\"b\" ;c\"d;\"e\nf\"x\";;", ';', {" \"a;\"\"b\" ", "c\"d", "\"e\nf\"x\"", "", ""}},
      // A stray quote after a closing quote and blanks: the field still ends at the delimiter.
      {"\"a\" \"|b", '|', {"\"a\" \"", "b"}},
      {"\"\"\t\"|x\"\" \"\"|", '|', {"\"\"\t\"", "x\"\" \"\"", ""}},
      // After the stray one, a doubled quote opens the field again, to the next closing quote.
      {"\"a\" \"\"|b\"|\"c\"\"|d\"", '|', {"\"a\" \"\"|b\"", "\"c\"\"|d\""}},
  };
  std::vector<std::pair<std::size_t, std::size_t>> Spans;
  for (const TCase& Case : Cases) {
    SplitRawFields(Case.Raw, Case.Delimiter, Spans);
    std::vector<std::string> Fields;
    for (const auto& [Offset, Length] : Spans)
      Fields.push_back(Case.Raw.substr(Offset, Length));
    EXPECT_EQ(Fields, Case.Fields) << Case.Raw;
  }
}

} // namespace
