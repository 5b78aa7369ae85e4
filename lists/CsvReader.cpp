#include "lists/CsvReader.h"

#include "lists/ColumnNames.h"
#include "lists/Format.h"
#include "lists/ListConvert.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvalto::lists {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// No account list has a record this long; an input that does has most likely
// a quote left open, and would otherwise be held in memory to its end.
constexpr std::size_t RecordLimit = std::size_t{16} << 20;
// The encoding is told from this many bytes at the start, whatever the size
// of a read, so that every read size gives the same output.
constexpr std::size_t EncodingSample = 4096;

// The delimiters a list is read with when none is given, in this order.
constexpr std::array<char, 4> Candidates = {';', ',', '\t', '|'};

// The delimiter of a first line: the most frequent of ; , TAB | outside
// quotes, ";" when none is there. Nothing while the line may go on past
// Text (Whole: Text is all the input).
std::optional<char> DetectDelimiter(std::string_view Text, bool Whole) {
  std::array<std::size_t, 4> Counts{};
  bool Quoted = false;
  bool LineEnded = false;
  for (char C : Text) {
    if (C == '"')
      Quoted = !Quoted;
    else if (!Quoted && (C == '\n' || C == '\r'))
      LineEnded = true;
    else if (!Quoted)
      for (std::size_t I = 0; I < Candidates.size(); ++I)
        Counts[I] += C == Candidates[I];
    if (LineEnded)
      break;
  }
  if (!LineEnded && !Whole)
    return std::nullopt;
  std::size_t Best = 0;
  for (std::size_t I = 1; I < Candidates.size(); ++I)
    if (Counts[I] > Counts[Best])
      Best = I;
  return Counts[Best] == 0 ? ';' : Candidates[Best];
}

// Whether Line, split at Delimiter outside quotes, names a bank and an
// account column.
bool NamesAccountColumns(std::string_view Line, char Delimiter) {
  bool Bank = false;
  bool Account = false;
  std::string Field;
  const auto EndField = [&] {
    const TColumn Column = ColumnOfHeader(Field);
    Bank = Bank || Column == TColumn::Bank;
    Account = Account || Column == TColumn::Account;
    Field.clear();
  };
  bool Quoted = false;
  for (char C : Line) {
    if (C == '"')
      Quoted = !Quoted;
    else if (C == Delimiter && !Quoted)
      EndField();
    else
      Field += C;
  }
  EndField();
  return Bank && Account;
}

// The delimiter by which one of the first ten lines of Text names the bank
// and account columns, the first such line deciding: the header, below a
// title or an empty line whose own delimiters may say otherwise. Decided
// when a line has, or when ten lines, or all of a Whole text, have not;
// else the lines so far are not enough, and more text is needed.
struct THeaderDelimiter {
  std::optional<char> Delimiter;
  bool Decided = false;
};

