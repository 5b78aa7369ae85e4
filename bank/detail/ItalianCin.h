#pragma once

// The Italian check character (CIN), computed in bank/ItalianCin.cpp.
// Internal to the engine: not installed.

#include <string_view>

namespace norvalto::detail {

// The CIN of Bank + Branch + Account, read without joining them. Characters
// in odd positions (counting from 1) weigh by the odd table, the others by
// the even one (a character that is neither a digit nor an upper-case letter
// weighs 0); with an odd length of 3 or more the last character is not
// weighed. The letter is 'A' plus the 16-bit sum modulo 26.
char ItalianCin(std::string_view Bank, std::string_view Branch, std::string_view Account);

// For ABI, CAB and account joined, 22 characters at Codes, when they are
// all digits: their CIN, and the number they write modulo 97, not reduced
// (below 2^16), both from one look at them (SSE2; without it, eight digits
// to a 64-bit word). False when one is no digit, and on big-endian machines
// without SSE2.
bool ItalianCinAndDigitsMod97(const char* Codes, char& Cin, unsigned& Digits);

// For the same 22 characters, digits or upper-case letters, the first ten
// digits: their CIN, and the number that the CIN followed by them writes
// (each letter as its two digits, "A" = 10), modulo 97 and not reduced
// (below 2^16), by the tables in one pass. False when a character is not so.
bool ItalianCinAndCodesMod97(const char* Codes, char& Cin, unsigned& Bban);

} // namespace norvalto::detail
