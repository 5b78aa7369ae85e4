#pragma once

// What the account-number engine must answer, computed the slow, plain way
// and apart from the engine's own code: the check-character tables written
// out again here, every modulo 97 as a big-number remainder taken one digit
// at a time. The fuzz target compares the engine with these.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace bankref {

// The six account classes, in the order the fuzz input numbers them.
enum class TCountry : std::uint8_t { Austria, Belgium, France, Greece, Italy, SanMarino };
inline constexpr unsigned CountryCount = 6;

// An account as written to the engine: the three codes as stored, and the
// Normalize flag.
struct TAccount {
  TCountry Country = TCountry::Italy;
  std::string Bank;
  std::string Branch;
  std::string Account;
  bool Normalize = false;
};

// A value, or the message of the conversion error raised instead.
struct TOutcome {
  bool Failed = false;
  std::string Text;

  static TOutcome Value(std::string AText) { return {false, std::move(AText)}; }
  static TOutcome ConvertError(std::string_view ARead);
  bool operator==(const TOutcome&) const = default;
};

std::string CountryCode(TCountry ACountry);

// A normalising read of one code: pads AAccount's stored code in place, as
// the engine keeps the padded text.
enum class TCode : std::uint8_t { Bank, Branch, Account };
std::string ReadCode(TAccount& AAccount, TCode ACode);

TOutcome CheckDigits(const TAccount& AAccount);
TOutcome Bban(const TAccount& AAccount);
TOutcome Iban(const TAccount& AAccount);

// Every upper-case letter A..Z as its two-digit number, "A" = "10".
std::string LettersAsNumbers(std::string_view AText);
// 98 minus the number modulo 97, as two digits; the conversion error naming
// the piece read when the text is not all decimal digits.
TOutcome Mod97CheckDigits(std::string_view ADigits);

} // namespace bankref
