// TXlsxReader on workbooks made part by part: what each kind of cell gives,
// how sheets are found, and that damage of every kind is a clear EXlsxError.
#include "XlsxTestSupport.h"

#include "lists/XlsxReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace norvalto::lists::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---- Cells: one row of sheet XML, what it gives ----

struct TCellCase {
  const char* Name;
  std::string SheetData;
  std::vector<std::string> Rows;
};

void PrintTo(const TCellCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class XlsxCells : public ::testing::TestWithParam<TCellCase> {};

// Shared strings of every cell case: plain, rich text runs, a phonetic guide.
const std::vector<std::string> CellStrings{
    "<t>ABI</t>",
    "<r><rPr><b/></rPr><t>Rossi </t></r><r><t>Mario</t></r>",
    "<t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh>",
    "<t xml:space=\"preserve\"> 05428 </t>",
    "<t>a_x000D_b_x005F_x000D_</t>",
};

// Each case's rows are compared in Describe's short form: T text, N an integral number, n any
// other number, B boolean, E error, nothing for an empty cell, and "=" in front when the cell
// holds a formula.
TEST_P(XlsxCells, GiveTheirKindAndText) {
  // Every case gets a fresh workbook with the same five shared strings, so the shared-string
  // indices in SheetData may run from 0 to 4.
  TXlsxReader Reader = TXlsxReader::FromBytes(Workbook(GetParam().SheetData, CellStrings));
  // No sheet is selected, so ReadAll reads the first one, and the whole list of rows must match,
  // including the count.
  EXPECT_EQ(ReadAll(Reader), GetParam().Rows);
}

// Some expected rows, traced: B7 and E7 give "7||T:b|||N:5" because A, C and D are empty. XFD is
// column 16384, so 16383 empty cells come before "N:1". A formula with no cached value gives a
// bare "=". For numbers, 15 digits stay N and 16 become n. 1.23457E11 gives its digits, but
// 1.23457E+11, written with "+", is kept as written.
INSTANTIATE_TEST_SUITE_P(
    Cells, XlsxCells,
    ::testing::Values(
        TCellCase{"SharedStrings",
                  R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>3</v></c></row>)",
                  {"1|T:ABI|T: 05428 "}},
        TCellCase{"RichTextRunsJoined", R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)", {"1|T:Rossi Mario"}},
        TCellCase{"PhoneticGuideLeftOut", R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)", {"1|T:東京"}},
        TCellCase{"ControlCharacterEscapesDecoded", R"(<row r="1"><c r="A1" t="s"><v>4</v></c></row>)",
                  {"1|T:a\rb_x000D_"}},
        TCellCase{"InlineStrings",
                  R"(<row r="1"><c r="A1" t="inlineStr"><is><t>IT60</t></is></c>)"
                  R"(<c r="B1" t="inlineStr"><is><r><t>X05</t></r><r><t>428</t></r></is></c></row>)",
                  {"1|T:IT60|T:X05428"}},
        TCellCase{"IntegralNumbersAsTheirDigits",
                  R"(<row r="1"><c r="A1"><v>54281</v></c><c r="B1" t="n"><v>5428</v></c>)"
                  R"(<c r="C1"><v>123456789012</v></c><c r="D1"><v>-7</v></c><c r="E1"><v>999999999999999</v></c>)"
                  R"(<c r="F1"><v>-000999999999999999</v></c><c r="G1"><v>0</v></c></row>)",
                  {"1|N:54281|N:5428|N:123456789012|N:-7|N:999999999999999|N:-000999999999999999|N:0"}},
        TCellCase{"MoreDigitsThanASpreadsheetKeeps",
                  R"(<row r="1"><c r="A1"><v>123456789012346000</v></c><c r="B1"><v>1000000000000000</v></c></row>)",
                  {"1|n:123456789012346000|n:1000000000000000"}},
        TCellCase{"ZeroFractionDropped", R"(<row r="1"><c r="A1"><v>54281.0</v></c><c r="B1"><v>12.000</v></c></row>)",
                  {"1|N:54281|N:12"}},
        TCellCase{"FractionsAndLongExponentFormsKeptAsWritten",
                  R"(<row r="1"><c r="A1"><v>1.5</v></c><c r="B1"><v>1.5E0</v></c>)"
                  R"(<c r="C1"><v>1.23456789012346E+17</v></c><c r="D1"><v>5E-3</v></c><c r="E1"><v>.25</v></c>)"
                  R"(<c r="F1"><v>1E400</v></c><c r="G1"><v>1.0000000000000001E15</v></c>)"
                  R"(<c r="H1"><v>1.23457E+11</v></c></row>)",
                  {"1|n:1.5|n:1.5E0|n:1.23456789012346E+17|n:5E-3|n:.25|n:1E400|n:1.0000000000000001E15|"
                   "n:1.23457E+11"}},
        // Java's spreadsheet libraries write every number from 10^7 so.
        TCellCase{"IntegralExponentFormsAsTheirDigits",
                  R"(<row r="1"><c r="A1"><v>1.2345678E7</v></c><c r="B1"><v>1.00000000123E11</v></c>)"
                  R"(<c r="C1"><v>1.23457E11</v></c><c r="D1"><v>5.428e3</v></c><c r="E1"><v>-1.5E2</v></c>)"
                  R"(<c r="F1"><v>0E5</v></c><c r="G1"><v>12500E-2</v></c><c r="H1"><v>9.99999999999999E14</v></c></row>)",
                  {"1|N:12345678|N:100000000123|N:123457000000|N:5428|N:-150|N:0|N:125|N:999999999999999"}},
        TCellCase{"BooleansAndErrors",
                  R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c>)"
                  R"(<c r="C1" t="e"><v>#DIV/0!</v></c></row>)",
                  {"1|B:TRUE|B:FALSE|E:#DIV/0!"}},
        TCellCase{"FormulasByTheirCachedValue",
                  R"(<row r="1"><c r="A1"><f>B1*2</f><v>10</v></c><c r="B1" t="str"><f>"0"&amp;C1</f><v>05428</v></c>)"
                  R"(<c r="C1" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="D1"><f>A1</f></c></row>)",
                  {"1|=N:10|=T:05428|=E:#DIV/0!|="}},
        TCellCase{"SkippedColumnsAreEmptyCells",
                  R"(<row r="7"><c r="B7" t="inlineStr"><is><t>b</t></is></c><c r="E7"><v>5</v></c></row>)",
                  {"7||T:b|||N:5"}},
        TCellCase{"StyledEmptyCellsAreEmpty", R"(<row r="1"><c r="A1" s="3"/><c r="B1" s="3"><v>1</v></c></row>)",
                  {"1||N:1"}},
        TCellCase{"ReferencesMayBeLeftOut",
                  R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c r="C2"><v>3</v></c><c><v>4</v></c></row>)",
                  {"1|N:1|N:2", "2|||N:3|N:4"}},
        TCellCase{"RowsWithoutCellsLeftOut",
                  R"(<row r="1"/><row r="2" ht="20" customHeight="1"></row><row r="5"><c r="A5"><v>1</v></c></row>)",
                  {"5|N:1"}},
        TCellCase{"LastColumnOfASheet", R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)",
                  {"1048576|" + std::string(16383, '|') + "N:1"}},
        TCellCase{"DateCellsAsWritten", R"(<row r="1"><c r="A1" t="d"><v>2024-03-01</v></c></row>)",
                  {"1|T:2024-03-01"}}),
    [](const ::testing::TestParamInfo<TCellCase>& AInfo) { return std::string(AInfo.param.Name); });

