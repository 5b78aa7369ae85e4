#pragma once

// norvalto-cli: the subcommands iban, check and convert (one file each,
// IbanCommand.h, CheckCommand.h, ConvertCommand.h). Returns the exit status
// of Command.h: 0 when all went well, 1 when some input was invalid (and
// said so), 2 for a usage or I/O error.

namespace norvalto::cli {

int RunCli(int argc, char** argv);

} // namespace norvalto::cli
