// norvalto-cli convert, end to end through the built program, on fixture
// files in the shapes offices export: every row comes out, in order, with
// its bytes as they went in and two columns more.
#include "ProgramRun.h"
#include "lists/CsvConvert.h"

#include <csv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals; // "...\0..."s keeps the NUL bytes in the text

// ---- Reading the output back -------------------------------------------------------

using TRecord = std::vector<std::string>;

// The records of Text as libcsv reads them, fields as they stand.
std::vector<TRecord> ReadRecords(const std::string& Text, char Delimiter) {
  struct TSink {
    std::vector<TRecord> Records;
    TRecord Current;
  } Sink;
  csv_parser Parser{};
  csv_init(&Parser, 0);
  csv_set_delim(&Parser, static_cast<unsigned char>(Delimiter));
  csv_set_space_func(&Parser, [](unsigned char) { return 0; });
  auto OnField = [](void* S, std::size_t Length, void* Data) {
    static_cast<TSink*>(Data)->Current.emplace_back(static_cast<const char*>(S), Length);
  };
  auto OnRecord = [](int, void* Data) {
    auto* Target = static_cast<TSink*>(Data);
    Target->Records.push_back(std::move(Target->Current));
    Target->Current.clear();
  };
  csv_parse(&Parser, Text.data(), Text.size(), OnField, OnRecord, &Sink);
  csv_fini(&Parser, OnField, OnRecord, &Sink);
  csv_free(&Parser);
  return Sink.Records;
}

// The output without the three columns the converter adds: each record's
// IBAN, ERROR and NOTE, written as the converter writes them, are taken off
// in front of its line end. What is left must be the input to the byte (for
// lists whose rows are as wide as their header).
std::string DropAddedColumns(const std::string& Output, char Delimiter) {
  std::string Left = Output;
  std::size_t From = 0;
  for (const TRecord& Record : ReadRecords(Output, Delimiter)) {
    if (Record.size() < 3)
      return "record without the added columns";
    const auto Written = [&](std::string Field) {
      if (Field.find_first_of(std::string{Delimiter, '"', '\r', '\n'}) == std::string::npos)
        return Field;
      std::string Quoted = "\"";
      for (char C : Field)
        Quoted += C == '"' ? std::string("\"\"") : std::string(1, C);
      return Quoted + "\"";
    };
    const std::string Suffix = std::string(1, Delimiter) + Record[Record.size() - 3] + Delimiter +
                               Written(Record[Record.size() - 2]) + Delimiter + Written(Record.back());
    std::size_t At = Left.find(Suffix, From);
    while (At != std::string::npos) {
      const std::size_t After = At + Suffix.size();
      if (After == Left.size() || Left[After] == '\r' || Left[After] == '\n')
        break;
      At = Left.find(Suffix, At + 1);
    }
    if (At == std::string::npos)
      return "no added columns found for a record";
    Left.erase(At, Suffix.size());
    From = At;
  }
  return Left;
}

// ---- Fixtures ---------------------------------------------------------------------------

struct TFixtureRow {
  const char* Name;
  const char* Input;
  std::vector<std::string> Options;
  const char* Expected; // expected output fixture
  char Delimiter;
  int Status;
  const char* Summary;
  bool AsWideAsHeader = true; // every row: then taking the added columns off gives the input
};

void PrintTo(const TFixtureRow& Row, std::ostream* Os) { *Os << Row.Name; }

class ConvertFixture : public ::testing::TestWithParam<TFixtureRow> {};