THeaderDelimiter DelimiterOfHeader(std::string_view Text, bool Whole) {
  std::size_t Start = 0;
  for (int Line = 0; Line < 10; ++Line) {
    if (Start >= Text.size())
      return {std::nullopt, Whole};
    std::size_t End = Start;
    bool Quoted = false;
    while (End < Text.size() && (Quoted || (Text[End] != '\n' && Text[End] != '\r'))) {
      Quoted = Quoted != (Text[End] == '"');
      ++End;
    }
    if (End == Text.size() && !Whole)
      return {}; // a line that may go on past Text
    for (char Delimiter : Candidates)
      if (NamesAccountColumns(Text.substr(Start, End - Start), Delimiter))
        return {Delimiter, true};
    if (End == Text.size())
      return {std::nullopt, true};
    Start = End + (Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n' ? 2 : 1);
  }
  return {std::nullopt, true};
}

// The length of Excel's "sep=X" line at the start of Text (without its line
// end), or 0; Whole: Text is all the input.
std::size_t SepLine(std::string_view Text, bool Whole) {
  if (Text.size() < 5)
    return 0;
  const std::string_view Key = Text.substr(0, 4);
  if (Key != "sep=" && Key != "SEP=" && Key != "Sep=")
    return 0;
  const char Delimiter = Text[4];
  if (Delimiter == '"' || Delimiter == '\r' || Delimiter == '\n' || Delimiter == '\0')
    return 0;
  if (Text.size() == 5)
    return Whole ? 5 : 0;
  return Text[5] == '\r' || Text[5] == '\n' ? 5 : 0;
}

// The first CR or LF in [Begin, End), or End.
const char* FirstLineEnd(const char* Begin, const char* End) {
  const auto* Lf = static_cast<const char*>(std::memchr(Begin, '\n', static_cast<std::size_t>(End - Begin)));
  const char* Limit = Lf ? Lf : End;
  const auto* Cr = static_cast<const char*>(std::memchr(Begin, '\r', static_cast<std::size_t>(Limit - Begin)));
  return Cr ? Cr : Limit;
}

bool IsCsvSpace(char C, char Delimiter) { return (C == ' ' || C == '\t') && C != Delimiter; }

// Text into To, in the storage To already has: a row's cells are about as
// long as the last row's, and appending to an emptied string is a plain copy
// where assign() takes its general path (overlap checks) and resize() fills
// what it adds before the copy overwrites it.
void CopyInto(std::string& To, std::string_view Text) {
  To.clear();
  To.append(Text.data(), Text.size());
}

} // namespace

// libcsv's reading without CSV_STRICT, followed for where each field's bytes
// lie: leading blanks skipped; a field that then opens with a quote is quoted
// until a quote that is followed, after blanks, by the delimiter or the end;
// a doubled quote, or a quote followed by anything else, stays inside it. A
// quote after such a quote and blanks leaves the field where it was (it may
// still end at the next delimiter). A quote inside an unquoted field is a
// character like any other.
void SplitRawFields(std::string_view Raw, char Delimiter, std::vector<std::pair<std::size_t, std::size_t>>& Spans) {
  Spans.clear();
  enum { NotBegun, Unquoted, Quoted, MightHaveEnded } State = NotBegun;
  bool BlanksAfterQuote = false; // in MightHaveEnded
  std::size_t Start = 0;
  for (std::size_t I = 0; I < Raw.size(); ++I) {
    const char C = Raw[I];
    switch (State) {
    case NotBegun:
      if (C == Delimiter) {
        Spans.emplace_back(Start, I - Start);
        Start = I + 1;
      } else if (C == '"') {
        State = Quoted;
      } else if (!IsCsvSpace(C, Delimiter)) {
        State = Unquoted;
      }
      break;
    case Unquoted:
      if (C == Delimiter) {
        Spans.emplace_back(Start, I - Start);
        Start = I + 1;
        State = NotBegun;
      }
      break;
    case Quoted:
      if (C == '"') {
        State = MightHaveEnded;
        BlanksAfterQuote = false;
      }
      break;
    case MightHaveEnded:
      if (C == Delimiter) {
        Spans.emplace_back(Start, I - Start);
        Start = I + 1;
        State = NotBegun;
      } else if (IsCsvSpace(C, Delimiter)) {
        BlanksAfterQuote = true;
      } else if (C == '"' && BlanksAfterQuote) {
        BlanksAfterQuote = false; // a stray quote: the field may still end here
      } else {
        State = Quoted; // a doubled quote, or a stray character: the field goes on
      }
      break;
    }
  }
  Spans.emplace_back(Start, Raw.size() - Start);
}

struct TCsvReader::TState {
  std::FILE* In;
  std::size_t BlockSize;
  std::uint64_t Total;
  std::uint64_t Read = 0;
  csv_parser Parser{};
  char Delimiter = ';';
  std::string Bom;
  TTextEncoding Encoding = TTextEncoding::Windows1252;

