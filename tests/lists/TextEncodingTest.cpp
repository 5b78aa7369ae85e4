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
                      // A value quoted from a Windows-1252 list is kept byte for byte.
                      TEncodeRow{"QuotedInputBytes", "conto 12\xE8 non \xC3\xA8", "conto 12\xE8 non \xE8"}),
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
