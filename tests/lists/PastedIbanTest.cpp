// IBANs as people paste them, read into the compact form or refused with
// the reason; the unit alone, as the lists and the web page will link it.
#include "lists/PastedIban.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace norvalto::lists;

namespace {

struct TPastedRow {
  const char* Name;
  std::string Text;
  // On a refusal this is the text with its separators dropped and unprintable characters shown
  // visibly, such as "<U+200B>" or "<0xE8>"; when nothing is left, it is the whole input in
  // quotes.
  std::string Iban;
  std::string Refused; // "" when read
};

// Prints only the case name, so gtest does not dump raw bytes such as a lone 0xE8.
void PrintTo(const TPastedRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Pasted : public ::testing::TestWithParam<TPastedRow> {};

TEST_P(Pasted, ReadsTheCompactFormOrSaysWhy) {
  // Both fields are checked for every case, so a refusal also fixes what the compact form shows to
  // the user.
  const TPastedIban Read = ReadPastedIban(GetParam().Text);
  EXPECT_EQ(Read.Iban, GetParam().Iban);
  EXPECT_EQ(Read.Refused, GetParam().Refused);
}

// The compact Italian IBAN that every case spelling it out in full must read back to.
const std::string It = "IT60X0542811101000000123456";

// The NoBreakSpace rows show that the UTF-8 pair C2 A0 and the lone Windows-1252 byte A0 both
// count as spaces; the last four refusals show that a text that is only blanks, or only the label,
// gives no compact form at all.
INSTANTIATE_TEST_SUITE_P(
    Forms, Pasted,
    ::testing::Values(
        TPastedRow{"Compact", It, It, ""},
        TPastedRow{"GroupsOfFourLowerCase", "it60 x054 2811 1010 0000 0123 456", It, ""},
        TPastedRow{"Label", "IBAN IT60 X054 2811 1010 0000 0123 456", It, ""},
        TPastedRow{"LabelLowerCaseColonNoSpace", "iban:IT60X0542811101000000123456", It, ""},
        TPastedRow{"LabelSpaceBeforeColon", "  Iban : IT60X0542811101000000123456  ", It, ""},
        TPastedRow{"LabelWithoutSpace", "IBANIT60X0542811101000000123456", It, ""},
        TPastedRow{"NoBreakSpaceUtf8", "IT60\xC2\xA0X054\xC2\xA0" "2811", "IT60X0542811", ""},
        TPastedRow{"NoBreakSpaceWindows1252", "IT60\xA0X054\xA0" "2811", "IT60X0542811", ""},
        TPastedRow{"NarrowNoBreakSpace", "IT60\xE2\x80\xAFX054", "IT60X054", ""},
        TPastedRow{"TabsAndLineBreak", "\tIT60\tX054\r\n", "IT60X054", ""},
        TPastedRow{"HyphensAndDots", "NO93-8601.1117947", "NO9386011117947", ""},
        TPastedRow{"SeparatorsMixed", "NO93 - 8601 . 1117947", "NO9386011117947", ""},
        TPastedRow{"ByteOrderMarkOfAFile", "\xEF\xBB\xBFIBAN NO93 8601 1117 947", "NO9386011117947", ""},
        // Refused, with the reason; the compact form keeps what was refused, visibly.
        TPastedRow{"Underscore", "IT60_X054", "IT60_X054", "character '_' is not a digit or a letter"},
        TPastedRow{"Slash", "IT60/X054", "IT60/X054", "character '/' is not a digit or a letter"},
        TPastedRow{"ColonInside", "IT60:X054", "IT60:X054", "character ':' is not a digit or a letter"},
        TPastedRow{"FirstRefusedNamed", "IT60,X0_54", "IT60,X0_54", "character ',' is not a digit or a letter"},
        TPastedRow{"ZeroWidthSpace", "IT60\xE2\x80\x8BX054", "IT60<U+200B>X054",
                   "character U+200B is not a digit or a letter"},
        TPastedRow{"ControlCharacter", "IT60\x1BX054", "IT60<U+001B>X054", "character U+001B is not a digit or a letter"},
        TPastedRow{"AccentedLetterUtf8", "IT60\xC3\xA8X054", "IT60\xC3\xA8X054",
                   "character '\xC3\xA8' (U+00E8) is not a digit or a letter"},
        TPastedRow{"CyrillicLookAlike", "IT60X\xD0\x9E" "54", "IT60X\xD0\x9E" "54",
                   "character '\xD0\x9E' (U+041E) is not a digit or a letter"},
        TPastedRow{"ByteNotUtf8", "IT60\xE8X054", "IT60<0xE8>X054", "byte 0xE8 (not UTF-8) is not a digit or a letter"},
        TPastedRow{"HyphenBeforeTheFirstGroup", "-IT60X054", "IT60X054",
                   "'-' before the first group: hyphens and dots are dropped only between groups"},
        TPastedRow{"DotAfterTheLastGroup", "IT60 X054.", "IT60X054",
                   "'.' after the last group: hyphens and dots are dropped only between groups"},
        // Nothing left: the text itself, visibly, in quotes.
        TPastedRow{"Empty", "", "\"\"", "empty"},
        TPastedRow{"OnlyWhiteSpace", " \t\xC2\xA0", "\" <U+0009><U+00A0>\"", "empty"},
        TPastedRow{"LabelAlone", "IBAN", "\"IBAN\"", "nothing after the label IBAN"},
        TPastedRow{"LabelColonAndSpaces", "iban:\xC2\xA0 ", "\"iban:<U+00A0> \"", "nothing after the label IBAN"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PastedText, BlankAndVisible) {
  // Spaces, tabs, the no-break space in UTF-8 and in Windows-1252, and the narrow no-break space
  // are all blank; a hyphen is not, even between spaces.
  EXPECT_TRUE(IsBlankText(" \t\xC2\xA0\xA0\xE2\x80\xAF"));
  EXPECT_FALSE(IsBlankText(" - "));
  // A letter such as è is kept, a tab, a no-break space or a zero-width space becomes <U+XXXX>,
  // and the byte 0xFF, which begins no UTF-8 sequence, becomes <0xFF>.
  EXPECT_EQ(VisibleText("a\tb\xC2\xA0\xE2\x80\x8B\xC3\xA8\xFF"), "a<U+0009>b<U+00A0><U+200B>\xC3\xA8<0xFF>");
  // A code point past U+FFFF takes as many hex digits as it needs.
  EXPECT_EQ(VisibleText("x\xF3\xA0\x80\x81\x01"), "x<U+E0001><U+0001>");
}

} // namespace
