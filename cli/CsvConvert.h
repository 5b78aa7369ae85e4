#pragma once

// Converts a list of accounts, read as CSV, into the same list with two
// columns more: IBAN and ERROR. Every input row comes out, in order, with its
// bytes as they went in (quotes, encoding, line ends); a row that gives no
// IBAN gets an empty IBAN and a short reason. The list streams through in
// blocks, so memory does not grow with it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvalto::cli {

struct TConvertOptions {
  std::string Country = "IT";         // where a row names none
  std::optional<char> Delimiter;      // detected from the first line when not given
  bool Header = true;                 // the first row names the columns
  std::vector<std::size_t> Columns;   // 1-based bank, branch, account[, country]; empty: by header
  // Bytes read at a time (4 at least). Tests make it small, to put the end
  // of a block wherever a record can be cut.
  std::size_t ReadSize = std::size_t{1} << 20;
};

struct TConvertSummary {
  std::uint64_t RowsRead = 0;
  std::uint64_t IbansWritten = 0;
  std::uint64_t RowsWithErrors = 0;
};

// The input is not CSV, or the columns cannot be found: nothing more can be
// converted. The message names the line where it can.
class TConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Told how far the conversion has come, every few thousand rows.
class TConvertProgress {
public:
  virtual ~TConvertProgress() = default;
  virtual void Update(std::uint64_t BytesRead, std::uint64_t Rows) = 0;
};

// Converts In into Out. Throws TConvertError for input that is not CSV or
// whose columns cannot be found, std::runtime_error when reading or writing
// fails.
TConvertSummary ConvertCsv(std::FILE* In, std::FILE* Out, const TConvertOptions& Options,
                           TConvertProgress* Progress = nullptr);

} // namespace norvalto::cli
