#pragma once

// The first rows of a list as the conversion would read them, before it
// runs: the format told by the library's own detection, the rows through
// that format's reader, the header found and the columns picked by the
// converter's own reading (lists/HeaderColumns.h), and what the conversion
// would refuse, with its message. What a window shows before "Converti".

#include "lists/HeaderColumns.h"
#include "lists/ListConvert.h"
#include "lists/ListFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace norvalto::lists {

enum class TPreviewRefusal {
  None,
  NotAList,   // neither CSV text nor an XLSX workbook
  Unreadable, // the file cannot be opened or read, or its format is broken
  NoHeader,   // none of the first rows names the columns (or the columns given)
};

struct TListPreview {
  TListFormat Format = TListFormat::Csv;
  // The first rows' cells as the reader gives them (a CSV text's own bytes,
  // UTF-8 or Windows-1252; UTF-8 for UTF-16 text and workbooks). A row
  // without a record (a blank line, Excel's "sep=;") is one cell, as it came.
  std::vector<std::vector<std::string>> Rows;
  std::vector<std::uint64_t> RowNumbers; // each row's line or sheet row
  std::size_t HeaderRow = NoColumn;      // index into Rows
  THeaderColumns Columns;                // read from the header row
  std::size_t Width = 0;                 // the most cells of a row shown
  char Delimiter = ';';                  // CSV and UTF-16 text: the one the reader found

  TPreviewRefusal Refusal = TPreviewRefusal::None;
  // The conversion's own message for a refusal (in the thread's language),
  // and for NoHeader what the first row lacked.
  std::string Message;
  std::string Missing;
};

inline constexpr std::size_t PreviewRows = 50;

// Reads up to MaxRows rows of the list at Path with Options (its delimiter,
// sheet, country and columns, as the conversion would take them). Never
// throws for what a file holds: a refusal is in the result. Throws
// EConvertError only for options the conversion itself refuses (an unknown
// country).
TListPreview PreviewList(const std::string& Path, const TConvertOptions& Options, std::size_t MaxRows = PreviewRows);

} // namespace norvalto::lists