TEST_P(ConvertFixture, AddsIbanAndErrorKeepingEveryByte) {
  const TFixtureRow& Row = GetParam();
  std::vector<std::string> Arguments = {"convert", std::string(NORVALTO_CLI_FIXTURES) + "/" + Row.Input};
  Arguments.insert(Arguments.end(), Row.Options.begin(), Row.Options.end());
  const TProgramRun Run = RunCli(Arguments);
  EXPECT_EQ(Run.Out, Fixture(Row.Expected));
  EXPECT_EQ(Run.Status, Row.Status);
  // The counts, then the first rows with errors.
  EXPECT_EQ(Run.Err.substr(0, Run.Err.find('\n') + 1), std::string("norvalto-cli convert: ") + Row.Summary + "\n");
  if (Row.AsWideAsHeader) {
    EXPECT_EQ(DropAddedColumns(Run.Out, Row.Delimiter), Fixture(Row.Input));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ConvertFixture,
    ::testing::Values(
        // Semicolons, CR LF, Windows-1252 "Società" and "Caffè", an account a spreadsheet shortened.
        TFixtureRow{"SemicolonCrLfWindows1252", "semicolon-crlf-1252.csv", {}, "semicolon-crlf-1252.expected.csv", ';',
                    0, "3 rows read, 3 IBANs written, 0 rows with errors"},
        // UTF-8 BOM, commas, quoted fields with a line break, doubled quotes and a delimiter inside.
        TFixtureRow{"BomCommasQuotes", "bom-comma-quoted.csv", {}, "bom-comma-quoted.expected.csv", ',', 1,
                    "3 rows read, 2 IBANs written, 1 row with errors"},
        // Too few and too many fields, a row of empty fields, a blank line, codes too long or with
        // letters: the short row padded, the long one's extra fields after the added columns.
        TFixtureRow{"Ragged", "ragged.csv", {}, "ragged.expected.csv", ';', 1,
                    "5 rows read, 1 IBAN written, 4 rows with errors", false},
        TFixtureRow{"HeaderOnly", "header-only.csv", {}, "header-only.expected.csv", ';', 0,
                    "0 rows read, 0 IBANs written, 0 rows with errors"},
        TFixtureRow{"Empty", "empty.csv", {}, "empty.csv", ';', 0, "0 rows read, 0 IBANs written, 0 rows with errors"},
        // A country column (any case, or empty for the default) and pipes.
        TFixtureRow{"CountryColumn", "country-column.csv", {}, "country-column.expected.csv", '|', 1,
                    "5 rows read, 4 IBANs written, 1 row with errors"},
        TFixtureRow{"NoHeaderTabsColumns", "no-header.tsv", {"--no-header", "--columns", "1,2,4"},
                    "no-header.expected.tsv", '\t', 0, "2 rows read, 2 IBANs written, 0 rows with errors"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---- Where the reads cut the list ----------------------------------------------------

// The list converted in memory, read ReadSize bytes at a time; or the
// refusal, with its message.
std::string ConvertInMemory(std::string Input, norvalto::lists::TConvertOptions Options, std::size_t ReadSize) {
  Options.ReadSize = ReadSize;
  Input.push_back('\0'); // fmemopen wants one byte at least
  std::FILE* In = fmemopen(Input.data(), Input.size() - 1 == 0 ? 1 : Input.size() - 1, "rb");
  if (Input.size() == 1)
    std::fgetc(In);
  char* Written = nullptr;
  std::size_t Size = 0;
  std::FILE* Out = open_memstream(&Written, &Size);
  std::string Result;
  try {
    norvalto::lists::ConvertCsv(In, Out, Options);
  } catch (const norvalto::lists::EConvertError& E) {
    Result = std::string("refused: ") + E.what();
  }
  std::fclose(In);
  std::fclose(Out);
  if (Result.empty())
    Result.assign(Written, Size);
  std::free(Written);
  return Result;
}

class ReadSizes : public ::testing::TestWithParam<const char*> {};

// A block may end inside a record, a quoted line break, a CR LF or the BOM:
// the output, or the refusal and its line, stays the same.
TEST_P(ReadSizes, DoNotChangeTheOutput) {
  const std::string Input = Fixture(GetParam());
  norvalto::lists::TConvertOptions Options;
  if (std::string(GetParam()) == "no-header.tsv") {
    Options.Header = false;
    Options.Columns = {"1", "2", "4"};
  }
  const std::string InOneBlock = ConvertInMemory(Input, Options, std::size_t{1} << 20);
  for (const std::size_t ReadSize : {4u, 5u, 6u, 7u, 11u, 64u})
    EXPECT_EQ(ConvertInMemory(Input, Options, ReadSize), InOneBlock) << ReadSize << " bytes at a time";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadSizes,
                         ::testing::Values("semicolon-crlf-1252.csv", "bom-comma-quoted.csv", "ragged.csv",
                                           "country-column.csv", "no-header.tsv", "header-only.csv", "empty.csv",
                                           "unterminated-quote.csv",
                                           // 5 KiB of titles with commas above a header split by ';'
                                           "titles-above-header.csv"),
                         [](const auto& Info) {
                           std::string Name = Info.param;
                           for (char& C : Name)
                             if (!std::isalnum(static_cast<unsigned char>(C)))
                               C = '_';
                           return Name;
                         });

// ---- Inputs that are not CSV, and the output file ------------------------------------

class ConvertFiles : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("norvalto-cli-test-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Path(const std::string& Name) const { return (Folder / Name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder))
      Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  fs::path Folder;
};

TEST_F(ConvertFiles, OutputIsWrittenWholeWithNothingLeftBeside) {
  WriteFile(Path("in.csv"), Fixture("ragged.csv"));
  const TProgramRun Run = RunCli({"convert", Path("in.csv"), "-o", Path("out.csv")});
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(ReadFile(Path("out.csv")), Fixture("ragged.expected.csv"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"in.csv", "out.csv"}));
}

struct TNotCsvRow {
  const char* Name;
  std::string Input;
  const char* Message;
};

void PrintTo(const TNotCsvRow& Row, std::ostream* Os) { *Os << Row.Name; }

class NotCsv : public ConvertFiles, public ::testing::WithParamInterface<TNotCsvRow> {};

// Stops with status 2 and the line, and leaves an existing output as it was.
TEST_P(NotCsv, StopsNamingTheLineAndLeavesNoOutput) {
  WriteFile(Path("in.csv"), GetParam().Input);
  WriteFile(Path("out.csv"), "earlier output");
  const TProgramRun Run = RunCli({"convert", Path("in.csv"), "-o", Path("out.csv")});
  EXPECT_EQ(Run.Status, 2);
  EXPECT_NE(Run.Err.find(GetParam().Message), std::string::npos) << Run.Err;
  EXPECT_EQ(ReadFile(Path("out.csv")), "earlier output");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"in.csv", "out.csv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NotCsv,
    ::testing::Values(
        TNotCsvRow{"UnterminatedQuote", Fixture("unterminated-quote.csv"),
                   "line 3: a quoted field is not closed before the end of the input"},
        // Binary at the start: neither CSV nor XLSX (a NUL, as UTF-16 without a BOM has).
        TNotCsvRow{"NulByteAtTheStart", "ABI;CAB;CONTO\n05428;11101;123456\n05428;1\0;1\n"s,
                   "not a CSV text or an XLSX workbook: save the sheet as CSV or XLSX"},
        TNotCsvRow{"ElfProgram", "\x7F" "ELF\x02\x01\x01\0\0\0"s, "not a CSV text or an XLSX workbook"},
        // Further in, the line of the NUL itself, not the line where its record began.
        TNotCsvRow{"NulFurtherIn", "ABI;CAB;CONTO;X\n05428;11101;123456;" + std::string(5000, 'x') + "\n05428;1\0;1\n"s,
                   "line 3: a NUL byte"},
        TNotCsvRow{"NulInQuotedLineBreak",
                   "ABI;CAB;CONTO;X\n05428;11101;123456;" + std::string(5000, 'x') + "\n\"05428\n\0\";11101;1\n"s,
                   "line 4: a NUL byte"},
        // An open quote early in a long list stops the run there, rather than
        // holding the rest of the list in memory.
        TNotCsvRow{"QuoteLeftOpenInALongList",
                   "ABI;CAB;CONTO\n05428;11101;\"123456\n" + std::string(17 << 20, 'x') + "\n05428;11101;123456\n",
                   "line 2: a record longer than 16 MiB"},
        TNotCsvRow{"NoAccountColumn", "ABI;CAB;NOME\n05428;11101;Rossi\n", "line 1: the header has no Conto, Conto corrente"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A spreadsheet's own format the converter cannot write is refused, rather
// than text written under its name.
TEST_F(ConvertFiles, RefusesAnOutputInAFormatItCannotWrite) {
  WriteFile(Path("in.csv"), Fixture("ragged.csv"));
  for (const char* Name : {"out.ods", "out.XLS", "out.xlsm"}) {
    const TProgramRun Run = RunCli({"convert", Path("in.csv"), "-o", Path(Name)});
    EXPECT_EQ(Run.Status, 2) << Name;
    EXPECT_NE(Run.Err.find("name the output .xlsx for a workbook or .csv for a text list"), std::string::npos) << Run.Err;
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"in.csv"}));
}

TEST_F(ConvertFiles, RefusesAFolderAsTheOutput) {
  WriteFile(Path("in.csv"), Fixture("ragged.csv"));
  fs::create_directory(Folder / "dd");
  for (const std::string& Output : {Path("dd"), Path("dd") + "/", Path("new") + "/"}) {
    const TProgramRun Run = RunCli({"convert", Path("in.csv"), "-o", Output});
    EXPECT_EQ(Run.Status, 2) << Output;
    EXPECT_NE(Run.Err.find("cannot write " + Output + ": Is a directory"), std::string::npos) << Run.Err;
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dd", "in.csv"}));
  EXPECT_TRUE(fs::is_empty(Folder / "dd"));
}

TEST_F(ConvertFiles, RefusesToWriteOverItsInput) {
  WriteFile(Path("in.csv"), Fixture("ragged.csv"));
  const TProgramRun Run = RunCli({"convert", Path("in.csv"), "-o", Path("in.csv")});
  EXPECT_EQ(Run.Status, 2);
  EXPECT_NE(Run.Err.find("refusing to write over the input"), std::string::npos) << Run.Err;
  EXPECT_EQ(ReadFile(Path("in.csv")), Fixture("ragged.csv"));
}

// A device named by -o is written into, never replaced by a plain file (as
// renaming a finished file over it would, for root): /dev/full gets the
// list and says why it cannot take it.
TEST_F(ConvertFiles, WritesIntoADeviceWithoutReplacingIt) {
  WriteFile(Path("in.csv"), Fixture("semicolon-crlf-1252.csv"));
  const TProgramRun Run = RunCli({"convert", Path("in.csv"), "-o", "/dev/full"});
  EXPECT_EQ(Run.Status, 2);
  EXPECT_NE(Run.Err.find("cannot write /dev/full: No space left on device"), std::string::npos) << Run.Err;
  EXPECT_TRUE(fs::is_character_file("/dev/full")) << "/dev/full was replaced";
  EXPECT_EQ(Entries(), (std::vector<std::string>{"in.csv"}));
}

// A run stopped while it writes its output leaves the earlier output as it
// was and nothing beside it, whatever stops it: a kill, which no program can
// catch, as much as the signals of a terminal, of a shutdown or of a closed
// pipe. A signal the run was started ignoring (SIGHUP under nohup) stays
// ignored, and the run goes on to the end. The list comes through a pipe held
// open, so the run cannot end before the signal.
struct TStopRow {
  const char* Name;
  int Signal;
  bool Ignored;
};

void PrintTo(const TStopRow& Row, std::ostream* Os) { *Os << Row.Name; }

class StoppedRun : public ConvertFiles, public ::testing::WithParamInterface<TStopRow> {
protected:
  // Whether the program Pid has a file open in Folder, named or not: the
  // output being written.
  bool WritingIntoFolder(int Pid) const {
    const std::string Prefix = fs::canonical(Folder).string() + "/";
    std::error_code Gone;
    for (const auto& Entry : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/fd", Gone)) {
      const fs::path Target = fs::read_symlink(Entry.path(), Gone);
      if (!Gone && Target.string().starts_with(Prefix))
        return true;
    }
    return false;
  }
  bool UnnamedFilesInFolder() const {
    const int Descriptor = open(Folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (Descriptor >= 0)
      close(Descriptor);
    return Descriptor >= 0;
  }
};

TEST_P(StoppedRun, LeavesTheEarlierOutputAndNothingBeside) {
  const TStopRow& Stop = GetParam();
  if (Stop.Signal == SIGKILL && !UnnamedFilesInFolder())
    GTEST_SKIP() << "the file system of " << Folder << " has no unnamed files (O_TMPFILE)";
  WriteFile(Path("out.csv"), "earlier output");
  const TRunningCli Run =
      StartCli({"convert", "-", "-o", Path("out.csv")}, Stop.Ignored ? std::vector<int>{Stop.Signal} : std::vector<int>{});
  constexpr int RowsPerRound = 4096;
  std::string Rows = "ABI;CAB;CONTO\n";
  for (int I = 0; I < RowsPerRound; ++I)
    Rows += "05428;11101;123456\n";
  // Rows until the output is open; the program reads its input in blocks.
  int Rounds = 0;
  bool Writing = false;
  for (; Rounds < 1000 && !Writing; ++Rounds) {
    ASSERT_EQ(write(Run.Input, Rows.data(), Rows.size()), static_cast<ssize_t>(Rows.size()));
    if (Rounds == 0)
      Rows.erase(0, Rows.find('\n') + 1); // the header once
    Writing = WritingIntoFolder(Run.Pid);
  }
  ASSERT_TRUE(Writing) << "the output was never opened";
  ASSERT_EQ(kill(Run.Pid, Stop.Signal), 0);
  if (Stop.Ignored) { // more of the list after the signal
    ASSERT_EQ(write(Run.Input, Rows.data(), Rows.size()), static_cast<ssize_t>(Rows.size()));
  }
  close(Run.Input);
  int Status = 0;
  ASSERT_EQ(waitpid(Run.Pid, &Status, 0), Run.Pid);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"out.csv"}));
  if (Stop.Ignored) {
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "status " << Status;
    const std::string Output = ReadFile(Path("out.csv"));
    EXPECT_EQ(std::count(Output.begin(), Output.end(), '\n'), 1 + (Rounds + 1) * RowsPerRound);
  } else {
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Stop.Signal) << "status " << Status;
    EXPECT_EQ(ReadFile(Path("out.csv")), "earlier output");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         ::testing::Values(TStopRow{"Kill", SIGKILL, false}, TStopRow{"Interrupt", SIGINT, false},
                                           TStopRow{"Terminate", SIGTERM, false},
                                           TStopRow{"HangUp", SIGHUP, false},
                                           TStopRow{"BrokenPipe", SIGPIPE, false},
                                           TStopRow{"HangUpUnderNohup", SIGHUP, true},
                                           TStopRow{"BrokenPipeIgnored", SIGPIPE, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// One column for two parts would compose IBANs of the wrong codes: refused
// before anything is read, by number or by name. (The branch's may be
// another's: the converter's rules have that case.)
TEST(ConvertStreams, AColumnGivenTwiceIsRefused) {
  for (const char* Columns : {"3,4,3", "1,2,3,03", "ABI,Cod. CAB,abi", "Cod. ABI,CAB,Conto,cod.abi"}) {
    const TProgramRun Run = RunCli({"convert", "-", "--columns", Columns}, "Conto;Nome;ABI;CAB\n123456;Rossi;5428;11101\n");
    EXPECT_EQ(Run.Status, 2) << Columns;
    EXPECT_EQ(Run.Out, "") << Columns;
    EXPECT_NE(Run.Err.find("is given twice"), std::string::npos) << Run.Err;
  }
}

TEST(ConvertStreams, StandardInputAndOutputWithDash) {
  const TProgramRun Run = RunCli({"convert", "-"}, Fixture("semicolon-crlf-1252.csv"));
  EXPECT_EQ(Run.Out, Fixture("semicolon-crlf-1252.expected.csv"));
  EXPECT_EQ(Run.Status, 0);
}

// The delimiter that makes a header of the line is found, though the line
// has more of another; a delimiter given wins over either.
TEST(ConvertStreams, DelimiterGiven) {
  const std::string Input = "ABI;CAB;CONTO;NOTE,a,b,c,d\n05428;11101;123456;x,y,z,w,v\n";
  const std::string Semicolons =
      "ABI;CAB;CONTO;NOTE,a,b,c,d;IBAN;ERROR;NOTE\n05428;11101;123456;x,y,z,w,v;IT60X0542811101000000123456;;\n";
  const TProgramRun Detected = RunCli({"convert", "-"}, Input);
  EXPECT_EQ(Detected.Out, Semicolons);
  EXPECT_EQ(Detected.Status, 0);
  const TProgramRun Given = RunCli({"convert", "--delimiter", ";", "-"}, Input);
  EXPECT_EQ(Given.Out, Semicolons);
  EXPECT_EQ(Given.Status, 0);
  const TProgramRun Commas = RunCli({"convert", "--delimiter", ",", "-"}, Input);
  EXPECT_EQ(Commas.Status, 2); // no ABI column by commas
}

struct TStreamRow {
  const char* Name;
  std::string Input;
  std::string Out;
  int Status;
};

void PrintTo(const TStreamRow& Row, std::ostream* Os) { *Os << Row.Name; }

class ConvertLines : public ::testing::TestWithParam<TStreamRow> {};

TEST_P(ConvertLines, KeepsWhatIsNoRecordAsItCame) {
  const TProgramRun Run = RunCli({"convert", "-"}, GetParam().Input);
  EXPECT_EQ(Run.Out, GetParam().Out);
  EXPECT_EQ(Run.Status, GetParam().Status);
}

const std::string Header = "ABI;CAB;CONTO\r\n";
const std::string HeaderOut = "ABI;CAB;CONTO;IBAN;ERROR;NOTE\r\n";

INSTANTIATE_TEST_SUITE_P(
    Stdin, ConvertLines,
    ::testing::Values(
        // libcsv reads no record in a line of blanks: it passes through, and
        // the IBAN goes on the line of the next record.
        TStreamRow{"BlankLinesBetweenRecords", Header + "  \r\n\t\r\n05428;11101;123456\r\n",
                   HeaderOut + "  \r\n\t\r\n05428;11101;123456;IT60X0542811101000000123456;;\r\n", 0},
        TStreamRow{"BlanksAtTheEnd", Header + "05428;11101;123456\r\n   ",
                   HeaderOut + "05428;11101;123456;IT60X0542811101000000123456;;\r\n   ", 0},
        // Quoted header names after a BOM are still names.
        TStreamRow{"BomThenQuotedHeader", "\xEF\xBB\xBF\"ABI\";\"CAB\";\"CONTO\"\r\n05428;11101;123456\r\n",
                   "\xEF\xBB\xBF\"ABI\";\"CAB\";\"CONTO\";IBAN;ERROR;NOTE\r\n05428;11101;123456;IT60X0542811101000000123456;;\r\n",
                   0},
        // A long UTF-8 account is quoted short, never cut inside a character.
        TStreamRow{"LongUtf8AccountQuotedWhole", Header + "05428;11101;" + "\xC3\xA8" + std::string(23, 'x') + "\xC3\xA8\r\n",
                   HeaderOut + "05428;11101;\xC3\xA8" + std::string(23, 'x') + "\xC3\xA8;;account '\xC3\xA8" +
                       std::string(22, 'x') + "...' is longer than 12 characters;\r\n",
                   1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A field of 100,000 characters passes whole; an account of 100,000 gets a
// short reason.
TEST(ConvertStreams, HugeFields) {
  const std::string Long(100'000, 'x');
  const std::string Input = "ABI;CAB;CONTO;NOTE\n05428;11101;123456;" + Long + "\n05428;11101;" + Long + ";\n";
  const TProgramRun Run = RunCli({"convert", "-"}, Input);
  EXPECT_EQ(Run.Out, "ABI;CAB;CONTO;NOTE;IBAN;ERROR;NOTE\n05428;11101;123456;" + Long +
                         ";IT60X0542811101000000123456;;\n05428;11101;" + Long +
                         ";;;account 'xxxxxxxxxxxxxxxxxxxxxxxx...' is longer than 12 characters;\n");
  EXPECT_EQ(DropAddedColumns(Run.Out, ';'), Input);
}

// The progress bar is drawn on a terminal only: through a pipe, standard
// error holds the summary alone; under a pseudo-terminal (script) it shows
// the share read and the rows per second.
TEST(ConvertProgress, OnATerminalOnly) {
  std::string Input = "ABI;CAB;CONTO\n";
  for (int I = 0; I < 10'000; ++I)
    Input += "05428;11101;" + std::to_string(I) + "\n";
  const TProgramRun Piped = RunCli({"convert", "-"}, Input);
  EXPECT_EQ(Piped.Err, "norvalto-cli convert: 10000 rows read, 10000 IBANs written, 0 rows with errors\n");

  const fs::path Folder = fs::temp_directory_path() / ("norvalto-cli-tty-" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  WriteFile((Folder / "in.csv").string(), Input);
  const std::string Command = std::string("script -qec '") + NORVALTO_CLI + " convert " + (Folder / "in.csv").string() +
                              " -o " + (Folder / "out.csv").string() + "' /dev/null";
  std::string Screen;
  if (std::FILE* Pipe = ::popen(Command.c_str(), "r")) {
    char Buffer[4096];
    for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
      Screen.append(Buffer, N);
    ::pclose(Pipe);
  }
  fs::remove_all(Folder);
  EXPECT_NE(Screen.find("rows/s"), std::string::npos) << Screen;
  EXPECT_NE(Screen.find("10000 rows read"), std::string::npos) << Screen;
}

} // namespace
