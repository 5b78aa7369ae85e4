#pragma once

// Messages with their values in place: Format(Tr("{part} {value} completed to
// {code}"), "ABI", "5428", "05428"). Each {name} is replaced by the next value,
// in order; the names are there for the translator, who may not reorder them.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace norvalto::lists {

namespace detail {

inline std::string FormatValue(std::string_view Value) { return std::string(Value); }
inline std::string FormatValue(const char* Value) { return Value; }
inline std::string FormatValue(const std::string& Value) { return Value; }
template <typename T>
  requires std::is_integral_v<T>
std::string FormatValue(T Value) {
  return std::to_string(Value);
}

// Replaces the first {name} from At on by Value; At moves past it.
void FormatNext(std::string& Text, std::size_t& At, const std::string& Value);

} // namespace detail

// A number for a message in capital hex digits, at least AWidth of them,
// after APrefix: "U+00AD", "U+E0001", "0xFF".
std::string HexName(std::string_view APrefix, std::uint32_t AValue, int AWidth);

template <typename... TValues>
std::string Format(std::string_view Pattern, const TValues&... Values) {
  std::string Text(Pattern);
  std::size_t At = 0;
  (detail::FormatNext(Text, At, detail::FormatValue(Values)), ...);
  return Text;
}

} // namespace norvalto::lists
