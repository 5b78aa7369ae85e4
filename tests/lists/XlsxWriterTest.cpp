// TXlsxWriter: what it writes reads back the same through TXlsxReader, and
// what constant-memory mode cannot take is refused with a clear error.
#include "XlsxTestSupport.h"

#include "lists/ListConvert.h"
#include "lists/ListFile.h"
#include "lists/XlsxListWriter.h"
#include "lists/XlsxReader.h"
#include "lists/XlsxWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvalto::lists::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Members in the order kind, formula, integral, text; formula is always false, since the writer is
// given values.
TXlsxCell Cell(TXlsxCellKind AKind, std::string AText, bool AIntegral = false) {
  return {AKind, false, AIntegral, std::move(AText)};
}
TXlsxCell Text(std::string AText) { return Cell(TXlsxCellKind::Text, std::move(AText)); }
TXlsxCell Integer(std::string AText) { return Cell(TXlsxCellKind::Number, std::move(AText), true); }
TXlsxCell Number(std::string AText) { return Cell(TXlsxCellKind::Number, std::move(AText)); }

std::vector<TXlsxRow> ReadRows(const std::filesystem::path& APath, const std::string& ASheet) {
  TXlsxReader Reader(APath);
  // The file must hold exactly one sheet, of the name given.
  EXPECT_THAT(Reader.SheetNames(), ElementsAre(ASheet));
  std::vector<TXlsxRow> Rows;
  TXlsxRow Row;
  while (Reader.ReadRow(Row))
    Rows.push_back(Row);
  return Rows;
}

TEST(XlsxWriter, RoundTripKeepsEveryValueAndKind) {
  const std::vector<TXlsxRow> Rows{
      {1, {Text("ABI"), Text("CAB"), Text("Conto"), Text("IBAN"), Text("Importo"), Text("Attivo")}},
      {2, {Text("05428"), Text("11101"), Text("000000123456"), Text("IT60X0542811101000000123456"), Number("1.5"),
           Cell(TXlsxCellKind::Boolean, "TRUE")}},
      // Numbers the spreadsheet made of codes: their digits, integral or not.
      {3, {Integer("5428"), Integer("11101"), Number("1.23456789012346E+17"), Integer("-42"), Number("0.1"),
           Cell(TXlsxCellKind::Boolean, "FALSE")}},
      // Gaps between cells and between rows; text a spreadsheet escapes.
      {5, {TXlsxCell{}, Text("Città d'Ùdine & <Figli>"), TXlsxCell{}, Text("riga 1\r\nriga 2\ttab"),
           Text("_x000D_ resta testo"), Text("  spazi  ")}},
      {7, {Integer("123456789012345"), Text("_x005F_x000D_"), Text("_x12")}},
      // U+FFFF and U+FFFE, which XML lacks.
      {8, {Text("a\xEF\xBF\xBF b\xEF\xBF\xBE"), Text("\xEF\xBF\xBF")}},
  };
  TTemporaryFolder Folder;
  // The ".tmp" name shows the reader goes by content, not by extension.
  const std::filesystem::path Path = Folder.Path() / "out.xlsx.tmp";
  TXlsxWriter Writer(Path, "Conti IBAN");
  for (const TXlsxRow& Row : Rows)
    Writer.WriteRow(Row);
  // Close is what writes the file; without it nothing is written, as WritesNothingWithoutClose
  // checks.
  Writer.Close();

  const std::vector<TXlsxRow> Read = ReadRows(Path, "Conti IBAN");
  ASSERT_EQ(Read.size(), Rows.size());
  for (std::size_t Row = 0; Row < Rows.size(); ++Row)
    EXPECT_EQ(Describe(Read[Row]), Describe(Rows[Row]));
}

// Enough rows to cross the writer's and the reader's blocks many times.
TEST(XlsxWriter, RoundTripOfALongSheet) {
  TTemporaryFolder Folder;
  const std::filesystem::path Path = Folder.Path() / "long.xlsx";
  const std::uint32_t Rows = 20000;
  {
    TXlsxWriter Writer(Path, "Sheet1");
    for (std::uint32_t Number = 1; Number <= Rows; ++Number)
      Writer.WriteRow({Number, {Text("0" + std::to_string(Number)), Integer(std::to_string(Number * 3))}});
    Writer.Close();
  }
  TXlsxReader Reader(Path);
  TXlsxRow Row;
  std::uint32_t Seen = 0;
  while (Reader.ReadRow(Row)) {
    ++Seen;
    ASSERT_EQ(Describe(Row), std::to_string(Seen) + "|T:0" + std::to_string(Seen) + "|N:" + std::to_string(Seen * 3));
  }
  EXPECT_EQ(Seen, Rows);
}