  std::vector<char> Block;
  std::size_t Length = 0;     // bytes in Block
  std::size_t End = 0;        // of what may be read of Block (a CR at its end waits)
  std::size_t Pos = 0;        // next byte to feed
  std::size_t RecordStart = 0; // where the current record's bytes in Block begin
  bool AtEnd = false;
  bool Finished = false;
  bool QuoteFreeScan = true;
  const char* FirstNul = nullptr;
  std::size_t SepLength = 0;  // a "sep=X" line waiting to be given

  std::string Raw; // the current record's bytes from earlier blocks
  std::uint64_t RecordLine = 1;
  std::uint64_t Line = 1;
  bool RecordEnded = false;
  TListRow* Target = nullptr;

  std::size_t Fill(char* Into, std::size_t Size) {
    const std::size_t Got = std::fread(Into, 1, Size, In);
    if (Got == 0 && std::ferror(In))
      throw std::runtime_error(Format(Tr("cannot read the input: {reason}"), std::strerror(errno)));
    Read += Got;
    return Got;
  }

  [[noreturn]] static void Fail(const std::string& Why, std::uint64_t AtLine) {
    throw EConvertError(Format(Tr("line {number}: {reason}"), AtLine, Why));
  }

  static void AddCell(TListRow& Row, std::string_view Text) {
    if (Row.Cells.size() <= Row.CellCount)
      Row.Cells.resize(Row.CellCount + 1);
    TListCell& Cell = Row.Cells[Row.CellCount++];
    Cell.Kind = TListCellKind::Text;
    Cell.Formula = false;
    Cell.Integral = false;
    CopyInto(Cell.Text, Text);
  }

  static void OnField(void* Text, std::size_t Size, void* Self) {
    AddCell(*static_cast<TState*>(Self)->Target, {static_cast<const char*>(Text), Size});
  }

  static void OnRecord(int, void* Self) { static_cast<TState*>(Self)->RecordEnded = true; }

  void Feed(const char* Begin, const char* Stop) {
    const auto Size = static_cast<std::size_t>(Stop - Begin);
    if (Begin <= FirstNul && FirstNul < Stop)
      Fail(Tr("a NUL byte: this is not a CSV text"), Line);
    if (csv_parse(&Parser, Begin, Size, OnField, OnRecord, this) != Size)
      Fail(csv_strerror(csv_error(&Parser)), RecordLine);
  }

  bool IsBlank(std::string_view Text) const {
    return std::all_of(Text.begin(), Text.end(), [&](char C) { return IsCsvSpace(C, Delimiter); });
  }

  void MarkBlock() {
    FirstNul = static_cast<const char*>(std::memchr(Block.data() + Pos, '\0', End - Pos));
  }

  // The record ended by the line end just fed: Raw and its fields into Row.
  void GiveRecord(TListRow& Row, std::string_view Bytes, std::string_view LineEnd) {
    Row.Kind = TListRowKind::Record;
    Row.Number = RecordLine;
    Row.Raw.assign(Raw).append(Bytes);
    Row.LineEnd.assign(LineEnd);
    SplitRawFields(Row.Raw, Delimiter, Row.RawCells);
    if (Row.RawCells.size() != Row.CellCount)
      throw std::logic_error("the CSV reader split a record into other fields than libcsv");
    Raw.clear();
    RecordEnded = false;
  }

