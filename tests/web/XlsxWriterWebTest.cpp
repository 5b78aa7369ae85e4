// The web page's TXlsxWriter (web/xlsx/XlsxWriterWeb.cpp), built natively
// in place of lists/XlsxWriter.cpp: its workbook reads back through the
// native TXlsxReader with the values the native writer's does (the same
// rows as XlsxWriter.RoundTripKeepsEveryValueAndKind in lists_xlsx_test),
// every entry stored with a right CRC-32, and it refuses what the native
// writer refuses, with the same messages.
#include "../lists/XlsxTestSupport.h"

#include "lists/XlsxCellRules.h"
#include "lists/XlsxReader.h"
#include "lists/XlsxWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace norvalto::lists::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The second member is false in every cell this helper builds; only Integer sets AIntegral.
TXlsxCell Cell(TXlsxCellKind AKind, std::string AText, bool AIntegral = false) {
  return {AKind, false, AIntegral, std::move(AText)};
}
TXlsxCell Text(std::string AText) { return Cell(TXlsxCellKind::Text, std::move(AText)); }
TXlsxCell Integer(std::string AText) { return Cell(TXlsxCellKind::Number, std::move(AText), true); }
TXlsxCell Number(std::string AText) { return Cell(TXlsxCellKind::Number, std::move(AText)); }

// Closes the temporary file when its TOutput goes; a file from std::tmpfile is removed once it is
// closed.
struct TCloseFile {
  void operator()(std::FILE* AFile) const { std::fclose(AFile); }
};

// What the writer puts into its FILE*, as bytes.
class TOutput {
public:
  TOutput() : FFile(std::tmpfile()) {}
  std::FILE* File() const { return FFile.get(); }
  // Flushes first so that bytes still in the stream's buffer are counted, then rewinds, so each
  // call rereads the whole file rather than only what came since the last call.
  std::string Bytes() const {
    std::fflush(FFile.get());
    std::rewind(FFile.get());
    std::string Bytes;
    char Block[4096];
    for (std::size_t Got; (Got = std::fread(Block, 1, sizeof Block, FFile.get())) > 0;)
      Bytes.append(Block, Got);
    return Bytes;
  }

private:
  std::unique_ptr<std::FILE, TCloseFile> FFile;
};

// Bytes is read once while the writer is still open and once after Close, so the rows are only in
// the file once Close has run.
std::string Written(const std::vector<TXlsxRow>& ARows, const std::string& ASheet) {
  TOutput Out;
  TXlsxWriter Writer(Out.File(), ASheet);
  for (const TXlsxRow& Row : ARows)
    Writer.WriteRow(Row);
  EXPECT_EQ(Out.Bytes(), "") << "written before Close";
  Writer.Close();
  return Out.Bytes();
}

// Reads the workbook from memory, requires exactly one sheet with the given name, and returns
// ReadAll's lines, one per row read, in the form of RowsRead.
std::vector<std::string> ReadBack(const std::string& ABytes, const std::string& ASheet) {
  TXlsxReader Reader = TXlsxReader::FromBytes(ABytes);
  EXPECT_THAT(Reader.SheetNames(), ElementsAre(ASheet));
  return ReadAll(Reader);
}

struct TEntry {
  std::string Name;
  std::uint16_t Method;
  std::string Data;
};

