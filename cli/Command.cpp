#include "Command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace norvalto::cli {

void TCommand::AddTo(CLI::App& App) { FSubcommand = Define(App); }

bool TCommand::Chosen() const { return FSubcommand && FSubcommand->parsed(); }

int TCommand::Complain(const std::string& Message, int Status) const {
  std::cerr << ProgramName << ' ' << FSubcommand->get_name() << ": " << Message << '\n';
  return Status;
}

} // namespace norvalto::cli
