// The encoding of a CSV list, decided once from its first bytes, and the
// added cells written in it: an Italian message into a Windows-1252 list
// comes out in Windows-1252, never as UTF-8 bytes a spreadsheet shows as
// mojibake.
#include "ListTestSupport.h"
#include "lists/CsvConvert.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include <locale.h>

using namespace norvalto::lists;

namespace {

struct TDetectRow {
  const char* Name;
  std::string Text;
  bool Whole;
  TTextEncoding Encoding;
};

void PrintTo(const TDetectRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Detect : public ::testing::TestWithParam<TDetectRow> {};

TEST_P(Detect, FromTheFirstBytes) {
  EXPECT_EQ(DetectTextEncoding(GetParam().Text, GetParam().Whole), GetParam().Encoding);
}

INSTANTIATE_TEST_SUITE_P(
    CsvText, Detect,
    ::testing::Values(
        TDetectRow{"Utf8Accent", "Nome;ABI\r\nPerch\xC3\xA9;05428\r\n", true, TTextEncoding::Utf8},
        TDetectRow{"Windows1252Accent", "Nome;ABI\r\nPerch\xE8;05428\r\n", true, TTextEncoding::Windows1252},
        // Excel on an Italian desktop reads a file without a BOM as Windows-1252.
        TDetectRow{"PureAscii", "ABI;CAB;Conto\r\n05428;11101;123456\r\n", true, TTextEncoding::Windows1252},
        TDetectRow{"Empty", "", true, TTextEncoding::Windows1252},
        // A UTF-8 sequence cut by the end of the first block is UTF-8 still;
        // cut by the end of the input it is not.
        TDetectRow{"CutByTheBlock", "Perch\xC3\xA9 \xE2\x82", false, TTextEncoding::Utf8},
        TDetectRow{"CutByTheEnd", "Perch\xC3\xA9 \xE2\x82", true, TTextEncoding::Windows1252},
        TDetectRow{"Utf8ThenStrayByte", "\xC3\xA8;\xE8", true, TTextEncoding::Windows1252},
        TDetectRow{"OverlongIsNotUtf8", "\xC0\xAF", true, TTextEncoding::Windows1252},
        TDetectRow{"SurrogateIsNotUtf8", "\xED\xA0\x80", true, TTextEncoding::Windows1252}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TEncodeRow {
  const char* Name;
  std::string Utf8;
  std::string Windows1252;
};

void PrintTo(const TEncodeRow& Row, std::ostream* Os) { *Os << Row.Name; }

class Encode : public ::testing::TestWithParam<TEncodeRow> {};

TEST_P(Encode, IntoWindows1252) {
  std::string Out = "x";
  AppendWindows1252(GetParam().Utf8, Out);
  EXPECT_EQ(Out, "x" + GetParam().Windows1252);
}

INSTANTIATE_TEST_SUITE_P(
    NewText, Encode,
    ::testing::Values(TEncodeRow{"Ascii", "ABI 5428", "ABI 5428"},
                      TEncodeRow{"Latin1", "\xC3\xA8 N\xC2\xB0 \xC3\x80", "\xE8 N\xB0 \xC0"},
                      TEncodeRow{"Cp1252High", "\xE2\x82\xAC \xE2\x80\x99 \xE2\x80\xA6", "\x80 \x92 \x85"},
                      TEncodeRow{"CloseAscii", "a\xE2\x80\x91" "b \xE2\x86\x92 \xE2\x89\xA4", "a-b -> <="},
                      TEncodeRow{"Unknown", "\xE4\xB8\xAD \xF0\x9F\x98\x80", "? ?"},
                      // A byte that begins no UTF-8 sequence is kept as it is.
                      TEncodeRow{"StrayByte", "conto 12\xE8 non \xC3\xA8", "conto 12\xE8 non \xE8"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A Windows-1252 value quoted in a message (UTF-8) comes back into the list
// as it stood: every byte, the five Windows-1252 leaves undefined included.
TEST(Windows1252, EveryByteComesBackFromUtf8) {
  for (int Byte = 1; Byte < 256; ++Byte) {
    const std::string Text(1, static_cast<char>(Byte));
    std::string Back;
    AppendWindows1252(Windows1252ToUtf8(Text), Back);
    EXPECT_EQ(Back, Text) << "byte " << Byte;
  }
}

struct TUtf8Row {
  const char* Name;
  std::string Text;
  TTextEncoding Encoding;
  std::string Utf8;
  bool EndsInCharacter; // of two bytes or more
};

void PrintTo(const TUtf8Row& Row, std::ostream* Os) { *Os << Row.Name; }

class Utf8Of : public ::testing::TestWithParam<TUtf8Row> {};

TEST_P(Utf8Of, ListText) {
  EXPECT_EQ(InUtf8(GetParam().Text, GetParam().Encoding), GetParam().Utf8);
  EXPECT_EQ(EndsInUtf8Character(GetParam().Text), GetParam().EndsInCharacter);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Utf8Of,
    ::testing::Values(
        TUtf8Row{"Utf8Agrave", "citt\xC3\xA0", TTextEncoding::Utf8, "citt\xC3\xA0", true},
        TUtf8Row{"Utf8FourBytes", "x\xF0\x9F\x98\xA0", TTextEncoding::Utf8, "x\xF0\x9F\x98\xA0", true},
        // The same bytes in a Windows-1252 list: A with tilde and a no-break space.
        TUtf8Row{"Windows1252TildeAndNoBreakSpace", "citt\xC3\xA0", TTextEncoding::Windows1252,
                 "citt\xC3\x83\xC2\xA0", true},
        TUtf8Row{"Windows1252Undefined", "\x81\x80", TTextEncoding::Windows1252, "\xC2\x81\xE2\x82\xAC", false},
        // A UTF-8 list's text that is not UTF-8 is read as Windows-1252.
        TUtf8Row{"Utf8ListStrayByte", "12\xE0", TTextEncoding::Utf8, "12\xC3\xA0", false},
        TUtf8Row{"Utf8ListCutCharacter", "12\xE2\x82", TTextEncoding::Utf8, "12\xC3\xA2\xE2\x80\x9A", false},
        TUtf8Row{"NoBreakSpaceAfterAgrave", "\xC3\xA0\xA0", TTextEncoding::Windows1252, "\xC3\x83\xC2\xA0\xC2\xA0",
                 false},
        TUtf8Row{"LoneA0", "\xA0", TTextEncoding::Windows1252, "\xC2\xA0", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The converter's messages in Italian, for the calling thread only.
class ItalianMessages : public ::testing::Test {
protected:
  void SetUp() override {
    if (!FItalian.Available())
      GTEST_SKIP() << tests::NoItalianLocale;
  }

private:
  tests::TItalianThread FItalian;
};

TEST_F(ItalianMessages, IntoAWindows1252ListAreWindows1252) {
  const std::string Out = tests::ConvertBytes("Ragione sociale;ABI;CAB;Conto\r\n"
                                       "Caff\xE8 Rossi;05428;11101;123456\r\n"
                                       "Societ\xE0 Bianchi;00000;11101;123456\r\n");
  EXPECT_EQ(Out, "Ragione sociale;ABI;CAB;Conto;IBAN;ERRORE;NOTA\r\n"
                 "Caff\xE8 Rossi;05428;11101;123456;IT60X0542811101000000123456;;\r\n"
                 "Societ\xE0 Bianchi;00000;11101;123456;;ABI 00000 \xE8 composto solo da zeri;\r\n");
}

TEST_F(ItalianMessages, IntoAUtf8ListStayUtf8) {
  const std::string Out = tests::ConvertBytes("Ragione sociale;ABI;CAB;Conto\r\n"
                                       "Caff\xC3\xA8 Rossi;00000;11101;123456\r\n");
  EXPECT_EQ(Out, "Ragione sociale;ABI;CAB;Conto;IBAN;ERRORE;NOTA\r\n"
                 "Caff\xC3\xA8 Rossi;00000;11101;123456;;ABI 00000 \xC3\xA8 composto solo da zeri;\r\n");
}

TEST_F(ItalianMessages, AfterAUtf8BomStayUtf8) {
  const std::string Out = tests::ConvertBytes("\xEF\xBB\xBF" "ABI;CAB;Conto\n00000;11101;123456\n");
  EXPECT_EQ(Out, "\xEF\xBB\xBF" "ABI;CAB;Conto;IBAN;ERRORE;NOTA\n00000;11101;123456;;ABI 00000 \xC3\xA8 composto solo da zeri;\n");
}

} // namespace
