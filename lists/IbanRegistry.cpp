/*
 * Holds the registry rows from the included table and finds a row by a linear search on its code.
 * MatchesFormat reads the format one piece at a time and uses up the BBAN as it goes.
 */
#include "lists/IbanRegistry.h"

#include <algorithm>
#include <iterator>

namespace norvalto::lists {

namespace {

constexpr TRegistryEntry Registry[] = {
#include "lists/IbanRegistryTable.inc"
};

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsUpper(char C) { return C >= 'A' && C <= 'Z'; }

} // namespace

const TRegistryEntry* RegistryBegin() { return std::begin(Registry); }
const TRegistryEntry* RegistryEnd() { return std::end(Registry); }

const TRegistryEntry* FindRegistryEntry(std::string_view Code) {
  const auto* Found =
      std::find_if(std::begin(Registry), std::end(Registry), [&](const TRegistryEntry& E) { return E.Code == Code; });
  return Found == std::end(Registry) ? nullptr : Found;
}

bool MatchesFormat(std::string_view Bban, std::string_view Format) {
  std::size_t At = 0;
  while (!Format.empty()) {
    // A piece: a count, "!", and n (digits), a (upper-case letters) or c (either).
    std::size_t Count = 0;
    while (!Format.empty() && IsDigit(Format.front())) {
      Count = Count * 10 + static_cast<std::size_t>(Format.front() - '0');
      Format.remove_prefix(1);
    }
    // A piece without "!" and a kind, or a count at the end with nothing after it, refuses the
    // BBAN.
    if (Format.size() < 2 || Format[0] != '!')
      return false;
    const char Kind = Format[1];
    Format.remove_prefix(2);
    // At never passes the BBAN's size, so the subtraction cannot wrap.
    if (Bban.size() - At < Count)
      return false;
    for (std::size_t I = 0; I < Count; ++I, ++At) {
      const char C = Bban[At];
      // Any kind other than n or a is read as c.
      const bool Fits = Kind == 'n' ? IsDigit(C) : Kind == 'a' ? IsUpper(C) : IsDigit(C) || IsUpper(C);
      if (!Fits)
        return false;
    }
  }
  // "1!a5!n5!n12!c" uses up 1+5+5+12 = 23 characters, so a 24-character BBAN fails here.
  return At == Bban.size();
}

} // namespace norvalto::lists
