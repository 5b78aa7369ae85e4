#include "Cli.h"

#include "Countries.h"
#include "CsvConvert.h"
#include "IbanCheck.h"
#include "OutputFile.h"
#include "ProgressBar.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <norvalto/Version.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace norvalto::cli {

namespace {

constexpr const char* Program = "norvalto-cli";

int Complain(const std::string& Command, const std::string& Message, int Status) {
  std::cerr << Program << ' ' << Command << ": " << Message << '\n';
  return Status;
}

// ---- iban ----------------------------------------------------------------------

struct TIbanArguments {
  std::string Country = "IT";
  std::vector<std::string> Codes;
  bool Print = false;
  bool Json = false;
};

std::string PaperForm(const std::string& Iban) {
  std::string Grouped;
  for (std::size_t I = 0; I < Iban.size(); ++I) {
    if (I > 0 && I % 4 == 0)
      Grouped += ' ';
    Grouped += Iban[I];
  }
  return Grouped;
}

int RunIban(const TIbanArguments& Arguments) {
  const TCountry* Country = FindCountry(Arguments.Country);
  if (!Country)
    return Complain("iban", "unknown country '" + Arguments.Country + "' (the countries are " + CountryCodes() + ")",
                    ExitUsage);
  if (Arguments.Codes.size() != Country->Parts.size())
    return Complain("iban",
                    std::string(Country->Code) + " takes " + std::to_string(Country->Parts.size()) +
                        " parts: " + PartNames(*Country) + " (" + std::to_string(Arguments.Codes.size()) + " given)",
                    ExitUsage);
  std::vector<std::string> Codes(Country->Parts.size());
  for (std::size_t I = 0; I < Codes.size(); ++I)
    if (auto Wrong = NormalisePart(Country->Parts[I], Arguments.Codes[I], Codes[I]))
      return Complain("iban", *Wrong, ExitInvalidInput);

  TIbanComposer Composer;
  std::string Iban;
  try {
    Composer.Compose(*Country, Codes.data(), Iban);
  } catch (const Exception& E) {
    return Complain("iban", E.what(), ExitInvalidInput);
  }
  if (Arguments.Json) {
    nlohmann::ordered_json Parts;
    for (std::size_t I = 0; I < Codes.size(); ++I)
      Parts[std::string(Country->Parts[I].Name)] = Codes[I];
    const nlohmann::ordered_json Out = {{"country", Country->Code},
                                        {"check_digits", Iban.substr(2, 2)},
                                        {"national_check", Composer.NationalCheck(*Country)},
                                        {"bban", Composer.Bban(*Country)},
                                        {"iban", Iban},
                                        {"parts", Parts}};
    std::cout << Out.dump() << '\n';
  } else {
    std::cout << (Arguments.Print ? PaperForm(Iban) : Iban) << '\n';
  }
  return ExitOk;
}

// ---- check ---------------------------------------------------------------------

struct TCheckArguments {
  std::vector<std::string> Ibans;
  bool Json = false;
};

// Prints the verdict on one IBAN; false when it is not valid.
bool ReportCheck(const std::string& Text, bool Json) {
  const TIbanCheck Check = CheckIban(Text);
  if (Json) {
    nlohmann::ordered_json Out = {{"iban", Check.Iban}, {"valid", Check.Valid}};
    if (!Check.Valid)
      Out["reason"] = Check.Reason;
    if (!Check.Parts.empty()) {
      nlohmann::ordered_json Parts;
      for (const auto& [Name, Value] : Check.Parts)
        Parts[Name] = Value;
      Out["parts"] = Parts;
    }
    // Input that is not UTF-8 is shown with replacement characters, not refused.
    std::cout << Out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    std::cout << Check.Iban << '\t' << (Check.Valid ? "valid" : "invalid");
    if (!Check.Valid)
      std::cout << '\t' << Check.Reason;
    for (std::size_t I = 0; I < Check.Parts.size(); ++I)
      std::cout << (I == 0 ? '\t' : ' ') << Check.Parts[I].first << '=' << Check.Parts[I].second;
    std::cout << '\n';
  }
  return Check.Valid;
}

int RunCheck(const TCheckArguments& Arguments) {
  bool AllValid = true;
  if (!Arguments.Ibans.empty()) {
    for (const std::string& Iban : Arguments.Ibans)
      AllValid = ReportCheck(Iban, Arguments.Json) && AllValid;
  } else {
    std::string Line;
    while (std::getline(std::cin, Line)) {
      if (!Line.empty() && Line.back() == '\r')
        Line.pop_back();
      if (Line.find_first_not_of(" \t") == std::string::npos)
        continue;
      AllValid = ReportCheck(Line, Arguments.Json) && AllValid;
    }
    if (std::cin.bad())
      return Complain("check", "cannot read standard input", ExitUsage);
  }
  std::cout.flush();
  return AllValid ? ExitOk : ExitInvalidInput;
}

// ---- convert -------------------------------------------------------------------

struct TConvertArguments {
  std::string Input;
  std::string Output = "-";
  std::string Country = "IT";
  std::string Columns;
  std::string Delimiter;
  bool NoHeader = false;
};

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

int RunConvert(const TConvertArguments& Arguments) {
  TConvertOptions Options;
  Options.Country = Arguments.Country;
  Options.Header = !Arguments.NoHeader;
  try {
    if (!Arguments.Columns.empty())
      Options.Columns = ParseColumns(Arguments.Columns);
    if (!Arguments.Delimiter.empty())
      Options.Delimiter = ParseDelimiter(Arguments.Delimiter);
  } catch (const CLI::ValidationError& E) {
    return Complain("convert", E.what(), ExitUsage);
  }
  if (!FindCountry(Options.Country))
    return Complain("convert", "unknown country '" + Options.Country + "' (the countries are " + CountryCodes() + ")",
                    ExitUsage);

  const bool FromStdin = Arguments.Input == "-";
  const bool ToStdout = Arguments.Output == "-";
  if (!FromStdin && !ToStdout && SameFile(Arguments.Input, Arguments.Output))
    return Complain("convert", "refusing to write over the input file " + Arguments.Input, ExitUsage);

  std::FILE* In = stdin;
  if (!FromStdin) {
    In = std::fopen(Arguments.Input.c_str(), "rb");
    if (!In)
      return Complain("convert", "cannot open " + Arguments.Input + ": " + std::strerror(errno), ExitUsage);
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
      OutFile.emplace(Arguments.Output);
    const TConvertSummary Summary =
        ConvertCsv(In, OutFile ? OutFile->File() : stdout, Options, Progress ? &*Progress : nullptr);
    if (OutFile)
      OutFile->Commit();
    else if (std::fflush(stdout) != 0)
      throw std::runtime_error(std::string("cannot write the output: ") + std::strerror(errno));
    if (Progress)
      Progress->Finish();
    std::cerr << Program << " convert: " << Plural(Summary.RowsRead, "row", "rows") << " read, "
              << Plural(Summary.IbansWritten, "IBAN", "IBANs") << " written, "
              << Plural(Summary.RowsWithErrors, "row", "rows") << " with errors\n";
    return Summary.RowsWithErrors == 0 ? ExitOk : ExitInvalidInput;
  } catch (const std::exception& E) {
    if (Progress)
      Progress->Finish();
    return Complain("convert", E.what(), ExitUsage);
  }
}

} // namespace

