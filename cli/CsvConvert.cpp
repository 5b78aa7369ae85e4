#include "CsvConvert.h"

#include "IbanComposer.h"

#include <csv.h>
#include <norvalto/BankClass.h>
#include <norvalto/Countries.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace norvalto::cli {

namespace {

constexpr std::size_t OutputBlock = 1 << 20; // written at a time
constexpr std::uint64_t ProgressEvery = 4096;
constexpr std::string_view Bom = "\xEF\xBB\xBF";
// No account list has a record this long; an input that does has most likely
// a quote left open, and would otherwise be held in memory to its end.
constexpr std::size_t RecordLimit = std::size_t{16} << 20;

// Column slots: what the converter reads of a row.
enum TSlot : std::size_t { BankSlot, BranchSlot, AccountSlot, CountrySlot, SlotCount };
constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);

// The slot a part of an account of any country is read from.
TSlot SlotOfRole(TPartRole Role) {
  switch (Role) {
  case TPartRole::Bank: return BankSlot;
  case TPartRole::Branch: return BranchSlot;
  case TPartRole::Account: return AccountSlot;
  }
  return AccountSlot;
}

std::string HeaderKey(std::string_view Name) {
  std::string Key;
  for (char C : Name) {
    if (C == ' ')
      continue;
    Key += C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
  }
  return Key;
}

// The slot a header names, or SlotCount.
std::size_t SlotOfHeader(std::string_view Name) {
  const std::string Key = HeaderKey(Name);
  if (Key == "ABI" || Key == "BANK")
    return BankSlot;
  if (Key == "CAB" || Key == "BRANCH")
    return BranchSlot;
  if (Key == "CONTO" || Key == "CONTOCORRENTE" || Key == "C/C" || Key == "ACCOUNT")
    return AccountSlot;
  if (Key == "PAESE" || Key == "COUNTRY")
    return CountrySlot;
  return SlotCount;
}

