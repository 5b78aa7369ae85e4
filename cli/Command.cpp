#include "Command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace norvalto::cli {

void TCommand::AddTo(CLI::App& App) {
  FSubcommand = Define(App);
  // CLI11 gives a subcommand its help flag before it copies the app's
  // option defaults: the flag joins the group of the other options.
  if (CLI::Option* Help = FSubcommand->get_help_ptr())
    Help->group(App.option_defaults()->get_group());
}

bool TCommand::Chosen() const { return FSubcommand && FSubcommand->parsed(); }

int TCommand::Complain(const std::string& Message, int Status) const {
  std::cerr << ProgramName << ' ' << FSubcommand->get_name() << ": " << Message << '\n';
  return Status;
}

} // namespace norvalto::cli
