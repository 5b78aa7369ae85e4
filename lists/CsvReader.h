#pragma once

// Reads a CSV list as a TListReader (lists/ListIo.h): records as libcsv
// reads them (its lenient quotes: a stray quote loses no row), each with its
// raw bytes, the span of every field in them, and its line end; blank lines
// and Excel's "sep=;" first line as Passthrough rows. A line that holds a
// whole record and no quote (nearly every line of an account list) is split
// at its delimiters without libcsv, which reads every other line. The input
// streams through in blocks, so memory does not grow with it; a record longer than
// 16 MiB (a quote left open, most likely) is refused.
//
// A UTF-8 BOM is no part of the first field: Bom() gives it to the writer.
// The delimiter is the one of a "sep=X" first line (the list's own, which
// the output keeps), else the one given, else the one by which one of the
// first ten lines names the bank and account columns (a header below a title
// line), else the most frequent of ; , TAB | outside quotes in the first line
// (";" when none is there).
//
// The encoding is decided once, from the first 4 KiB (lists/TextEncoding.h):
// UTF-8 after a UTF-8 BOM, else as DetectTextEncoding tells.

#include "lists/ListIo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace norvalto::lists {

class TCsvReader : public TListReader {
public:
  // Reads In from where Prefix ends: Prefix holds the bytes already read from
  // it (to tell its format). Reads the first line at once; throws
  // EConvertError when the input is not CSV there.
  // QuoteFreeScan: a line that is a whole record without a quote is split at
  // its delimiters directly, as libcsv would split it; false hands every
  // line to libcsv (for tests that compare the two).
  TCsvReader(std::FILE* In, std::optional<char> Delimiter, std::size_t ReadSize = std::size_t{1} << 20,
             std::string_view Prefix = {}, std::uint64_t TotalBytes = 0, bool QuoteFreeScan = true);
  ~TCsvReader() override;
  TCsvReader(const TCsvReader&) = delete;
  TCsvReader& operator=(const TCsvReader&) = delete;

  char Delimiter() const;
  std::string_view Bom() const;

  bool Next(TListRow& Row) override;
  bool PlainText(TPlainText& Text) override;
  void SkipPlainText(const char* To, std::uint64_t Lines) override;
  std::uint64_t BytesRead() const override;
  std::uint64_t TotalBytes() const override;
  TTextEncoding TextEncoding() const override;

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// The spans of the fields of one record's raw bytes (no record-ending line
// end in them), split as libcsv splits them; exposed for tests.
void SplitRawFields(std::string_view Raw, char Delimiter, std::vector<std::pair<std::size_t, std::size_t>>& Spans);

} // namespace norvalto::lists
