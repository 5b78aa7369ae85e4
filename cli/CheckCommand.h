#pragma once

// norvalto-cli check: the verdict on IBANs of any country, given as
// arguments or one a line on standard input, written as they are printed or
// pasted; one line (or JSON object) per IBAN.

#include "Command.h"

#include <string>
#include <vector>

namespace norvalto::cli {

class TCheckCommand : public TCommand {
public:
  int Run() override;

protected:
  CLI::App* Define(CLI::App& App) override;

private:
  std::vector<std::string> FIbans;
  bool FJson = false;
};

} // namespace norvalto::cli
