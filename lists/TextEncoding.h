#pragma once

// The two encodings a CSV list comes in from an Italian office, UTF-8 and
// Windows-1252, told apart from the first bytes; the converter's UTF-8 text
// written in Windows-1252 for a list in that encoding, and a Windows-1252
// list's text in UTF-8 for a workbook and for the converter's messages.

#include "lists/ListIo.h"

#include <string>
#include <string_view>

namespace norvalto::lists {

// The encoding of a CSV text without a BOM from its first bytes: UTF-8 when
// they are valid UTF-8 with some non-ASCII character; Windows-1252 when they
// are not valid UTF-8, and also when they are pure ASCII, since Excel on an
// Italian desktop reads a file without a BOM as Windows-1252. Whole: Text is
// all of the input (else a sequence cut at its end counts as valid).
TTextEncoding DetectTextEncoding(std::string_view Text, bool Whole);

// Windows-1252 text in UTF-8; the five bytes Windows-1252 leaves undefined
// as their C1 control characters, as Windows reads them (AppendWindows1252
// gives them back).
std::string Windows1252ToUtf8(std::string_view Text);

// Appends the character Code to To in UTF-8 (inline: the UTF-16 reader
// calls it for every character).
inline void AppendUtf8(char32_t Code, std::string& To) {
  if (Code < 0x80) {
    To += static_cast<char>(Code);
  } else if (Code < 0x800) {
    To += static_cast<char>(0xC0 | (Code >> 6));
    To += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    To += static_cast<char>(0xE0 | (Code >> 12));
    To += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    To += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    To += static_cast<char>(0xF0 | (Code >> 18));
    To += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    To += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    To += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

// Text of a list in that encoding, in UTF-8. Text of a UTF-8 list that is
// not UTF-8 (a field pasted from elsewhere) is read as Windows-1252, as a
// spreadsheet would read it.
std::string InUtf8(std::string_view Text, TTextEncoding Encoding);

// Appends Utf8 to To in Windows-1252. A character Windows-1252 lacks becomes a
// close ASCII form (dashes '-', arrows "->", ≤ "<=", ≥ ">=") or '?'. A byte
// that begins no valid UTF-8 sequence is kept as it is.
void AppendWindows1252(std::string_view Utf8, std::string& To);

// Whether Text ends in a whole UTF-8 character of two bytes or more: its last
// byte then belongs to it (the A0 of "à", C3 A0), and is no Windows-1252
// character of its own.
bool EndsInUtf8Character(std::string_view Text);

} // namespace norvalto::lists
