#pragma once

// What every subcommand of norvalto-cli is: it adds itself to the CLI11 app
// (its options, help and footer), and runs when the command line names it.
// Cli.cpp wires them; a new subcommand is one more TCommand there.

#include <string>

namespace CLI {
class App;
}

namespace norvalto::cli {

// Exit status 0 when all went well, 1 when some input was invalid (and said
// so), 2 for a usage or I/O error.
enum TExitStatus : int { ExitOk = 0, ExitInvalidInput = 1, ExitUsage = 2 };

inline constexpr const char* ProgramName = "norvalto-cli";

class TCommand {
public:
  virtual ~TCommand() = default;

  // Adds the subcommand, with its options, help and footer, to App.
  void AddTo(CLI::App& App);
  // Whether the command line named this subcommand.
  bool Chosen() const;
  // Runs it on the options parsed; returns the exit status.
  virtual int Run() = 0;

protected:
  // Adds the subcommand to App and returns it.
  virtual CLI::App* Define(CLI::App& App) = 0;
  // Writes "norvalto-cli <subcommand>: <message>" to standard error and
  // returns Status.
  int Complain(const std::string& Message, int Status) const;

private:
  CLI::App* FSubcommand = nullptr;
};

} // namespace norvalto::cli