  // A line that is a whole record without a quote, split as libcsv splits
  // it: at every delimiter, each field without the blanks around it.
  void GiveQuoteFree(TListRow& Row, std::string_view Bytes, std::string_view LineEnd) {
    Row.Kind = TListRowKind::Record;
    Row.Number = RecordLine;
    CopyInto(Row.Raw, Bytes);
    if (Row.LineEnd.size() != LineEnd.size() || !std::equal(LineEnd.begin(), LineEnd.end(), Row.LineEnd.begin()))
      CopyInto(Row.LineEnd, LineEnd); // nearly always the last row's
    Row.RawCells.clear();
    const char* const Begin = Bytes.data();
    const char* const Stop = Begin + Bytes.size();
    for (const char* Field = Begin;;) {
      const auto* Next = static_cast<const char*>(std::memchr(Field, Delimiter, static_cast<std::size_t>(Stop - Field)));
      const char* FieldEnd = Next ? Next : Stop;
      Row.RawCells.emplace_back(static_cast<std::size_t>(Field - Begin), static_cast<std::size_t>(FieldEnd - Field));
      const char* First = Field;
      const char* Last = FieldEnd;
      while (First != Last && IsCsvSpace(*First, Delimiter))
        ++First;
      while (Last != First && IsCsvSpace(Last[-1], Delimiter))
        --Last;
      AddCell(Row, {First, static_cast<std::size_t>(Last - First)});
      if (!Next)
        break;
      Field = Next + 1;
    }
  }

  void GivePassthrough(TListRow& Row, std::string_view Bytes, std::string_view LineEnd, std::uint64_t Number) {
    Row.Kind = TListRowKind::Passthrough;
    Row.Number = Number;
    Row.CellCount = 0;
    Row.RawCells.clear();
    Row.Raw.assign(Raw).append(Bytes);
    Row.LineEnd.assign(LineEnd);
    Raw.clear();
  }

  // The next block into Block: what is left of the record so far goes into
  // Raw, a CR held back at the end of the last block comes first.
  void NextBlock() {
    Raw.append(Block.data() + RecordStart, Block.data() + End);
    if (Raw.size() > RecordLimit)
      Fail(Tr("a record longer than 16 MiB: is a quoted field left open?"), RecordLine);
    const std::size_t Carry = Length - End;
    if (Carry)
      Block[0] = '\r';
    const std::size_t Got = Fill(Block.data() + Carry, BlockSize - Carry);
    Length = Carry + Got;
    AtEnd = Got == 0;
    End = !AtEnd && Length > 0 && Block[Length - 1] == '\r' ? Length - 1 : Length;
    Pos = RecordStart = 0;
    MarkBlock();
  }

  // The last record may end without a line end. A line end fed to libcsv
  // (but not written) ends it, unless a quoted field is still open: then the
  // input is cut short, and not CSV.
  bool Finish(TListRow& Row) {
    Finished = true;
    if (IsBlank(Raw)) {
      if (Raw.empty())
        return false;
      GivePassthrough(Row, {}, {}, RecordLine);
      return true;
    }
    if (csv_parse(&Parser, "\n", 1, OnField, OnRecord, this) != 1)
      Fail(csv_strerror(csv_error(&Parser)), RecordLine);
    if (!RecordEnded)
      Fail(Tr("a quoted field is not closed before the end of the input"), RecordLine);
    GiveRecord(Row, {}, {});
    return true;
  }
};