// Constant-memory mode keeps one row open: a row written out of order
// would be lost, so it is refused.
TEST(XlsxWriter, RefusesRowsOutOfOrder) {
  TTemporaryFolder Folder;
  TXlsxWriter Writer(Folder.Path() / "out.xlsx", "Sheet1");
  Writer.WriteRow({3, {Text("a")}});
  EXPECT_THROW(
      {
        try {
          // A row equal to the last one is refused, like a lower one.
          Writer.WriteRow({3, {Text("b")}});
        } catch (const EXlsxError& Error) {
          EXPECT_STREQ(Error.what(), "cannot write row 3 after row 3: rows go in ascending order, from 1 to 1048576");
          // The rethrow lets EXPECT_THROW also check the type.
          throw;
        }
      },
      EXlsxError);
  EXPECT_THROW(Writer.WriteRow({2, {Text("b")}}), EXlsxError);
  // One row past the last, then one column too many in an otherwise valid row 4.
  EXPECT_THROW(Writer.WriteRow({XlsxMaxRows + 1, {Text("b")}}), EXlsxError);
  EXPECT_THROW(Writer.WriteRow({4, std::vector<TXlsxCell>(XlsxMaxColumns + 1, Text("x"))}), EXlsxError);
}

struct TRefusedCell {
  const char* Name;
  TXlsxCell Cell;
  std::string Message;
};

