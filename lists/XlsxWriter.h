#pragma once

// Writes a workbook of one sheet, row by row. Rows go in ascending order
// (the native build keeps one row open at a time, and a cell of an earlier
// row would be lost), so WriteRow refuses a row that does not come after the
// last one written.
//
//   TXlsxWriter Writer(TemporaryPath, "Clienti");
//   Writer.WriteRow(Row);                    // rows in ascending Number
//   Writer.Close();                          // the file is complete now
//
// Cells are written by kind: Text as text cells with the text format ("@"),
// so codes and IBANs keep their leading zeros and stay text when edited;
// Number as numbers: their value, which reads back in libxlsxwriter's form
// (printf's %.16G: "1.23457E+11" comes back as "123457000000", "54281.0" as
// "54281", a 17th significant digit is rounded away); Boolean as booleans;
// Error as text, since a file cannot hold an error without its formula;
// Empty not at all. A formula's value is written as a value. Errors are
// EXlsxError with the reason; the rules for sheets, rows and cells are
// lists/XlsxCellRules.h.
//
// Two builds implement this header: lists/XlsxWriter.cpp through
// libxlsxwriter in its constant-memory mode (each row goes to a temporary
// file as soon as the next one starts, so memory does not grow with the
// sheet), and the web page's web/xlsx/XlsxWriterWeb.cpp (FILE* form only),
// which holds the sheet's XML in memory and writes a zip of stored entries.

#include "lists/XlsxCell.h"
#include "lists/XlsxError.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace norvalto::lists {

class TXlsxWriter {
public:
  // Until Close, libxlsxwriter keeps the sheet's XML in temporary files in
  // ATemporaryFolder (empty: libxlsxwriter's choice, /tmp), as large as the
  // sheet's XML; each is unlinked as soon as it is made, so none is left
  // behind, not even by a kill. The file at APath is opened only by Close.
  // Throws EXlsxError for a sheet name a spreadsheet cannot take (empty, over
  // 31 characters, one of []:*?/\, an apostrophe at either end).
  TXlsxWriter(const std::filesystem::path& APath, std::string_view ASheetName,
              const std::filesystem::path& ATemporaryFolder = {});
  // The whole workbook is written into AOut by Close. Natively it is built
  // in a file without a name in the system's temporary folder (O_TMPFILE,
  // opened again by its /proc/self/fd path; where the file system has none,
  // a named file removed by Close or the destructor), with libxlsxwriter's
  // own temporary files beside it: no end of the program, not even a kill,
  // leaves a file behind. Throws EXlsxError as the path form does, and when
  // no temporary file can be made.
  TXlsxWriter(std::FILE* AOut, std::string_view ASheetName);
  // Without Close, nothing is written and the temporary files go.
  ~TXlsxWriter();
  TXlsxWriter(const TXlsxWriter&) = delete;
  TXlsxWriter& operator=(const TXlsxWriter&) = delete;

  // ARow.Number must be above the last row's, and at most XlsxMaxRows; at
  // most XlsxMaxColumns cells. A number that is no number, or a text over
  // 32,767 characters, is an EXlsxError naming the cell.
  void WriteRow(const TXlsxRow& ARow);
  // Writes the file, or the workbook into the FILE*. Throws EXlsxError
  // when it cannot.
  void Close();

private:
  // Each build's own: libxlsxwriter's workbook, or the page's sheet in memory.
  struct TState;
  std::unique_ptr<TState> FState;
};

} // namespace norvalto::lists
