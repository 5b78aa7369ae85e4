/*
 * Builds norvalto-cli's CLI11 app, parses the command line and runs the one subcommand it names.
 * RunCli first translates CLI11's own help words and groups, then lets each TCommand add itself,
 * then parses, and only after parsing asks each command whether it was chosen. TranslateHelp has
 * to run before any AddTo, so the subcommands see the translated defaults. Help and version
 * requests end with CLI11's own status; any other parse error ends with ExitUsage.
 */
#include "Cli.h"

#include "CheckCommand.h"
#include "Command.h"
#include "ConvertCommand.h"
#include "Formatted.h"
#include "IbanCommand.h"
#include "lists/IbanComposer.h"
#include "lists/Translate.h"

#include <CLI/CLI.hpp>
#include <norvalto/Version.h>

#include <string>

namespace norvalto::cli {

namespace {

using lists::Tr;

// CLI11's own words in the help, through the catalogue: its formatter takes
// a replacement for each label, and the groups and the help flag are named
// before the subcommands copy them from the app.
void TranslateHelp(CLI::App& App) {
  // Each CLI11 label in the list is replaced by its entry in the catalogue, so the same word
  // serves as both key and fallback.
  const auto Formatter = App.get_formatter();
  for (const char* Label : {NORVALTO_N_("Usage"), NORVALTO_N_("OPTIONS"), NORVALTO_N_("SUBCOMMAND"),
                            NORVALTO_N_("SUBCOMMANDS"), NORVALTO_N_("Positionals"), NORVALTO_N_("REQUIRED"),
                            NORVALTO_N_("TEXT")})
    Formatter->label(Label, Tr(Label));
  App.option_defaults()->group(Tr("Options"));
  App.group(Tr("Subcommands"));
  App.set_help_flag("-h,--help", Tr("Print this help message and exit"));
  // --version prints the program name and NORVALTO_VERSION, separated by a space.
  App.set_version_flag("--version", std::string(ProgramName) + " " + NORVALTO_VERSION,
                       Tr("Display program version information and exit"));
}

} // namespace

int RunCli(int argc, char** argv) {
  CLI::App App{Formatted(Tr("IBANs from domestic account coordinates (%s),\nchecks of IBANs of every country, and "
                            "whole lists of accounts converted."),
                         lists::CountryNames().c_str()),
               ProgramName};
  TranslateHelp(App);
  // Asking for exactly one subcommand turns a command line with none into a ParseError, which is
  // reported below with ExitUsage.
  App.require_subcommand(1);

  TIbanCommand Iban;
  TCheckCommand Check;
  TConvertCommand Convert;
  // Only the array's order decides which command is asked first; Run is called on the first one
  // that reports Chosen.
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
    // App.exit prints the parse error, but its status is dropped in favour of ExitUsage, 2, so
    // every usage error exits the same way.
    App.exit(E);
    return ExitUsage;
  }
  for (TCommand* Command : Commands)
    if (Command->Chosen())
      return Command->Run();
  // Reached only when parsing succeeds but none of the three commands reports Chosen.
  return ExitUsage;
}

} // namespace norvalto::cli
