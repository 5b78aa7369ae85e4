// Fuzz target for norvalto-cli convert. The first byte picks the delimiter
// or its detection (an Excel "sep=X" first line overrides either), whether
// the first row is a header, whether the columns are given and how many
// bytes are read at a time; the rest is the list. Input that is not CSV may be refused
// (EConvertError); anything else must keep every row: the output read back
// with libcsv has as many records as the input, each with the input's fields
// unchanged and the added ones under their headers. Read in small blocks, the
// list must give the same bytes, or the same refusal, as read in one. The
// CSV reader's split of quote-free lines must give the very rows (cells, raw
// bytes, spans, line ends), or the same refusal, that libcsv gives.
#include "lists/ColumnNames.h"
#include "lists/CsvConvert.h"
#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"

#include "ListFuzzSupport.h"

#include <csv.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace norvalto::lists;
using namespace norvalto::fuzz;

namespace {

using TRecord = std::vector<std::string>;

struct TRecords {
  std::vector<TRecord> All;
  TRecord Current;
};

void OnField(void* Text, std::size_t Length, void* Data) {
  static_cast<TRecords*>(Data)->Current.emplace_back(static_cast<const char*>(Text), Length);
}

void OnRecord(int, void* Data) {
  auto* Records = static_cast<TRecords*>(Data);
  Records->All.push_back(std::move(Records->Current));
  Records->Current.clear();
}

// A leading UTF-8 BOM is no part of the first field, as convert reads it.
std::vector<TRecord> ReadRecords(const char* Text, std::size_t Size, char Delimiter) {
  if (Size >= 3 && std::memcmp(Text, "\xEF\xBB\xBF", 3) == 0) {
    Text += 3;
    Size -= 3;
  }
  TRecords Records;
  csv_parser Parser{};
  csv_init(&Parser, 0);
  csv_set_delim(&Parser, static_cast<unsigned char>(Delimiter));
  csv_parse(&Parser, Text, Size, OnField, OnRecord, &Records);
  csv_fini(&Parser, OnField, OnRecord, &Records);
  csv_free(&Parser);
  return std::move(Records.All);
}

// The delimiter of Excel's "sep=X" first line (after a UTF-8 BOM), which
// the converter keeps as it is and splits the list by, whatever delimiter it
// was given; 0 when there is none.
char SepLineDelimiter(const char* Text, std::size_t Size) {
  if (Size >= 3 && std::memcmp(Text, "\xEF\xBB\xBF", 3) == 0) {
    Text += 3;
    Size -= 3;
  }
  if (Size < 5 || (std::memcmp(Text, "sep=", 4) != 0 && std::memcmp(Text, "SEP=", 4) != 0 &&
                   std::memcmp(Text, "Sep=", 4) != 0))
    return 0;
  const char Delimiter = Text[4];
  if (Delimiter == '"' || Delimiter == '\r' || Delimiter == '\n' || Delimiter == '\0')
    return 0;
  return Size == 5 || Text[5] == '\r' || Text[5] == '\n' ? Delimiter : 0;
}

// A field is blank when it is made only of spaces, tabs and no-break spaces
// (Windows-1252's A0, UTF-8's C2 A0). A C2 byte of its own is a character
// (Windows-1252's capital A circumflex): its row is converted.
bool IsBlank(const TRecord& Record) {
  for (const std::string& Field : Record)
    for (std::size_t I = 0; I < Field.size(); ++I) {
      const char C = Field[I];
      if (C == '\xC2' && I + 1 < Field.size() && Field[I + 1] == '\xA0')
        ++I;
      else if (C != ' ' && C != '\t' && C != '\xA0')
        return false;
    }
  return true;
}

// A record of the converter's own output: its fields where they were, padded
// to Width, all but those at Replaced unchanged.
bool KeptInPlace(const TRecord& Before, const TRecord& After, std::size_t Width,
                 const std::vector<std::size_t>& Replaced) {
  if (After.size() != std::max(Before.size(), Width))
    return false;
  for (std::size_t F = 0; F < After.size(); ++F) {
    const bool Skip = std::find(Replaced.begin(), Replaced.end(), F) != Replaced.end();
    if (!Skip && After[F] != (F < Before.size() ? Before[F] : std::string()))
      return false;
  }
  return true;
}

// Where a record of the input went in the output: Width fields (padded),
// then three added, then the rest; or, for the converter's own output (Added
// given), the same fields with those at Added replaced.
bool Kept(const TRecord& Before, const TRecord& After, std::size_t Width, const std::vector<std::size_t>& Added) {
  if (IsBlank(Before))
    return After == Before;
  if (!Added.empty())
    return KeptInPlace(Before, After, Width, Added);
  if (After.size() != std::max(Before.size(), Width) + 3)
    return false;
  for (std::size_t F = 0; F < Width; ++F)
    if (After[F] != (F < Before.size() ? Before[F] : std::string()))
      return false;
  for (std::size_t F = Width; F < Before.size(); ++F)
    if (After[F + 3] != Before[F])
      return false;
  return true;
}

// The delimiter the reader takes for the list: a sep= line's, the one given,
// or the one it detects.
char DelimiterOf(const char* Text, std::size_t Length, const TConvertOptions& Options) {
  char Delimiter = ';';
  RunInMemory({Text, Length}, [&](std::FILE* In, std::FILE*) {
    Delimiter = TCsvReader(In, Options.Delimiter, Options.ReadSize).Delimiter();
  });
  return Delimiter;
}

// Converts the list; true when it is refused as not CSV. InFull: every line
// split into cells and read in full, none written from its bytes.
bool Convert(const char* Text, std::size_t Length, const TConvertOptions& Options, std::string& Output,
             bool InFull = false) {
  TMemoryRun Run = RunInMemory({Text, Length}, [&](std::FILE* In, std::FILE* Out) {
    if (!InFull) {
      ConvertCsv(In, Out, Options);
      return;
    }
    TCsvReader Reader(In, Options.Delimiter, Options.ReadSize, {}, 0, false);
    TCsvWriter Writer(Out, Reader.Delimiter(), Reader.Bom());
    ConvertList(Reader, Writer, Options);
  });
  Output = Run.Refused ? std::string() : std::move(Run.Output);
  return Run.Refused;
}

// Every row of the list as TCsvReader gives it, each as one string, or the
// refusal's message.
std::vector<std::string> ReadRows(const char* Text, std::size_t Length, const TConvertOptions& Options,
                                  bool QuoteFreeScan) {
  std::vector<std::string> Rows;
  const TMemoryRun Run = RunInMemory({Text, Length}, [&](std::FILE* In, std::FILE*) {
    TCsvReader Reader(In, Options.Delimiter, Options.ReadSize, {}, 0, QuoteFreeScan);
    TListRow Row;
    while (Reader.Next(Row)) {
      std::string Said = std::to_string(static_cast<int>(Row.Kind)) + '/' + std::to_string(Row.Number) + '/' +
                         Row.Raw + '/' + Row.LineEnd;
      for (std::size_t I = 0; I < Row.CellCount; ++I)
        Said += '/' + Row.Cells[I].Text + '@' + std::to_string(Row.RawCells[I].first) + '+' +
                std::to_string(Row.RawCells[I].second);
      Rows.push_back(std::move(Said));
    }
  });
  if (Run.Refused)
    Rows.push_back("refused: " + Run.Output);
  return Rows;
}

// Whether a header names the ABI, CAB and account columns, as the converter
// looks for them when no columns are given: a row above the header may have
// IBAN, ERROR and NOTE cells of its own, and be kept as it is.
bool NamesTheCodes(const TRecord& Header) {
  bool Bank = false, Branch = false, Account = false;
  for (const std::string& Field : Header) {
    const TColumn Column = ColumnOfHeader(Field);
    Bank = Bank || Column == TColumn::Bank;
    Branch = Branch || Column == TColumn::Branch;
    Account = Account || Column == TColumn::Account;
  }
  return Bank && Branch && Account;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1)
    return 0;
  const TConvertOptions Options = ConvertOptionsOfByte(Data[0]);
  const char* Text = reinterpret_cast<const char*>(Data + 1);
  const std::size_t Length = Size - 1;