// Writers that name the main namespace with a prefix give the same rows; a
// namespace declared as "r" is no row number.
TEST(XlsxReader, ReadsPrefixedElements) {
  // WorkbookParts gives the package rels, the workbook, the workbook rels and the sheet, in that
  // order, so Parts[3] is the sheet part, replaced here as a whole.
  TParts Parts = WorkbookParts("");
  // Only the prefixed x: names belong to the main namespace. The row's xmlns:r binds a prefix, and
  // the plain r="2" is the row number, so the result is row 2 with A empty and B the text.
  Parts[3].second = R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                    R"(<x:sheetData><x:row xmlns:r="urn:example" r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>5428</x:t></x:is></x:c>)"
                    R"(</x:row></x:sheetData></x:worksheet>)";
  // ZipOf rather than Workbook, since Workbook would rebuild the parts and lose the edit.
  TXlsxReader Reader = TXlsxReader::FromBytes(ZipOf(Parts));
  EXPECT_THAT(ReadAll(Reader), ElementsAre("2||T:5428"));
}

// Rows cross the blocks the sheet is parsed in, and each comes out once.
TEST(XlsxReader, StreamsALongSheetRowByRow) {
  std::string SheetData;
  const int Rows = 30000;
  // Column A is shared string Row % 2, column B is left out and column C holds Row * 7. For
  // example, row 3 gives "3|T:b||N:21".
  for (int Row = 1; Row <= Rows; ++Row)
    SheetData += "<row r=\"" + std::to_string(Row) + "\"><c r=\"A" + std::to_string(Row) + "\" t=\"s\"><v>" +
                 std::to_string(Row % 2) + "</v></c><c r=\"C" + std::to_string(Row) + "\"><v>" +
                 std::to_string(Row * 7) + "</v></c></row>";
  TXlsxReader Reader = TXlsxReader::FromBytes(Workbook(SheetData, {"<t>a</t>", "<t>b</t>"}));
  TXlsxRow Row;
  int Seen = 0;
  while (Reader.ReadRow(Row)) {
    ++Seen;
    // ASSERT stops at the first wrong row, so a slip in the block handling reports one failure
    // rather than thousands.
    ASSERT_EQ(Describe(Row), std::to_string(Seen) + "|T:" + (Seen % 2 ? "b" : "a") + "||N:" + std::to_string(Seen * 7));
  }
  EXPECT_EQ(Seen, Rows);
  // Once the sheet has ended, a further ReadRow still returns false.
  EXPECT_FALSE(Reader.ReadRow(Row));
}

