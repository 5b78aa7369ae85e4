/*
 * Parses signed 64-bit integers from decimal or hexadecimal text and raises EConvertError through
 * ThrowInvalidInteger on bad or out-of-range input. StrToInt64 walks the text once: spaces, then
 * the sign, then the base prefix, then digits read by DigitValue, with the range checked before
 * each digit is added.
 */
#include <norvalto/core/IntConvert.h>

#include <norvalto/core/Exceptions.h>

#include <limits>

namespace norvalto {

namespace {

// Returns -1 for anything that is not a digit in the chosen base, so letters fail in decimal.
int DigitValue(char C, bool Hex) {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (Hex && C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (Hex && C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return -1;
}

} // namespace

void ThrowInvalidInteger(std::string_view S) {
  std::string Message;
  Message.reserve(S.size() + 30);
  Message += '\'';
  Message += S;
  Message += "' is not a valid integer value";
  throw EConvertError(std::move(Message));
}

std::int64_t StrToInt64(const std::string& S) {
  std::size_t I = 0;
  const std::size_t N = S.size();
  while (I < N && S[I] == ' ')
    ++I;

  bool Negative = false;
  if (I < N && (S[I] == '+' || S[I] == '-')) {
    Negative = S[I] == '-';
    ++I;
  }

  unsigned Base = 10;
  if (I < N && S[I] == '$') {
    Base = 16;
    ++I;
  } else if (I + 1 < N && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Base = 16;
    I += 2;
  }

  // No digits after the sign or prefix, as in "-" or "0x", is rejected.
  if (I == N)
    ThrowInvalidInteger(S);

  // The magnitude is gathered as unsigned so that the most negative value,
  // whose magnitude does not fit the signed type, is read too.
  constexpr std::uint64_t MaxPositive = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t Limit = Negative ? MaxPositive + 1 : MaxPositive;
  std::uint64_t Magnitude = 0;
  for (; I < N; ++I) {
    const int Digit = DigitValue(S[I], Base == 16);
    if (Digit < 0)
      ThrowInvalidInteger(S);
    const auto D = static_cast<std::uint64_t>(Digit);
    // Checked before multiplying: with Limit 9223372036854775807 and Magnitude 922337203685477580,
    // the digit 7 passes and 8 throws. The negative limit is one higher, so 8 passes there.
    if (Magnitude > (Limit - D) / Base)
      ThrowInvalidInteger(S);
    Magnitude = Magnitude * Base + D;
  }

  // The most negative value is returned directly, since its magnitude cannot be negated as a
  // signed value.
  if (Negative)
    return Magnitude == MaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(Magnitude);
  return static_cast<std::int64_t>(Magnitude);
}

} // namespace norvalto
