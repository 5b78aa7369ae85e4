/*
 * Draws a one-line progress display on a terminal. Update limits drawing to once every 100 ms;
 * Draw builds the line, either a 30-cell bar with a percentage when the total size is known or a
 * row count when it is not, followed by the speed. Finish erases the line. Wanted decides
 * beforehand whether a bar should be shown at all.
 */
#include "ProgressBar.h"

#include "Formatted.h"
#include "lists/Translate.h"

#include <algorithm>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace norvalto::cli {

namespace {

using lists::Tr;
using lists::TrN;

// Before this much time a rate is mostly start-up noise.
constexpr double SpeedAfterSeconds = 0.5;

// Two terminals are one device, whatever path opened them (/dev/tty or
// /dev/pts/3).
bool SameTerminal(int AOne, int AOther) {
  struct stat One {}, Other {};
  // st_rdev is the device number, which is identical for every path that opens the same terminal.
  return fstat(AOne, &One) == 0 && fstat(AOther, &Other) == 0 && One.st_rdev == Other.st_rdev;
}

} // namespace

bool TProgressBar::Wanted(bool AOutputToStdout) {
  if (!isatty(STDERR_FILENO))
    return false;
  // Output written to the very terminal the bar would use suppresses the bar; output to a file or
  // a pipe keeps it.
  return !(AOutputToStdout && isatty(STDOUT_FILENO) && SameTerminal(STDOUT_FILENO, STDERR_FILENO));
}

TProgressBar::TProgressBar(std::FILE* ATerminal, std::uint64_t ATotalBytes)
    : FTerminal(ATerminal), FTotalBytes(ATotalBytes) {}

void TProgressBar::SetTotal(std::uint64_t ATotalBytes) { FTotalBytes = ATotalBytes; }

void TProgressBar::Update(std::uint64_t ABytesRead, std::uint64_t ARows) {
  const auto Now = TClock::now();
  // The first call always draws, because FDrawn is still false.
  if (FDrawn && Now - FLastDrawn < std::chrono::milliseconds(100))
    return;
  FLastDrawn = Now;
  Draw(ABytesRead, ARows, std::chrono::duration<double>(Now - FStart).count());
}

void TProgressBar::Draw(std::uint64_t ABytesRead, std::uint64_t ARows, double ASeconds) {
  FDrawn = true;
  std::string Figure = "--";
  // For example, 50000 rows after 2.0 seconds show as 25000.
  if (ASeconds >= SpeedAfterSeconds && ARows > 0)
    Figure = std::to_string(static_cast<unsigned long long>(static_cast<double>(ARows) / ASeconds));
  const std::string Speed = Formatted(Tr("%s rows/s"), Figure.c_str());
  std::string Line;
  if (FTotalBytes > 0) {
    constexpr int Width = 30;
    // The share is capped at 1 in case more bytes are read than the known total. With 45 of 100
    // bytes, Filled is 13 (0.45 × 30 = 13.5, truncated) and the percentage shows as 45.
    const double Share = std::min(1.0, static_cast<double>(ABytesRead) / static_cast<double>(FTotalBytes));
    const int Filled = static_cast<int>(Share * Width);
    // Each %.* takes its precision from the argument before it, cutting Filled marks and Width −
    // Filled blanks from the two 30-character strings.
    Line = Formatted("[%.*s%.*s] %3d%%  %s", Filled, "##############################", Width - Filled,
                     "                              ", static_cast<int>(Share * 100), Speed.c_str());
  } else {
    const auto Rows = static_cast<unsigned long long>(ARows);
    Line = Formatted(TrN("%llu row", "%llu rows", ARows), Rows) + "  " + Speed;
  }
  // From the line's start, and whatever a longer line before left after it.
  std::fprintf(FTerminal, "\r%s\033[K", Line.c_str());
  std::fflush(FTerminal);
}

void TProgressBar::Finish() {
  // Nothing is erased unless a line was drawn, so a run that never drew writes no escape codes.
  if (FDrawn) {
    std::fputs("\r\033[K", FTerminal);
    std::fflush(FTerminal);
  }
}

} // namespace norvalto::cli