// Letters of a simple generator, so that a part compresses as text does, not
// as the zip bomb it would be made of one letter.
std::string Letters(std::size_t ALength) {
  // The seed is static, so each call continues the sequence of the one before. Successive strings
  // therefore differ, but what a call returns depends on every earlier call in the run.
  static std::uint32_t Seed = 1;
  std::string Text(ALength, ' ');
  for (char& Letter : Text) {
    // Unsigned arithmetic wraps, so this step is taken modulo 2^32.
    Seed = Seed * 1664525u + 1013904223u;
    // The top byte of the seed (0 to 255), modulo 26, picks one lowercase letter.
    Letter = static_cast<char>('a' + (Seed >> 24) % 26);
  }
  return Text;
}

// Every string of the table read back through a sheet that points at each.
void ExpectSharedStringsBack(const std::vector<std::string>& AStrings) {
  std::vector<std::string> Items;
  std::string SheetData;
  for (std::size_t Index = 0; Index < AStrings.size(); ++Index) {
    // Each string is wrapped in a single <t> unescaped, so it must hold no markup. Letters gives
    // only a to z.
    Items.push_back("<t>" + AStrings[Index] + "</t>");
    // The cells and rows carry no reference, so row n is numbered n and holds shared string n - 1
    // in column A.
    SheetData += "<row><c t=\"s\"><v>" + std::to_string(Index) + "</v></c></row>";
  }
  TXlsxReader Reader = TXlsxReader::FromBytes(Workbook(SheetData, Items));
  TXlsxRow Row;
  for (const std::string& String : AStrings) {
    ASSERT_TRUE(Reader.ReadRow(Row));
    // at(0) throws rather than reading past the end if a row comes back without cells, and the row
    // number shows where a string went wrong.
    ASSERT_EQ(Row.Cells.at(0).Text, String) << "row " << Row.Number;
  }
  EXPECT_FALSE(Reader.ReadRow(Row));
}

// The table is kept in blocks of 2 MiB, each string after its length:
// strings of every length, empty ones and one of the largest a cell may
// hold, cross the blocks' ends and come back whole.
TEST(XlsxReader, KeepsSharedStringsAcrossTheTablesBlocks) {
  std::vector<std::string> Strings;
  for (std::size_t Index = 0; Index < 6000; ++Index)
    Strings.push_back(Letters(Index % 7 == 0 ? 0 : Index * 397 % 1500));
  // Inserted at position 1500, amid the table, so every string after it moves one index on, and
  // the sheet's rows still point at each in turn.
  Strings.insert(Strings.begin() + 1500, Letters(XlsxMaxCellBytes));
  ExpectSharedStringsBack(Strings);
}

// The largest string (a length of 3 bytes and 1 MiB) and one 6 bytes shorter
// fill the first block to its last byte; the strings after them, in the same
// group of 16, are found at the next block's start.
TEST(XlsxReader, KeepsSharedStringsAfterABlockFilledToItsEnd) {
  ExpectSharedStringsBack({Letters(XlsxMaxCellBytes), Letters(XlsxMaxCellBytes - 6), "next", "", "after"});
}

