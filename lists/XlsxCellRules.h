#pragma once

// What a sheet of a workbook may hold, and how a cell is written, as
// libxlsxwriter decides it: the one set of rules for the two builds of
// TXlsxWriter (lists/XlsxWriter.cpp on libxlsxwriter, and the web page's
// own, web/xlsx/XlsxWriterWeb.cpp), so that both refuse the same sheets,
// rows and cells with the same messages and write the same values. Plain
// standard C++, no libxlsxwriter.
//
// The reasons libxlsxwriter gives for a sheet's name or a cell's length stay
// in its English words (as lxw_strerror gives them), in a message that is
// translated around them.

#include "lists/XlsxCell.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace norvalto::lists {

// Excel's limits, counted in characters as libxlsxwriter counts them (code
// points of UTF-8).
inline constexpr std::size_t XlsxMaxSheetNameCharacters = 31;
inline constexpr std::size_t XlsxMaxCellCharacters = 32767;

// The cell's name, such as "B7" for row 7 (1-based) and column 1 (0-based).
std::string XlsxCellName(std::uint32_t ARow, std::size_t AColumn);

// The length of the UTF-8 sequence at AAt, or 0 when none starts there
// (overlong forms, surrogates and code points above U+10FFFF are none).
std::size_t Utf8Length(std::string_view AText, std::size_t AAt);
bool IsUtf8(std::string_view AText);

// Throws EXlsxError for a sheet name a spreadsheet cannot take: empty, over
// 31 characters, one of []:*?/\, an apostrophe at either end.
void CheckXlsxSheetName(std::string_view AName);

// Throws EXlsxError unless ARow may follow the row numbered ALastRow (0 for
// none): rows in ascending order, from 1 to XlsxMaxRows, at most
// XlsxMaxColumns cells.
void CheckXlsxRow(const TXlsxRow& ARow, std::uint32_t ALastRow);
// The error for a row given after Close.
[[noreturn]] void ThrowXlsxClosed();

// A Number cell's value: its text read as a finite number in the C locale
// (an optional sign, digits with an optional point, an optional exponent).
// Otherwise an EXlsxError naming the cell.
double XlsxNumberOf(const std::string& AText, std::uint32_t ARow, std::size_t AColumn);
// A decimal number (digits with an optional point, an optional exponent,
// no sign) read as std::from_chars reads it: the nearest double, ties to
// even; false beyond a double's range either way. XlsxNumberOf's reading in
// the WebAssembly build, whose libc++ has no from_chars for double.
bool XlsxReadDecimal(std::string_view AText, double& AValue);
// The number as it stands in the sheet's XML: printf's "%.16G", as
// libxlsxwriter writes it, which reads back as that value's 16 digits.
std::string XlsxNumberText(double AValue);

// A Text or Error cell's text as the sheet holds it: up to a NUL (a C string
// for libxlsxwriter), "_x" four hex digits "_" kept literal by writing its
// underscore as _x005F_, U+FFFE and U+FFFF, which XML lacks, as _xFFFE_ and
// _xFFFF_ (libxlsxwriter itself writes control characters in that form, and
// a reader turns it back into the character). Throws
// EXlsxError naming the cell for a text that is not UTF-8 or is longer than
// XlsxMaxCellCharacters. Returns AText itself, or AScratch holding the text.
const std::string& XlsxCellText(const std::string& AText, std::uint32_t ARow, std::size_t AColumn,
                                std::string& AScratch);

// Throws EXlsxError saying that the output could not be written, with the
// system's reason for ASystemError.
[[noreturn]] void ThrowXlsxOutputError(int ASystemError);

} // namespace norvalto::lists
