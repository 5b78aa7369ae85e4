#include "Cli.h"

int main(int argc, char** argv) { return norvalto::cli::RunCli(argc, argv); }