TEST(XlsxReader, KeepsSharedStringsLongerThanOneLengthByte) {
  // The lengths sit next to 2^7 and 2^14. The empty string and the "z" after the long strings
  // check that reading stays in step behind them.
  ExpectSharedStringsBack({"a", Letters(126), Letters(127), Letters(128), Letters(16382), Letters(16383), "", "z"});
}

// ---- Sheets ----

// Two sheets whose tabs run in another order than their parts and their
// relationships, under names no writer would guess.
TParts TwoSheetParts() {
  // The default parts are the starting point: the package rels still lead to xl/workbook.xml, and
  // Parts[1] to Parts[3] are rewritten below.
  TParts Parts = WorkbookParts("");
  const std::string Relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // Tab order puts Clienti (sheetId 2, rId7) first, against both the sheetId and the relationship
  // order. "&amp;" must come back as "&" in the name.
  Parts[1].second = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" +
                    Relations +
                    R"("><sheets><sheet name="Clienti" sheetId="2" r:id="rId7"/>)"
                    R"(<sheet name="Fornitori &amp; altri" sheetId="1" r:id="rId3"/></sheets></workbook>)";
  // One target is absolute from the package root. The other is relative, with "." and "..", and
  // must resolve against xl/ to xl/data/second.xml.
  Parts[2].second = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                    R"(<Relationship Id="rId3" Type=")" + Relations + R"(/worksheet" Target="/xl/data/first.xml"/>)"
                    R"(<Relationship Id="rId7" Type=")" + Relations + R"(/worksheet" Target="./data/../data/second.xml"/>)"
                    R"(</Relationships>)";
  // Replacing Parts[3] removes xl/worksheets/sheet1.xml, so a reader that guessed the usual part
  // name would find nothing.
  Parts[3] = {"xl/data/first.xml", R"(<worksheet><sheetData><row r="1"><c t="inlineStr"><is><t>fornitore</t></is></c>)"
                                   R"(</row></sheetData></worksheet>)"};
  Parts.emplace_back("xl/data/second.xml", R"(<worksheet><sheetData><row r="3"><c t="inlineStr"><is><t>cliente</t>)"
                                           R"(</is></c></row></sheetData></worksheet>)");
  return Parts;
}

TEST(XlsxReader, ListsSheetsInTabOrderAndFindsThemThroughTheirRelationships) {
  TXlsxReader Reader = TXlsxReader::FromBytes(ZipOf(TwoSheetParts()));
  EXPECT_THAT(Reader.SheetNames(), ElementsAre("Clienti", "Fornitori & altri"));
  // With no sheet selected, the first tab is read, which is Clienti, whose part is the second.
  EXPECT_THAT(ReadAll(Reader), ElementsAre("3|T:cliente"));
  EXPECT_EQ(Reader.SheetName(), "Clienti");
  Reader.SelectSheet("Fornitori & altri");
  EXPECT_THAT(ReadAll(Reader), ElementsAre("1|T:fornitore"));
  // Selecting again starts over.
  Reader.SelectSheet("Fornitori & altri");
  EXPECT_THAT(ReadAll(Reader), ElementsAre("1|T:fornitore"));
}

TEST(XlsxReader, AnUnknownSheetNameIsAnErrorThatListsTheSheets) {
  TXlsxReader Reader = TXlsxReader::FromBytes(ZipOf(TwoSheetParts()));
  try {
    // The lookup goes by exact case: "clienti" does not match "Clienti", and the message lists the
    // sheets in tab order.
    Reader.SelectSheet("clienti");
    FAIL() << "no error";
  } catch (const EXlsxError& Error) {
    EXPECT_STREQ(Error.what(), R"(the workbook has no sheet "clienti"; its sheets are "Clienti", "Fornitori & altri")");
  }
}

TEST(XlsxReader, TellsAZipFromItsFirstBytes) {
  EXPECT_TRUE(LooksLikeZip(Workbook("")));
  // The four signature bytes alone are enough; the rest of an archive is not needed.
  EXPECT_TRUE(LooksLikeZip(std::string("PK\x03\x04", 4)));
  EXPECT_FALSE(LooksLikeZip("ABI;CAB;CONTO\r\n"));
  EXPECT_FALSE(LooksLikeZip(std::string("PK\x05\x06", 4))); // an empty archive holds no workbook
  // Two bytes are shorter than any signature.
  EXPECT_FALSE(LooksLikeZip("PK"));
}

