#pragma once

// The progress of a conversion on a terminal: the share of the input read
// and the rows per second, redrawn on one line at most ten times a second.

#include "CsvConvert.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace norvalto::cli {

class TProgressBar : public TConvertProgress {
public:
  // TotalBytes: the input's size, 0 when it is not known (a pipe).
  TProgressBar(std::FILE* Terminal, std::uint64_t TotalBytes);
  void Update(std::uint64_t BytesRead, std::uint64_t Rows) override;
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
