#include "lists/CsvWriter.h"

#include "lists/Format.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace norvalto::lists {

namespace {
constexpr std::size_t OutputBlock = std::size_t{1} << 20;
}

TCsvWriter::TCsvWriter(std::FILE* Out, char Delimiter, std::string_view Bom)
    : FOut(Out), FDelimiter(Delimiter), FNeedsQuotes{Delimiter, '"', '\r', '\n'}, FBuffer(Bom) {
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

void TCsvWriter::AppendNew(std::string_view Text) {
  // Nearly every new cell (an IBAN, an empty error) is plain ASCII without a
  // delimiter: one look at each byte, and it is appended as it is.
  if (std::none_of(Text.begin(), Text.end(), [&](char C) { return FSpecial[static_cast<unsigned char>(C)]; })) {
    FBuffer.append(Text);
    return;
  }
  if (FEncoding == TTextEncoding::Windows1252 && !Text.empty()) {
    FEncoded.clear();
    AppendWindows1252(Text, FEncoded);
    Text = FEncoded;
  }
  if (Text.find_first_of(FNeedsQuotes) == std::string_view::npos) {
    FBuffer.append(Text);
    return;
  }
  FBuffer += '"';
  for (char C : Text) {
    if (C == '"')
      FBuffer += '"';
    FBuffer += C;
  }
  FBuffer += '"';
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
      FBuffer.append(Source.Raw, 0, Last.first + Last.second);
    }
  }
  for (std::size_t I = First; I < Cells.size(); ++I) {
    if (I > 0)
      FBuffer += FDelimiter;
    const TOutputCell& Cell = Cells[I];
    switch (Cell.Source) {
    case TOutputCell::TSource::Input:
      if (HasRaw)
        FBuffer.append(Source.RawCell(Cell.Index));
      else
        AppendNew(Source.Cells[Cell.Index].Text);
      break;
    case TOutputCell::TSource::New:
      if (Cell.Text.empty()) // most rows' error and note
        break;
      if (Cell.Plain && FPlainNeedsNoCare)
        FBuffer.append(Cell.Text);
      else
        AppendNew(Cell.Text);
      break;
    case TOutputCell::TSource::Empty: break;
    }
  }
  FBuffer.append(Source.LineEnd);
  FlushIfFull();
}

// Its own delimiter only: a plain cell is written as it is unless the
// delimiter is a letter or digit.
bool TCsvWriter::WritesPlainLines(char Delimiter) const { return Delimiter == FDelimiter && FPlainNeedsNoCare; }

void TCsvWriter::WritePlainLine(const TPlainLine& Line, std::string_view Added) {
  FBuffer.append(Line.Bytes).append(Added).append(Line.LineEnd);
  FlushIfFull();
}

void TCsvWriter::WritePassthrough(const TListRow& Source) {
  FBuffer.append(Source.Raw).append(Source.LineEnd);
  FlushIfFull();
}

void TCsvWriter::FlushIfFull() {
  if (FBuffer.size() >= OutputBlock)
    Finish();
}

void TCsvWriter::Finish() {
  if (!FBuffer.empty() && std::fwrite(FBuffer.data(), 1, FBuffer.size(), FOut) != FBuffer.size())
    throw std::runtime_error(Format(Tr("cannot write the output: {reason}"), std::strerror(errno)));
  FBuffer.clear();
}

} // namespace norvalto::lists
