#include "lists/CsvWriter.h"

#include "lists/Format.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace norvalto::lists {

namespace {
constexpr std::size_t OutputBlock = std::size_t{1} << 20;
}

TCsvWriter::TCsvWriter(std::FILE* Out, char Delimiter, std::string_view Bom)
    : FOut(Out), FDelimiter(Delimiter), FNeedsQuotes{Delimiter, '"', '\r', '\n'} {
  Append(Bom);
  for (char C : FNeedsQuotes)
    FSpecial[static_cast<unsigned char>(C)] = true;
  const char D = Delimiter;
  FPlainNeedsNoCare = !((D >= '0' && D <= '9') || (D >= 'A' && D <= 'Z') || (D >= 'a' && D <= 'z'));
}

void TCsvWriter::SetTextEncoding(TTextEncoding Encoding) {
  FEncoding = Encoding;
  for (std::size_t Byte = 0x80; Byte < FSpecial.size(); ++Byte)
    FSpecial[Byte] = Encoding == TTextEncoding::Windows1252;
  // A sep= line may set a delimiter beyond ASCII, which a UTF-8 character
  // of a new cell can hold: ’ is E2 80 99.
  for (char C : FNeedsQuotes)
    FSpecial[static_cast<unsigned char>(C)] = true;
}

// Every byte of the output passes through here: a copy after one check of
// the room left. It grows to a block and a row, and beyond only for a row
// longer than a block.
void TCsvWriter::Append(std::string_view Text) {
  if (FSize - FUsed < Text.size())
    Grow(Text.size());
  if (!Text.empty())
    std::memcpy(FBuffer.get() + FUsed, Text.data(), Text.size());
  FUsed += Text.size();
}

void TCsvWriter::Append(char C) {
  if (FSize == FUsed)
    Grow(1);
  FBuffer[FUsed++] = C;
}

// Room for Size bytes more.
void TCsvWriter::Grow(std::size_t Size) {
  const std::size_t NewSize = std::max({FSize * 2, FUsed + Size, std::size_t{4096}});
  std::unique_ptr<char[]> Larger(new char[NewSize]);
  if (FUsed > 0)
    std::memcpy(Larger.get(), FBuffer.get(), FUsed);
  FBuffer = std::move(Larger);
  FSize = NewSize;
}

void TCsvWriter::AppendNew(std::string_view Text) {
  // Nearly every new cell (an IBAN, an empty error) is plain ASCII without a
  // delimiter: one look at each byte, and it is appended as it is.
  if (std::none_of(Text.begin(), Text.end(), [&](char C) { return FSpecial[static_cast<unsigned char>(C)]; })) {
    Append(Text);
    return;
  }
  if (FEncoding == TTextEncoding::Windows1252 && !Text.empty()) {
    FEncoded.clear();
    AppendWindows1252(Text, FEncoded);
    Text = FEncoded;
  }
  if (Text.find_first_of(FNeedsQuotes) == std::string_view::npos) {
    Append(Text);
    return;
  }
  Append('"');
  for (char C : Text) {
    if (C == '"')
      Append('"');
    Append(C);
  }
  Append('"');
}

void TCsvWriter::Write(const TListRow& Source, std::span<const TOutputCell> Cells) {
  const bool HasRaw = Source.RawCells.size() == Source.CellCount && Source.CellCount > 0;
  // The input's cells in their order come first in nearly every row: their
  // bytes are the record's, written at once.
  std::size_t First = 0;
  if (HasRaw) {
    while (First < Cells.size() && First < Source.CellCount && Cells[First].Source == TOutputCell::TSource::Input &&
           Cells[First].Index == First)
      ++First;
    if (First > 0) {
      const auto& Last = Source.RawCells[First - 1];
      Append(std::string_view(Source.Raw).substr(0, Last.first + Last.second));
    }
  }
  for (std::size_t I = First; I < Cells.size(); ++I) {
    if (I > 0)
      Append(FDelimiter);
    const TOutputCell& Cell = Cells[I];
    switch (Cell.Source) {
    case TOutputCell::TSource::Input:
      if (HasRaw)
        Append(Source.RawCell(Cell.Index));
      else
        AppendNew(Source.Cells[Cell.Index].Text);
      break;
    case TOutputCell::TSource::New:
      if (Cell.Text.empty()) // most rows' error and note
        break;
      if (Cell.Plain && FPlainNeedsNoCare)
        Append(Cell.Text);
      else
        AppendNew(Cell.Text);
      break;
    case TOutputCell::TSource::Empty: break;
    }
  }
  Append(Source.LineEnd);
  FlushIfFull();
}

// Its own delimiter only: a plain cell is written as it is unless the
// delimiter is a letter or digit.
bool TCsvWriter::WritesPlainLines(char Delimiter) const { return Delimiter == FDelimiter && FPlainNeedsNoCare; }

// What the buffer has up to the end of the output block, or one line's room
// past it: the block goes out once that line is committed, as Write()
// flushes after the row that fills it.
TPlainRoom TCsvWriter::PlainRoom(std::size_t Size) {
  if (FSize - FUsed < Size + PlainLineSlack)
    Grow(Size + PlainLineSlack);
  const std::size_t End = std::max(FUsed + Size, std::min(OutputBlock, FSize - PlainLineSlack));
  return {FBuffer.get() + FUsed, FBuffer.get() + End};
}

void TCsvWriter::CommitPlainRoom(const char* To) {
  FUsed = static_cast<std::size_t>(To - FBuffer.get());
  FlushIfFull();
}

void TCsvWriter::WritePassthrough(const TListRow& Source) {
  Append(Source.Raw);
  Append(Source.LineEnd);
  FlushIfFull();
}

void TCsvWriter::FlushIfFull() {
  if (FUsed >= OutputBlock)
    Finish();
}

void TCsvWriter::Finish() {
  if (FUsed > 0 && std::fwrite(FBuffer.get(), 1, FUsed, FOut) != FUsed)
    throw std::runtime_error(Format(Tr("cannot write the output: {reason}"), std::strerror(errno)));
  FUsed = 0;
}

} // namespace norvalto::lists