TCsvReader::TCsvReader(std::FILE* In, std::optional<char> Delimiter, std::size_t ReadSize, std::string_view Prefix,
                       std::uint64_t TotalBytes, bool QuoteFreeScan)
    : FState(std::make_unique<TState>()) {
  TState& S = *FState;
  S.In = In;
  S.QuoteFreeScan = QuoteFreeScan;
  S.BlockSize = std::max<std::size_t>(ReadSize, 4);
  S.Total = TotalBytes;
  S.Read = Prefix.size();
  if (csv_init(&S.Parser, 0) != 0)
    throw std::bad_alloc();
  // libcsv grows a field's buffer by this much at a time (128 bytes by
  // default): a field of many megabytes would be copied over and over.
  csv_set_blk_size(&S.Parser, std::size_t(1) << 20);

  // The first block grows until it holds the encoding's sample and the whole
  // first line (the sep= line and the one after it), and the first ten lines
  // or the header among them, which tell the delimiter.
  S.Block.resize(std::max(S.BlockSize, Prefix.size()));
  std::copy(Prefix.begin(), Prefix.end(), S.Block.begin());
  S.Length = Prefix.size();
  for (;;) {
    if (S.Length == S.Block.size())
      S.Block.resize(S.Block.size() * 2);
    const std::size_t Got = S.Fill(S.Block.data() + S.Length, S.Block.size() - S.Length);
    S.Length += Got;
    S.AtEnd = Got == 0;
    std::string_view Text(S.Block.data(), S.Length);
    if (Text.substr(0, Utf8Bom.size()) == Utf8Bom)
      Text.remove_prefix(Utf8Bom.size());
    if (S.AtEnd || S.Length > RecordLimit)
      break;
    // The header's lines too, so that every read size finds the same delimiter.
    if (Text.size() >= EncodingSample &&
        (Delimiter || SepLine(Text, false) ||
         (Text.size() >= 5 && DetectDelimiter(Text, false) && DelimiterOfHeader(Text, false).Decided)))
      break;
  }
  S.Block.resize(S.Block.size() + PlainLineSlack); // never filled: no read goes past the size it had
  std::string_view Text(S.Block.data(), S.Length);
  if (Text.substr(0, Utf8Bom.size()) == Utf8Bom) {
    S.Bom = Utf8Bom;
    S.Pos = Utf8Bom.size();
    Text.remove_prefix(Utf8Bom.size());
  }
  S.Encoding = S.Bom.empty() ? DetectTextEncoding(Text.substr(0, EncodingSample), S.AtEnd && Text.size() <= EncodingSample)
                              : TTextEncoding::Utf8;
  // The sep= line is kept in the output, and a spreadsheet splits the output
  // by it: a delimiter given that is not its own would join the added cells
  // to the last field of every row as the spreadsheet reads them.
  S.SepLength = SepLine(Text, S.AtEnd);
  if (S.SepLength)
    S.Delimiter = Text[4];
  else if (Delimiter)
    S.Delimiter = *Delimiter;
  else
    S.Delimiter = DelimiterOfHeader(Text, S.AtEnd).Delimiter.value_or(*DetectDelimiter(Text, true));
  csv_set_delim(&S.Parser, static_cast<unsigned char>(S.Delimiter));
  S.End = !S.AtEnd && S.Length > 0 && S.Block[S.Length - 1] == '\r' ? S.Length - 1 : S.Length;
  S.RecordStart = S.Pos;
  S.MarkBlock();
}

TCsvReader::~TCsvReader() { csv_free(&FState->Parser); }

char TCsvReader::Delimiter() const { return FState->Delimiter; }
std::string_view TCsvReader::Bom() const { return FState->Bom; }
std::uint64_t TCsvReader::BytesRead() const { return FState->Read; }
std::uint64_t TCsvReader::TotalBytes() const { return FState->Total; }
TTextEncoding TCsvReader::TextEncoding() const { return FState->Encoding; }

// The rest of the block from the next row on, when Next() would give that
// row from this block (no record begun in an earlier one, no sep= line).
bool TCsvReader::PlainText(TPlainText& Text) {
  TState& S = *FState;
  if (!S.QuoteFreeScan || S.Finished || S.SepLength || S.Pos == S.End || !S.Raw.empty() || S.Pos != S.RecordStart)
    return false;
  Text.Begin = S.Block.data() + S.Pos;
  // A NUL byte ends the text: its line goes to Next(), which refuses it.
  Text.End = S.FirstNul && S.FirstNul >= Text.Begin ? S.FirstNul : S.Block.data() + S.End;
  Text.Delimiter = S.Delimiter;
  return true;
}

void TCsvReader::SkipPlainText(const char* To, std::uint64_t Lines) {
  TState& S = *FState;
  S.Pos = S.RecordStart = static_cast<std::size_t>(To - S.Block.data());
  S.Line += Lines;
  S.RecordLine = S.Line;
}

