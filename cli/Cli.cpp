#include "Cli.h"

#include "CheckCommand.h"
#include "Command.h"
#include "ConvertCommand.h"
#include "IbanCommand.h"
#include "IbanComposer.h"

#include <CLI/CLI.hpp>
#include <norvalto/Version.h>

#include <string>

namespace norvalto::cli {

int RunCli(int argc, char** argv) {
  CLI::App App{"IBANs from domestic account coordinates (" + CountryNames() +
                   "),\nchecks of IBANs of every country, and whole lists of accounts converted.",
               ProgramName};
  App.set_version_flag("--version", std::string(ProgramName) + " " + NORVALTO_VERSION);
  App.require_subcommand(1);

  TIbanCommand Iban;
  TCheckCommand Check;
  TConvertCommand Convert;
  TCommand* const Commands[] = {&Iban, &Check, &Convert};
  for (TCommand* Command : Commands)
    Command->AddTo(App);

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
  for (TCommand* Command : Commands)
    if (Command->Chosen())
      return Command->Run();
  return ExitUsage;
}

} // namespace norvalto::cli
