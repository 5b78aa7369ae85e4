#pragma once

// What the list tests share: a CSV list converted in memory, and the calling
// thread switched to Italian for the catalogue's messages.

#include <string>

#include <locale.h>

namespace norvalto::lists::tests {

// The output of converting the CSV list Input with the default options.
std::string ConvertBytes(std::string Input);

// While it lives, the calling thread speaks Italian (it_IT.UTF-8 and the
// catalogue the build compiles); Available() is false where the machine
// lacks the locale.
class TItalianThread {
public:
  TItalianThread();
  ~TItalianThread();
  TItalianThread(const TItalianThread&) = delete;
  TItalianThread& operator=(const TItalianThread&) = delete;
  bool Available() const { return FItalian != static_cast<locale_t>(nullptr); }

private:
  locale_t FItalian = static_cast<locale_t>(nullptr);
  locale_t FOld = static_cast<locale_t>(nullptr);
};

inline constexpr const char* NoItalianLocale =
    "the locale it_IT.UTF-8 is not on this machine (scripts/setup-deps.sh makes it)";

} // namespace norvalto::lists::tests