// The block is cut into pieces that end at a line end (CR, LF or CR LF):
// only there can a record end. libcsv reads each piece; when it ends a record
// the raw bytes since the last one are that record.
bool TCsvReader::Next(TListRow& Row) {
  TState& S = *FState;
  if (S.Finished)
    return false;
  S.Target = &Row;
  Row.CellCount = 0;
  if (S.SepLength) {
    // Excel's "sep=;" line: it sets the delimiter and is kept, unread by libcsv.
    const char* Begin = S.Block.data() + S.Pos;
    const char* Eol = Begin + S.SepLength;
    const char* PieceEnd = Eol;
    if (PieceEnd != S.Block.data() + S.End && *PieceEnd == '\r')
      ++PieceEnd;
    if (PieceEnd != S.Block.data() + S.End && *PieceEnd == '\n' && (PieceEnd == Eol || *Eol == '\r'))
      ++PieceEnd;
    S.GivePassthrough(Row, {Begin, S.SepLength}, {Eol, static_cast<std::size_t>(PieceEnd - Eol)}, 1);
    S.Pos = S.RecordStart = static_cast<std::size_t>(PieceEnd - S.Block.data());
    S.SepLength = 0;
    S.Line = S.RecordLine = 2;
    return true;
  }
  for (;;) {
    if (S.Pos == S.End) {
      if (S.AtEnd) {
        S.Raw.append(S.Block.data() + S.RecordStart, S.Block.data() + S.End);
        S.RecordStart = S.End;
        return S.Finish(Row);
      }
      S.NextBlock();
      continue;
    }
    const char* Block = S.Block.data();
    const char* P = Block + S.Pos;
    const char* Stop = Block + S.End;
    const char* Eol = FirstLineEnd(P, Stop);
    if (Eol == Stop) {
      S.Feed(P, Stop);
      S.Pos = S.End;
      continue;
    }
    const char* PieceEnd = Eol + 1;
    if (*Eol == '\r' && PieceEnd != Stop && *PieceEnd == '\n')
      ++PieceEnd;
    if (S.QuoteFreeScan && S.Raw.empty() && P == Block + S.RecordStart &&
        !(P <= S.FirstNul && S.FirstNul < PieceEnd) &&
        !std::memchr(P, '"', static_cast<std::size_t>(Eol - P))) {
      // A whole record in one line, no quote in it (libcsv is between
      // records here, and would read it the same way).
      const std::string_view Bytes(P, static_cast<std::size_t>(Eol - P));
      const std::string_view LineEnd(Eol, static_cast<std::size_t>(PieceEnd - Eol));
      if (S.IsBlank(Bytes))
        S.GivePassthrough(Row, Bytes, LineEnd, S.RecordLine);
      else
        S.GiveQuoteFree(Row, Bytes, LineEnd);
      S.Pos = S.RecordStart = static_cast<std::size_t>(PieceEnd - Block);
      S.RecordLine = ++S.Line;
      return true;
    }
    S.Feed(P, PieceEnd);
    ++S.Line;
    S.Pos = static_cast<std::size_t>(PieceEnd - Block);
    const std::string_view LineEnd(Eol, static_cast<std::size_t>(PieceEnd - Eol));
    const std::string_view Bytes(Block + S.RecordStart, static_cast<std::size_t>(Eol - (Block + S.RecordStart)));
    if (S.RecordEnded) {
      S.GiveRecord(Row, Bytes, LineEnd);
      S.RecordStart = S.Pos;
      S.RecordLine = S.Line;
      return true;
    }
    if (S.IsBlank(S.Raw) && S.IsBlank(Bytes)) {
      // A line of nothing or blanks between records: libcsv skips it, and so it stays.
      S.GivePassthrough(Row, Bytes, LineEnd, S.RecordLine);
      S.RecordStart = S.Pos;
      S.RecordLine = S.Line;
      return true;
    }
  }
}

} // namespace norvalto::lists
