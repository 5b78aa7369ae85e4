#pragma once

// norvalto-cli: the subcommands iban, check and convert. Exit status 0 when
// all went well, 1 when some input was invalid (and said so), 2 for a usage
// or I/O error.

namespace norvalto::cli {

enum TExitStatus : int { ExitOk = 0, ExitInvalidInput = 1, ExitUsage = 2 };

int RunCli(int argc, char** argv);

} // namespace norvalto::cli
