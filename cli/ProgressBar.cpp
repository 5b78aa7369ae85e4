#include "ProgressBar.h"

#include <algorithm>

namespace norvalto::cli {

TProgressBar::TProgressBar(std::FILE* Terminal, std::uint64_t TotalBytes)
    : FTerminal(Terminal), FTotalBytes(TotalBytes) {}

void TProgressBar::Update(std::uint64_t BytesRead, std::uint64_t Rows) {
  const auto Now = TClock::now();
  if (FDrawn && Now - FLastDrawn < std::chrono::milliseconds(100))
    return;
  FLastDrawn = Now;
  FDrawn = true;
  const double Seconds = std::chrono::duration<double>(Now - FStart).count();
  const auto PerSecond = static_cast<unsigned long long>(Seconds > 0 ? static_cast<double>(Rows) / Seconds : 0);
  if (FTotalBytes > 0) {
    constexpr int Width = 30;
    const double Share = std::min(1.0, static_cast<double>(BytesRead) / static_cast<double>(FTotalBytes));
    const int Filled = static_cast<int>(Share * Width);
    std::fprintf(FTerminal, "\r[%.*s%.*s] %3d%%  %llu rows/s", Filled, "##############################",
                 Width - Filled, "                              ", static_cast<int>(Share * 100), PerSecond);
  } else {
    std::fprintf(FTerminal, "\r%llu rows  %llu rows/s", static_cast<unsigned long long>(Rows), PerSecond);
  }
  std::fflush(FTerminal);
}

void TProgressBar::Finish() {
  if (FDrawn) {
    std::fputs("\r\033[K", FTerminal);
    std::fflush(FTerminal);
  }
}

} // namespace norvalto::cli