int RunCli(int argc, char** argv) {
  CLI::App App{"IBANs from domestic account coordinates (Italy, San Marino, France, Belgium, Austria, Greece),\n"
               "checks of IBANs of every country, and whole lists of accounts converted.",
               Program};
  App.set_version_flag("--version", std::string(Program) + " " + NORVALTO_VERSION);
  App.require_subcommand(1);

  TIbanArguments IbanArguments;
  CLI::App* Iban = App.add_subcommand("iban", "Print the IBAN of one account.");
  Iban->add_option("--country", IbanArguments.Country, "Country of the account: " + CountryCodes())
      ->capture_default_str();
  Iban->add_option("codes", IbanArguments.Codes,
                   "The parts of the account in the country's order: ABI, CAB and account for IT and SM; bank, "
                   "branch and account for FR and GR; bank and account for BE and AT. Shorter codes are padded "
                   "with leading zeros.")
      ->required();
  Iban->add_flag("--print", IbanArguments.Print, "Write the IBAN in groups of four, as on paper");
  Iban->add_flag("--json", IbanArguments.Json, "Write one JSON object with the IBAN, its check digits and parts");
  Iban->footer("Example: norvalto-cli iban 05428 11101 123456");

  TCheckArguments CheckArguments;
  CLI::App* Check = App.add_subcommand("check", "Check IBANs of any country; one line of verdict per IBAN.");
  Check->add_option("ibans", CheckArguments.Ibans,
                    "IBANs to check, compact or in groups of four; without them, one IBAN a line from standard "
                    "input");
  Check->add_flag("--json", CheckArguments.Json, "Write one JSON object per IBAN");
  Check->footer("Output: IBAN<TAB>valid, or IBAN<TAB>invalid<TAB>reason. A valid Italian or San Marino IBAN is "
                "followed by its CIN, ABI, CAB and account.");

  TConvertArguments ConvertArguments;
  CLI::App* Convert = App.add_subcommand("convert", "Add an IBAN and an ERROR column to a CSV list of accounts.");
  Convert->add_option("input", ConvertArguments.Input, "The CSV file, or - for standard input")->required();
  Convert->add_option("-o,--output", ConvertArguments.Output,
                      "Where to write the list, or - for standard output (the default)");
  Convert->add_option("--country", ConvertArguments.Country,
                      "Country of rows that name none (" + CountryCodes() + ")")
      ->capture_default_str();
  Convert->add_option("--columns", ConvertArguments.Columns,
                      "Bank, branch and account column numbers, and a country column if any, counting from 1 "
                      "(for example 1,2,3); otherwise found by the header's names");
  Convert->add_flag("--no-header", ConvertArguments.NoHeader,
                    "The first row is an account too (columns 1,2,3 unless --columns says otherwise)");
  Convert->add_option("--delimiter", ConvertArguments.Delimiter,
                      "Field delimiter, one character or 'tab'; otherwise the most frequent of ; , TAB | in the "
                      "first line");
  Convert->footer("Columns by header name, case and spaces ignored: ABI or bank; CAB or branch; CONTO, CONTO "
                  "CORRENTE, C/C or account; PAESE or country. Everything else in the file is kept byte for "
                  "byte. With -o the file is written under a temporary name and renamed at the end.");

  try {
    App.parse(argc, argv);
  } catch (const CLI::CallForHelp& E) {
    return App.exit(E);
  } catch (const CLI::CallForAllHelp& E) {
    return App.exit(E);
  } catch (const CLI::CallForVersion& E) {
    return App.exit(E);
  } catch (const CLI::ParseError& E) {
    App.exit(E);
    return ExitUsage;
  }
  if (Iban->parsed())
    return RunIban(IbanArguments);
  if (Check->parsed())
    return RunCheck(CheckArguments);
  return RunConvert(ConvertArguments);
}

} // namespace norvalto::cli
