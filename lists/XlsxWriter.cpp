#include "lists/XlsxWriter.h"

#include "lists/Format.h"
#include "lists/Translate.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace norvalto::lists {

namespace {

constexpr std::size_t SheetBufferBytes = std::size_t{1} << 18;

constexpr const char* OutOfMemoryMessage = NORVALTO_N_("cannot start the workbook {path}: out of memory");

std::string CellName(std::uint32_t ARow, std::size_t AColumn) {
  std::string Name;
  for (std::size_t Column = AColumn + 1; Column > 0; Column = (Column - 1) / 26)
    Name.insert(Name.begin(), static_cast<char>('A' + (Column - 1) % 26));
  return Name + std::to_string(ARow);
}

double NumberOf(const std::string& AText, std::uint32_t ARow, std::size_t AColumn) {
  std::string_view Text(AText);
  if (!Text.empty() && Text.front() == '+')
    Text.remove_prefix(1);
  double Value = 0;
  const std::from_chars_result Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || Result.ec != std::errc() || Result.ptr != Text.data() + Text.size() || !std::isfinite(Value))
    throw EXlsxError(
        Format(Tr("cannot write cell {cell}: \"{value}\" is not a number"), CellName(ARow, AColumn), AText));
  return Value;
}

// A file of invalid UTF-8 is no workbook a spreadsheet opens.
bool IsUtf8(std::string_view AText) {
  std::size_t At = 0;
  while (At < AText.size()) {
    const auto Lead = static_cast<unsigned char>(AText[At]);
    std::size_t Length = 1;
    std::uint32_t Code = Lead;
    if (Lead >= 0xF0 && Lead <= 0xF4) {
      Length = 4;
      Code = Lead & 0x07u;
    } else if (Lead >= 0xE0) {
      Length = Lead <= 0xEF ? 3 : 0;
      Code = Lead & 0x0Fu;
    } else if (Lead >= 0xC2) {
      Length = 2;
      Code = Lead & 0x1Fu;
    } else if (Lead >= 0x80) {
      Length = 0;
    }
    if (Length == 0 || At + Length > AText.size())
      return false;
    for (std::size_t Next = At + 1; Next < At + Length; ++Next) {
      const auto Byte = static_cast<unsigned char>(AText[Next]);
      if ((Byte & 0xC0u) != 0x80u)
        return false;
      Code = (Code << 6) | (Byte & 0x3Fu);
    }
    const std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
      return false;
    At += Length;
  }
  return true;
}

// A text that holds "_x" four hex digits "_" would be read back as the
// character those digits name (the form libxlsxwriter writes control
// characters in); its underscore is written as _x005F_ so the text comes
// back as it went in. libxlsxwriter 1.1 does not do this itself.
const std::string& WithLiteralEscapes(const std::string& AText, std::string& AScratch) {
  const auto IsEscape = [&](std::size_t At) {
    if (At + 7 > AText.size() || AText[At] != '_' || AText[At + 1] != 'x' || AText[At + 6] != '_')
      return false;
    for (std::size_t Digit = At + 2; Digit < At + 6; ++Digit)
      if (std::isxdigit(static_cast<unsigned char>(AText[Digit])) == 0)
        return false;
    return true;
  };
  if (AText.find("_x") == std::string::npos)
    return AText;
  AScratch.clear();
  for (std::size_t At = 0; At < AText.size(); ++At) {
    if (IsEscape(At))
      AScratch += "_x005F";
    AScratch += AText[At];
  }
  return AScratch;
}

} // namespace

TXlsxWriter::TXlsxWriter(const std::filesystem::path& APath, std::string_view ASheetName,
                         const std::filesystem::path& ATemporaryFolder)
    : FPath(APath), FTemporaryFolder(ATemporaryFolder.string()) {
  // Checked before libxlsxwriter is asked for anything, which would take the
  // empty name for "Sheet1".
  if (ASheetName.empty())
    throw EXlsxError(Tr("cannot make a sheet without a name"));
  lxw_workbook_options Options{};
  Options.constant_memory = LXW_TRUE;
  Options.tmpdir = FTemporaryFolder.empty() ? nullptr : FTemporaryFolder.data();
  FWorkbook = workbook_new_opt(FPath.c_str(), &Options);
  if (FWorkbook == nullptr)
    throw EXlsxError(Format(Tr(OutOfMemoryMessage), FPath.string()));
  const std::string SheetName(ASheetName);
  const lxw_error Invalid = workbook_validate_sheet_name(FWorkbook, SheetName.c_str());
  if (Invalid != LXW_NO_ERROR) {
    lxw_workbook_free(FWorkbook);
    FWorkbook = nullptr;
    throw EXlsxError(Format(Tr("cannot name a sheet \"{name}\": {reason}"), SheetName, lxw_strerror(Invalid)));
  }
  FSheet = workbook_add_worksheet(FWorkbook, SheetName.c_str());
  FTextFormat = workbook_add_format(FWorkbook);
  if (FSheet == nullptr || FTextFormat == nullptr) {
    lxw_workbook_free(FWorkbook);
    FWorkbook = nullptr;
    throw EXlsxError(Format(Tr(OutOfMemoryMessage), FPath.string()));
  }
  format_set_num_format(FTextFormat, "@");
  // In constant-memory mode every row is printed into the sheet's temporary
  // file; a buffer larger than stdio's 4 KiB spares most of the write calls.
  // glibc takes no size without a buffer, so the buffer is ours; it outlives
  // the file, which libxlsxwriter closes in workbook_close or _free.
  if (FSheet->optimize_tmpfile != nullptr) {
    FSheetBuffer = std::make_unique_for_overwrite<char[]>(SheetBufferBytes);
    std::setvbuf(FSheet->optimize_tmpfile, FSheetBuffer.get(), _IOFBF, SheetBufferBytes);
  }
}

