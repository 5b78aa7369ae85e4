#pragma once

// The two sides of a list conversion: a reader that hands out the rows of a
// list and a writer that writes the converted rows, whatever the format (CSV,
// UTF-16 CSV, XLSX). The converter (lists/ListConvert.h) sees only these, so
// that one set of rules serves every format and every front end.
//
// What a reader must do:
// - Give every row of the input once, in order, through Next(); false after
//   the last. Nothing is skipped: a line that holds no record (a CSV line of
//   blanks, Excel's "sep=;" line) comes as a row with Kind Passthrough, to be
//   written back as it came.
// - Give each row's cells as a spreadsheet shows their values: CSV fields
//   unquoted as libcsv reads them, in the input's bytes (UTF-8 or
//   Windows-1252; a UTF-16 reader gives UTF-8); XLSX cells with their kind,
//   numbers as TListCell describes.
// - Where the format has raw bytes (CSV, UTF-16 CSV), give the record's bytes
//   without its line end (Raw), the span of each cell in them (RawCells: from
//   the byte after the previous delimiter to the byte before the next, so that
//   the spans joined by the delimiter are Raw again), and the line end.
//   A format without raw bytes leaves Raw and RawCells empty.
// - Number each row (Number: the line where a CSV record begins, the row
//   number of a sheet), for messages and for writers that must keep it.
// - Report the bytes of the input read so far (BytesRead) and, where known,
//   their total (TotalBytes, 0 when unknown), for a progress bar.
// - Throw EConvertError (ListConvert.h) for input it cannot read as a list,
//   with a message for the user naming the line or cell; std::runtime_error
//   when reading fails.
//
// What a writer must do:
// - Write each row as Write() describes it, in the order given, so that every
//   cell taken from the input comes out unchanged: a CSV writer writes the
//   cell's raw bytes, an XLSX writer the cell with its kind; a new cell is
//   written as text (a CSV writer quotes it where the delimiter, a quote or a
//   line break needs it; an XLSX writer as a text cell, so that a code keeps
//   its leading zeros).
// - Write a Passthrough row exactly as it came (CSV: Raw and its line end).
// - Write the output only to what it was given; Finish() completes it (the
//   front end then renames the file into place, lists/OutputFile.h), and a
//   writer destroyed without Finish() leaves nothing that counts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvalto::lists {

// The encoding of a list's text where the format leaves it open (CSV): the
// bytes of its cells, and so the encoding text added to them must be in.
enum class TTextEncoding : std::uint8_t {
  Utf8,
  Windows1252,
};

enum class TListCellKind : std::uint8_t {
  Empty,   // no value (an XLSX cell not there; a CSV field is Text, maybe "")
  Text,
  Number,  // Text holds the number as the sheet wrote it
  Boolean, // Text is TRUE or FALSE
  Error,   // Text is the error as shown, such as #DIV/0!
};

struct TListCell {
  TListCellKind Kind = TListCellKind::Text;
  // The value is a formula's result (XLSX).
  bool Formula = false;
  // For numbers: Text is the number's exact digits. False for a fraction, an
  // exponent form such as 1.23457E+11, or more digits than a spreadsheet
  // keeps: digits may have been lost.
  bool Integral = false;
  std::string Text;
};

enum class TListRowKind : std::uint8_t {
  Record,      // cells to convert (or the header, or a line above it)
  Passthrough, // no record: written back as it came, never converted
};

struct TListRow {
  TListRowKind Kind = TListRowKind::Record;
  std::uint64_t Number = 0; // CSV: the line where the record begins; XLSX: the sheet's row, 1-based
  std::vector<TListCell> Cells; // storage reused from row to row: read only the first CellCount
  std::size_t CellCount = 0;
  // Formats with raw bytes only (see above).
  std::string Raw;
  std::vector<std::pair<std::size_t, std::size_t>> RawCells; // offset and length in Raw, CellCount of them
  std::string LineEnd; // "\r\n", "\n", "\r", or "" for a last line without one

  std::span<const TListCell> View() const { return {Cells.data(), CellCount}; }
  std::string_view RawCell(std::size_t Index) const {
    return std::string_view(Raw).substr(RawCells[Index].first, RawCells[Index].second);
  }
};

// A record that is one line of raw bytes with no quote and at most
// MaxPlainCells cells, as nearly every line of a CSV list is: its cells are
// its bytes split at the delimiter (TPlainText's), as they stand. The PlainLineSlack bytes after
// Bytes may be read, whatever they hold, so that the line can be copied
// sixteen bytes at a time.
inline constexpr std::size_t PlainLineSlack = 16;
inline constexpr std::size_t MaxPlainCells = 64;

