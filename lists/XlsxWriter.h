#pragma once

// Writes a workbook of one sheet, row by row, through libxlsxwriter in its
// constant-memory mode: each row goes to a temporary file as soon as the next
// one starts, so memory does not grow with the sheet. That mode takes rows
// only in ascending order (a cell of an earlier row would be lost), so
// WriteRow refuses a row that does not come after the last one written.
//
//   TXlsxWriter Writer(TemporaryPath, "Clienti");
//   Writer.WriteRow(Row);                    // rows in ascending Number
//   Writer.Close();                          // the file is complete now
//
// Cells are written by kind: Text as text cells with the text format ("@"),
// so codes and IBANs keep their leading zeros and stay text when edited;
// Number as numbers: their value, which reads back in libxlsxwriter's form
// (printf's %.16G: "1.23457E+11" comes back as "123457000000", "54281.0" as
// "54281", a 17th significant digit is rounded away); Boolean as booleans; Error as text, since a file cannot hold an
// error without its formula; Empty not at all. A formula's value is written
// as a value. The file at APath appears only at Close, whole; the caller
// renames it into place. Errors are EXlsxError with libxlsxwriter's reason.

#include "lists/XlsxCell.h"
#include "lists/XlsxError.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace norvalto::lists {

class TXlsxWriter {
public:
  // Until Close, libxlsxwriter keeps the sheet's XML in temporary files in
  // ATemporaryFolder (empty: libxlsxwriter's choice, /tmp), as large as the
  // sheet's XML; each is unlinked as soon as it is made, so none is left
  // behind, not even by a kill. The file at APath is opened only by Close.
  // Throws EXlsxError for a sheet name a spreadsheet cannot take (empty, over
  // 31 characters, one of []:*?/\).
  TXlsxWriter(const std::filesystem::path& APath, std::string_view ASheetName,
              const std::filesystem::path& ATemporaryFolder = {});
  // Without Close, nothing is written and the temporary files go.
  ~TXlsxWriter();
  TXlsxWriter(const TXlsxWriter&) = delete;
  TXlsxWriter& operator=(const TXlsxWriter&) = delete;

  // ARow.Number must be above the last row's, and at most XlsxMaxRows; at
  // most XlsxMaxColumns cells. A number that is no number, or a text over
  // 32,767 characters, is an EXlsxError naming the cell.
  void WriteRow(const TXlsxRow& ARow);
  // Writes the file. Throws EXlsxError when it cannot.
  void Close();

private:
  std::filesystem::path FPath;
  std::string FTemporaryFolder; // libxlsxwriter's tmpdir, alive as long as the workbook
  lxw_workbook* FWorkbook = nullptr;
  lxw_worksheet* FSheet = nullptr;
  lxw_format* FTextFormat = nullptr;
  std::uint32_t FLastRow = 0;
  std::string FScratch;
  std::unique_ptr<char[]> FSheetBuffer; // the stdio buffer of the sheet's temporary file
};

} // namespace norvalto::lists
