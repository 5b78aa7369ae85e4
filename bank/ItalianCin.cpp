// The Italian check character (CIN): the weight tables, the SSE2 weighing of
// up to 32 digits at once, and the scalar weighing of any text.
#include "detail/ItalianCin.h"
#include "detail/Mod97.h"
#include "detail/TextCopy.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace norvalto {

namespace {

constexpr std::array<unsigned char, 26> OddLetterWeights = {
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,                    // A..J, as the digits 0..9
    2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23}; // K..Z

// Weights[0] for odd positions (counting from 1), Weights[1] for even ones.
using TCinWeights = std::array<std::array<unsigned char, 256>, 2>;

constexpr TCinWeights MakeCinWeights() {
  TCinWeights W{};
  for (std::size_t I = 0; I < 10; ++I) {
    W[0]['0' + I] = OddLetterWeights[I];
    W[1]['0' + I] = static_cast<unsigned char>(I);
  }
  for (std::size_t I = 0; I < 26; ++I) {
    W[0]['A' + I] = OddLetterWeights[I];
    W[1]['A' + I] = static_cast<unsigned char>(I);
  }
  return W;
}

constexpr TCinWeights CinWeights = MakeCinWeights();

// Sum of the weights of Part's characters, its first character being in an
// odd position (counting from 1) when Parity is 0 and in an even one when 1.
template <std::size_t Parity> std::size_t WeighPart(std::string_view Part) {
  const auto* P = reinterpret_cast<const unsigned char*>(Part.data());
  std::size_t Sum = 0;
  for (std::size_t Pairs = Part.size() / 2; Pairs != 0; --Pairs, P += 2)
    Sum += static_cast<std::size_t>(CinWeights[Parity][P[0]]) + CinWeights[1 - Parity][P[1]];
  if (Part.size() % 2 == 1)
    Sum += CinWeights[Parity][P[0]];
  return Sum;
}

#ifdef __SSE2__
// The weight sum of Bank + Branch + Account, at most 32 characters together,
// when they are all decimal digits; false when any is not a digit. A digit d
// weighs d in an even position and 2d + 1 in an odd one, except that 1
// weighs 0 and 5 to 9 weigh 2 more (the odd table: 1 0 5 7 9 13 15 17 19 21).
// The text is padded with "0" to 32 characters, sixteen weighed at a time;
// a padding "0" weighs 1 in an odd position, which is taken off again.
// Sixteen digits (0 to 9, not characters), the first in an odd position:
// the weight of each (at most 21).
__m128i DigitWeights(__m128i Digits) {
  const __m128i OddPlaces = _mm_set1_epi16(0x00FF); // odd positions counting from 1: even indexes
  const __m128i Odd = _mm_and_si128(Digits, OddPlaces);
  const __m128i FiveUp = _mm_and_si128(_mm_cmpgt_epi8(Odd, _mm_set1_epi8(4)), _mm_set1_epi8(2));
  const __m128i One = _mm_and_si128(_mm_cmpeq_epi8(Odd, _mm_set1_epi8(1)), _mm_set1_epi8(3));
  // Odd places: 2d + 1, +2 for 5 to 9, -3 for 1 (0 to 21, so no byte wraps).
  const __m128i OddWeights =
      _mm_sub_epi8(_mm_add_epi8(_mm_add_epi8(_mm_add_epi8(Odd, Odd), _mm_and_si128(OddPlaces, _mm_set1_epi8(1))),
                                FiveUp),
                   _mm_and_si128(One, OddPlaces));
  const __m128i EvenWeights = _mm_andnot_si128(OddPlaces, Digits);
  return _mm_add_epi8(OddWeights, EvenWeights);
}

// The same digits' weights summed, in the two 64-bit halves.
__m128i WeighSixteenDigits(__m128i Digits) { return _mm_sad_epu8(DigitWeights(Digits), _mm_setzero_si128()); }

// Sixteen characters at P less '0', and a bit set in NotDigits for each that
// is no digit.
__m128i LoadDigits(const char* P, int& NotDigits) {
  const __m128i Digits = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), _mm_set1_epi8('0'));
  NotDigits |= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(Digits, _mm_set1_epi8(9)), Digits)) ^ 0xFFFF;
  return Digits;
}

std::size_t SumOfHalves(__m128i Sums) {
  return static_cast<std::size_t>(_mm_cvtsi128_si64(Sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(Sums, Sums)));
}

bool WeighDigits(std::string_view Bank, std::string_view Branch, std::string_view Account, std::size_t& Sum) {
  using detail::CopyShortText;
  alignas(16) char Padded[32];
  std::memset(Padded, '0', sizeof Padded);
  const auto Length =
      static_cast<std::size_t>(CopyShortText(CopyShortText(CopyShortText(Padded, Bank), Branch), Account) - Padded);
  __m128i Weights = _mm_setzero_si128();
  int NotDigits = 0;
  for (std::size_t At = 0; At < sizeof Padded; At += 16)
    Weights = _mm_add_epi64(Weights, WeighSixteenDigits(LoadDigits(Padded + At, NotDigits)));
  if (NotDigits != 0)
    return false;
  const std::size_t OddPadding = (sizeof Padded - Length + (Length % 2 == 0 ? 1 : 0)) / 2;
  Sum = SumOfHalves(Weights) - OddPadding;
  return true;
}
#endif

