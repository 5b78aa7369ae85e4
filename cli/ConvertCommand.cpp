/*
 * Defines the convert subcommand and turns its raw option text into lists::TConvertOptions before
 * it hands the file to lists::ConvertFile. --columns and --delimiter are parsed only in Run, and
 * their ValidationErrors become complaints with ExitUsage. An unknown --country is refused before
 * any file is touched. The conversion may report progress to a bar on stderr and ends with a
 * summary there: exit 0 with no row errors, 1 when some row had errors, and 2 when the conversion
 * threw.
 */
#include "ConvertCommand.h"

#include "ProgressBar.h"
#include "lists/ColumnNames.h"
#include "lists/Format.h"
#include "lists/IbanComposer.h"
#include "lists/ListFile.h"
#include "lists/Translate.h"

#include <CLI/CLI.hpp>
#include <norvalto/Countries.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace norvalto::cli {

namespace {

using lists::Format;
using lists::Tr;
using lists::TrN;

// "1,2,3[,4]" or "Cod. ABI,CAB,N. conto": bank, branch and account columns,
// and a country column if any, by number from 1 or by header name.
std::vector<std::string> ParseColumns(const std::string& Text) {
  // Splits at each comma and trims only spaces, so "1, 2 ,3" gives 1, 2 and 3. An empty piece such
  // as the one in "1,,3" or after a trailing comma is refused.
  std::vector<std::string> Columns;
  std::size_t From = 0;
  for (;;) {
    const std::size_t Comma = Text.find(',', From);
    std::string Column = Text.substr(From, Comma == std::string::npos ? std::string::npos : Comma - From);
    while (!Column.empty() && Column.front() == ' ')
      Column.erase(0, 1);
    while (!Column.empty() && Column.back() == ' ')
      Column.pop_back();
    // Length is tested before stoul, and the || stops early, so stoul only sees at most five
    // digits and cannot overflow. Zero is refused because columns count from 1: "0,2,3" and
    // "00,2,3" both throw.
    const bool Number = Column.find_first_not_of("0123456789") == std::string::npos;
    if (Column.empty() || (Number && (Column.size() > 5 || std::stoul(Column) == 0)))
      throw CLI::ValidationError("--columns",
                                 Format(Tr("'{text}' is not a list of columns such as 1,2,3 or ABI,CAB,Conto"), Text));
    Columns.push_back(Column);
    if (Comma == std::string::npos)
      break;
    From = Comma + 1;
  }
  // Three columns are bank, branch and account; a fourth is the country. Two or five are refused.
  if (Columns.size() < 3 || Columns.size() > 4)
    throw CLI::ValidationError("--columns", Tr("give bank, branch and account columns, and a country column if any"));
  // One column for two parts would compose an IBAN of the wrong codes. The
  // branch's may be another's, for a list of countries without branch codes
  // (Belgium, Austria): the rows of others are refused one by one.
  const auto Same = [](const std::string& A, const std::string& B) {
    // Two numbers are compared by value, so "01" and "1" are the same column; anything else is
    // compared through ColumnKey.
    const bool Numbers = A.find_first_not_of("0123456789") == std::string::npos &&
                         B.find_first_not_of("0123456789") == std::string::npos;
    return Numbers ? std::stoul(A) == std::stoul(B) : lists::ColumnKey(A) == lists::ColumnKey(B);
  };
  // Every pair is checked except those involving index 1, the branch. So "1,1,2" passes, while
  // "1,2,1" throws and names column 1.
  for (std::size_t I = 0; I < Columns.size(); ++I)
    for (std::size_t J = I + 1; J < Columns.size(); ++J)
      if (I != 1 && J != 1 && Same(Columns[I], Columns[J]))
        throw CLI::ValidationError(
            "--columns", Format(Tr("column {column} is given twice: bank, branch, account and country each need a "
                                   "column of their own"),
                                Columns[J]));
  return Columns;
}

// The word tab, its escape or a real tab character gives '\t'. Any other single character is
// accepted except the quote, CR and LF, so ";" gives ';' while ";;" throws.
char ParseDelimiter(const std::string& Text) {
  if (Text == "tab" || Text == "TAB" || Text == "\\t" || Text == "\t")
    return '\t';
  if (Text.size() == 1 && Text[0] != '"' && Text[0] != '\r' && Text[0] != '\n')
    return Text[0];
  throw CLI::ValidationError("--delimiter", Format(Tr("'{text}' is not one character (or 'tab')"), Text));
}

} // namespace

