#include "ConvertCommand.h"

#include "CsvConvert.h"
#include "IbanComposer.h"
#include "OutputFile.h"
#include "ProgressBar.h"

#include <CLI/CLI.hpp>
#include <norvalto/Countries.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace norvalto::cli {

namespace {

std::string Plural(std::uint64_t Count, const char* One, const char* Many) {
  return std::to_string(Count) + ' ' + (Count == 1 ? One : Many);
}

// "1,2,3[,4]": 1-based bank, branch, account and country columns.
std::vector<std::size_t> ParseColumns(const std::string& Text) {
  std::vector<std::size_t> Columns;
  std::size_t Value = 0;
  bool Digits = false;
  for (std::size_t I = 0; I <= Text.size(); ++I) {
    if (I == Text.size() || Text[I] == ',') {
      if (!Digits || Value == 0)
        throw CLI::ValidationError("--columns", "'" + Text + "' is not a list of column numbers such as 1,2,3");
      Columns.push_back(Value);
      Value = 0;
      Digits = false;
    } else if (Text[I] >= '0' && Text[I] <= '9' && Value < 100000) {
      Value = Value * 10 + static_cast<std::size_t>(Text[I] - '0');
      Digits = true;
    } else {
      throw CLI::ValidationError("--columns", "'" + Text + "' is not a list of column numbers such as 1,2,3");
    }
  }
  if (Columns.size() < 3 || Columns.size() > 4)
    throw CLI::ValidationError("--columns", "give bank, branch and account columns, and a country column if any");
  return Columns;
}

char ParseDelimiter(const std::string& Text) {
  if (Text == "tab" || Text == "TAB" || Text == "\\t" || Text == "\t")
    return '\t';
  if (Text.size() == 1 && Text[0] != '"' && Text[0] != '\r' && Text[0] != '\n')
    return Text[0];
  throw CLI::ValidationError("--delimiter", "'" + Text + "' is not one character (or 'tab')");
}

} // namespace

CLI::App* TConvertCommand::Define(CLI::App& App) {
  CLI::App* Convert = App.add_subcommand("convert", "Add an IBAN and an ERROR column to a CSV list of accounts.");
  Convert->add_option("input", FInput, "The CSV file, or - for standard input")->required();
  Convert->add_option("-o,--output", FOutput,
                      "Where to write the list, or - for standard output (the default)");
  Convert->add_option("--country", FCountry,
                      "Country of rows that name none (" + CountryCodes() + ")")
      ->capture_default_str();
  Convert->add_option("--columns", FColumns,
                      "Bank, branch and account column numbers, and a country column if any, counting from 1 "
                      "(for example 1,2,3); otherwise found by the header's names");
  Convert->add_flag("--no-header", FNoHeader,
                    "The first row is an account too (columns 1,2,3 unless --columns says otherwise)");
  Convert->add_option("--delimiter", FDelimiter,
                      "Field delimiter, one character or 'tab'; otherwise the most frequent of ; , TAB | in the "
                      "first line");
  Convert->footer("Columns by header name, case and spaces ignored: ABI or bank; CAB or branch; CONTO, CONTO "
                  "CORRENTE, C/C or account; PAESE or country. Everything else in the file is kept byte for "
                  "byte. With -o the file is written under a temporary name and renamed at the end.");
  return Convert;
}

int TConvertCommand::Run() {
  TConvertOptions Options;
  Options.Country = FCountry;
  Options.Header = !FNoHeader;
  try {
    if (!FColumns.empty())
      Options.Columns = ParseColumns(FColumns);
    if (!FDelimiter.empty())
      Options.Delimiter = ParseDelimiter(FDelimiter);
  } catch (const CLI::ValidationError& E) {
    return Complain(E.what(), ExitUsage);
  }
  if (!FindCountry(Options.Country))
    return Complain("unknown country '" + Options.Country + "' (the countries are " + CountryCodes() + ")",
                    ExitUsage);

  const bool FromStdin = FInput == "-";
  const bool ToStdout = FOutput == "-";
  if (!FromStdin && !ToStdout && SameFile(FInput, FOutput))
    return Complain("refusing to write over the input file " + FInput, ExitUsage);

  std::FILE* In = stdin;
  if (!FromStdin) {
    In = std::fopen(FInput.c_str(), "rb");
    if (!In)
      return Complain("cannot open " + FInput + ": " + std::strerror(errno), ExitUsage);
  }
  struct TCloser {
    std::FILE* File;
    ~TCloser() {
      if (File && File != stdin)
        std::fclose(File);
    }
  } CloseIn{In};

  std::uint64_t Size = 0;
  if (struct stat Info {}; fstat(fileno(In), &Info) == 0 && S_ISREG(Info.st_mode))
    Size = static_cast<std::uint64_t>(Info.st_size);
  std::optional<TProgressBar> Progress;
  if (isatty(STDERR_FILENO))
    Progress.emplace(stderr, Size);

  try {
    std::optional<TOutputFile> OutFile;
    if (!ToStdout)
      OutFile.emplace(FOutput);
    const TConvertSummary Summary =
        ConvertCsv(In, OutFile ? OutFile->File() : stdout, Options, Progress ? &*Progress : nullptr);
    if (OutFile)
      OutFile->Commit();
    else if (std::fflush(stdout) != 0)
      throw std::runtime_error(std::string("cannot write the output: ") + std::strerror(errno));
    if (Progress)
      Progress->Finish();
    std::cerr << ProgramName << " convert: " << Plural(Summary.RowsRead, "row", "rows") << " read, "
              << Plural(Summary.IbansWritten, "IBAN", "IBANs") << " written, "
              << Plural(Summary.RowsWithErrors, "row", "rows") << " with errors\n";
    return Summary.RowsWithErrors == 0 ? ExitOk : ExitInvalidInput;
  } catch (const std::exception& E) {
    if (Progress)
      Progress->Finish();
    return Complain(E.what(), ExitUsage);
  }
}

} // namespace norvalto::cli
