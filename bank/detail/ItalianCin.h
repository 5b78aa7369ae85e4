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

// The same for ABI, CAB and account already joined, 22 characters at Codes
// (an even length: every character weighs), by the tables alone.
char ItalianCinOfJoinedCodes(const char* Codes);

// For the same 22 characters, when they are all digits: their CIN, and the
// number they write modulo 97, not reduced (below 2^16), both from one look
// at them (SSE2). False when one is no digit, and on machines without SSE2.
bool ItalianCinAndDigitsMod97(const char* Codes, char& Cin, unsigned& Digits);

} // namespace norvalto::detail