CLI::App* TConvertCommand::Define(CLI::App& App) {
  CLI::App* Convert =
      App.add_subcommand("convert", Tr("Add IBAN, ERROR and NOTE columns to a list of accounts (CSV or XLSX)."));
  // The input is the only required argument; an output left unset writes to standard output, as
  // its help says.
  Convert->add_option("input", FInput, Tr("The CSV or XLSX file, or - for standard input"))->required();
  Convert->add_option("-o,--output", FOutput, Tr("Where to write the list, or - for standard output (the default)"));
  // capture_default_str shows FCountry's starting value as the default in the help.
  Convert->add_option("--country", FCountry,
                      Format(Tr("Country of rows that name none ({codes})"), lists::CountryCodes()))
      ->capture_default_str();
  Convert->add_option("--columns", FColumns,
                      Tr("Bank, branch and account columns, and a country column if any: numbers counting from 1 "
                         "(1,2,3) or header names (Cod. ABI,CAB,N. conto); otherwise found by the header's words"));
  Convert->add_flag("--no-header", FNoHeader,
                    Tr("The first row is an account too (columns 1,2,3 unless --columns says otherwise)"));
  Convert->add_option("--delimiter", FDelimiter,
                      Tr("Field delimiter, one character or 'tab', for a list without Excel's sep= first line "
                         "(whose delimiter always wins); otherwise the one that splits the header into its "
                         "columns, else the most frequent of ; , TAB | in the first line"));
  Convert->add_option("--sheet", FSheet,
                      Tr("XLSX: the sheet to convert, by its name (the first sheet otherwise)"));
  Convert->footer(
      Tr("The header is the first of the first ten lines that names the columns, case, accents, dots and spaces "
         "ignored: ABI, Cod. ABI, Codice ABI or bank; CAB, Cod. CAB, Codice CAB or branch; Conto, Conto corrente, "
         "N. conto, N\xC2\xB0 conto, Numero conto, Nr. conto, C/C, CC or account; Paese, Nazione or country (ISO codes "
         "or names in Italian or English). The added columns stand under their own headers; a list converted "
         "before gets them filled again in place. NOTE says what was done to a row: a code completed with "
         "leading zeros, cells beyond the header. Everything else in the file is kept byte for byte. With -o the "
         "file appears only once it is complete: a run that fails or is stopped leaves the earlier file as it "
         "was.\n\n"
         "Formats: CSV (UTF-8 or Windows-1252), Unicode text (UTF-16 with a BOM, as a spreadsheet saves it) and XLSX "
         "workbooks. The output's format follows -o's extension (.xlsx, or .csv and .txt), else the input's; a CSV "
         "or Unicode text comes out in its own encoding, delimiter and line ends. A workbook keeps only the converted "
         "sheet, under its own name, with its row numbers: the other sheets and the styles are not carried over; "
         "codes and IBANs are text cells, so they keep their leading zeros. A workbook's list written as CSV is "
         "UTF-8 with a BOM, ';' and CR LF, as a spreadsheet opens it in Italy; a CSV list written as a workbook is a "
         "sheet named after the file. A workbook is not written to a terminal."));
  return Convert;
}

int TConvertCommand::Run() {
  lists::TConvertOptions Options;
  Options.Country = FCountry;
  Options.Header = !FNoHeader;
  Options.Sheet = FSheet;
  // Columns are parsed before the delimiter, so with both wrong only the columns' message is
  // shown.
  try {
    if (!FColumns.empty())
      Options.Columns = ParseColumns(FColumns);
    if (!FDelimiter.empty())
      Options.Delimiter = ParseDelimiter(FDelimiter);
  } catch (const CLI::ValidationError& E) {
    return Complain(E.what(), ExitUsage);
  }
  // The country is checked after the option text and before any reading, so a wrong code costs no
  // I/O.
  if (!FindCountry(Options.Country))
    return Complain(Format(Tr("unknown country '{code}' (the countries are {codes})"), Options.Country,
                           lists::CountryCodes()),
                    ExitUsage);

  std::optional<TProgressBar> Progress;
  // The bar exists only when TProgressBar::Wanted allows it, given whether the list goes to
  // standard output. It writes to stderr, and Progress stays empty otherwise.
  if (TProgressBar::Wanted(FOutput == "-"))
    Progress.emplace(stderr, 0);
  try {
    // ConvertFile gets a null pointer when there is no bar.
    const lists::TConvertSummary Summary =
        lists::ConvertFile(FInput, FOutput, Options, Progress ? &*Progress : nullptr);
    // The bar is finished before the summary, since both write to stderr.
    if (Progress)
      Progress->Finish();
    std::cerr << ProgramName << " convert: "
              << Format(TrN("{count} row read", "{count} rows read", Summary.RowsRead), Summary.RowsRead) << ", "
              << Format(TrN("{count} IBAN written", "{count} IBANs written", Summary.IbansWritten),
                        Summary.IbansWritten)
              << ", "
              << Format(TrN("{count} row with errors", "{count} rows with errors", Summary.RowsWithErrors),
                        Summary.RowsWithErrors)
              << "\n";
    for (const auto& [Line, Reason] : Summary.FirstErrors)
      std::cerr << "  " << Format(Tr("line {number}: {reason}"), Line, Reason) << "\n";
    // The unsigned subtraction counts the error rows that FirstErrors did not list. For example,
    // 120 error rows with 10 listed prints "and 110 more rows with errors"; when every one was
    // listed, More is 0 and no line is printed.
    if (const std::uint64_t More = Summary.RowsWithErrors - Summary.FirstErrors.size(); More > 0)
      std::cerr << "  " << Format(TrN("and {count} more row with errors", "and {count} more rows with errors", More), More)
                << "\n";
    // Rows with errors give ExitInvalidInput even though the list was written.
    return Summary.RowsWithErrors == 0 ? ExitOk : ExitInvalidInput;
  } catch (const std::exception& E) {
    // The bar is finished on failure too, before the complaint is written.
    if (Progress)
      Progress->Finish();
    // Any exception from the conversion, I/O or format alike, ends with ExitUsage and its what()
    // as the message.
    return Complain(E.what(), ExitUsage);
  }
}

} // namespace norvalto::cli