TEST(XlsxReader, OpensAFileByItsPath) {
  TTemporaryFolder Folder;
  const std::filesystem::path Path = Folder.Path() / "book.xlsx";
  {
    std::ofstream(Path, std::ios::binary) << Workbook(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
  }
  TXlsxReader Reader(Path);
  EXPECT_THAT(ReadAll(Reader), ElementsAre("1|N:1"));
  // A missing file is refused by the constructor itself, not at the first read.
  EXPECT_THROW(TXlsxReader(Folder.Path() / "missing.xlsx"), EXlsxError);
}

// ---- Damage: always an EXlsxError that says what ----

struct TDamageCase {
  const char* Name;
  // The whole file, as handed to FromBytes.
  std::string Bytes;
  std::string Message; // a part of the message
};

void PrintTo(const TDamageCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class XlsxDamage : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(XlsxDamage, IsAClearError) {
  try {
    // The error may come from opening or from reading. Both are inside the try, so either passes,
    // but an exception of another type escapes the catch and fails the test.
    TXlsxReader Reader = TXlsxReader::FromBytes(GetParam().Bytes);
    ReadAll(Reader);
    FAIL() << "no error";
  } catch (const EXlsxError& Error) {
    EXPECT_THAT(Error.what(), HasSubstr(GetParam().Message));
  }
}

std::string WithoutPart(const std::string& APartName) {
  // One shared-string cell and one string, so that removing either the sheet part or the string
  // table changes what the reader meets.
  TParts Parts = WorkbookParts(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", {"<t>x</t>"});
  // Every part of that name is removed; an unknown name leaves the parts as they are.
  std::erase_if(Parts, [&](const auto& APart) { return APart.first == APartName; });
  return ZipOf(Parts);
}

std::string Cut(std::string ABytes, std::size_t AKeep) {
  // For the Truncated case, the first 300 bytes are kept, so the zip's central directory, which
  // lies at the end, is gone.
  ABytes.resize(AKeep);
  return ABytes;
}

// A deflated part whose sizes in both zip headers are set to ABytes.
std::string WithDeclaredSize(std::uint32_t ABytes) {
  std::string Zip = Workbook(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
  const std::string Name = "xl/worksheets/sheet1.xml";
  for (const std::string& Signature : {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4)}) {
    // Local header: size at 22, name at 30; central header: size at 24, name at 46.
    const bool Local = Signature[2] == '\x03';
    // Every occurrence is tried. The name check skips other entries, and it also skips signature
    // bytes that merely turn up inside compressed data.
    for (std::size_t At = Zip.find(Signature); At != std::string::npos; At = Zip.find(Signature, At + 1)) {
      if (Zip.compare(At + (Local ? 30 : 46), Name.size(), Name) != 0)
        continue;
      // Little-endian, as zip headers store it: 10 becomes 0A 00 00 00 in the uncompressed-size
      // field.
      for (int Byte = 0; Byte < 4; ++Byte)
        Zip[At + (Local ? 22 : 24) + static_cast<std::size_t>(Byte)] = static_cast<char>((ABytes >> (8 * Byte)) & 0xFF);
    }
  }
  return Zip;
}

// A sheet of 8 MiB of blanks between two rows: deflate packs it a thousand times.
std::string Bomb() {
  // 8 << 20 is 8388608 spaces. The sheet part then declares a little more than that, which is why
  // the expected message begins "declares 8388".
  return Workbook(R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + std::string(8 << 20, ' '));
}

// DeclaredSizeHuge is 0xFFFFFFF0 = 4294967280, above the limit of 2^31. Truncated matches only
// "not", so any of the "not ..." messages passes. Two rows numbered 2 count as out of order.
// 1048577 and XFE are one past the last row and the last column. MissingSharedStrings fails only
// at the cell, as an empty table.
INSTANTIATE_TEST_SUITE_P(
    Damage, XlsxDamage,
    ::testing::Values(
        TDamageCase{"NotAZip", "ABI;CAB;CONTO\r\n05428;11101;123456\r\n", "not an XLSX workbook: it is not a zip archive"},
        TDamageCase{"Empty", "", "not an XLSX workbook"},
        TDamageCase{"Truncated", Cut(Workbook(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"), 300), "not"},
        TDamageCase{"ZipWithoutWorkbook", ZipOf({{"hello.txt", "hello"}}), "no workbook part (xl/workbook.xml)"},
        TDamageCase{"MissingSheetPart", WithoutPart("xl/worksheets/sheet1.xml"), "has no part xl/worksheets/sheet1.xml"},
        TDamageCase{"MissingSharedStrings", WithoutPart("xl/sharedStrings.xml"),
                    "cell A1 pointing at shared string 0, but the workbook has 0 shared strings"},
        TDamageCase{"MissingRelationships", WithoutPart("xl/_rels/workbook.xml.rels"), "the sheet \"Sheet1\" has no part"},
        TDamageCase{"SharedStringIndexOutOfRange",
                    Workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c></row>)",
                             {"<t>a</t>", "<t>b</t>"}),
                    "the part xl/worksheets/sheet1.xml has cell B1 pointing at shared string 2, but the workbook has 2 "
                    "shared strings"},
        TDamageCase{"SharedStringIndexHuge",
                    Workbook(R"(<row r="1"><c r="A1" t="s"><v>99999999999999999999999</v></c></row>)", {"<t>a</t>"}),
                    "pointing at shared string 99999999999999999999999"},
        TDamageCase{"SharedStringIndexNoNumber", Workbook(R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)", {"<t>a</t>"}),
                    "pointing at shared string \"-1\", which is not a number"},
        TDamageCase{"MalformedSheetXml", Workbook(R"(<row r="1"><c r="A1"><v>1</c></row>)"),
                    "the part xl/worksheets/sheet1.xml is not well-formed XML (line 1, column"},
        TDamageCase{"MalformedSharedStrings", Workbook(R"(<row r="1"><c r="A1"><v>1</v></c></row>)", {"<t>a</x>"}),
                    "the part xl/sharedStrings.xml is not well-formed XML"},
        TDamageCase{"DocumentType",
                    ZipOf([] {
                      TParts Parts = WorkbookParts("");
                      // The internal entity must be refused with the declaration, not expanded
                      // into the cell.
                      Parts[3].second = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaa">]><worksheet>)"
                                        R"(<sheetData><row><c t="inlineStr"><is><t>&a;</t></is></c></row></sheetData></worksheet>)";
                      return Parts;
                    }()),
                    "has a document type declaration"},
        TDamageCase{"RowsOutOfOrder", Workbook(R"(<row r="2"><c><v>1</v></c></row><row r="2"><c><v>1</v></c></row>)"),
                    "has row 2 after row 2"},
        TDamageCase{"RowZero", Workbook(R"(<row r="0"><c><v>1</v></c></row>)"), "has a row numbered \"0\""},
        TDamageCase{"RowBeyondTheSheet", Workbook(R"(<row r="1048577"><c><v>1</v></c></row>)"), "has a row numbered"},
        TDamageCase{"CellsOutOfOrder", Workbook(R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>)"),
                    "has cell A1 after cell B1"},
        TDamageCase{"ColumnBeyondTheSheet", Workbook(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"),
                    "has a cell named \"XFE1\" in row 1, which is not a cell reference"},
        TDamageCase{"NumberThatIsNone", Workbook(R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)"),
                    "has cell A1 holding \"1,5\", which is not a number"},
        TDamageCase{"BooleanThatIsNone", Workbook(R"(<row r="1"><c r="A1" t="b"><v>2</v></c></row>)"),
                    "which is not TRUE or FALSE"},
        TDamageCase{"UnknownCellType", Workbook(R"(<row r="1"><c r="A1" t="x"><v>2</v></c></row>)"),
                    "has a cell of unknown type \"x\""},
        TDamageCase{"DeclaredSizeHuge", WithDeclaredSize(0xFFFFFFF0u),
                    "refused as a zip bomb: the part xl/worksheets/sheet1.xml declares 4294967280 bytes, more than the "
                    "limit of 2147483648 bytes"},
        TDamageCase{"DeclaredSizeTooSmall", WithDeclaredSize(10), "xl/worksheets/sheet1.xml"},
        TDamageCase{"CompressionRatio", Bomb(),
                    "refused as a zip bomb: the part xl/worksheets/sheet1.xml declares 8388"}),
    [](const ::testing::TestParamInfo<TDamageCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
} // namespace norvalto::lists::test
