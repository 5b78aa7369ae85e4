/*
 * Fills numbered placeholders into messages and spells numbers as fixed-width capital hex for
 * messages.
 */
#include "lists/Format.h"

namespace norvalto::lists::detail {

void FormatNext(std::string& Text, std::size_t& At, const std::string& Value) {
  const std::size_t Open = Text.find('{', At);
  const std::size_t Close = Open == std::string::npos ? Open : Text.find('}', Open);
  // A missing brace moves At to the end, so no later value is put in.
  if (Close == std::string::npos) {
    At = Text.size();
    return;
  }
  Text.replace(Open, Close - Open + 1, Value);
  At = Open + Value.size();
}

} // namespace norvalto::lists::detail

namespace norvalto::lists {

std::string HexName(std::string_view APrefix, std::uint32_t AValue, int AWidth) {
  int Digits = AWidth;
  // Digits never passes 8, so the shift stays below 32. For example, 0xE0001 at width 4 grows to 5
  // digits: "E0001".
  while (Digits < 8 && (AValue >> (4 * Digits)) != 0)
    ++Digits;
  std::string Name(APrefix);
  for (int Shift = 4 * (Digits - 1); Shift >= 0; Shift -= 4)
    Name += "0123456789ABCDEF"[(AValue >> Shift) & 0xFu];
  return Name;
}

} // namespace norvalto::lists
