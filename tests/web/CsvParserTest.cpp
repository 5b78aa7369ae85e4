// The page's libcsv parser (web/libcsv) gives the fields and records that
// Debian's libcsv gives for the same bytes (the expected outputs below are
// libcsv 3.0.3's), whatever the pieces the bytes are fed in.

#include <csv.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TParseCase {
  const char* Name;
  std::string Input;
  std::string Expected; // [field] for each field, \r| or \n| for each record's end
};

void PrintTo(const TParseCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

void OnField(void* AText, std::size_t ASize, void* AOut) {
  auto& Out = *static_cast<std::string*>(AOut);
  Out += '[';
  Out.append(static_cast<const char*>(AText), ASize);
  Out += ']';
}

void OnRecord(int AEnd, void* AOut) { *static_cast<std::string*>(AOut) += AEnd == '\r' ? "\\r|" : "\\n|"; }

std::string Parse(const std::string& AInput, std::size_t APiece) {
  csv_parser Parser{};
  EXPECT_EQ(csv_init(&Parser, 0), 0);
  csv_set_blk_size(&Parser, 2); // the field's buffer grows often
  std::string Out;
  for (std::size_t At = 0; At < AInput.size(); At += APiece) {
    const std::string Piece = AInput.substr(At, APiece);
    EXPECT_EQ(csv_parse(&Parser, Piece.data(), Piece.size(), OnField, OnRecord, &Out), Piece.size());
  }
  EXPECT_EQ(csv_error(&Parser), CSV_SUCCESS);
  csv_free(&Parser);
  return Out;
}

class CsvParserTest : public testing::TestWithParam<TParseCase> {};

TEST_P(CsvParserTest, SplitsAsLibcsv) {
  const TParseCase& Case = GetParam();
  for (std::size_t Piece = 1; Piece <= Case.Input.size(); ++Piece)
    EXPECT_EQ(Parse(Case.Input, Piece), Case.Expected) << "fed " << Piece << " bytes at a time";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvParserTest,
    testing::Values(TParseCase{"Plain", "a,b\n", "[a][b]\\n|"},
                    TParseCase{"BlanksAroundUnquoted", " a , b \n", "[a][b]\\n|"},
                    TParseCase{"DelimiterInQuotes", "\"a,b\",c\n", "[a,b][c]\\n|"},
                    TParseCase{"DoubledQuote", "\"a\"\"b\"\n", "[a\"b]\\n|"},
                    // After a closing quote, anything but a blank or the
                    // delimiter keeps the field open and quoted.
                    TParseCase{"TextAfterClosingQuote", "\"ab\"c,d\n", ""},
                    TParseCase{"QuoteInUnquoted", "a\"b,\"\n", "[a\"b]"},
                    TParseCase{"BlankAfterClosingQuote", "\"ab\" ,c\n", "[ab][c]\\n|"},
                    TParseCase{"EmptyLinesNotReported", "\n\r\n,\n", "[][]\\n|"},
                    TParseCase{"CrLf", "a\r\nb\n", "[a]\\r|[b]\\n|"},
                    TParseCase{"LineBreakInQuotes", "\"a\nb\",c\n", "[a\nb][c]\\n|"},
                    TParseCase{"QuoteAfterBlankAfterQuote", "\"a\" \"b\",c\n", "[a\" \"b][c]\\n|"},
                    TParseCase{"OnlyBlanks", " , \t\n", "[][]\\n|"},
                    TParseCase{"TabDelimiterIsNoBlank", "a\t b\n", "[a\t b]\\n|"}),
    [](const testing::TestParamInfo<TParseCase>& AInfo) { return AInfo.param.Name; });

TEST(CsvParserDelimiterTest, TabSplitsWhenItIsTheDelimiter) {
  csv_parser Parser{};
  ASSERT_EQ(csv_init(&Parser, 0), 0);
  csv_set_delim(&Parser, '\t');
  std::string Out;
  const std::string Input = "a\t b \t\tc\n";
  csv_parse(&Parser, Input.data(), Input.size(), OnField, OnRecord, &Out);
  csv_free(&Parser);
  EXPECT_EQ(Out, "[a][b][][c]\\n|");
}

} // namespace