struct TPlainLine {
  std::string_view Bytes;   // without the line end
  std::string_view LineEnd; // "\r\n", "\n" or "\r"
  std::size_t Cells = 0;
  // Where each cell ends in Bytes; sixteen more, which ReadPlainLine may
  // fill past MaxPlainCells before it finds the line too wide.
  std::array<std::uint32_t, MaxPlainCells + 16> CellEnds{};

  // Cell Index, below Cells.
  [[gnu::always_inline]] std::string_view Cell(std::size_t Index) const {
    const std::size_t Start = Index == 0 ? 0 : CellEnds[Index - 1] + 1;
    return {Bytes.data() + Start, CellEnds[Index] - Start};
  }
};

// The bytes a reader holds from its next row on, where plain lines are read
// in place (ReadPlainLine, lists/PlainLine.h): Begin to End, which never
// falls between the CR and the LF of a line end. The PlainLineSlack bytes
// after End may be read, whatever they hold.
struct TPlainText {
  const char* Begin = nullptr;
  const char* End = nullptr;
  char Delimiter = ';';
};

// Room in a writer's buffer for plain lines written in place: At to End, and
// PlainLineSlack bytes past End that may be written too.
struct TPlainRoom {
  char* At = nullptr;
  char* End = nullptr;
};

class TListReader {
public:
  virtual ~TListReader() = default;
  // The next row into Row (its storage is reused); false after the last.
  virtual bool Next(TListRow& Row) = 0;
  // The bytes from the next row on, where the caller may read plain lines
  // (lists/PlainLine.h) instead of rows: false when the format has no raw
  // lines, or the next row must come through Next(). A line read is passed
  // by SkipPlainText(); until then Next() gives it as a row. The bytes last
  // until the next PlainText(), SkipPlainText() or Next().
  virtual bool PlainText(TPlainText& /*Text*/) { return false; }
  // The Lines rows up to To, the end of a line end in the text PlainText()
  // gave, were read as plain lines.
  virtual void SkipPlainText(const char* /*To*/, std::uint64_t /*Lines*/) {}
  virtual std::uint64_t BytesRead() const = 0;
  virtual std::uint64_t TotalBytes() const { return 0; }
  // The encoding of the cells' bytes; a reader that decodes its input (UTF-16,
  // XLSX) gives UTF-8.
  virtual TTextEncoding TextEncoding() const { return TTextEncoding::Utf8; }
};

// One cell of an output row: a cell of the input row, taken unchanged; a new
// text cell; or an empty cell (padding a short row, or above the header).
struct TOutputCell {
  enum class TSource : std::uint8_t { Input, New, Empty };
  TSource Source = TSource::Empty;
  std::size_t Index = 0; // of the input cell, for Input
  std::string_view Text; // for New
  // For New: Text holds only ASCII letters and digits (an IBAN), so a writer
  // need not look at its bytes for quoting or encoding.
  bool Plain = false;
};

class TListWriter {
public:
  virtual ~TListWriter() = default;
  // Writes one row of the output: the cells of Cells, in their order, taken
  // from Source where they say Input. Source gives the row's number and, for
  // a CSV writer, the raw bytes and the line end.
  virtual void Write(const TListRow& Source, std::span<const TOutputCell> Cells) = 0;
  // Writes a Passthrough row exactly as it came.
  virtual void WritePassthrough(const TListRow& Source) = 0;
  // The new cells' text comes in UTF-8; a writer that writes the input's bytes
  // unchanged (CSV) writes it in the input's encoding, told here before the
  // first row. A writer that encodes the whole output itself ignores it.
  virtual void SetTextEncoding(TTextEncoding /*Encoding*/) {}
  // Whether the caller may write a plain line read with Delimiter itself,
  // with its cells as they stand; false for a writer that has no raw lines.
  virtual bool WritesPlainLines(char /*Delimiter*/) const { return false; }
  // Room of at least Size bytes (0 for whatever is there), where the caller
  // writes plain lines in place, one after the other, each as Write() would
  // write that row: the line's bytes, the delimiter and the new cells in
  // plain ASCII with no need of quotes, its line end. Nothing of it counts
  // until CommitPlainRoom(To) takes the bytes before To, and outputs them as
  // Write() would have; the next PlainRoom() begins at To, and any room
  // given before is gone. Both throw std::runtime_error when output fails.
  virtual TPlainRoom PlainRoom(std::size_t /*Size*/) { return {}; }
  virtual void CommitPlainRoom(const char* /*To*/) {}
  // Completes the output; throws std::runtime_error when it cannot.
  virtual void Finish() = 0;
};

} // namespace norvalto::lists
