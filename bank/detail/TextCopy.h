#pragma once

// Short-text copies for the engine's hot path. Internal to the engine: not
// installed, in norvalto::detail. Inline in this header because every unit
// that writes a code or a BBAN needs them inlined: a call to memcpy for a
// five-character code costs more than the copy.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace norvalto::detail {

// Copies Text, at most 32 characters, to Out and returns the end. Codes are
// a few characters long, where two overlapping moves cost less than a call
// to memcpy.
[[gnu::always_inline]] inline char* CopyShortText(char* Out, std::string_view Text) {
  const std::size_t N = Text.size();
  const char* In = Text.data();
  if (N >= 16) {
    std::memcpy(Out, In, 16);
    std::memcpy(Out + N - 16, In + N - 16, 16);
  } else if (N >= 8) {
    std::memcpy(Out, In, 8);
    std::memcpy(Out + N - 8, In + N - 8, 8);
  } else if (N >= 4) {
    std::memcpy(Out, In, 4);
    std::memcpy(Out + N - 4, In + N - 4, 4);
  } else {
    for (std::size_t I = 0; I < N; ++I)
      Out[I] = In[I];
  }
  return Out + N;
}

// Copies Text to Out and returns the end.
[[gnu::always_inline]] inline char* CopyText(char* Out, std::string_view Text) {
  if (Text.size() <= 32)
    return CopyShortText(Out, Text);
  std::memcpy(Out, Text.data(), Text.size());
  return Out + Text.size();
}

// Out becomes the parts joined, reusing its storage.
template <class... TParts> [[gnu::always_inline]] inline void JoinInto(std::string& Out, const TParts&... Parts) {
  Out.resize((Parts.size() + ...));
  char* At = Out.data();
  ((At = CopyText(At, Parts)), ...);
}

// Out becomes a copy of Text, reusing its storage.
[[gnu::always_inline]] inline void AssignText(std::string& Out, std::string_view Text) {
  Out.resize(Text.size());
  CopyText(Out.data(), Text);
}

} // namespace norvalto::detail