// Every entry of the archive, read whole through libzip, which checks its
// CRC-32 at the end; an error names the entry.
std::vector<TEntry> Entries(const std::string& ABytes, std::string& AError) {
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t* Source = zip_source_buffer_create(ABytes.data(), ABytes.size(), 0, &Error);
  // ZIP_CHECKCONS makes libzip check the archive's consistency when it opens it, so a broken
  // directory fails here with its message rather than at a later read.
  zip_t* Archive = Source == nullptr ? nullptr : zip_open_from_source(Source, ZIP_CHECKCONS | ZIP_RDONLY, &Error);
  std::vector<TEntry> Found;
  if (Archive == nullptr) {
    AError = zip_error_strerror(&Error);
    // Until zip_open_from_source succeeds, the source is still this function's to free; after
    // success the archive owns it, and zip_discard frees both.
    zip_source_free(Source);
    zip_error_fini(&Error);
    return Found;
  }
  for (zip_int64_t Index = 0; Index < zip_get_num_entries(Archive, 0); ++Index) {
    zip_stat_t Stat;
    zip_stat_index(Archive, static_cast<zip_uint64_t>(Index), 0, &Stat);
    TEntry Entry{Stat.name, Stat.comp_method, std::string(Stat.size, '\0')};
    zip_file_t* File = zip_fopen_index(Archive, static_cast<zip_uint64_t>(Index), 0);
    const zip_int64_t Got = File == nullptr ? -1 : zip_fread(File, Entry.Data.data(), Entry.Data.size());
    // The one-byte read past the end must give 0. libzip compares the CRC-32 when it reaches the
    // end of an entry's data, and on a mismatch that read fails with the CRC error
    // StoresEveryPartWithItsCrc looks for. A null File has already made Got -1.
    char Extra;
    if (Got != static_cast<zip_int64_t>(Stat.size) || zip_fread(File, &Extra, 1) != 0)
      AError += Entry.Name + ": " + (File != nullptr ? zip_file_strerror(File) : zip_strerror(Archive)) + "\n";
    if (File != nullptr)
      zip_fclose(File);
    // An entry goes into the result even after an error, so the names keep every entry in archive
    // order.
    Found.push_back(std::move(Entry));
  }
  // The archive is discarded rather than closed: it was opened read-only and nothing is written
  // back.
  zip_discard(Archive);
  zip_error_fini(&Error);
  return Found;
}

// Each row as written, and as it must read back: a Number by its value in
// "%.16G", an Error as text, a row of empty cells not at all.
const std::vector<TXlsxRow> Rows{
    {1, {Text("ABI"), Text("CAB"), Text("Conto"), Text("IBAN"), Text("Importo"), Text("Attivo")}},
    {2, {Text("05428"), Text("11101"), Text("000000123456"), Text("IT60X0542811101000000123456"), Number("1.5"),
         Cell(TXlsxCellKind::Boolean, "TRUE")}},
    {3, {Integer("5428"), Integer("11101"), Number("1.23456789012346E+17"), Integer("-42"), Number("0.1"),
         Cell(TXlsxCellKind::Boolean, "FALSE")}},
    {5, {TXlsxCell{}, Text("Città d'Ùdine & <Figli> \"€\" 𝄞"), TXlsxCell{}, Text("riga 1\r\nriga 2\ttab\x01\x1F"),
         Text("_x000D_ resta testo"), Text("  spazi  ")}},
    {6, {TXlsxCell{}, TXlsxCell{}}},
    {7, {Integer("123456789012345"), Text("_x005F_x000D_"), Text("_x12"), Cell(TXlsxCellKind::Error, "#DIV/0!"),
         Number("54281.0"), Number("1.23457E+11"), Number("+7"), Number("-0.000125")}},
    {XlsxMaxRows, {TXlsxCell{}, TXlsxCell{}, Text("ultima")}},
};
// Row 4 is absent because no row 4 was written, and row 6 because all its cells are empty; an
// empty cell is an empty field between bars. In row 7, 54281.0, 1.23457E+11 and +7 come back as
// N:54281, N:123457000000 and N:7. The last line is row XlsxMaxRows, 1048576.
const std::vector<std::string> RowsRead{
    "1|T:ABI|T:CAB|T:Conto|T:IBAN|T:Importo|T:Attivo",
    "2|T:05428|T:11101|T:000000123456|T:IT60X0542811101000000123456|n:1.5|B:TRUE",
    "3|N:5428|N:11101|n:1.23456789012346E+17|N:-42|n:0.1|B:FALSE",
    "5||T:Città d'Ùdine & <Figli> \"€\" 𝄞||T:riga 1\r\nriga 2\ttab\x01\x1F|T:_x000D_ resta testo|T:  spazi  ",
    "7|N:123456789012345|T:_x005F_x000D_|T:_x12|T:#DIV/0!|N:54281|N:123457000000|N:7|n:-0.000125",
    "1048576|||T:ultima",
};

TEST(XlsxWriterWeb, RoundTripKeepsEveryValueAndKind) {
  // The sheet name holds & and <, which the workbook's XML must escape for the name to come back
  // unchanged.
  EXPECT_THAT(ReadBack(Written(Rows, "Conti & <IBAN>"), "Conti & <IBAN>"), ElementsAreArray(RowsRead));
}