void PrintTo(const TRefusedCell& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class XlsxWriterRefuses : public ::testing::TestWithParam<TRefusedCell> {};

TEST_P(XlsxWriterRefuses, ACellItCannotWrite) {
  TTemporaryFolder Folder;
  TXlsxWriter Writer(Folder.Path() / "out.xlsx", "Sheet1");
  try {
    // The refused cell is the second of row 4, so each message names B4.
    Writer.WriteRow({4, {Text("ok"), GetParam().Cell}});
    FAIL() << "no error";
  } catch (const EXlsxError& Error) {
    // what() against a std::string compares the whole text, not a part.
    EXPECT_EQ(Error.what(), GetParam().Message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, XlsxWriterRefuses,
    ::testing::Values(
        TRefusedCell{"NumberThatIsNone", Number("1,5"), "cannot write cell B4: \"1,5\" is not a number"},
        TRefusedCell{"InfiniteNumber", Number("1E400"), "cannot write cell B4: \"1E400\" is not a number"},
        TRefusedCell{"TextNotUtf8", Text("Citt\xE0"), "cannot write cell B4: its text is not UTF-8"},
        TRefusedCell{"TextTooLong", Text(std::string(32768, 'x')),
                     "cannot write cell B4: String exceeds Excel's limit of 32,767 characters."}),
    [](const ::testing::TestParamInfo<TRefusedCell>& AInfo) { return std::string(AInfo.param.Name); });

TEST(XlsxWriter, RefusesASheetNameASpreadsheetCannotTake) {
  TTemporaryFolder Folder;
  // ThrowsMessage checks the exception's type and its message.
  EXPECT_THAT([&] { TXlsxWriter(Folder.Path() / "out.xlsx", "Conti/2024"); },
              ::testing::ThrowsMessage<EXlsxError>(HasSubstr("cannot name a sheet \"Conti/2024\": ")));
  // 32 characters is one over a sheet name's limit of 31, and an empty name is refused as well.
  EXPECT_THROW(TXlsxWriter(Folder.Path() / "out.xlsx", std::string(32, 'x')), EXlsxError);
  EXPECT_THROW(TXlsxWriter(Folder.Path() / "out.xlsx", ""), EXlsxError);
}

// A file that cannot be made, or a disk that fills up, is reported with the
// system's reason rather than libxlsxwriter's zip error code.
TEST(XlsxWriter, ReportsAFileItCannotWriteWithTheSystemsReason) {
  TTemporaryFolder Folder;
  const std::filesystem::path Path = Folder.Path() / "no-such-folder" / "out.xlsx";
  // The constructor and WriteRow succeed in a folder that does not exist; the failure surfaces
  // only at Close.
  TXlsxWriter Writer(Path, "Sheet1");
  Writer.WriteRow({1, {Text("a")}});
  EXPECT_THAT([&] { Writer.Close(); }, ::testing::ThrowsMessage<EXlsxError>(HasSubstr(
                                           "cannot write the workbook " + Path.string() + ": No such file or directory")));

  // Every write to /dev/full fails with "no space", which stands in for a full disk.
  TXlsxWriter Full("/dev/full", "Sheet1");
  Full.WriteRow({1, {Text("a")}});
  EXPECT_THAT([&] { Full.Close(); }, ::testing::ThrowsMessage<EXlsxError>(
                                         HasSubstr("cannot write the workbook /dev/full: No space left on device")));
}

TEST(XlsxWriter, WritesNothingWithoutClose) {
  TTemporaryFolder Folder;
  {
    TXlsxWriter Writer(Folder.Path() / "out.xlsx", "Sheet1");
    Writer.WriteRow({1, {Text("a")}});
  }
  // The writer was destroyed without Close, and the folder is still empty.
  EXPECT_TRUE(std::filesystem::is_empty(Folder.Path()));
}

// The temporary files of a workbook being written, the list writer's and
// libxlsxwriter's, lie in the system's temporary folder (TMPDIR here) with
// no name, so that none is left there however the run ends: finished,
// abandoned, refused, cancelled, or killed (nothing named is there while it
// runs).
class XlsxTemporaryFiles : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* Old = std::getenv("TMPDIR"))
      FOldTmpdir = Old;
    // FTemporary was made before SetUp, in the old temporary folder, and now becomes TMPDIR
    // itself, so anything left there counts.
    setenv("TMPDIR", FTemporary.Path().c_str(), 1);
  }
  void TearDown() override {
    // Restores TMPDIR, or unsets it if it was unset, so later tests see the environment as it was.
    if (FOldTmpdir)
      setenv("TMPDIR", FOldTmpdir->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  bool NothingLeft() const { return std::filesystem::is_empty(FTemporary.Path()); }

  TTemporaryFolder FTemporary;
  // The output goes to another folder, so the workbook itself never counts as left behind.
  TTemporaryFolder FOutput;

private:
  std::optional<std::string> FOldTmpdir;
};

enum class TEnd { Finished, Abandoned, Refused };

struct TEndRow {
  const char* Name;
  TEnd End;
};

void PrintTo(const TEndRow& ARow, std::ostream* AOs) { *AOs << ARow.Name; }

class XlsxListWriterEnds : public XlsxTemporaryFiles, public ::testing::WithParamInterface<TEndRow> {};

TEST_P(XlsxListWriterEnds, LeaveNoTemporaryFile) {
  // The test owns the stream and closes it only after the writer is gone.
  std::FILE* Out = std::fopen((FOutput.Path() / "out.xlsx").c_str(), "wb");
  ASSERT_NE(Out, nullptr);
  {
    TXlsxListWriter Writer(Out, "Clienti", false);
    TListRow Row;
    Row.Cells = {TListCell{TListCellKind::Text, false, false, "05428"}};
    Row.CellCount = 1;
    // The first output cell takes input cell 0 and the second is a new text, so each written row
    // has two cells.
    const TOutputCell Cells[] = {{TOutputCell::TSource::Input, 0, {}},
                                 {TOutputCell::TSource::New, 0, "IT60X0542811101000000123456"}};
    for (int I = 0; I < 1000; ++I)
      Writer.Write(Row, Cells);
    // Checked after 1000 rows, before the run ends in any way.
    EXPECT_TRUE(NothingLeft()) << "a file with a name while the workbook is written";
    switch (GetParam().End) {
    case TEnd::Finished:
      Writer.Finish();
      break;
    case TEnd::Abandoned:
      break;
    case TEnd::Refused:
      // A number cell whose text is no number makes Write throw in mid-workbook.
      Row.Cells[0] = TListCell{TListCellKind::Number, false, false, "not a number"};
      EXPECT_THROW(Writer.Write(Row, Cells), std::runtime_error);
      break;
    }
  }
  std::fclose(Out);
  // Checked once the writer is destroyed and the stream closed, for every way the run ended.
  EXPECT_TRUE(NothingLeft());
  if (GetParam().End == TEnd::Finished) {
    // Only a finished workbook is read back, with all 1000 rows.
    EXPECT_EQ(ReadRows(FOutput.Path() / "out.xlsx", "Clienti").size(), 1000u);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, XlsxListWriterEnds,
                         ::testing::Values(TEndRow{"Finished", TEnd::Finished}, TEndRow{"Abandoned", TEnd::Abandoned},
                                           TEndRow{"Refused", TEnd::Refused}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(XlsxTemporaryFiles, ACancelledConversionLeavesNoFileAnywhere) {
  const std::filesystem::path Input = FOutput.Path() / "clienti.csv";
  std::ofstream(Input) << "ABI;CAB;Conto\n05428;11101;123456\n";
  // Cancel is set from the start, so the conversion stops as soon as it looks.
  const std::atomic<bool> Cancel{true};
  EXPECT_THROW(ConvertFile(Input.string(), (FOutput.Path() / "clienti-iban.xlsx").string(), {}, nullptr, &Cancel),
               EConvertCancelled);
  EXPECT_TRUE(NothingLeft());
  // Only the input list remains; no part-written workbook is left in the output folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FOutput.Path()), std::filesystem::directory_iterator()),
            1); // the list alone
}

} // namespace
} // namespace norvalto::lists::test
