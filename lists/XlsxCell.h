#pragma once

// A cell and a row of a sheet, as TXlsxReader gives them and TXlsxWriter
// takes them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace norvalto::lists {

enum class TXlsxCellKind : std::uint8_t {
  Empty,   // no value (a skipped column, a styled empty cell, a formula never computed)
  Text,    // shared, inline or formula string; also an ISO date cell (t="d") as written
  Number,  // Text holds the number as written in the sheet
  Boolean, // Text is TRUE or FALSE
  Error,   // Text is the error as shown, such as #DIV/0!
};

struct TXlsxCell {
  TXlsxCellKind Kind = TXlsxCellKind::Empty;
  // The value is a formula's result, as the program that saved it computed it.
  bool Formula = false;
  // For numbers: Text is the number's exact digits (an optional minus and
  // digits, a zero fraction such as ".0" dropped; an integral exponent form
  // without a plus, as Java writes 1.2345678E7, written out). False for a
  // fraction, for a rounded form like 1.23457E+11, and for more than
  // XlsxMaxExactDigits significant digits ("123456789012346000"): their
  // digits may have been lost when the spreadsheet made a number of them.
  bool Integral = false;
  std::string Text;

  static TXlsxCell MakeText(std::string AText) { return {TXlsxCellKind::Text, false, false, std::move(AText)}; }
  friend bool operator==(const TXlsxCell&, const TXlsxCell&) = default;
};

struct TXlsxRow {
  std::uint32_t Number = 0;      // 1-based, as in the sheet; rows with no cells are not given
  std::vector<TXlsxCell> Cells;  // column A first; a skipped column is an Empty cell
};

// Excel's own bounds, which the reader and the writer keep to.
inline constexpr std::uint32_t XlsxMaxRows = 1048576;
inline constexpr std::uint32_t XlsxMaxColumns = 16384;
// The significant digits a spreadsheet keeps of a number (Excel's 15; a
// double holds every integer of 15 digits exactly).
inline constexpr std::size_t XlsxMaxExactDigits = 15;

} // namespace norvalto::lists