// The entries are stored for the page's worker to deflate; libzip finds
// every CRC-32 right, and a byte changed in the sheet wrong.
TEST(XlsxWriterWeb, StoresEveryPartWithItsCrc) {
  const std::string Bytes = Written(Rows, "Sheet1");
  std::string Error;
  const std::vector<TEntry> Found = Entries(Bytes, Error);
  EXPECT_EQ(Error, "");
  std::vector<std::string> Names;
  for (const TEntry& Entry : Found) {
    Names.push_back(Entry.Name);
    // Every entry is stored uncompressed, which also leaves the sheet's text readable in the
    // archive bytes for the damage below.
    EXPECT_EQ(Entry.Method, ZIP_CM_STORE) << Entry.Name;
  }
  EXPECT_THAT(Names, ElementsAre("[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                 "xl/styles.xml", "xl/worksheets/sheet1.xml"));
  // Found[4] and Found[5] are styles.xml and the sheet, by the order checked above; the assertion
  // stops an archive with fewer entries before those indexes are used.
  ASSERT_EQ(Found.size(), 6u);
  EXPECT_THAT(Found[4].Data, HasSubstr("<xf numFmtId=\"49\""));
  // The dimension reaches column H because row 7, the widest, has eight cells, and row 1048576
  // because of the last row.
  EXPECT_THAT(Found[5].Data, HasSubstr("<dimension ref=\"A1:H1048576\"/>"));
  // Text cells are written as inline strings with style 1, and 05428 keeps its leading zero as
  // text.
  EXPECT_THAT(Found[5].Data, HasSubstr("<c r=\"A2\" s=\"1\" t=\"inlineStr\"><is><t>05428</t></is></c>"));

  std::string Damaged = Bytes;
  // Since the sheet is stored, its text lies in the archive as written. Upper-casing the first
  // letter of ultima keeps the archive readable but makes the sheet's CRC-32 wrong.
  const std::size_t At = Damaged.find("ultima");
  ASSERT_NE(At, std::string::npos);
  Damaged[At] = 'U';
  Error.clear();
  Entries(Damaged, Error);
  EXPECT_THAT(Error, HasSubstr("xl/worksheets/sheet1.xml: CRC error"));
}

// A number's text is printf's "%.16G" (what libxlsxwriter writes), worked
// out without printf: the same on the edges of a double's range, on ties and
// on a spread of doubles of every exponent.
TEST(XlsxWriterWeb, WritesNumbersAsPrintfDoes) {
  // The reference is the C library's own formatting, which XlsxNumberText must match byte for
  // byte.
  const auto Printf = [](double AValue) {
    char Text[40];
    std::snprintf(Text, sizeof Text, "%.16G", AValue);
    return std::string(Text);
  };
  // These sit where %G's choice turns: 1e-5 and 0.0001 on either side of the switch to exponent
  // form for small values, 1e15 and 1e16 at 16 digits for large ones. They also cover 17-digit
  // ties and the largest, smallest normal and smallest subnormal doubles.
  std::vector<double> Values{0.0,
                             -0.0,
                             1.0,
                             0.1,
                             1e23,
                             1e-5,
                             0.0001,
                             1e15,
                             1e16,
                             9999999999999999.0,
                             1125899906842624.5, // 17 digits ending in 5: a tie, to even
                             1125899906842625.5,
                             123456789012345678.0,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             -2.5e-300};
  // A xorshift generator with a fixed seed, so the 20000 draws are the same on every run. Taking
  // the raw bits as a double reaches every sign and exponent, and the infinities and NaNs among
  // them are skipped.
  std::uint64_t Bits = 88172645463325252u;
  for (int Draw = 0; Draw < 20000; ++Draw) {
    Bits ^= Bits << 13;
    Bits ^= Bits >> 7;
    Bits ^= Bits << 17;
    const double Value = std::bit_cast<double>(Bits);
    if (std::isfinite(Value))
      Values.push_back(Value);
  }
  int Wrong = 0;
  // Every mismatch counts toward Wrong, but only the first five are reported, so a wrong formatter
  // does not flood the output.
  for (const double Value : Values)
    if (XlsxNumberText(Value) != Printf(Value) && ++Wrong <= 5)
      ADD_FAILURE() << Printf(Value) << " written as " << XlsxNumberText(Value);
  EXPECT_EQ(Wrong, 0);
}

// The page reads a number's text as std::from_chars reads it (the nearest
// double, ties to even, or refused beyond a double's range), which its
// libc++ does not have: on texts of every length and exponent, the shortest
// and the longest forms of doubles, halfway points and the range's edges.
TEST(XlsxWriterWeb, ReadsNumbersAsFromCharsDoes) {
  // 9007199254740993 is 2^53 plus 1, halfway between two doubles, so it must round to the even
  // one. 1.8e308 lies past the largest double and 1e-400 below the smallest. The two e-324 texts
  // lie either side of half the smallest subnormal, and the last two run to 60 and 52 digits.
  std::vector<std::string> Texts{"0", "1", "0.1", "9007199254740993", "1e23", "8.98846567431158e307",
                                 "1.7976931348623157e308", "1.7976931348623158e308", "1.8e308",
                                 "2.2250738585072011e-308", "2.2250738585072014e-308", "4.9406564584124654e-324",
                                 "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "1125899906842624.5",
                                 "1125899906842625.5", "0.30000000000000004", "123456789012345678901234567890e-10",
                                 std::string(60, '9') + "e-50", "1" + std::string(50, '0') + "1e-40"};
  std::uint64_t Bits = 88172645463325252u;
  const auto Next = [&] {
    Bits ^= Bits << 13;
    Bits ^= Bits >> 7;
    Bits ^= Bits << 17;
    return Bits;
  };
  for (int Draw = 0; Draw < 5000; ++Draw) {
    const double Value = std::bit_cast<double>(Next());
    if (!std::isfinite(Value))
      continue;
    char Text[64];
    // Every precision from the shortest to past the exact: cut digits land
    // on both sides of the midpoints.
    std::snprintf(Text, sizeof Text, "%.*e", static_cast<int>(Next() % 20), std::fabs(Value));
    Texts.push_back(Text);
    // The second text joins random whole and fraction parts with an exponent from -350 to 349,
    // past both ends of a double's range, so texts that must be refused are drawn too.
    Texts.push_back(std::to_string(Next() % 100000000) + "." + std::to_string(Next() % 1000) + "e" +
                    std::to_string(static_cast<int>(Next() % 700) - 350));
  }
  int Wrong = 0;
  for (const std::string& Text : Texts) {
    double Expected = 0;
    const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Expected);
    // A text counts as refused when from_chars fails or gives a value that is not finite; the
    // reader must refuse exactly those texts.
    const bool Refused = Result.ec != std::errc() || !std::isfinite(Expected);
    double Value = 0;
    const bool Read = XlsxReadDecimal(Text, Value);
    // Values are compared bit for bit, so 0 against -0, or a difference in the last bit, counts as
    // a mismatch.
    if ((Read == Refused || (Read && std::bit_cast<std::uint64_t>(Value) != std::bit_cast<std::uint64_t>(Expected))) &&
        ++Wrong <= 5)
      ADD_FAILURE() << Text << ": " << (Read ? XlsxNumberText(Value) : "refused");
  }
  EXPECT_EQ(Wrong, 0);
}

TEST(XlsxWriterWeb, AnEmptySheetIsAWorkbook) {
  // With no rows, the file still reads back as a workbook with its one named sheet, and no rows.
  EXPECT_THAT(ReadBack(Written({}, "Vuoto"), "Vuoto"), ElementsAre());
}

// The writer is destroyed without Close, and the file must stay empty: an unfinished workbook
// leaves no half-written archive.
TEST(XlsxWriterWeb, WritesNothingWithoutClose) {
  TOutput Out;
  {
    TXlsxWriter Writer(Out.File(), "Sheet1");
    Writer.WriteRow({1, {Text("a")}});
  }
  EXPECT_EQ(Out.Bytes(), "");
}

// The native writer's refusals, word for word (lists_xlsx_test).
TEST(XlsxWriterWeb, RefusesRowsOutOfOrder) {
  TOutput Out;
  TXlsxWriter Writer(Out.File(), "Sheet1");
  // Row numbers must strictly increase, so 3 again and then 2 are refused. So are one past
  // XlsxMaxRows and a row of XlsxMaxColumns + 1 cells, which the message gives as 16385 against
  // 16384. After Close, any row is refused.
  Writer.WriteRow({3, {Text("a")}});
  EXPECT_THAT([&] { Writer.WriteRow({3, {Text("b")}}); },
              ::testing::ThrowsMessage<EXlsxError>(
                  "cannot write row 3 after row 3: rows go in ascending order, from 1 to 1048576"));
  EXPECT_THROW(Writer.WriteRow({2, {Text("b")}}), EXlsxError);
  EXPECT_THROW(Writer.WriteRow({XlsxMaxRows + 1, {Text("b")}}), EXlsxError);
  EXPECT_THAT([&] { Writer.WriteRow({4, std::vector<TXlsxCell>(XlsxMaxColumns + 1, Text("x"))}); },
              ::testing::ThrowsMessage<EXlsxError>("cannot write row 4: it has 16385 cells, more than a sheet's "
                                                   "16384 columns"));
  Writer.Close();
  EXPECT_THAT([&] { Writer.WriteRow({5, {Text("b")}}); },
              ::testing::ThrowsMessage<EXlsxError>("cannot write a row: the workbook is closed"));
}

// A cell the writer must refuse, with the whole message. The test puts the cell second in row 4,
// so every message names B4.
struct TRefused {
  const char* Name;
  TXlsxCell Cell;
  std::string Message;
};

void PrintTo(const TRefused& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class XlsxWriterWebRefuses : public ::testing::TestWithParam<TRefused> {};

TEST_P(XlsxWriterWebRefuses, ACellItCannotWrite) {
  TOutput Out;
  TXlsxWriter Writer(Out.File(), "Sheet1");
  EXPECT_THAT([&] { Writer.WriteRow({4, {Text("ok"), GetParam().Cell}}); },
              ::testing::ThrowsMessage<EXlsxError>(GetParam().Message));
}

// Number texts are refused for a decimal comma, a hex form and a value past a double's range. Text
// must be UTF-8, and 32768 characters is one past the limit of 32767.
INSTANTIATE_TEST_SUITE_P(
    Cells, XlsxWriterWebRefuses,
    ::testing::Values(
        TRefused{"NumberThatIsNone", Number("1,5"), "cannot write cell B4: \"1,5\" is not a number"},
        TRefused{"NumberWithHex", Number("0x1p3"), "cannot write cell B4: \"0x1p3\" is not a number"},
        TRefused{"InfiniteNumber", Number("1E400"), "cannot write cell B4: \"1E400\" is not a number"},
        TRefused{"TextNotUtf8", Text("Citt\xE0"), "cannot write cell B4: its text is not UTF-8"},
        TRefused{"TextTooLong", Text(std::string(32768, 'x')),
                 "cannot write cell B4: String exceeds Excel's limit of 32,767 characters."}),
    [](const ::testing::TestParamInfo<TRefused>& AInfo) { return std::string(AInfo.param.Name); });

// A sheet name the writer must refuse when it is made, with the whole message.
struct TRefusedName {
  const char* Name;
  std::string Sheet;
  std::string Message;
};

void PrintTo(const TRefusedName& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class XlsxWriterWebRefusesName : public ::testing::TestWithParam<TRefusedName> {};

TEST_P(XlsxWriterWebRefusesName, ASheetNameASpreadsheetCannotTake) {
  TOutput Out;
  // The temporary writer throws from its constructor, before any row, since the name is checked
  // there.
  EXPECT_THAT([&] { TXlsxWriter(Out.File(), GetParam().Sheet); },
              ::testing::ThrowsMessage<EXlsxError>(GetParam().Message));
}

// Thirty-two x's is one past the 31-character limit, and a name may not start with an apostrophe.
INSTANTIATE_TEST_SUITE_P(
    Names, XlsxWriterWebRefusesName,
    ::testing::Values(
        TRefusedName{"Empty", "", "cannot make a sheet without a name"},
        TRefusedName{"Slash", "Conti/2024",
                     "cannot name a sheet \"Conti/2024\": Worksheet name cannot contain invalid characters: "
                     "'[ ] : * ? / \\'"},
        TRefusedName{"TooLong", std::string(32, 'x'),
                     "cannot name a sheet \"" + std::string(32, 'x') +
                         "\": Worksheet name exceeds Excel's limit of 31 characters."},
        TRefusedName{"Apostrophe", "'Conti",
                     "cannot name a sheet \"'Conti\": Worksheet name cannot start or end with an apostrophe."}),
    [](const ::testing::TestParamInfo<TRefusedName>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
} // namespace norvalto::lists::test
