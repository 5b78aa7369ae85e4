/*
 * Builds a std::string from a printf pattern: one vsnprintf pass measures, a second writes.
 */
#include "Formatted.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace norvalto::cli {

std::string Formatted(const char* APattern, ...) {
  std::va_list Arguments;
  va_start(Arguments, APattern);
  std::va_list Again;
  // The first vsnprintf pass consumes its va_list, so the second pass needs its own copy.
  va_copy(Again, Arguments);
  const int Length = std::vsnprintf(nullptr, 0, APattern, Arguments);
  va_end(Arguments);
  std::string Text;
  // A negative length (a format error) or zero gives an empty string; the +1 makes room for
  // vsnprintf's terminating null, which the final resize drops.
  if (Length > 0) {
    Text.resize(static_cast<std::size_t>(Length) + 1);
    std::vsnprintf(Text.data(), Text.size(), APattern, Again);
    Text.resize(static_cast<std::size_t>(Length));
  }
  va_end(Again);
  return Text;
}

} // namespace norvalto::cli
