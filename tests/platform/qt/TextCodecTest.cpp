// Windows-1252 <-> UTF-16 conversion between the widgets and the engine.
#include "qt/TextCodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace norvalto::qt;

namespace {

// One row of the table: a Windows-1252 byte string and the UTF-16 text it must convert to and
// from, plus a name for the test.
struct TCodecRow {
  const char* Name;
  std::string Ansi;
  std::u16string Wide;
};

// Lets GoogleTest print a parameter by its name alone.
void PrintTo(const TCodecRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class TextCodecTest : public ::testing::TestWithParam<TCodecRow> {};

TEST_P(TextCodecTest, ConvertsBothWays) {
  const TCodecRow& Row = GetParam();
  // Built with an explicit length, so the NUL inside the NulInside row is kept.
  const QString Wide = QString::fromUtf16(Row.Wide.data(), static_cast<qsizetype>(Row.Wide.size()));
  EXPECT_EQ(FromAnsi(Row.Ansi), Wide);
  EXPECT_EQ(ToAnsi(Wide), Row.Ansi);
}

// The rows include bytes 0x80 to 0x9F, where defined bytes become typographic characters and the
// undefined bytes become the C1 control of the same value.
INSTANTIATE_TEST_SUITE_P(
    Characters, TextCodecTest,
    ::testing::Values(
        TCodecRow{"Ascii", "IT60X0542811101000000123456", u"IT60X0542811101000000123456"},
        TCodecRow{"Empty", "", u""},
        TCodecRow{"NulInside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        TCodecRow{"Latin1Letters", "\xE8\xE0\xF9\xFF\xA0", u"\u00E8\u00E0\u00F9\u00FF\u00A0"},
        TCodecRow{"EuroAndQuotes", "\x80\x93\x94\x85", u"\u20AC\u201C\u201D\u2026"},
        TCodecRow{"HighRowEnds", "\x82\x9F\x8A\x9A", u"\u201A\u0178\u0160\u0161"},
        TCodecRow{"UndefinedBytesAsC1Controls", "\x81\x8D\x8F\x90\x9D",
                  u"\u0081\u008D\u008F\u0090\u009D"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TUnmappableRow {
  const char* Name;
  std::u16string Wide;
  std::string Ansi;
};

void PrintTo(const TUnmappableRow& ARow, std::ostream* AOut) { *AOut << ARow.Name; }

class UnmappableTest : public ::testing::TestWithParam<TUnmappableRow> {};

// Each character with no byte becomes one '?'. A surrogate pair counts as one character, and a
// lone surrogate also gives one '?'. U+0080 gives '?' because byte 0x80 stands for the euro.
TEST_P(UnmappableTest, BecomesAQuestionMarkPerCharacter) {
  const TUnmappableRow& Row = GetParam();
  EXPECT_EQ(ToAnsi(QString::fromUtf16(Row.Wide.data(), static_cast<qsizetype>(Row.Wide.size()))),
            Row.Ansi);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, UnmappableTest,
    ::testing::Values(
        TUnmappableRow{"PolishL", u"12345\u0142", "12345?"},
        TUnmappableRow{"C1ControlWhoseByteIsTheEuro", u"\u0080", "?"},
        TUnmappableRow{"Cyrillic", u"\u0416\u0416", "??"},
        TUnmappableRow{"SurrogatePairIsOneCharacter", u"a\U0001F600b", "a?b"},
        TUnmappableRow{"LoneHighSurrogate", std::u16string(u"a\xD83D" u"b"), "a?b"},
        TUnmappableRow{"LoneLowSurrogateAtEnd", std::u16string(u"a\xDE00"), "a?"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// All 256 byte values must give 256 UTF-16 units and come back unchanged; the undefined bytes pass
// only because they map to their C1 controls.
TEST(TextCodecRoundTrip, EveryByteSurvives) {
  std::string All;
  for (int B = 0; B < 256; ++B)
    All += static_cast<char>(B);
  const QString Wide = FromAnsi(All);
  EXPECT_EQ(Wide.size(), 256);
  EXPECT_EQ(ToAnsi(Wide), All);
}

} // namespace