// The delimiter of a first line: the most frequent of ; , TAB | outside
// quotes, ";" when none is there. Nothing while the line may go on past
// Text (Whole: Text is all the input).
std::optional<char> DetectDelimiter(std::string_view Text, bool Whole) {
  constexpr std::array<char, 4> Candidates = {';', ',', '\t', '|'};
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

// The first CR or LF in [Begin, End), or End.
const char* FirstLineEnd(const char* Begin, const char* End) {
  const auto* Lf = static_cast<const char*>(std::memchr(Begin, '\n', static_cast<std::size_t>(End - Begin)));
  const char* Limit = Lf ? Lf : End;
  const auto* Cr = static_cast<const char*>(std::memchr(Begin, '\r', static_cast<std::size_t>(Limit - Begin)));
  return Cr ? Cr : Limit;
}

class TConverter {
public:
  TConverter(std::FILE* In, std::FILE* Out, const TConvertOptions& Options, TConvertProgress* Progress)
      : FIn(In), FOut(Out), FOptions(Options), FProgress(Progress) {
    FDefaultCountry = FindCountry(Options.Country);
    if (!FDefaultCountry)
      throw TConvertError("unknown country '" + Options.Country + "' (the countries are " + CountryCodes() + ")");
    FColumns.fill(NoColumn);
    if (!Options.Columns.empty())
      for (std::size_t Slot = 0; Slot < Options.Columns.size() && Slot < SlotCount; ++Slot)
        FColumns[Slot] = Options.Columns[Slot] - 1;
    else if (!Options.Header)
      FColumns = {0, 1, 2, NoColumn};
    FHeaderDone = !Options.Header;
    if (FHeaderDone)
      MapColumns();
    if (csv_init(&FParser, 0) != 0)
      throw std::runtime_error("out of memory");
    // libcsv grows a field's buffer by this much at a time (128 bytes by
    // default): a field of many megabytes would be copied over and over,
    // which takes minutes wherever realloc cannot grow in place.
    csv_set_blk_size(&FParser, std::size_t(1) << 20);
  }
  ~TConverter() { csv_free(&FParser); }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  TConvertSummary Run();

private:
  std::size_t Read(char* Into, std::size_t Size);
  std::size_t Start(std::string_view FirstBlock);
  static void OnField(void* Text, std::size_t Length, void* Self);
  static void OnRecord(int, void* Self);

  void ProcessBlock(const char* Begin, const char* End);
  void Feed(const char* Begin, const char* End);
  bool IsBlank(std::string_view Text) const; // only spaces and tabs that do not delimit
  void Finish();
  void Emit(std::string_view Content, std::string_view LineEnd);
  void EmitHeader(std::string_view Content, std::string_view LineEnd);
  void ConvertRow();
  void MapColumns();
  [[noreturn]] void Fail(const std::string& Why, std::uint64_t Line);
  void Write(std::string_view Text);
  void Flush();

  std::FILE* FIn;
  std::FILE* FOut;
  const TConvertOptions& FOptions;
  TConvertProgress* FProgress;
  const TCountry* FDefaultCountry = nullptr;
  csv_parser FParser{};
  char FDelimiter = ';';

  std::array<std::size_t, SlotCount> FColumns{};
  std::vector<std::size_t> FSlotOfColumn; // the slot each column fills, or SlotCount
  bool FHeaderDone = false;
  std::vector<std::string> FHeaderFields;

  // The record being read: its raw bytes and the fields the slots want.
  std::string FRaw;
  const char* FFirstNul = nullptr; // in the block being read
  std::uint64_t FRecordLine = 1;
  std::uint64_t FLine = 1;
  bool FRecordEnded = false;
  std::size_t FFieldCount = 0;
  std::array<std::string, SlotCount> FFields;
  std::array<bool, SlotCount> FSeen{};

  // What a row gives.
  TIbanComposer FComposer;
  std::array<std::string, 3> FCodes;
  std::string FIban;
  std::string FError;
  std::string FQuoted;
  std::string FNeedsQuotes; // characters that make libcsv quote a field

  std::string FOutBuffer;
  std::uint64_t FBytesRead = 0;
  TConvertSummary FSummary;
};

void TConverter::OnField(void* Text, std::size_t Length, void* Self) {
  auto& C = *static_cast<TConverter*>(Self);
  const std::string_view Field(static_cast<const char*>(Text), Length);
  if (!C.FHeaderDone) {
    C.FHeaderFields.emplace_back(Field);
  } else {
    if (C.FFieldCount < C.FSlotOfColumn.size()) {
      if (const std::size_t Slot = C.FSlotOfColumn[C.FFieldCount]; Slot != SlotCount) {
        std::string& Target = C.FFields[Slot];
        Target.resize(Field.size());
        if (!Field.empty())
          std::memcpy(Target.data(), Field.data(), Field.size());
        C.FSeen[Slot] = true;
      }
    }
  }
  ++C.FFieldCount;
}

void TConverter::OnRecord(int, void* Self) { static_cast<TConverter*>(Self)->FRecordEnded = true; }

void TConverter::Fail(const std::string& Why, std::uint64_t Line) {
  throw TConvertError("line " + std::to_string(Line) + ": " + Why);
}

void TConverter::Write(std::string_view Text) {
  FOutBuffer.append(Text);
  if (FOutBuffer.size() >= OutputBlock)
    Flush();
}

void TConverter::Flush() {
  if (!FOutBuffer.empty() && std::fwrite(FOutBuffer.data(), 1, FOutBuffer.size(), FOut) != FOutBuffer.size())
    throw std::runtime_error(std::string("cannot write the output: ") + std::strerror(errno));
  FOutBuffer.clear();
}

void TConverter::Feed(const char* Begin, const char* End) {
  const auto Length = static_cast<std::size_t>(End - Begin);
  if (Begin <= FFirstNul && FFirstNul < End)
    Fail("a NUL byte: this is not a CSV text", FLine);
  if (csv_parse(&FParser, Begin, Length, OnField, OnRecord, this) != Length)
    Fail(csv_strerror(csv_error(&FParser)), FRecordLine);
}

// The block is cut into pieces that end at a line end (CR, LF or CR LF):
// only there can a record end. libcsv reads each piece; when it ends a record
// the raw bytes since the last one are that record. They are read where they
// lie in the block and copied only when a record runs over into the next.
void TConverter::ProcessBlock(const char* Begin, const char* End) {
  FFirstNul = static_cast<const char*>(std::memchr(Begin, '\0', static_cast<std::size_t>(End - Begin)));
  const char* Record = Begin; // where the bytes of the current record in this block begin
  const char* P = Begin;
  while (P != End) {
    const char* Eol = FirstLineEnd(P, End);
    if (Eol == End) {
      Feed(P, End);
      break;
    }
    const char* PieceEnd = Eol + 1;
    if (*Eol == '\r' && PieceEnd != End && *PieceEnd == '\n')
      ++PieceEnd;
    Feed(P, PieceEnd);
    ++FLine;
    const std::string_view LineEnd(Eol, static_cast<std::size_t>(PieceEnd - Eol));
    if (FRecordEnded) {
      std::string_view Raw(Record, static_cast<std::size_t>(Eol - Record));
      if (!FRaw.empty()) {
        FRaw.append(Raw);
        Raw = FRaw;
      }
      Emit(Raw, LineEnd);
      Record = PieceEnd;
      FRecordLine = FLine;
    } else if (IsBlank(FRaw) && IsBlank({Record, static_cast<std::size_t>(Eol - Record)})) {
      // A line of nothing or blanks between records: libcsv skips it, and so it stays.
      Write(FRaw);
      Write({Record, static_cast<std::size_t>(PieceEnd - Record)});
      FRaw.clear();
      Record = PieceEnd;
      FRecordLine = FLine;
    }
    P = PieceEnd;
  }
  FRaw.append(Record, End);
  if (FRaw.size() > RecordLimit)
    Fail("a record longer than 16 MiB: is a quoted field left open?", FRecordLine);
}

bool TConverter::IsBlank(std::string_view Text) const {
  for (char C : Text)
    if ((C != ' ' && C != '\t') || C == FDelimiter)
      return false;
  return true;
}

// The last record may end without a line end. A line end fed to libcsv
// (but not written) ends it, unless a quoted field is still open: then the
// input is cut short, and not CSV. Quotes elsewhere are read as libcsv reads
// them without its strict mode, so that a stray quote loses no row.
void TConverter::Finish() {
  if (IsBlank(FRaw)) {
    Write(FRaw);
  } else {
    if (csv_parse(&FParser, "\n", 1, OnField, OnRecord, this) != 1)
      Fail(csv_strerror(csv_error(&FParser)), FRecordLine);
    if (!FRecordEnded)
      Fail("a quoted field is not closed before the end of the input", FRecordLine);
    Emit(FRaw, {});
  }
  csv_fini(&FParser, OnField, OnRecord, this);
  Flush();
}

void TConverter::EmitHeader(std::string_view Content, std::string_view LineEnd) {
  if (FOptions.Columns.empty()) {
    for (std::size_t Index = 0; Index < FHeaderFields.size(); ++Index) {
      const std::size_t Slot = SlotOfHeader(FHeaderFields[Index]);
      if (Slot != SlotCount && FColumns[Slot] == NoColumn)
        FColumns[Slot] = Index;
    }
    const bool NeedBranch = FDefaultCountry->HasBranch() && FColumns[CountrySlot] == NoColumn;
    if (FColumns[BankSlot] == NoColumn)
      Fail("the header has no ABI or bank column (give the columns with --columns)", FRecordLine);
    if (NeedBranch && FColumns[BranchSlot] == NoColumn)
      Fail("the header has no CAB or branch column (give the columns with --columns)", FRecordLine);
    if (FColumns[AccountSlot] == NoColumn)
      Fail("the header has no CONTO, CONTO CORRENTE, C/C or account column (give the columns with --columns)",
           FRecordLine);
  }
  MapColumns();
  const char Delimiter[1] = {FDelimiter};
  Write(Content);
  Write({Delimiter, 1});
  Write("IBAN");
  Write({Delimiter, 1});
  Write("ERROR");
  Write(LineEnd);
  FHeaderDone = true;
}

void TConverter::MapColumns() {
  FSlotOfColumn.clear();
  for (std::size_t Slot = 0; Slot < SlotCount; ++Slot) {
    if (FColumns[Slot] == NoColumn)
      continue;
    if (FSlotOfColumn.size() <= FColumns[Slot])
      FSlotOfColumn.resize(FColumns[Slot] + 1, SlotCount);
    if (FSlotOfColumn[FColumns[Slot]] == SlotCount)
      FSlotOfColumn[FColumns[Slot]] = Slot;
  }
}

void TConverter::Emit(std::string_view Content, std::string_view LineEnd) {
  if (!FHeaderDone) {
    EmitHeader(Content, LineEnd);
  } else {
    ConvertRow();
    std::string_view Error = FError;
    if (!FError.empty() && FError.find_first_of(FNeedsQuotes) != std::string::npos) {
      FQuoted.resize(FError.size() * 2 + 2);
      FQuoted.resize(csv_write2(FQuoted.data(), FQuoted.size(), FError.data(), FError.size(), '"'));
      Error = FQuoted;
    }
    FOutBuffer.append(Content).append(1, FDelimiter).append(FIban).append(1, FDelimiter).append(Error).append(LineEnd);
    if (FOutBuffer.size() >= OutputBlock)
      Flush();
  }
  FRaw.clear();
  FRecordEnded = false;
  FFieldCount = 0;
  FSeen.fill(false);
  if (FProgress && FSummary.RowsRead % ProgressEvery == 0)
    FProgress->Update(FBytesRead, FSummary.RowsRead);
}

void TConverter::ConvertRow() {
  ++FSummary.RowsRead;
  FIban.clear();
  FError.clear();
  const TCountry* Country = FDefaultCountry;
  if (FColumns[CountrySlot] != NoColumn && FSeen[CountrySlot]) {
    std::string_view Code = FFields[CountrySlot];
    while (!Code.empty() && (Code.front() == ' ' || Code.front() == '\t'))
      Code.remove_prefix(1);
    while (!Code.empty() && (Code.back() == ' ' || Code.back() == '\t'))
      Code.remove_suffix(1);
    if (!Code.empty()) {
      Country = FindCountry(Code);
      if (!Country) {
        FError = "unknown country '" + std::string(Code) + "'";
        ++FSummary.RowsWithErrors;
        return;
      }
    }
  }
  for (std::size_t Part = 0; Part < Country->PartCount; ++Part) {
    const TAccountPart& Spec = Country->PartList[Part];
    const std::size_t Slot = SlotOfRole(Spec.Role);
    if (FColumns[Slot] == NoColumn) {
      FError = "no " + std::string(Spec.Name) + " column";
    } else if (!FSeen[Slot]) {
      FError = "too few fields";
    } else if (auto Wrong = NormalisePart(Spec, FFields[Slot], FCodes[Part])) {
      FError = std::move(*Wrong);
    }
    if (!FError.empty()) {
      ++FSummary.RowsWithErrors;
      return;
    }
  }
  try {
    FComposer.Compose(*Country, FCodes.data(), FIban);
    ++FSummary.IbansWritten;
  } catch (const Exception& E) {
    FIban.clear();
    FError = E.what();
    ++FSummary.RowsWithErrors;
  }
}

std::size_t TConverter::Read(char* Into, std::size_t Size) {
  const std::size_t Got = std::fread(Into, 1, Size, FIn);
  if (Got == 0 && std::ferror(FIn))
    throw std::runtime_error(std::string("cannot read the input: ") + std::strerror(errno));
  FBytesRead += Got;
  return Got;
}

// Sets the delimiter from the first block and writes the BOM, which libcsv
// never sees: a header name in quotes after it is then still a quoted
// field. Returns how many bytes of the block that took.
std::size_t TConverter::Start(std::string_view FirstBlock) {
  std::size_t Skip = 0;
  if (FirstBlock.substr(0, Bom.size()) == Bom) {
    Write(Bom);
    Skip = Bom.size();
  }
  FDelimiter = FOptions.Delimiter ? *FOptions.Delimiter : *DetectDelimiter(FirstBlock.substr(Skip), true);
  FNeedsQuotes = {FDelimiter, '"', '\r', '\n'};
  csv_set_delim(&FParser, static_cast<unsigned char>(FDelimiter));
  return Skip;
}

TConvertSummary TConverter::Run() {
  const std::size_t BlockSize = std::max<std::size_t>(FOptions.ReadSize, 4);
  std::vector<char> Block(BlockSize);
  // The first block grows until it holds the whole first line, which tells
  // the delimiter (or the whole input, or a record past the limit).
  std::size_t Length = 0;
  bool AtEnd = false;
  for (;;) {
    if (Length == Block.size())
      Block.resize(Block.size() * 2);
    const std::size_t Got = Read(Block.data() + Length, Block.size() - Length);
    Length += Got;
    AtEnd = Got == 0;
    if (AtEnd || FOptions.Delimiter || Length > RecordLimit ||
        DetectDelimiter(std::string_view(Block.data(), Length), false))
      break;
  }
  std::size_t Skip = Start({Block.data(), Length});
  for (;;) {
    // A CR at the end of a block waits for the next one, which may begin
    // with the LF of the same line end.
    const std::size_t Carry = !AtEnd && Length > 0 && Block[Length - 1] == '\r' ? 1 : 0;
    ProcessBlock(Block.data() + Skip, Block.data() + Length - Carry);
    if (AtEnd)
      break;
    Skip = 0;
    if (Carry)
      Block[0] = '\r';
    const std::size_t Got = Read(Block.data() + Carry, BlockSize - Carry);
    Length = Carry + Got;
    AtEnd = Got == 0;
  }
  Finish();
  if (FProgress)
    FProgress->Update(FBytesRead, FSummary.RowsRead);
  return FSummary;
}

} // namespace

TConvertSummary ConvertCsv(std::FILE* In, std::FILE* Out, const TConvertOptions& Options,
                           TConvertProgress* Progress) {
  TConverter Converter(In, Out, Options, Progress);
  return Converter.Run();
}

} // namespace norvalto::cli
