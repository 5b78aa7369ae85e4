/*
 * Sets the locale and binds the message catalogue before the command line is run.
 */
#include "Cli.h"
#include "Locale.h"

int main(int argc, char** argv) {
  norvalto::cli::UseEnvironmentLocale();
  return norvalto::cli::RunCli(argc, argv);
}
