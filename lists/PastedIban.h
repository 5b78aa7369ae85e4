#pragma once

// An IBAN as people paste it from a statement, an invoice or a web page,
// read into its compact electronic form. Dropped: a leading label "IBAN"
// (any case, with or without a colon, with or without a space after it),
// white space anywhere (space, tab, line breaks, the no-break spaces U+00A0
// and U+202F and the other Unicode spaces in UTF-8, the Windows-1252 byte
// A0), and hyphens and dots between groups. Letters are taken in upper case.
// Anything else is refused, with its reason.
//
// Only the standard library: the command line, the lists and the web page
// read IBANs through this one unit.

#include <string>
#include <string_view>

namespace norvalto::lists {

struct TPastedIban {
  // The compact form, "IT60X0542811101000000123456": what a program shows
  // as the IBAN read. Never holds white space or a character that cannot be
  // seen: a refused one is written <U+200B> (a byte that is not UTF-8
  // <0xE8>). When nothing is left of the text, the text itself in that
  // visible form, in double quotes: "IBAN:".
  std::string Iban;
  // Why the text is no IBAN to check, "" when it is one (which says nothing
  // yet of its length, country or check digits).
  std::string Refused;
};

// Reads one pasted IBAN. Text is UTF-8, or Windows-1252 where it is not
// valid UTF-8.
TPastedIban ReadPastedIban(std::string_view Text);

// Whether Text holds nothing but white space as ReadPastedIban drops it.
bool IsBlankText(std::string_view Text);

// Text as a message may quote it: a character that cannot be seen (white
// space other than the plain space, a control or format character) as
// <U+00A0>, a byte that is not UTF-8 as <0xE8>; everything else as it is.
std::string VisibleText(std::string_view Text);

} // namespace norvalto::lists