// The CIN letter of a sum that weighed every character: with an odd length
// of 3 or more the last character does not count.
char CinLetter(std::size_t Sum, std::string_view Bank, std::string_view Branch, std::string_view Account) {
  const std::size_t Length = Bank.size() + Branch.size() + Account.size();
  if (Length % 2 == 1 && Length >= 3) {
    const std::string_view LastPart = !Account.empty() ? Account : !Branch.empty() ? Branch : Bank;
    Sum -= CinWeights[0][static_cast<unsigned char>(LastPart.back())];
  }
  return static_cast<char>('A' + static_cast<std::uint16_t>(Sum) % 26);
}

#ifndef __SSE2__
// ItalianCinAndDigitsMod97 eight digits to a word, where there is no SSE2
// (the page's WebAssembly, built for size: hence always inlined), on a
// little-endian machine; else false, and the tables do it.
[[gnu::always_inline]] inline bool ItalianCinAndDigitsMod97InWords(const char* Codes, char& Cin, unsigned& Digits) {
  if constexpr (std::endian::native != std::endian::little) {
    (void)Codes, (void)Cin, (void)Digits;
    return false;
  } else {
    // The number of codes 0-7, of 8-15, and of 16-21 (14-21 with the first
    // two, read already, taken as zeros).
    using detail::Mod97Of, detail::PowersOf10Mod97, detail::ReadEightDigits;
    std::uint32_t High = 0, Middle = 0, Low = 0;
    if (!ReadEightDigits(Codes, 0, High) || !ReadEightDigits(Codes + 8, 0, Middle) ||
        !ReadEightDigits(Codes + 14, 2, Low))
      return false;
    Digits = Mod97Of(Mod97Of(Mod97Of(High) * PowersOf10Mod97[8] + Middle) * PowersOf10Mod97[6] + Low);
    // The same words as digits 0 to 9, for their weights.
    constexpr std::uint64_t Ones = 0x0101010101010101;
    std::uint64_t Words[3];
    std::memcpy(&Words[0], Codes, 8);
    std::memcpy(&Words[1], Codes + 8, 8);
    std::memcpy(&Words[2], Codes + 14, 8);
    for (std::uint64_t& Word : Words)
      Word -= 0x30 * Ones;
    Words[2] &= ~std::uint64_t{0xFFFF};
    // The weights: the even places' digits as they are; the odd places'
    // (the first of each pair) 2d + 1, 2 more from 5 up, 3 less for 1. The
    // last word's first pair is not a place of its own: 11 odd places.
    constexpr std::uint64_t OddPlaces = 0x00FF00FF00FF00FF;
    constexpr std::uint64_t OddOnes = 0x0001000100010001;
    std::uint64_t Even = 0, Twice = 0, Ones1 = 0;
    for (const std::uint64_t Word : Words) {
      const std::uint64_t Odd = Word & OddPlaces;
      Even += Word & ~OddPlaces;
      Twice += Odd + (((Odd + 3 * OddOnes) >> 3) & OddOnes); // d, 1 more from 5 up
      // A 1 where d is 1: x | 0x80 less 1 keeps 0x80 unless x is 0.
      Ones1 += (~(((Odd ^ OddOnes) | 0x80 * OddOnes) - OddOnes) & 0x80 * OddOnes) >> 7;
    }
    // Each word's bytes add up to less than 256 (Twice's to at most
    // 11 x 10), so the top byte of the product is their sum.
    const auto SumOfBytes = [](std::uint64_t Word) __attribute__((always_inline)) {
      return static_cast<unsigned>((Word * Ones) >> 56);
    };
    const unsigned Sum = (SumOfBytes(Even) + 2 * SumOfBytes(Twice) + 11 - 3 * SumOfBytes(Ones1)) % 26;
    Cin = static_cast<char>('A' + Sum);
    return true;
  }
}
#endif

} // namespace

// The sum is kept in 16 bits, as the check has always been computed: a wide
// sum cut to 16 bits at the end is the same number.
char detail::ItalianCin(std::string_view Bank, std::string_view Branch, std::string_view Account) {
  std::size_t Sum = 0;
  std::size_t Length = 0;
#ifdef __SSE2__
  // The usual case, a few digits: joined on the stack and weighed at once.
  if (Bank.size() + Branch.size() + Account.size() <= 32 && WeighDigits(Bank, Branch, Account, Sum))
    return CinLetter(Sum, Bank, Branch, Account);
#endif
  for (std::string_view Part : {Bank, Branch, Account}) {
    Sum += Length % 2 == 0 ? WeighPart<0>(Part) : WeighPart<1>(Part);
    Length += Part.size();
  }
  return CinLetter(Sum, Bank, Branch, Account);
}

