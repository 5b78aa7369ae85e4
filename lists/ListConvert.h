#pragma once

// Converts a list of accounts into the same list with three columns more,
// IBAN, ERROR and NOTE (named in the user's language), from a TListReader
// into a TListWriter (lists/ListIo.h): CSV, UTF-16 CSV or XLSX alike.
//
// The rules, for lists as spreadsheets save them:
// - Every input row comes out, in order, every cell of it unchanged. The
//   added columns always stand under their own headers: a short row is padded
//   with empty cells first; the cells of a row beyond the header's come after
//   the added columns, and NOTE says so.
// - The header is the first of the first ten rows that names the bank, branch
//   and account columns (lists/ColumnNames.h), or the columns given; the rows
//   above it are kept, with empty added cells. Without a header the columns
//   are given, or 1, 2, 3.
// - Run on its own output (its header has IBAN, ERROR and NOTE in either
//   language), the converter fills those columns again in place.
// - A row of empty cells is blank: kept as it is, not converted, not counted.
// - NOTE says what was done to a row: a bank or branch code completed with
//   leading zeros, cells beyond the header. An all-zero ABI or CAB, and an
//   account a spreadsheet turned into a number (1,23457E+11), are errors.
//
// A window runs it in a worker thread: Progress is told how far it has come
// and Cancel is read every few thousand rows; a cancelled run throws
// EConvertCancelled, and the output file (lists/OutputFile.h) is removed.

#include "lists/ListIo.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvalto::lists {

struct TConvertOptions {
  std::string Country = "IT";       // where a row names none
  std::optional<char> Delimiter;    // CSV: a sep= first line's wins; detected from the header when not given
  bool Header = true;               // a header row names the columns
  // Bank, branch, account[, country]: each a 1-based number ("3") or a
  // header name ("Cod. ABI"); empty: found by the header's words.
  std::vector<std::string> Columns;
  // CSV: bytes read at a time (4 at least). Tests make it small, to put the
  // end of a block wherever a record can be cut.
  std::size_t ReadSize = std::size_t{1} << 20;
  // XLSX: the sheet to read, by its name; empty: the first.
  std::string Sheet;
  // A header without a column names --columns as the way out: false where
  // the front end has no such option (the web page).
  bool HintColumnsOption = true;
};

struct TConvertSummary {
  std::uint64_t RowsRead = 0;       // rows converted (not the header, the rows above it, or blank ones)
  std::uint64_t IbansWritten = 0;
  std::uint64_t RowsWithErrors = 0;
  std::uint64_t RowsWithNotes = 0;
  // The first few rows with errors: their line or row number and reason.
  std::vector<std::pair<std::uint64_t, std::string>> FirstErrors;
};

// Nothing (more) can be converted: the input is not a list, its columns
// cannot be found, or a column given is not in its header. The message is
// for the user and names the line where it can.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The run was cancelled through its Cancel flag.
class EConvertCancelled : public std::runtime_error {
public:
  EConvertCancelled();
};

// Told how far the conversion has come, every few thousand rows and at the
// end: bytes of the input read of Total (0 when unknown), and rows so far.
class TConvertProgress {
public:
  virtual ~TConvertProgress() = default;
  virtual void Update(std::uint64_t BytesRead, std::uint64_t Rows) = 0;
  // The input's size, where the reader knows it; called once before the
  // first Update.
  virtual void SetTotal(std::uint64_t /*TotalBytes*/) {}
};

// How often, in rows, Progress is told and Cancel is read.
inline constexpr std::uint64_t ConvertCheckEvery = 4096;

// Converts every row of Reader into Writer and finishes the writer. Throws
// EConvertError, EConvertCancelled, or std::runtime_error when reading or
// writing fails.
TConvertSummary ConvertList(TListReader& Reader, TListWriter& Writer, const TConvertOptions& Options,
                            TConvertProgress* Progress = nullptr, const std::atomic<bool>* Cancel = nullptr);

} // namespace norvalto::lists
