// The preview of a list's first rows: the header and columns it finds are the
// ones the conversion then uses, and what it refuses is what the conversion
// refuses, with the same message.
#include "lists/ListFile.h"
#include "lists/ListPreview.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>

using namespace norvalto::lists;

namespace {

// N is the value the preview reports where it found nothing: a column that is not there, and also
// the header row when no header was found, as in the NoHeader and NoAccountColumn rows.
constexpr std::size_t N = NoColumn;

struct TPreviewRow {
  const char* Name;
  std::string Content; // written to a file; empty: a fixture by FixtureName
  // When this is non-null the test reads that fixture and ignores Content; when it is null,
  // Content is written to a temporary list.csv.
  const char* FixtureName;
  TListFormat Format;
  std::size_t HeaderRow;
  std::array<std::size_t, 4> Columns; // bank, branch, account, country
  TPreviewRefusal Refusal;
  // How many rows the preview returns, header included; FirstRowsOnly writes 81 lines and expects
  // only PreviewRows of them.
  std::size_t Rows;
};

// Prints only the case name, so a failing case is named rather than shown as the struct's raw
// bytes.
void PrintTo(const TPreviewRow& Row, std::ostream* Os) { *Os << Row.Name; }

std::string FixturePath(const char* AName) { return std::string(NORVALTO_LISTS_FIXTURES) + "/" + AName; }

class Preview : public ::testing::TestWithParam<TPreviewRow> {
protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // or removing each other's files.
    Folder = std::filesystem::temp_directory_path() / ("norvalto-preview-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // Each call overwrites the same list.csv; binary mode keeps "\n" as written, so the reader sees
  // exactly the bytes in the table.
  std::string Write(const std::string& AContent) {
    const std::string Path = (Folder / "list.csv").string();
    std::ofstream(Path, std::ios::binary) << AContent;
    return Path;
  }

  std::filesystem::path Folder;
};

// Yields ACount + 1 lines: the header, then rows with distinct accounts 100000, 100001 and so on.
std::string ManyRows(int ACount) {
  std::string Text = "ABI;CAB;Conto\n";
  for (int I = 0; I < ACount; ++I)
    Text += "05428;11101;" + std::to_string(100000 + I) + "\n";
  return Text;
}

TEST_P(Preview, FindsWhatTheConversionUses) {
  const TPreviewRow& Case = GetParam();
  const std::string Path = Case.FixtureName ? FixturePath(Case.FixtureName) : Write(Case.Content);
  const TListPreview Seen = PreviewList(Path, {});
  EXPECT_EQ(Seen.Format, Case.Format);
  EXPECT_EQ(Seen.Refusal, Case.Refusal) << Seen.Message;
  EXPECT_EQ(Seen.HeaderRow, Case.HeaderRow);
  EXPECT_EQ(Seen.Columns.Parts[BankSlot], Case.Columns[0]);
  EXPECT_EQ(Seen.Columns.Parts[BranchSlot], Case.Columns[1]);
  EXPECT_EQ(Seen.Columns.Parts[AccountSlot], Case.Columns[2]);
  EXPECT_EQ(Seen.Columns.Parts[CountrySlot], Case.Columns[3]);
  EXPECT_EQ(Seen.Rows.size(), Case.Rows);
  // RowNumbers runs in step with Rows: one source row number for each previewed row.
  EXPECT_EQ(Seen.RowNumbers.size(), Seen.Rows.size());

  // The conversion refuses exactly what the preview says it would, in the
  // same words, and takes what the preview takes.
  std::string Refused;
  try {
    // The output goes into Folder, so TearDown removes it with the input.
    ConvertFile(Path, (Folder / "out.csv").string(), {});
  } catch (const std::exception& E) {
    Refused = E.what();
  }
  // Only the text after the first ':' is compared, so a prefix that differs between the two
  // messages does not matter; if a message has no colon, find gives npos, npos + 1 wraps to 0, and
  // the whole message is compared.
  if (Case.Refusal == TPreviewRefusal::None)
    EXPECT_EQ(Refused, "");
  else
    EXPECT_EQ(Refused.substr(Refused.find(':') + 1), Seen.Message.substr(Seen.Message.find(':') + 1));
}

// The last argument names each case by its Name field, which must hold only letters, digits and
// underscores for gtest to accept it.
INSTANTIATE_TEST_SUITE_P(
    Lists, Preview,
    testing::Values(
        TPreviewRow{"HeaderFirst", "ABI;CAB;Conto;Nome\n05428;11101;123456;Rossi\n", nullptr, TListFormat::Csv, 0,
                    {0, 1, 2, N}, TPreviewRefusal::None, 2},
        TPreviewRow{"TitleAboveItalianHeader", {}, "office-accounts.csv", TListFormat::Csv, 1, {0, 1, 2, 3},
                    TPreviewRefusal::None, 7},
        TPreviewRow{"ColumnsInAnyOrder", "Nome,Conto corrente,Nazione,Codice CAB,Codice ABI\nRossi,1,IT,11101,05428\n",
                    nullptr, TListFormat::Csv, 0, {4, 3, 1, 2}, TPreviewRefusal::None, 2},
        TPreviewRow{"OwnOutputAgain", "ABI;CAB;Conto;IBAN;ERRORE;NOTA\n05428;11101;1;;;\n", nullptr, TListFormat::Csv,
                    0, {0, 1, 2, N}, TPreviewRefusal::None, 2},
        TPreviewRow{"NoHeader", "05428;11101;123456\n03069;01600;1\n", nullptr, TListFormat::Csv, N, {N, N, N, N},
                    TPreviewRefusal::NoHeader, 2},
        TPreviewRow{"NoAccountColumn", "ABI;CAB;Nome\n05428;11101;Rossi\n", nullptr, TListFormat::Csv, N,
                    {N, N, N, N}, TPreviewRefusal::NoHeader, 2},
        TPreviewRow{"Binary", std::string("\x7F" "ELF\x02\x01\x01\x00\x00", 9), nullptr, TListFormat::NotAList, N,
                    {N, N, N, N}, TPreviewRefusal::NotAList, 0},
        TPreviewRow{"FirstRowsOnly", ManyRows(80), nullptr, TListFormat::Csv, 0, {0, 1, 2, N}, TPreviewRefusal::None,
                    PreviewRows},
        // A sheet stores no empty row: six rows of the seven lines.
        TPreviewRow{"Workbook", {}, "libreoffice-office-accounts.xlsx", TListFormat::Xlsx, 1, {0, 1, 2, 3},
                    TPreviewRefusal::None, 6},
        TPreviewRow{"UnicodeText", {}, "libreoffice-office-accounts-utf16le.txt", TListFormat::Utf16Csv, 1,
                    {0, 1, 2, 3}, TPreviewRefusal::None, 7}),
    [](const testing::TestParamInfo<TPreviewRow>& AInfo) { return AInfo.param.Name; });

TEST(PreviewRefusal, AFileThatIsNotThereIsSaidSo) {
  // A path that cannot be opened is a refusal of its own, and its message names the path so the
  // user can see which file was meant.
  const TListPreview Seen = PreviewList("/nonexistent/list.csv", {});
  EXPECT_EQ(Seen.Refusal, TPreviewRefusal::Unreadable);
  EXPECT_NE(Seen.Message.find("/nonexistent/list.csv"), std::string::npos) << Seen.Message;
}

TEST(PreviewRefusal, ColumnsGivenAreCheckedAgainstTheHeader) {
  TConvertOptions Options;
  // "Numero" is not in the header written below, so the columns given cannot all be found and the
  // preview refuses as if there were no header.
  Options.Columns = {"ABI", "CAB", "Numero"};
  const auto Path = std::filesystem::temp_directory_path() / ("norvalto-given-" + std::to_string(getpid()) + ".csv");
  std::ofstream(Path, std::ios::binary) << "ABI;CAB;Conto\n05428;11101;1\n";
  const TListPreview Seen = PreviewList(Path.string(), Options);
  // The file lives outside any fixture folder, so it is removed here, as soon as it has been read;
  // the EXPECTs below do not need it.
  std::filesystem::remove(Path);
  EXPECT_EQ(Seen.Refusal, TPreviewRefusal::NoHeader);
  EXPECT_NE(Seen.Missing.find("Numero"), std::string::npos) << Seen.Missing;
}

} // namespace
