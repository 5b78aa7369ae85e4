#pragma once

// What the code under test writes to standard error while the capture
// lives, for tests of the messages a program gives there.

#include <cstdio>
#include <string>

#include <unistd.h>

class TStderrCapture {
public:
  TStderrCapture() : FFile(std::tmpfile()), FSaved(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    if (FFile)
      dup2(fileno(FFile), STDERR_FILENO);
  }
  ~TStderrCapture() { Restore(); if (FFile) std::fclose(FFile); }
  TStderrCapture(const TStderrCapture&) = delete;
  TStderrCapture& operator=(const TStderrCapture&) = delete;

  // Ends the capture and returns what was written.
  std::string Text() {
    Restore();
    std::string Result;
    if (!FFile)
      return Result;
    std::rewind(FFile);
    char Buffer[512];
    std::size_t Read;
    while ((Read = std::fread(Buffer, 1, sizeof Buffer, FFile)) > 0)
      Result.append(Buffer, Read);
    return Result;
  }

private:
  void Restore() {
    if (FSaved < 0)
      return;
    std::fflush(stderr);
    dup2(FSaved, STDERR_FILENO);
    close(FSaved);
    FSaved = -1;
  }

  std::FILE* FFile;
  int FSaved;
};