TXlsxWriter::~TXlsxWriter() {
  if (FWorkbook != nullptr)
    lxw_workbook_free(FWorkbook);
}

void TXlsxWriter::WriteRow(const TXlsxRow& ARow) {
  if (FWorkbook == nullptr)
    throw EXlsxError(Tr("cannot write a row: the workbook is closed"));
  if (ARow.Number <= FLastRow || ARow.Number > XlsxMaxRows)
    throw EXlsxError(Format(Tr("cannot write row {row} after row {previous}: rows go in ascending order, from 1 to "
                               "{rows}"),
                            ARow.Number, FLastRow, XlsxMaxRows));
  if (ARow.Cells.size() > XlsxMaxColumns)
    throw EXlsxError(Format(Tr("cannot write row {row}: it has {cells} cells, more than a sheet's {columns} columns"),
                            ARow.Number, ARow.Cells.size(), XlsxMaxColumns));
  FLastRow = ARow.Number;
  const lxw_row_t Row = ARow.Number - 1;
  for (std::size_t Column = 0; Column < ARow.Cells.size(); ++Column) {
    const TXlsxCell& Cell = ARow.Cells[Column];
    const auto Col = static_cast<lxw_col_t>(Column);
    lxw_error Error = LXW_NO_ERROR;
    switch (Cell.Kind) {
    case TXlsxCellKind::Empty:
      continue;
    case TXlsxCellKind::Text:
    case TXlsxCellKind::Error:
      if (!IsUtf8(Cell.Text))
        throw EXlsxError(Format(Tr("cannot write cell {cell}: its text is not UTF-8"), CellName(ARow.Number, Column)));
      Error = worksheet_write_string(FSheet, Row, Col, WithLiteralEscapes(Cell.Text, FScratch).c_str(), FTextFormat);
      break;
    case TXlsxCellKind::Number:
      Error = worksheet_write_number(FSheet, Row, Col, NumberOf(Cell.Text, ARow.Number, Column), nullptr);
      break;
    case TXlsxCellKind::Boolean:
      Error = worksheet_write_boolean(FSheet, Row, Col, Cell.Text == "TRUE" ? 1 : 0, nullptr);
      break;
    }
    if (Error != LXW_NO_ERROR)
      throw EXlsxError(
          Format(Tr("cannot write cell {cell}: {reason}"), CellName(ARow.Number, Column), lxw_strerror(Error)));
  }
}

void TXlsxWriter::Close() {
  if (FWorkbook == nullptr)
    return;
  // workbook_close frees the workbook whatever it returns.
  lxw_workbook* Workbook = FWorkbook;
  FWorkbook = nullptr;
  errno = 0;
  const lxw_error Error = workbook_close(Workbook);
  const int SystemError = errno;
  if (Error == LXW_NO_ERROR)
    return;
  // A full disk reaches libxlsxwriter as a file or zip error: the system's
  // reason says what to do about it.
  const bool FileError = Error == LXW_ERROR_CREATING_XLSX_FILE || Error == LXW_ERROR_CREATING_TMPFILE ||
                         Error == LXW_ERROR_ZIP_FILE_OPERATION || Error == LXW_ERROR_ZIP_FILE_ADD ||
                         Error == LXW_ERROR_ZIP_CLOSE;
  const std::string Reason = FileError && SystemError != 0 ? std::strerror(SystemError) : lxw_strerror(Error);
  // A workbook built in a file without a name is named by its folder.
  if (FPath.string().starts_with("/proc/self/fd/"))
    throw EXlsxError(
        Format(Tr("cannot write the workbook in the temporary folder {folder}: {reason}"), FTemporaryFolder, Reason));
  throw EXlsxError(Format(Tr("cannot write the workbook {path}: {reason}"), FPath.string(), Reason));
}

} // namespace norvalto::lists
