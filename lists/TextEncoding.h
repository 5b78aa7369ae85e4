#pragma once

// The two encodings a CSV list comes in from an Italian office, UTF-8 and
// Windows-1252, told apart from the first bytes, and the converter's UTF-8
// text written in Windows-1252 for a list in that encoding.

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

// Appends Utf8 to To in Windows-1252. A character Windows-1252 lacks becomes a
// close ASCII form (dashes '-', arrows "->", ≤ "<=", ≥ ">=") or '?'. A byte
// that begins no valid UTF-8 sequence is kept as it is: it is a value quoted
// from the list itself, already in the list's encoding.
void AppendWindows1252(std::string_view Utf8, std::string& To);

} // namespace norvalto::lists
