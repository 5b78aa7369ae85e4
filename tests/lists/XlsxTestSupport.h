#pragma once

// Helpers of the XLSX tests: workbooks made part by part, rows written as
// short text so that a table row states what a sheet must give.

#include "lists/XlsxCell.h"
#include "lists/XlsxReader.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace norvalto::lists::test {

using TParts = std::vector<std::pair<std::string, std::string>>;

// A zip archive of the parts, deflated, in the order given.
std::string ZipOf(const TParts& AParts);

// A workbook of one sheet "Sheet1" whose sheetData holds ASheetData, with
// the shared strings given (none: no sharedStrings part).
TParts WorkbookParts(const std::string& ASheetData, const std::vector<std::string>& ASharedStrings = {});
std::string Workbook(const std::string& ASheetData, const std::vector<std::string>& ASharedStrings = {});

// A cell as "kind:text": T text, N integral number, n other number,
// B boolean, E error, "" empty; "=" in front for a formula's value.
std::string Describe(const TXlsxCell& ACell);
// A row as "number|cell|cell...".
std::string Describe(const TXlsxRow& ARow);
// Every row of the selected (else the first) sheet.
std::vector<std::string> ReadAll(TXlsxReader& AReader);

// A folder of its own for a test, removed with it.
class TTemporaryFolder {
public:
  TTemporaryFolder();
  ~TTemporaryFolder();
  TTemporaryFolder(const TTemporaryFolder&) = delete;
  TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

std::string ReadFile(const std::filesystem::path& APath);

} // namespace norvalto::lists::test
