// The MOD 97 kernels: the remainder of a text of digits (scalar, and SSE2 for
// up to 32 digits at once), eight digits read as one word, the check text of
// an IBAN carried through without building it, and the public piecewise rule
// Mod97CheckDigits.
#include "detail/Mod97.h"
#include "detail/TextCopy.h"

#include <norvalto/BankClass.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace norvalto {

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Two decimal digits, with a leading "0" below 10.
std::string TwoDigits(unsigned Value) {
  return {static_cast<char>('0' + Value / 10 % 10), static_cast<char>('0' + Value % 10)};
}

unsigned DecimalDigitCount(unsigned Value) {
  unsigned Count = 1;
  while (Value >= 10) {
    Value /= 10;
    ++Count;
  }
  return Count;
}

constexpr std::array<std::uint32_t, 9> PowersOf10 = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000,
                                                     100'000'000};

// Reduced before it can pass 10^16, so one more letter still fits in 64 bits.
constexpr std::uint64_t ReduceAt = 10'000'000'000'000'000;

#ifdef __SSE2__
// The number that Text, at most 32 characters, writes, modulo 97 but not yet
// reduced (below 2^16), when Text is all decimal digits; false otherwise,
// leaving Value as it was. Text is put at the end of 32 "0"s, which leave its
// value as it is, and each digit is multiplied by its power of 10 modulo 97.
bool TryDigitsMod97Unreduced(std::string_view Text, unsigned& Value) {
  alignas(16) char Padded[32];
  std::memset(Padded, '0', sizeof Padded);
  detail::CopyShortText(Padded + sizeof Padded - Text.size(), Text);
  // The powers for the 32 places, highest first, as 16-bit lanes.
  alignas(16) static constexpr std::array<std::uint16_t, 32> Powers = [] {
    std::array<std::uint16_t, 32> P{};
    for (std::size_t I = 0; I < 32; ++I)
      P[I] = detail::PowersOf10Mod97[31 - I];
    return P;
  }();
  const __m128i Zero = _mm_setzero_si128();
  __m128i Sums = Zero;
  int NotDigits = 0;
  for (std::size_t At = 0; At < sizeof Padded; At += 16) {
    const __m128i Digits =
        _mm_sub_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(Padded + At)), _mm_set1_epi8('0'));
    NotDigits |= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(Digits, _mm_set1_epi8(9)), Digits)) ^ 0xFFFF;
    const auto* Lanes = reinterpret_cast<const __m128i*>(Powers.data() + At);
    Sums = _mm_add_epi32(Sums, _mm_madd_epi16(_mm_unpacklo_epi8(Digits, Zero), _mm_load_si128(Lanes)));
    Sums = _mm_add_epi32(Sums, _mm_madd_epi16(_mm_unpackhi_epi8(Digits, Zero), _mm_load_si128(Lanes + 1)));
  }
  if (NotDigits != 0)
    return false;
  Sums = _mm_add_epi32(Sums, _mm_shuffle_epi32(Sums, _MM_SHUFFLE(1, 0, 3, 2)));
  Sums = _mm_add_epi32(Sums, _mm_shuffle_epi32(Sums, _MM_SHUFFLE(2, 3, 0, 1)));
  Value = static_cast<unsigned>(_mm_cvtsi128_si32(Sums));
  return true;
}
#endif

} // namespace

namespace detail {

unsigned DigitsMod97OrThrow(std::string_view Digits, std::string_view Shown) {
  if (Digits.empty())
    ThrowInvalidInteger(Shown);
  unsigned Remainder = 0;
  for (char C : Digits) {
    if (!IsDigit(C))
      ThrowInvalidInteger(Shown);
    Remainder = (Remainder * 10 + static_cast<unsigned>(C - '0')) % 97;
  }
  return Remainder;
}

// The last few digits of a long enough text are read through the eight
// characters that end it, the ones already read taken as "0".
bool CarryThrough(std::uint64_t& Number, std::string_view Text) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P != End) {
    const unsigned C = static_cast<unsigned char>(*P);
    if (C - '0' <= 9u) {
      const auto Left = static_cast<std::size_t>(End - P);
#ifdef __SSE2__
      // The usual end of a BBAN: its last digits, all at once.
      if (unsigned Tail = 0; Left <= 32 && TryDigitsMod97Unreduced(std::string_view(P, Left), Tail)) {
        Number = Number % 97 * detail::PowersOf10Mod97[Left] + Tail;
        return true;
      }
#endif
      std::uint32_t Eight = 0;
      if (Left >= 8) {
        if (ReadEightDigits(P, 0, Eight)) {
          Number = Number % 97 * PowersOf10[8] + Eight;
          P += 8;
          continue;
        }
      } else if (Text.size() >= 8 && ReadEightDigits(End - 8, static_cast<unsigned>(8 - Left), Eight)) {
        Number = Number % 97 * PowersOf10[Left] + Eight;
        return true;
      }
      Number = Number * 10 + (C - '0');
    } else if (C - 'A' <= 25u) {
      Number = Number * 100 + (C - 'A' + 10);
    } else {
      return false;
    }
    if (Number >= ReduceAt)
      Number %= 97;
    ++P;
  }
  return true;
}

} // namespace detail

// Piecewise MOD 97: at most nine characters are cut at a time and read behind
// the carried remainder, so no number formed exceeds ten digits. A piece that
// is not all decimal digits raises the conversion error naming the number
// text as it would be read: the remainder (when not 0) and the cut characters.
std::string Mod97CheckDigits(const std::string& ADigits) {
  const char* Rest = ADigits.data();
  const char* const End = Rest + ADigits.size();
  unsigned Remainder = 0;
  do {
    const auto Left = static_cast<std::size_t>(End - Rest);
    std::size_t Width = Remainder == 0 ? 9 : 9 - DecimalDigitCount(Remainder);
    if (Left < 9)
      Width = Left;

    std::uint64_t Number = Remainder;
    const char* const PieceEnd = Rest + Width;
    const char* P = Rest;
    for (; P != PieceEnd; ++P) {
      const auto Digit = static_cast<unsigned>(static_cast<unsigned char>(*P) - '0');
      if (Digit > 9)
        break;
      Number = Number * 10 + Digit;
    }
    if (P != PieceEnd || Width == 0) {
      const std::string_view Piece(Rest, Width);
      ThrowInvalidInteger(Remainder == 0 ? std::string(Piece) : std::to_string(Remainder).append(Piece));
    }

    Remainder = static_cast<unsigned>(Number % 97);
    Rest += Width;
  } while (Rest != End);
  return TwoDigits(98u - Remainder);
}

} // namespace norvalto
