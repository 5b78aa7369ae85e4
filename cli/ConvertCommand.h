#pragma once

// norvalto-cli convert: a list of accounts with IBAN, ERROR and NOTE columns
// added (lists/ListConvert.h), from a file or standard input into a file
// written whole or standard output, with a progress bar on a terminal.

#include "Command.h"

#include <string>

namespace norvalto::cli {

class TConvertCommand : public TCommand {
public:
  int Run() override;

protected:
  CLI::App* Define(CLI::App& App) override;

private:
  std::string FInput;
  std::string FOutput = "-";
  std::string FCountry = "IT";
  std::string FColumns;
  std::string FDelimiter;
  std::string FSheet;
  bool FNoHeader = false;
};

} // namespace norvalto::cli
