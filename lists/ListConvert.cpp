#include "lists/ListConvert.h"

#include "lists/ColumnNames.h"
#include "lists/Format.h"
#include "lists/HeaderColumns.h"
#include "lists/IbanComposer.h"
#include "lists/PlainLine.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include <norvalto/BankClass.h>
#include <norvalto/Countries.h>
#include <norvalto/ItalianIban.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace norvalto::lists {

EConvertCancelled::EConvertCancelled() : std::runtime_error(Tr("the conversion was cancelled")) {}

namespace {

constexpr std::size_t ErrorsKept = 5; // in the summary

TSlot SlotOfRole(TPartRole Role) {
  switch (Role) {
  case TPartRole::Bank: return BankSlot;
  case TPartRole::Branch: return BranchSlot;
  case TPartRole::Account: return AccountSlot;
  }
  return AccountSlot;
}

// "1,23457E+11", "1.23457e+11", "-4E+05": what a spreadsheet writes for a
// long number it has rounded, always with the exponent's sign; without it,
// "000012E45678" is an account with a letter.
bool IsScientific(std::string_view Text) {
  std::size_t At = 0;
  if (At < Text.size() && (Text[At] == '-' || Text[At] == '+'))
    ++At;
  const auto Digits = [&] {
    const std::size_t Start = At;
    while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9')
      ++At;
    return At > Start;
  };
  if (!Digits())
    return false;
  if (At < Text.size() && (Text[At] == ',' || Text[At] == '.')) {
    ++At;
    Digits();
  }
  if (At == Text.size() || (Text[At] != 'E' && Text[At] != 'e'))
    return false;
  ++At;
  if (At == Text.size() || (Text[At] != '+' && Text[At] != '-'))
    return false;
  ++At;
  return Digits() && At == Text.size();
}

bool AllDigits(std::string_view Text) {
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// Always inlined, with a plain loop: every plain line asks it twice, and the
// page's module, built for size, would call it and std::all_of's predicate.
[[gnu::always_inline]] inline bool AllZeros(std::string_view Code) {
  for (const char C : Code)
    if (C != '0')
      return false;
  return !Code.empty();
}

bool IsBlankRow(const TListRow& Row) {
  // Nearly every row's first cell begins with a byte that TrimBlanks keeps.
  if (Row.CellCount > 0 && Row.Cells[0].Kind != TListCellKind::Empty && !Row.Cells[0].Text.empty()) {
    const char First = Row.Cells[0].Text.front();
    if (First != ' ' && First != '\t' && First != '\xA0' && First != '\xC2')
      return false;
  }
  for (const TListCell& Cell : Row.View())
    if (Cell.Kind != TListCellKind::Empty && !TrimBlanks(Cell.Text).empty())
      return false;
  return true;
}

class TConverter {
public:
  TConverter(TListReader& Reader, TListWriter& Writer, const TConvertOptions& Options, TConvertProgress* Progress,
             const std::atomic<bool>* Cancel)
      : FReader(Reader), FWriter(Writer), FOptions(Options), FProgress(Progress), FCancel(Cancel) {
    FDefaultCountry = FindCountry(Options.Country);
    if (!FDefaultCountry)
      throw EConvertError(Format(Tr("unknown country '{code}' (the countries are {codes})"), Options.Country,
                                 CountryCodes()));
    FColumns.fill(NoColumn);
  }

  TConvertSummary Run();

private:
  bool ReadRow(TListRow& Row);
  void CountRow();
  bool TakesPlainLines() const;
  [[gnu::noinline]] bool ConvertPlainRun();
  [[gnu::always_inline]] inline std::size_t ComposePlainLine(const TPlainLine& Line, char Delimiter,
                                                             TPlainRoom& Room);
  void FindHeader();
  void CheckPartColumns();
  void RefuseCodesAsHeader(const TListRow& Header) const;
  bool ResolveColumns(const TListRow& Header, std::string& Missing);
  void ResolveGivenColumns(std::size_t Width);
  void StartWithoutHeader(const TListRow& First);
  void WriteHeader(const TListRow& Header);
  void WriteAbove(const TListRow& Row);
  void WriteAsItIs(const TListRow& Row);
  void ConvertRow(const TListRow& Row);
  void NoteUnusedBranch(const TListRow& Row, const TCountry& Country);
  void WriteLaidOut(const TListRow& Row, std::string_view Iban, std::string_view Error, std::string_view Note,
                    bool IbanPlain = false);
  void LayOut(std::size_t CellCount);
  bool ReadPlainParts(const TListRow& Row, const TCountry& Country);
  std::optional<std::string> ReadPart(const TListRow& Row, const TCountry& Country, std::size_t Part);

  TListReader& FReader;
  TListWriter& FWriter;
  const TConvertOptions& FOptions;
  TConvertProgress* FProgress;
  const std::atomic<bool>* FCancel;
  const TCountry* FDefaultCountry = nullptr;

  std::array<std::size_t, SlotCount> FColumns{};
  std::size_t FWidth = 0; // the header's cells: the added columns follow them
  bool FBranchShared = false; // the branch column is the bank's or the account's
  bool FInPlace = false;  // the header has IBAN, ERROR and NOTE already
  std::size_t FIbanAt = NoColumn, FErrorAt = NoColumn, FNoteAt = NoColumn;

  // The encoding of the list's text; the messages quote its values in UTF-8.
  TTextEncoding FEncoding = TTextEncoding::Utf8;
  std::uint64_t FRowsSeen = 0;
  TIbanComposer FComposer;
  std::array<std::string, 3> FCodes;
  std::string FIban, FError, FNote;
  std::vector<TOutputCell> FCells;
  // FCells as WriteLaidOut last laid it out, for rows of this many cells
  // (nearly every row has as many as the one before), and where the added
  // cells stand in it.
  std::size_t FLaidOutFor = NoColumn;
  std::array<std::size_t, 3> FAddedAt{};
  TConvertSummary FSummary;
  // Plain lines (TPlainLine) are converted from their bytes: once the
  // columns are known, whether the list and the writer allow it.
  bool FPlainLines = false;
};

bool TConverter::ReadRow(TListRow& Row) {
  if (!FReader.Next(Row))
    return false;
  CountRow();
  return true;
}

void TConverter::CountRow() {
  if (++FRowsSeen % ConvertCheckEvery == 0) {
    if (FCancel && FCancel->load(std::memory_order_relaxed))
      throw EConvertCancelled();
    if (FProgress)
      FProgress->Update(FReader.BytesRead(), FSummary.RowsRead);
  }
}

// Nearly every row of an Italian list is a plain line whose codes need no
// reading (lists/IbanComposer.h, ReadPlainPart) and which gets its IBAN and
// nothing else: the line is written as it came with ";IBAN;;" after it, as
// WriteLaidOut would write it, without being split into cells. That needs
// the added columns right after the header's, the country the same for
// every row, and the ABI, CAB and account in columns of their own.
bool TConverter::TakesPlainLines() const {
  return !FInPlace && FWidth != NoColumn && FColumns[CountrySlot] == NoColumn &&
         FDefaultCountry->Check == TNationalCheck::ItalianCin && FColumns[BankSlot] < FWidth &&
         FColumns[BranchSlot] < FWidth && FColumns[AccountSlot] < FWidth && !FBranchShared && FWidth <= MaxPlainCells;
}

// Up to PlainRun plain lines of the reader's text, read and written in
// place; true when the line after them may be plain too. In runs rather than
// one loop for the whole list: a browser optimises a WebAssembly function
// only for its later calls, so a loop over the whole list would run in its
// first code, made quickly and slow to run.
bool TConverter::ConvertPlainRun() {
  constexpr int PlainRun = 4096;
  TPlainText Text;
  if (!FReader.PlainText(Text))
    return false;
  if (!FWriter.WritesPlainLines(Text.Delimiter)) {
    FPlainLines = false;
    return false;
  }
  TPlainLine Line;
  TPlainRoom Room = FWriter.PlainRoom(0);
  const char* At = Text.Begin;
  int Lines = 0;
  bool More = true;
  for (; Lines < PlainRun; ++Lines) {
    const char* const Next = ReadPlainLine(Text, At, Line);
    const std::size_t Size = Next ? ComposePlainLine(Line, Text.Delimiter, Room) : 0;
    if (Size == 0) {
      More = false;
      break;
    }
    // As ReadRow and ConvertRow do it: the row is counted (a cancelled run
    // stops here, with the line in the room but never committed), then
    // written.
    CountRow();
    Room.At += Size;
    At = Next;
    ++FSummary.RowsRead;
    ++FSummary.IbansWritten;
  }
  FReader.SkipPlainText(At, static_cast<std::uint64_t>(Lines));
  FWriter.CommitPlainRoom(Room.At);
  return More;
}

// Line as Write() would write it with its IBAN, at Room.At, when it has the
// header's cells, no more and no fewer, and plain codes: its size; 0 for a
// line that needs the full reading of ConvertRow. Room is renewed when the
// line does not fit in it.
std::size_t TConverter::ComposePlainLine(const TPlainLine& Line, char Delimiter, TPlainRoom& Room) {
  if (Line.Cells != FWidth)
    return 0;
  // The codes ReadPlainPart reads: ComposeItalianIban takes ABI and CAB of
  // five digits and an account of up to twelve digits and capitals, and
  // refuses anything else; ABI and CAB of zeros are errors.
  const std::string_view Bank = Line.Cell(FColumns[BankSlot]);
  const std::string_view Branch = Line.Cell(FColumns[BranchSlot]);
  if (AllZeros(Bank) || AllZeros(Branch))
    return 0;
  // The line, then ";IBAN;;", then its line end. The line's bytes are
  // copied sixteen at a time: both the reader's text and the room have the
  // slack for it.
  constexpr std::size_t AddedSize = 1 + ItalianIbanLength + 2;
  const std::size_t Size = Line.Bytes.size() + AddedSize + Line.LineEnd.size();
  if (Size > static_cast<std::size_t>(Room.End - Room.At)) {
    FWriter.CommitPlainRoom(Room.At);
    Room = FWriter.PlainRoom(Size);
  }
  char* const Out = Room.At;
  for (std::size_t At = 0; At < Line.Bytes.size(); At += PlainLineSlack)
    std::memcpy(Out + At, Line.Bytes.data() + At, PlainLineSlack);
  char* const Added = Out + Line.Bytes.size();
  if (!ComposeItalianIban(FDefaultCountry->Code, Bank, Branch, Line.Cell(FColumns[AccountSlot]), Added + 1))
    return 0;
  Added[0] = Added[AddedSize - 2] = Added[AddedSize - 1] = Delimiter;
  // One or two bytes: two are copied, within the slack of both.
  std::memcpy(Added + AddedSize, Line.LineEnd.data(), 2);
  return Size;
}

// The header's reading is shared with the preview (lists/HeaderColumns.h).
bool TConverter::ResolveColumns(const TListRow& Header, std::string& Missing) {
  THeaderColumns Found = ReadHeaderColumns(Header.View(), FOptions.Columns, *FDefaultCountry);
  FColumns = Found.Parts;
  FIbanAt = Found.Iban;
  FErrorAt = Found.Error;
  FNoteAt = Found.Note;
  Missing = std::move(Found.Missing);
  return Missing.empty();
}

void TConverter::WriteHeader(const TListRow& Header) {
  if (FInPlace) // its own output: the header stays, whichever language named the columns
    WriteAsItIs(Header);
  else {
    WriteLaidOut(Header, Tr("IBAN"), Tr("ERROR"), Tr("NOTE"));
  }
}

void TConverter::WriteAsItIs(const TListRow& Row) {
  FLaidOutFor = NoColumn;
  FCells.clear();
  for (std::size_t I = 0; I < Row.CellCount; ++I)
    FCells.push_back({TOutputCell::TSource::Input, I, {}});
  FWriter.Write(Row, FCells);
}

// A row above the header: kept, with empty added cells under theirs.
void TConverter::WriteAbove(const TListRow& Row) {
  if (Row.Kind == TListRowKind::Passthrough) {
    FWriter.WritePassthrough(Row);
  } else if (IsBlankRow(Row)) {
    WriteAsItIs(Row);
  } else if (!FInPlace) {
    WriteLaidOut(Row, {}, {}, {});
  } else {
    // Above the header of its own output, what stands under IBAN, ERROR and
    // NOTE is the user's text, no row's result: kept.
    LayOut(Row.CellCount);
    for (const std::size_t At : FAddedAt) {
      const std::size_t Column = FCells[At].Index;
      if (Column < Row.CellCount && Row.Cells[Column].Kind != TListCellKind::Empty && !Row.Cells[Column].Text.empty())
        FCells[At] = {TOutputCell::TSource::Input, Column, {}};
    }
    FLaidOutFor = NoColumn; // no longer the layout of a row to convert
    FWriter.Write(Row, FCells);
  }
}

// The header is the first of the first ten rows that names the columns; the
// rows before it wait until it is found, and when none does, nothing is
// written and the first row says what is missing. A blank row (;;;) names
// nothing, not even with columns given by number: it waits above the header.
void TConverter::FindHeader() {
  std::vector<TListRow> Waiting;
  TListRow Row;
  std::size_t Records = 0;
  std::string FirstMissing;
  std::uint64_t FirstLine = 0;
  while (ReadRow(Row)) {
    if (Row.Kind == TListRowKind::Record && !IsBlankRow(Row)) {
      std::string Missing;
      if (ResolveColumns(Row, Missing)) {
        RefuseCodesAsHeader(Row);
        CheckPartColumns();
        FWidth = Row.CellCount;
        FLaidOutFor = NoColumn;
        FInPlace = FIbanAt != NoColumn && FErrorAt != NoColumn && FNoteAt != NoColumn;
        for (const TListRow& Above : Waiting)
          WriteAbove(Above);
        WriteHeader(Row);
        return;
      }
      if (Records++ == 0) {
        FirstMissing = Missing;
        FirstLine = Row.Number;
      }
      if (Records == HeaderSearchRows)
        break;
    }
    Waiting.push_back(Row);
  }
  if (Records == 0) {
    // Nothing but blank lines and rows, or nothing at all: they stay as they are.
    for (const TListRow& Above : Waiting)
      WriteAbove(Above);
    FWidth = NoColumn;
    return;
  }
  throw EConvertError(NoHeaderMessage(FirstLine, FirstMissing, !FOptions.Columns.empty(), FOptions.HintColumnsOption));
}

// Columns given by number take the first row for the header whatever it
// holds; one with codes under the bank and account columns is an account,
// which would be left without its IBAN: the list has no header.
void TConverter::RefuseCodesAsHeader(const TListRow& Header) const {
  if (FOptions.Columns.empty() || !std::all_of(FOptions.Columns.begin(), FOptions.Columns.end(),
                                               [](const std::string& Column) { return AllDigits(Column); }))
    return;
  const std::size_t Bank = FColumns[BankSlot];
  const std::size_t Account = FColumns[AccountSlot];
  const auto Code = [&](std::size_t Column) {
    return Column < Header.CellCount ? TrimBlanks(Header.Cells[Column].Text) : std::string_view{};
  };
  if (AllDigits(Code(Bank)) && AllDigits(Code(Account)))
    throw EConvertError(Format(Tr("line {number}: the first row has codes under the bank and account columns "
                                  "({bank}, {account}), not their names: give --no-header for a list without a header"),
                               Header.Number, Code(Bank), Code(Account)));
}

// A branch column that is also the bank's or the account's, as columns
// given for a list of Belgian or Austrian accounts may have it: no code of
// those, and no code at all for a country that has branch codes. Bank,
// account and country columns that are one would compose IBANs of the wrong
// codes, however the columns were given (1,2,ABI with ABI the first).
void TConverter::CheckPartColumns() {
  const std::size_t Parts[] = {FColumns[BankSlot], FColumns[AccountSlot], FColumns[CountrySlot]};
  for (std::size_t I = 0; I < std::size(Parts); ++I)
    for (std::size_t J = I + 1; J < std::size(Parts); ++J)
      if (Parts[I] != NoColumn && Parts[I] == Parts[J])
        throw EConvertError(Format(Tr("column {column} is given twice: bank, branch, account and country each need "
                                      "a column of their own"),
                                   Parts[I] + 1));
  const std::size_t Branch = FColumns[BranchSlot];
  FBranchShared = Branch != NoColumn && (Branch == FColumns[BankSlot] || Branch == FColumns[AccountSlot]);
}

void TConverter::StartWithoutHeader(const TListRow& First) {
  FColumns.fill(NoColumn);
  if (FOptions.Columns.empty()) {
    FColumns = {0, 1, 2, NoColumn};
  } else {
    for (std::size_t Slot = 0; Slot < FOptions.Columns.size() && Slot < SlotCount; ++Slot) {
      const std::string& Spec = FOptions.Columns[Slot];
      if (!AllDigits(Spec))
        throw EConvertError(Format(Tr("--columns names '{name}', but without a header columns go by number"), Spec));
      FColumns[Slot] = ColumnIndex(Spec);
    }
  }
  CheckPartColumns();
  // The first row sets the width the added columns follow.
  FWidth = First.CellCount;
  FLaidOutFor = NoColumn;
  for (std::size_t Column : FColumns)
    if (Column != NoColumn)
      FWidth = std::max(FWidth, Column + 1);
}

// The row's cells as the output lays them out: the header's width of cells
// (a short row padded with empty ones), then the added cells, then what lies
// beyond the header. Its own output keeps its layout, the added cells
// replaced where they stand.
void TConverter::WriteLaidOut(const TListRow& Row, std::string_view Iban, std::string_view Error,
                              std::string_view Note, bool IbanPlain) {
  if (FLaidOutFor != Row.CellCount)
    LayOut(Row.CellCount);
  FCells[FAddedAt[0]].Text = Iban;
  FCells[FAddedAt[0]].Plain = IbanPlain;
  FCells[FAddedAt[1]].Text = Error;
  FCells[FAddedAt[2]].Text = Note;
  FWriter.Write(Row, FCells);
}

void TConverter::LayOut(std::size_t CellCount) {
  FCells.clear();
  if (FInPlace) {
    const std::size_t Count = std::max(CellCount, FWidth);
    for (std::size_t I = 0; I < Count; ++I) {
      if (I == FIbanAt || I == FErrorAt || I == FNoteAt) {
        FAddedAt[I == FIbanAt ? 0 : I == FErrorAt ? 1 : 2] = FCells.size();
        FCells.push_back({TOutputCell::TSource::New, I, {}});
      } else if (I < CellCount) {
        FCells.push_back({TOutputCell::TSource::Input, I, {}});
      } else {
        FCells.push_back({});
      }
    }
  } else {
    for (std::size_t I = 0; I < FWidth; ++I)
      FCells.push_back(I < CellCount ? TOutputCell{TOutputCell::TSource::Input, I, {}} : TOutputCell{});
    for (std::size_t& At : FAddedAt) {
      At = FCells.size();
      FCells.push_back({TOutputCell::TSource::New, 0, {}});
    }
    for (std::size_t I = FWidth; I < CellCount; ++I)
      FCells.push_back({TOutputCell::TSource::Input, I, {}});
  }
  FLaidOutFor = CellCount;
}

// Nearly every row's parts are text cells that need neither trimming nor a
// note nor a message (lists/IbanComposer.h, ReadPlainPart): read so, without
// the checks of ReadPart. False when some part needs them.
bool TConverter::ReadPlainParts(const TListRow& Row, const TCountry& Country) {
  for (std::size_t Part = 0; Part < Country.PartCount; ++Part) {
    const TAccountPart& Spec = Country.PartList[Part];
    const std::size_t Column = FColumns[SlotOfRole(Spec.Role)];
    if (Column >= Row.CellCount) // NoColumn too
      return false;
    const TListCell& Cell = Row.Cells[Column];
    if (Cell.Kind != TListCellKind::Text || !ReadPlainPart(Spec, Cell.Text, FCodes[Part]))
      return false;
  }
  return true;
}

// One part of the row's account as a code, or the reason it is none. A bank
// or branch code completed with leading zeros is noted.
std::optional<std::string> TConverter::ReadPart(const TListRow& Row, const TCountry& Country, std::size_t Part) {
  const TAccountPart& Spec = Country.PartList[Part];
  const std::size_t Column = FColumns[SlotOfRole(Spec.Role)];
  if (Column == NoColumn)
    return Format(Tr("no {part} column"), PartLabel(Spec));
  const TListCell* Cell = Column < Row.CellCount ? &Row.Cells[Column] : nullptr;
  const std::string_view Text = Cell ? TrimBlanks(Cell->Text) : std::string_view{};
  // A number that is not integral and has no fraction has more digits than
  // a spreadsheet keeps (TListCell::Integral): digits lost, as in 1,23457E+11.
  if ((Cell && Cell->Kind == TListCellKind::Number && !Cell->Integral &&
       (Text.find_first_of("Ee") != Text.npos || Text.find('.') == Text.npos)) ||
      IsScientific(Text))
    return Format(Tr("{part} {value}: the spreadsheet turned it into a number and lost digits; format the column as "
                     "text and export the list again"),
                  PartLabel(Spec), Text);
  if (Cell && Cell->Kind == TListCellKind::Number && !Cell->Integral)
    return Format(Tr("{part} {value} is a number with a fraction, not a code"), PartLabel(Spec), Text);
  if (auto Wrong = NormalisePart(Spec, Text, FCodes[Part], FEncoding))
    return Wrong;
  if (Spec.Role != TPartRole::Account) {
    const bool Italian = Country.Code == "IT" || Country.Code == "SM";
    if (Italian && AllZeros(FCodes[Part]))
      return Format(Tr("{part} {value} is all zeros"), PartLabel(Spec), Text);
    if (Text.size() < Spec.Width) {
      if (!FNote.empty())
        FNote += "; ";
      FNote += Format(Tr("{part} {value} completed to {code}"), PartLabel(Spec), Text, FCodes[Part]);
    }
  }
  return std::nullopt;
}

// A branch code on the row of a country whose accounts have none (Belgium,
// Austria) is left out of its IBAN: said, since the row may be wrong.
void TConverter::NoteUnusedBranch(const TListRow& Row, const TCountry& Country) {
  const std::size_t Column = FColumns[BranchSlot];
  if (Column >= Row.CellCount || FBranchShared) // NoColumn too; a shared column holds another part
    return;
  const std::string_view Value = TrimBlanks(Row.Cells[Column].Text);
  if (Value.empty())
    return;
  if (!FNote.empty())
    FNote += "; ";
  FNote += Format(Tr("CAB {value} not used: a {country} account has no branch code"), InUtf8(Value, FEncoding),
                  Country.Code);
}

void TConverter::ConvertRow(const TListRow& Row) {
  ++FSummary.RowsRead;
  FIban.clear();
  FError.clear();
  FNote.clear();
  const TCountry* Country = FDefaultCountry;
  if (const std::size_t Column = FColumns[CountrySlot]; Column != NoColumn && Column < Row.CellCount) {
    const std::string_view Value = TrimBlanks(Row.Cells[Column].Text);
    if (!Value.empty()) {
      Country = CountryOfValue(Value);
      if (!Country)
        FError = Format(Tr("unknown country '{name}' (the countries are {codes})"), InUtf8(Value, FEncoding),
                        CountryCodes());
    }
  }
  if (Country && FError.empty() && FBranchShared && Country->HasBranch())
    FError = Format(Tr("{part} is read from the column of another part: give it a column of its own"),
                    PartLabel(Country->PartList[1]));
  if (Country && FError.empty() && !ReadPlainParts(Row, *Country)) {
    for (std::size_t Part = 0; FError.empty() && Part < Country->PartCount; ++Part)
      if (auto Wrong = ReadPart(Row, *Country, Part))
        FError = std::move(*Wrong);
  }
  if (FError.empty()) {
    try {
      FComposer.Compose(*Country, FCodes.data(), FIban);
    } catch (const Exception& E) {
      FIban.clear();
      FError = E.what();
    }
  }
  if (FError.empty() && !Country->HasBranch())
    NoteUnusedBranch(Row, *Country);
  if (FError.empty())
    ++FSummary.IbansWritten;
  else
    FNote.clear(); // a note says what was done to a row that got its IBAN
  if (Row.CellCount > FWidth) {
    const std::size_t Beyond = Row.CellCount - FWidth;
    if (!FNote.empty())
      FNote += "; ";
    FNote += Format(TrN("{count} cell beyond the header's columns, put after the added ones",
                        "{count} cells beyond the header's columns, put after the added ones", Beyond),
                    Beyond);
  }
  if (!FError.empty()) {
    ++FSummary.RowsWithErrors;
    if (FSummary.FirstErrors.size() < ErrorsKept)
      FSummary.FirstErrors.emplace_back(Row.Number, FError);
  }
  if (!FNote.empty())
    ++FSummary.RowsWithNotes;
  WriteLaidOut(Row, FIban, FError, FNote, true); // the engine's IBAN, or nothing
}

TConvertSummary TConverter::Run() {
  if (FProgress)
    FProgress->SetTotal(FReader.TotalBytes());
  // The new cells' text is UTF-8: the writer puts it in the input's encoding.
  FEncoding = FReader.TextEncoding();
  FWriter.SetTextEncoding(FEncoding);
  TListRow Row;
  bool Started = false;
  if (FOptions.Header) {
    FindHeader();
    Started = FWidth != NoColumn;
    FPlainLines = Started && TakesPlainLines();
  }
  for (;;) {
    while (Started && FPlainLines && ConvertPlainRun()) {
    }
    if (!ReadRow(Row))
      break;
    if (Row.Kind == TListRowKind::Passthrough) {
      FWriter.WritePassthrough(Row);
      continue;
    }
    if (!Started) {
      StartWithoutHeader(Row);
      Started = true;
      FPlainLines = TakesPlainLines();
    }
    if (IsBlankRow(Row)) {
      // A row of empty cells, as a spreadsheet saves an empty line: kept as it is.
      WriteAsItIs(Row);
      continue;
    }
    ConvertRow(Row);
  }
  if (FCancel && FCancel->load(std::memory_order_relaxed))
    throw EConvertCancelled();
  FWriter.Finish();
  if (FProgress)
    FProgress->Update(FReader.BytesRead(), FSummary.RowsRead);
  return FSummary;
}

} // namespace

TConvertSummary ConvertList(TListReader& Reader, TListWriter& Writer, const TConvertOptions& Options,
                            TConvertProgress* Progress, const std::atomic<bool>* Cancel) {
  TConverter Converter(Reader, Writer, Options, Progress, Cancel);
  return Converter.Run();
}

} // namespace norvalto::lists