bool detail::ItalianCinAndDigitsMod97(const char* Codes, char& Cin, unsigned& Digits) {
#ifdef __SSE2__
  // The first sixteen codes, and the last six followed by ten zeros: read
  // where they stand, as sixteen from the seventh shifted down by ten. The
  // zeros weigh 1 in each of their five odd positions, and are multiplied
  // by 0 in the number.
  int NotDigits = 0;
  const __m128i First = LoadDigits(Codes, NotDigits);
  const __m128i Last = _mm_srli_si128(LoadDigits(Codes + 6, NotDigits), 10);
  if (NotDigits != 0)
    return false;
  // The place of each digit in the number, as its power of 10 modulo 97.
  alignas(16) static constexpr std::array<std::uint16_t, 24> Places = [] {
    std::array<std::uint16_t, 24> P{};
    for (std::size_t I = 0; I < 22; ++I)
      P[I] = PowersOf10Mod97[21 - I];
    return P;
  }();
  const auto* Powers = reinterpret_cast<const __m128i*>(Places.data());
  const __m128i Zero = _mm_setzero_si128();
  // Two weights make at most 42: the bytes are added before they are summed.
  const __m128i Weights = _mm_sad_epu8(_mm_add_epi8(DigitWeights(First), DigitWeights(Last)), Zero);
  // Last's upper eight bytes are zeros.
  __m128i Sums = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(First, Zero), _mm_load_si128(Powers)),
                               _mm_madd_epi16(_mm_unpackhi_epi8(First, Zero), _mm_load_si128(Powers + 1)));
  Sums = _mm_add_epi32(Sums, _mm_madd_epi16(_mm_unpacklo_epi8(Last, Zero), _mm_load_si128(Powers + 2)));
  Cin = static_cast<char>('A' + static_cast<std::uint16_t>(SumOfHalves(Weights) - 5) % 26);
  Sums = _mm_add_epi32(Sums, _mm_shuffle_epi32(Sums, _MM_SHUFFLE(1, 0, 3, 2)));
  Sums = _mm_add_epi32(Sums, _mm_shuffle_epi32(Sums, _MM_SHUFFLE(2, 3, 0, 1)));
  Digits = static_cast<unsigned>(_mm_cvtsi128_si32(Sums));
  return true;
#else
  return ItalianCinAndDigitsMod97InWords(Codes, Cin, Digits);
#endif
}

bool detail::ItalianCinAndCodesMod97(const char* Codes, char& Cin, unsigned& Bban) {
  // Per character: its two weights, its number, what the number before it
  // is multiplied by, and how many digits it takes in the check text. A
  // character that is no digit or letter takes 64, more than 22 letters do.
  struct alignas(8) TCodeCharacter { // eight bytes: indexed as a scale
    std::uint8_t Odd, Even, Number, Scale, Digits;
  };
  static constexpr auto Table = [] {
    std::array<TCodeCharacter, 256> T{};
    for (TCodeCharacter& C : T)
      C.Digits = 64;
    for (unsigned C = '0'; C <= '9'; ++C)
      T[C] = {CinWeights[0][C], CinWeights[1][C], static_cast<std::uint8_t>(C - '0'), 10, 1};
    for (unsigned C = 'A'; C <= 'Z'; ++C)
      T[C] = {CinWeights[0][C], CinWeights[1][C], static_cast<std::uint8_t>(C - 'A' + 10), 100, 2};
    return T;
  }();
  const auto* Text = reinterpret_cast<const unsigned char*>(Codes);
  unsigned Sum = 0, Digits = 0;
  std::uint64_t Number = 0;
  // Pairs of characters, the first in an odd place.
  const auto Take = [&](std::size_t From, std::size_t To) __attribute__((always_inline)) {
    for (std::size_t I = From; I < To; I += 2) {
      const TCodeCharacter& First = Table[Text[I]];
      const TCodeCharacter& Second = Table[Text[I + 1]];
      Sum += First.Odd + Second.Even;
      Number = (Number * First.Scale + First.Number) * Second.Scale + Second.Number;
      Digits += First.Digits + Second.Digits;
    }
  };
  // Eight characters take Number below 97 x 10^16. ABI and CAB, the first
  // ten, are digits only.
  Take(0, 8);
  Number %= 97;
  Take(8, 10);
  if (Digits != 10)
    return false;
  Take(10, 16);
  Number %= 97;
  Take(16, 22);
  if (Digits > 44)
    return false;
  Cin = static_cast<char>('A' + Sum % 26);
  Bban = (static_cast<unsigned>(Cin) - 'A' + 10) * PowersOf10Mod97[Digits] + static_cast<unsigned>(Number % 97);
  return true;
}

} // namespace norvalto
