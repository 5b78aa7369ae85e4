/*
 * Builds the workbooks of the XLSX tests and turns what the reader gives into short text.
 * WorkbookParts lays out the least package of one sheet, with an optional string table. ZipOf
 * writes any list of parts through libzip into a temporary archive and returns its bytes, and
 * Workbook chains the two. Describe and ReadAll render rows for comparison, and TTemporaryFolder
 * gives each user a fresh directory removed on destruction.
 */
#include "XlsxTestSupport.h"

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace norvalto::lists::test {

std::string ReadFile(const std::filesystem::path& APath) {
  std::ifstream File(APath, std::ios::binary);
  if (!File)
    throw std::runtime_error("cannot read " + APath.string());
  // Binary mode, so the zip bytes come back untranslated.
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

std::string ZipOf(const TParts& AParts) {
  // The folder lives until return, after ReadFile has copied the archive, and then takes the file
  // with it.
  TTemporaryFolder Folder;
  const std::filesystem::path Path = Folder.Path() / "parts.zip";
  int Code = 0;
  zip_t* Archive = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Code);
  if (Archive == nullptr)
    throw std::runtime_error("cannot make a zip archive");
  for (const auto& [Name, Text] : AParts) {
    // With freep 0, libzip neither copies nor frees the buffer and reads it at zip_close, so each
    // Text must live until then; AParts is borrowed for the whole call.
    zip_source_t* Source = zip_source_buffer(Archive, Text.data(), Text.size(), 0);
    if (Source == nullptr || zip_file_add(Archive, Name.c_str(), Source, ZIP_FL_ENC_UTF_8) < 0)
      throw std::runtime_error("cannot add " + Name + " to a zip archive");
  }
  // The entries are compressed and written only here, at zip_close.
  if (zip_close(Archive) != 0)
    throw std::runtime_error("cannot write a zip archive");
  return ReadFile(Path);
}

TParts WorkbookParts(const std::string& ASheetData, const std::vector<std::string>& ASharedStrings) {
  const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string Relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string Package = "http://schemas.openxmlformats.org/package/2006/relationships";
  // The tests index these by position, [1] workbook, [2] its rels and [3] sheet, so the order must
  // not change.
  TParts Parts{
      {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + Package + "\">"
                      "<Relationship Id=\"rId1\" Type=\"" + Relations + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                      "</Relationships>"},
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Relations + "\">"
                          "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"" + Package + "\">"
       "<Relationship Id=\"rId1\" Type=\"" + Relations + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + Relations + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
       "</Relationships>"},
      {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + Main + "\"><sheetData>" +
                                       ASheetData + "</sheetData></worksheet>"},
  };
  // The workbook rels always name sharedStrings.xml, so a workbook without strings points at a
  // part it lacks, and the reader must read it anyway.
  if (!ASharedStrings.empty()) {
    std::string Strings = "<?xml version=\"1.0\"?><sst xmlns=\"" + Main + "\">";
    for (const std::string& String : ASharedStrings)
      Strings += "<si>" + String + "</si>";
    Parts.emplace_back("xl/sharedStrings.xml", Strings + "</sst>");
  }
  return Parts;
}

std::string Workbook(const std::string& ASheetData, const std::vector<std::string>& ASharedStrings) {
  return ZipOf(WorkbookParts(ASheetData, ASharedStrings));
}

std::string Describe(const TXlsxCell& ACell) {
  std::string Kind;
  switch (ACell.Kind) {
  case TXlsxCellKind::Empty:
    Kind = "";
    break;
  case TXlsxCellKind::Text:
    Kind = "T";
    break;
  case TXlsxCellKind::Number:
    // Integral is what tells N from n for the same kind.
    Kind = ACell.Integral ? "N" : "n";
    break;
  case TXlsxCellKind::Boolean:
    Kind = "B";
    break;
  case TXlsxCellKind::Error:
    Kind = "E";
    break;
  }
  std::string Text = (ACell.Formula ? "=" : "") + Kind;
  // An empty cell with no text gives "" (or "=" alone for a formula with no value), while any text
  // on an empty cell still shows.
  if (ACell.Kind != TXlsxCellKind::Empty || !ACell.Text.empty())
    Text += ":" + ACell.Text;
  return Text;
}

std::string Describe(const TXlsxRow& ARow) {
  // The row number first, then one "|" per cell, so a row of k cells has k bars.
  std::string Text = std::to_string(ARow.Number);
  for (const TXlsxCell& Cell : ARow.Cells)
    Text += "|" + Describe(Cell);
  return Text;
}

std::vector<std::string> ReadAll(TXlsxReader& AReader) {
  std::vector<std::string> Rows;
  TXlsxRow Row;
  // One row object is reused; ReadRow fills it anew each time.
  while (AReader.ReadRow(Row))
    Rows.push_back(Describe(Row));
  return Rows;
}

TTemporaryFolder::TTemporaryFolder() {
  std::string Template = (std::filesystem::temp_directory_path() / "norvalto-lists-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, hence the writable buffer of Template.
  if (mkdtemp(Template.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder");
  FPath = Template;
}

TTemporaryFolder::~TTemporaryFolder() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code Ignored;
  std::filesystem::remove_all(FPath, Ignored);
}

} // namespace norvalto::lists::test
