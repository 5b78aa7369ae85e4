#pragma once

// Runs the built norvalto-cli as a user would: arguments, standard input,
// and what comes back on standard output and error with the exit status.

#include <string>
#include <vector>

struct TProgramRun {
  std::string Out;
  std::string Err;
  int Status = -1; // the exit status, or -1 when the program did not exit
};

// Runs the program at NORVALTO_CLI with Arguments, Input on its standard input.
TProgramRun RunCli(const std::vector<std::string>& Arguments, const std::string& Input = {});

// The program at NORVALTO_CLI started with Arguments and left running, with
// the signals Ignored ignored (as nohup starts it): its standard input is the
// pipe Input (the caller writes and closes it), its standard output and
// error go to /dev/null.
struct TRunningCli {
  int Pid = -1;
  int Input = -1;
};
TRunningCli StartCli(const std::vector<std::string>& Arguments, const std::vector<int>& Ignored = {});

// The bytes of a file, or of a fixture in tests/cli/fixtures.
std::string ReadFile(const std::string& Path);
std::string Fixture(const std::string& Name);
void WriteFile(const std::string& Path, const std::string& Bytes);
