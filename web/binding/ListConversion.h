#pragma once

// Converti elenco: a list read from a stream converted by the list library as
// norvalto-cli convert converts a file of it in an Italian locale (lists/
// ListConvert.h's rules, the CSV or UTF-16 CSV reader and writer of the
// same format), into memory. A workbook (XLSX) is read from the parts the
// worker inflated (web/xlsx/XlsxArchiveWeb.cpp) and written as a workbook
// whose parts are stored, not deflated: the worker deflates them.

#include "lists/ListConvert.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace norvalto::web {

enum class TListKind { Csv, Utf16Csv, Xlsx };

// The kind of list from its first bytes, as the command line tells it: a
// zip archive is a workbook, a UTF-16 byte order mark a Unicode text,
// anything else CSV (whose reader refuses what is not text).
TListKind ListKindOf(std::string_view FirstBytes);

struct TListConversion {
  bool Done = false;
  std::string Output;            // the converted list, when Done
  lists::TConvertSummary Summary; // when Done
  std::string Message;           // why not, when not Done (Italian, UTF-8)
};

// Converts the list In, of Size bytes (for the progress; 0 when unknown).
TListConversion ConvertListStream(std::FILE* In, std::uint64_t Size, lists::TConvertProgress* Progress = nullptr);

} // namespace norvalto::web