  Check(ReadRows(Text, Length, Options, true) == ReadRows(Text, Length, Options, false),
        "quote-free lines split as libcsv splits them");

  std::string Output;
  const bool Refused = Convert(Text, Length, Options, Output);
  std::string InFull;
  Check(Convert(Text, Length, Options, InFull, true) == Refused && InFull == Output,
        "lines written from their bytes as the full reading writes them");
  if (Options.ReadSize != TConvertOptions().ReadSize) {
    std::string Whole;
    TConvertOptions InOneBlock = Options;
    InOneBlock.ReadSize = TConvertOptions().ReadSize;
    Check(Convert(Text, Length, InOneBlock, Whole) == Refused && (Refused || Whole == Output),
          "small reads give what one read gives");
  }
  if (!Refused) {
    const char Sep = SepLineDelimiter(Text, Length);
    const char Delimiter = Sep ? Sep : DelimiterOf(Text, Length, Options);
    std::vector<TRecord> Before = ReadRecords(Text, Length, Delimiter);
    std::vector<TRecord> After = ReadRecords(Output.data(), Output.size(), Delimiter);
    Check(Before.size() == After.size(), "as many records out as in");
    // The sep= line is no record: kept as it is, and no width to the rows.
    if (Sep) {
      Check(!Before.empty() && After.front() == Before.front(), "the sep= line is kept as it is");
      Before.erase(Before.begin());
      After.erase(After.begin());
    }
    // The header: the first record whose added cells are under IBAN, ERROR
    // and NOTE in the output; its width is where the added columns stand.
    std::size_t Width = 0;
    std::vector<std::size_t> Added;
    bool HeaderSeen = !Options.Header;
    // Rows above the header are laid out as the header is: checked once it is
    // found. Above the header of its own output every field stays where it
    // is, those under the added columns too, a short row padded.
    std::vector<std::size_t> Above;
    const auto AboveKept = [&] {
      for (const std::size_t A : Above) {
        const bool InPlace = !Added.empty() && !IsBlank(Before[A]);
        if (InPlace ? !KeptInPlace(Before[A], After[A], Width, {}) : !Kept(Before[A], After[A], Width, {}))
          return false;
      }
      return true;
    };
    for (std::size_t R = 0; R < Before.size(); ++R) {
      if (!HeaderSeen && !IsBlank(Before[R])) {
        const TRecord& Out = After[R];
        // A list may have a column of notes of its own before the added
        // ones: the last IBAN, ERROR and NOTE are the converter's.
        std::vector<std::size_t> Own;
        for (const TColumn Column : {TColumn::Iban, TColumn::Error, TColumn::Note})
          for (std::size_t F = Before[R].size(); F-- > 0;)
            if (ColumnOfHeader(Before[R][F]) == Column) {
              Own.push_back(F);
              break;
            }
        const std::size_t N = Before[R].size();
        if (Own.size() == 3 && Out == Before[R] && (!Options.Columns.empty() || NamesTheCodes(Before[R]))) {
          HeaderSeen = true, Width = N, Added = Own;
          Check(AboveKept(), "rows above its own output's header are kept");
          continue;
        }
        if (Out.size() == N + 3 && Out[N] == "IBAN" && Out[N + 1] == "ERROR" && Out[N + 2] == "NOTE") {
          HeaderSeen = true, Width = N;
          Added.clear();
          Check(Kept(Before[R], Out, Width, Added) && AboveKept(), "the header and the rows above it are kept");
          continue;
        }
        Above.push_back(R);
        continue;
      }
      if (Width == 0 && !HeaderSeen)
        continue;
      if (Width == 0) // no header: the first record sets the width
        Width = std::max<std::size_t>(Before[R].size(), 3);
      Check(Kept(Before[R], After[R], Width, Added), "a record's fields are kept, the added ones under their headers");
    }
  }
  return 0;
}
