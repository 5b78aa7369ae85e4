#pragma once

// norvalto-cli iban: the IBAN of one account of a country of the engine's
// table, from its parts; compact, in groups of four (--print) or as JSON.

#include "Command.h"

#include <string>
#include <vector>

namespace norvalto::cli {

class TIbanCommand : public TCommand {
public:
  int Run() override;

protected:
  CLI::App* Define(CLI::App& App) override;

private:
  std::string FCountry = "IT";
  std::vector<std::string> FCodes;
  bool FPrint = false;
  bool FJson = false;
};

} // namespace norvalto::cli
