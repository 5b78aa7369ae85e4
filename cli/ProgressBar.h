#pragma once

// The progress of a conversion on a terminal: the share of the input read
// and the rows per second, redrawn on one line of standard error at most ten
// times a second. The speed is shown once it means something (half a second
// and some rows in); until then its place holds "--".

#include "lists/ListConvert.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace norvalto::cli {

class TProgressBar : public lists::TConvertProgress {
public:
  // Whether a bar belongs on standard error: it is a terminal, and the
  // output does not go to that same terminal, whose lines the bar would
  // share.
  static bool Wanted(bool AOutputToStdout);

  // ATotalBytes: the input's size, 0 when it is not known (a pipe).
  TProgressBar(std::FILE* ATerminal, std::uint64_t ATotalBytes);
  void SetTotal(std::uint64_t ATotalBytes) override;
  void Update(std::uint64_t ABytesRead, std::uint64_t ARows) override;
  // Draws the line as it stands ASeconds after the start; Update calls it
  // with the clock's time.
  void Draw(std::uint64_t ABytesRead, std::uint64_t ARows, double ASeconds);
  // Clears the line for what is written after it.
  void Finish();

private:
  using TClock = std::chrono::steady_clock;
  std::FILE* FTerminal;
  std::uint64_t FTotalBytes;
  TClock::time_point FStart = TClock::now();
  TClock::time_point FLastDrawn{};
  bool FDrawn = false;
};

} // namespace norvalto::cli
