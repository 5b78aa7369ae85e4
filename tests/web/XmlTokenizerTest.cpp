// The page's XML tokenizer (web/xlsx/XmlTokenizer) against expat, which the
// native reader uses: on every input the same events (names, attributes,
// text joined up, ends) and the same verdict, with the input whole, a byte at
// a time and cut in two at every position. The inputs are the parts of the
// workbooks in tests/lists/fixtures and small cases for each rule.
#include "web/xlsx/XmlTokenizer.h"

#include "tests/support/XmlEventLog.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvalto::web {
namespace {

// What a parser made of an input: its events, then the error's reason and
// line, if any.
struct TOutcome : test_support::TXmlEventLog {
  std::string Error;
  unsigned long Line = 0;

  void Fail(std::string AError, unsigned long ALine) {
    DropTrailingText();
    Error = std::move(AError);
    Line = ALine;
  }
  bool operator==(const TOutcome&) const = default;
};

void PrintTo(const TOutcome& AOutcome, std::ostream* AOut) {
  for (const std::string& Event : AOutcome.Events)
    *AOut << Event << "\n";
  if (!AOutcome.Error.empty())
    *AOut << "error: " << AOutcome.Error << " (line " << AOutcome.Line << ")\n";
}

TOutcome ByExpat(std::string_view AXml) {
  test_support::TExpatParse Parse = test_support::ParseWithExpat(AXml);
  TOutcome Outcome;
  Outcome.Events = std::move(Parse.Log.Events);
  if (Parse.Doctype)
    Outcome.Events.emplace_back("<!DOCTYPE>");
  if (Parse.Failed)
    Outcome.Fail(std::move(Parse.Reason), Parse.Line);
  return Outcome;
}

// The tokenizer given AFirst bytes, then blocks of ABlock bytes.
TOutcome ByTokenizer(std::string_view AXml, std::size_t AFirst, std::size_t ABlock) {
  TOutcome Outcome;
  TXmlTokenizer Xml;
  std::size_t Fed = 0;
  for (;;) {
    switch (Xml.Next()) {
    case TXmlTokenizer::EToken::NeedInput: {
      if (Fed == AXml.size()) {
        Xml.Close();
        break;
      }
      const std::size_t Bytes = std::min(AXml.size() - Fed, Fed == 0 ? AFirst : ABlock);
      Xml.Feed(AXml.substr(Fed, Bytes));
      Fed += Bytes;
      break;
    }
    case TXmlTokenizer::EToken::Start:
      Outcome.Start(Xml.Name(), Xml.Attributes());
      break;
    case TXmlTokenizer::EToken::End:
      Outcome.End(Xml.Name());
      break;
    case TXmlTokenizer::EToken::Text:
      EXPECT_FALSE(Xml.Text().empty());
      Outcome.Text(Xml.Text());
      break;
    case TXmlTokenizer::EToken::Doctype:
      Outcome.Events.emplace_back("<!DOCTYPE>");
      return Outcome;
    case TXmlTokenizer::EToken::Error:
      Outcome.Fail(Xml.ErrorReason(), Xml.ErrorLine());
      return Outcome;
    case TXmlTokenizer::EToken::EndOfDocument:
      return Outcome;
    }
  }
}

void ExpectAsExpat(std::string_view AXml, bool AEveryCut) {
  const TOutcome Expected = ByExpat(AXml);
  EXPECT_EQ(ByTokenizer(AXml, AXml.size(), AXml.size()), Expected) << "whole";
  EXPECT_EQ(ByTokenizer(AXml, 1, 1), Expected) << "a byte at a time";
  const std::size_t Step = AEveryCut ? 1 : 97;
  for (std::size_t Cut = 1; Cut < AXml.size(); Cut += Step) {
    const TOutcome Got = ByTokenizer(AXml, Cut, AXml.size());
    if (Got != Expected) {
      ADD_FAILURE() << "cut at " << Cut << "\n" << ::testing::PrintToString(Got);
      return;
    }
  }
}

struct TCase {
  std::string Name;
  std::string Xml;
};

void PrintTo(const TCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class XmlTokenizerCases : public ::testing::TestWithParam<TCase> {};

TEST_P(XmlTokenizerCases, ReadAsExpatDoes) {
  const std::string& Xml = GetParam().Xml;
  // The cases below are each meant to pass or fail as their name says.
  const bool Fails = !ByExpat(Xml).Error.empty();
  EXPECT_EQ(Fails, GetParam().Name.starts_with("Error")) << "expat's verdict";
  ExpectAsExpat(Xml, true);
}

INSTANTIATE_TEST_SUITE_P(
    WellFormed, XmlTokenizerCases,
    ::testing::Values(
        TCase{"Declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a x=\"1\"/>\r\n"},
        TCase{"ByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>"},
        // As Excel writes a sheet: prefixes, namespace declarations, a long line.
        TCase{"ExcelSheet",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
              "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
              "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"><dimension ref=\"A1:C2\"/>"
              "<sheetData><row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
              "<c r=\"B1\" s=\"1\"><f>A1&amp;\"x\"</f><v>5428</v></c><c r=\"C1\" t=\"inlineStr\"><is><t "
              "xml:space=\"preserve\"> a&lt;b </t></is></c></row></sheetData></worksheet>"},
        TCase{"PrefixedNames", "<x:w xmlns:x=\"u\"><x:row x:r=\"1\"><x:v>0</x:v></x:row></x:w>"},
        TCase{"AttributeQuotesAndSpaces", "<a  x = '1' y=\"a'b\"\n\tz='a\"b' w=\"a>b\"  />"},
        TCase{"AttributeWhiteSpaceAsSpaces", "<a x=\"a\tb\r\nc\rd\ne\" y=\"&#9;&#10;&#13;\" z=\"\"/>"},
        TCase{"Entities", "<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#xe9;&#x20AC;&#128512;&#x9;&#xD;</a>"},
        TCase{"EntitiesInAttributes", "<a x=\"&lt;&amp;&#x41;&quot;&apos;\" y='&#60;'/>"},
        TCase{"LineEnds", "<a>1\r\n2\r3\n4\r\n\r\r</a>"},
        TCase{"Cdata", "<a>x<![CDATA[<b>&amp;]]x]>]]>y</a>"},
        TCase{"CdataLineEnds", "<a><![CDATA[1\r\n2\r3]]><![CDATA[]]></a>"},
        TCase{"CommentsAndInstructions",
              "<!-- c --><?pi x?><a><!-- - c --><?pi?>t<?x y ?><!--- --><!----></a><!---->  <?z?>\n"},
        TCase{"Utf8", "<a \xC3\xA9=\"\xC3\xA8\">\xE2\x82\xAC \xF0\x9F\x98\x80 \x7F</a>"},
        TCase{"TargetsBeginningWithXml", "<?xml-stylesheet href='s'?><a><?xmlx?><?xm?></a>"},
        TCase{"WhiteSpaceText", "<a>\n  <b/>\n</a>"},
        TCase{"RightBrackets", "<a>]] ] ]]]]</a>"},
        TCase{"NameCharacters", "<a-b.c_d:e1 f-g.h='1' _i=\"2\"></a-b.c_d:e1 >"},
        TCase{"DocumentType", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><w>&a;</w>"}));

INSTANTIATE_TEST_SUITE_P(
    Errors, XmlTokenizerCases,
    ::testing::Values(
        TCase{"ErrorMismatchedTag", "<a></b>"}, TCase{"ErrorCrossedTags", "<a>\r\n<b>\n</a></b>"},
        TCase{"ErrorMismatchedPrefix", "<x:a></y:a>"}, TCase{"ErrorUndefinedEntity", "<a>\n&foo;</a>"},
        TCase{"ErrorUndefinedEntityInAttribute", "<a x=\"&unk;\"/>"}, TCase{"ErrorCharacterZero", "<a>&#0;</a>"},
        TCase{"ErrorSurrogate", "<a>&#xD800;</a>"}, TCase{"ErrorBeyondUnicode", "<a>&#x110000;</a>"},
        TCase{"ErrorHugeReference", "<a>&#99999999999999999999;</a>"}, TCase{"ErrorNotACharacter", "<a>&#xFFFE;</a>"},
        TCase{"ErrorControlReference", "<a x='&#1;'/>"}, TCase{"ErrorEmptyReference", "<a>&#;</a>"},
        TCase{"ErrorEmptyHexReference", "<a>&#x;</a>"}, TCase{"ErrorBadDigit", "<a>&#12a;</a>"},
        TCase{"ErrorSpaceInEntity", "<a>&am p;</a>"}, TCase{"ErrorBareAmpersand", "<a>&</a>"},
        TCase{"ErrorEntityWithoutSemicolon", "<a>&amp</a>"}, TCase{"ErrorAmpersandInAttribute", "<a x='a & b'/>"},
        TCase{"ErrorLessThanInAttribute", "<a x=\"<\"/>"}, TCase{"ErrorUnclosedTag", "<a"},
        TCase{"ErrorUnclosedAttribute", "<a x=\"1\""}, TCase{"ErrorUnclosedComment", "<a><!-- x"},
        TCase{"ErrorUnclosedInstruction", "<a><?pi"}, TCase{"ErrorUnclosedEntity", "<a>&amp"},
        TCase{"ErrorUnclosedDeclaration", "<?xml version=\"1.0\""}, TCase{"ErrorUnclosedDoctype", "<!DOC"},
        TCase{"ErrorUnclosedCdata", "<a><![CDATA[ x"}, TCase{"ErrorUnclosedLessThan", "<a><"},
        TCase{"ErrorEmpty", ""}, TCase{"ErrorOnlySpace", " \r\n "}, TCase{"ErrorElementOpen", "<a>"},
        TCase{"ErrorElementsOpen", "<a><b></b>text"}, TCase{"ErrorOnlyComment", "<!-- only -->"},
        TCase{"ErrorOpenAfterSpace", "<a >"}, TCase{"ErrorSecondElement", "<a/><b/>"},
        TCase{"ErrorTextAfterRoot", "<a/>\nx"}, TCase{"ErrorEntityAfterRoot", "<a/>&amp;"},
        TCase{"ErrorCdataAfterRoot", "<a/><![CDATA[x]]>"}, TCase{"ErrorJunk", "<a><b/>text</a>junk"},
        TCase{"ErrorDoctypeAfterRoot", "<a/><!DOCTYPE a>"}, TCase{"ErrorDeclarationAfterRoot", "<a/><?xml version=\"1.0\"?>"},
        TCase{"ErrorTextBeforeRoot", "x<a/>"}, TCase{"ErrorEntityBeforeRoot", "&amp;<a/>"},
        TCase{"ErrorCdataBeforeRoot", "<![CDATA[x]]><a/>"}, TCase{"ErrorMarkupDeclaration", "<!ELEMENT a>"},
        TCase{"ErrorEndTagFirst", "</a>"}, TCase{"ErrorEndTagAfterRoot", "<a/></a>"},
        TCase{"ErrorSpaceInEndTag", "<a></ a>"}, TCase{"ErrorSpaceInStartTag", "< a/>"}, TCase{"ErrorDigitFirst", "<1a/>"},
        TCase{"ErrorHyphenFirst", "<-a/>"}, TCase{"ErrorAttributesTogether", "<a x=\"1\"y=\"2\"/>"},
        TCase{"ErrorUnquotedValue", "<a x=1/>"}, TCase{"ErrorAttributeWithoutValue", "<a x/>"},
        TCase{"ErrorSpaceInEmptyTag", "<a/ >"}, TCase{"ErrorDuplicateAttribute", "<a x=\"1\" x='2'/>"},
        TCase{"ErrorControlCharacter", std::string("<a>\x01</a>")}, TCase{"ErrorNul", std::string("<a>\0</a>", 8)},
        TCase{"ErrorNotUtf8", "<a>\xFF</a>"}, TCase{"ErrorCutUtf8", "<a>\xC3</a>"},
        TCase{"ErrorUtf8Surrogate", "<a>\xED\xA0\x80</a>"}, TCase{"ErrorUtf8NotACharacter", "<a>\xEF\xBF\xBE</a>"},
        TCase{"ErrorOverlongUtf8", "<a>\xC0\x80</a>"}, TCase{"ErrorUtf8BeyondUnicode", "<a>\xF4\x90\x80\x80</a>"},
        TCase{"ErrorControlInAttribute", "<a x=\"\x01\"/>"}, TCase{"ErrorNotUtf8InComment", "<a><!-- \xFF --></a>"},
        TCase{"ErrorNotUtf8InName", "<a\xC3/>"}, TCase{"ErrorControlInCdata", "<a><![CDATA[\x01]]></a>"},
        TCase{"ErrorPartialCharacterAtEnd", "<a>\xE2\x82"}, TCase{"ErrorCdataEndInText", "<a>]]></a>"},
        TCase{"ErrorDashesInComment", "<a><!-- a -- b --></a>"}, TCase{"ErrorThreeDashesEndComment", "<a><!-- a ---></a>"},
        TCase{"ErrorDeclarationNotFirst", " <?xml version=\"1.0\"?><a/>"},
        TCase{"ErrorDeclarationInside", "<a><?xml x?></a>"}, TCase{"ErrorSpaceBeforeTarget", "<a><? pi?></a>"},
        TCase{"ErrorDoctypeInside", "<a><!DOCTYPE b></a>"}, TCase{"ErrorBadBang", "<a><!- -></a>"},
        TCase{"ErrorBadCdata", "<a><![CDAT[x]]></a>"},
        // "xml" as an instruction's target in another case is reserved.
        TCase{"ErrorReservedTarget", "<a><?XmL?></a>"}, TCase{"ErrorReservedTargetInProlog", "<?Xml x?><a/>"},
        TCase{"ErrorReservedTargetAfterRoot", "<a/>\n<?xML?>"}));

// The parts of the workbooks that LibreOffice and gnumeric saved.
std::vector<TCase> FixtureParts() {
  std::vector<TCase> Parts;
  for (const auto& Entry : std::filesystem::directory_iterator(NORVALTO_LISTS_FIXTURES)) {
    if (Entry.path().extension() != ".xlsx")
      continue;
    int Error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> Archive(zip_open(Entry.path().c_str(), ZIP_RDONLY, &Error),
                                                          &zip_discard);
    if (Archive == nullptr)
      continue;
    for (zip_int64_t I = 0; I < zip_get_num_entries(Archive.get(), 0); ++I) {
      zip_stat_t Stat;
      zip_stat_index(Archive.get(), static_cast<zip_uint64_t>(I), 0, &Stat);
      const std::string_view Part(Stat.name);
      if (!Part.ends_with(".xml") && !Part.ends_with(".rels"))
        continue;
      std::string Bytes(Stat.size, '\0');
      zip_file_t* File = zip_fopen_index(Archive.get(), static_cast<zip_uint64_t>(I), 0);
      const zip_int64_t Read = zip_fread(File, Bytes.data(), Bytes.size());
      zip_fclose(File);
      Bytes.resize(Read < 0 ? 0 : static_cast<std::size_t>(Read));
      std::string Name = Entry.path().stem().string() + "_" + std::string(Part);
      std::replace_if(Name.begin(), Name.end(), [](char C) { return !std::isalnum(static_cast<unsigned char>(C)); }, '_');
      Parts.push_back(TCase{std::move(Name), std::move(Bytes)});
    }
  }
  return Parts;
}

class XmlTokenizerParts : public ::testing::TestWithParam<TCase> {};

TEST_P(XmlTokenizerParts, ReadAsExpatDoes) {
  ASSERT_TRUE(ByExpat(GetParam().Xml).Error.empty());
  ExpectAsExpat(GetParam().Xml, true);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, XmlTokenizerParts, ::testing::ValuesIn(FixtureParts()),
                         [](const auto& AInfo) { return AInfo.param.Name; });

TEST(XmlTokenizer, FindsTheFixtures) { EXPECT_GE(FixtureParts().size(), 20u); }

// The events and whether there was an error, not its reason: in damaged
// markup the two may name different faults ("syntax error", "not
// well-formed") and find them a token apart.
TOutcome Verdict(TOutcome AOutcome) {
  if (!AOutcome.Error.empty())
    AOutcome.Fail("error", 0);
  return AOutcome;
}

// Damaged parts: every byte of a sheet, of shared strings and of a workbook
// replaced by one that matters to XML, or left out (\x01 below), and read in
// two blocks cut there. (Run once over every part of the fixtures with twice
// the bytes, read whole and cut, it found no difference either.)
TEST(XmlTokenizer, ReadsDamagedPartsAsExpatDoes) {
  int Parts = 0;
  for (const TCase& Part : FixtureParts()) {
    if (Part.Name != "libreoffice_accounts_xl_worksheets_sheet1_xml" &&
        Part.Name != "libreoffice_accounts_xl_sharedStrings_xml" && Part.Name != "gnumeric_accounts_xl_workbook_xml")
      continue;
    ++Parts;
    // The XML declaration is skipped, not checked as expat checks it.
    const std::size_t Declaration = Part.Xml.starts_with("<?xml ") ? Part.Xml.find("?>") + 2 : 0;
    for (std::size_t At = Declaration; At < Part.Xml.size(); ++At) {
      for (const char Byte : std::string_view("<>&;\"/\x01\xC3", 8)) {
        std::string Xml = Part.Xml;
        if (Byte == '\x01')
          Xml.erase(At, 1);
        else
          Xml[At] = Byte;
        const TOutcome Expected = Verdict(ByExpat(Xml));
        ASSERT_EQ(Verdict(ByTokenizer(Xml, At + 1, Xml.size())), Expected) << Part.Name << " " << At << " " << Byte;
      }
    }
  }
  EXPECT_EQ(Parts, 3);
}

// The page's reader hands out a row and stops: events must not depend on
// when the caller asks for them, and the views of one event on nothing that
// comes later.
TEST(XmlTokenizer, KeepsEachEventUntilTheNextCall) {
  TXmlTokenizer Xml;
  Xml.Feed("<a x=\"1\"><b/>t&amp;u</a>");
  Xml.Close();
  ASSERT_EQ(Xml.Next(), TXmlTokenizer::EToken::Start);
  EXPECT_EQ(Xml.Name(), "a");
  EXPECT_STREQ(Xml.Attributes()[1], "1");
  EXPECT_EQ(Xml.Attributes()[2], nullptr);
  ASSERT_EQ(Xml.Next(), TXmlTokenizer::EToken::Start);
  EXPECT_EQ(Xml.Attributes()[0], nullptr);
  ASSERT_EQ(Xml.Next(), TXmlTokenizer::EToken::End);
  EXPECT_EQ(Xml.Name(), "b");
  std::string Text;
  TXmlTokenizer::EToken Token;
  while ((Token = Xml.Next()) == TXmlTokenizer::EToken::Text)
    Text += Xml.Text();
  EXPECT_EQ(Text, "t&u");
  ASSERT_EQ(Token, TXmlTokenizer::EToken::End);
  EXPECT_EQ(Xml.Name(), "a");
  EXPECT_EQ(Xml.Next(), TXmlTokenizer::EToken::EndOfDocument);
  EXPECT_EQ(Xml.Next(), TXmlTokenizer::EToken::EndOfDocument);
}

// Text comes in pieces as it arrives, so a long text holds no more than a block.
TEST(XmlTokenizer, GivesLongTextInPieces) {
  TXmlTokenizer Xml;
  Xml.Feed("<a>");
  ASSERT_EQ(Xml.Next(), TXmlTokenizer::EToken::Start);
  for (int Block = 0; Block < 100; ++Block) {
    ASSERT_EQ(Xml.Next(), TXmlTokenizer::EToken::NeedInput);
    Xml.Feed(std::string(1000, 'x'));
    ASSERT_EQ(Xml.Next(), TXmlTokenizer::EToken::Text);
    EXPECT_EQ(Xml.Text().size(), 1000u);
  }
}

// The tokenizer reads UTF-8 alone, where expat also reads ISO-8859-1 and
// UTF-16: a part whose declaration names another encoding is refused, not
// read as UTF-8. Latin-1's "Ã¨" is the bytes of UTF-8's "è", which would pass
// unseen.
struct TEncodingCase {
  const char* Declaration;
  bool Read;
};

void PrintTo(const TEncodingCase& ACase, std::ostream* AOut) { *AOut << ACase.Declaration; }

class XmlTokenizerEncodings : public ::testing::TestWithParam<TEncodingCase> {};

TEST_P(XmlTokenizerEncodings, ReadOnlyWhatIsUtf8) {
  const std::string Xml = std::string(GetParam().Declaration) + "<a>\xC3\xA8</a>";
  for (const std::size_t Block : {std::size_t{1}, Xml.size()}) {
    const TOutcome Got = ByTokenizer(Xml, Block, Block);
    if (GetParam().Read) {
      EXPECT_EQ(Got.Error, "") << Block;
      EXPECT_EQ(Got.Events, (std::vector<std::string>{"<a>", "\"\xC3\xA8", "</a>"})) << Block;
    } else {
      EXPECT_EQ(Got.Error, "unknown encoding") << Block;
      EXPECT_TRUE(Got.Events.empty()) << Block;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, XmlTokenizerEncodings,
    ::testing::Values(TEncodingCase{"", true}, TEncodingCase{"<?xml version=\"1.0\"?>", true},
                      TEncodingCase{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n", true},
                      TEncodingCase{"<?xml version='1.0' encoding = 'utf-8'?>", true},
                      TEncodingCase{"<?xml version=\"1.0\" encoding=\"us-ascii\"?>", true},
                      TEncodingCase{"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", false},
                      TEncodingCase{"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", false},
                      TEncodingCase{"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", false},
                      TEncodingCase{"<?xml version=\"1.0\" encoding=\"UTF-8 \"?>", false},
                      TEncodingCase{"<?xml version=\"1.0\" encoding=UTF-8?>", false}));

struct TPositionCase {
  const char* Xml;
  unsigned long Line;
  unsigned long Column;
};

class XmlTokenizerPositions : public ::testing::TestWithParam<TPositionCase> {};

// Where an error is: line from 1 and column from 0, in characters, CR LF one
// line end; blocks of any size count alike.
TEST_P(XmlTokenizerPositions, AreWhereTheFaultIs) {
  const std::string_view Input = GetParam().Xml;
  for (const std::size_t Block : {std::size_t{1}, std::size_t{3}, Input.size()}) {
    TXmlTokenizer Xml;
    std::size_t Fed = 0;
    TXmlTokenizer::EToken Token;
    while ((Token = Xml.Next()) != TXmlTokenizer::EToken::Error) {
      if (Token != TXmlTokenizer::EToken::NeedInput)
        continue;
      ASSERT_LT(Fed, Input.size()) << "no error";
      Xml.Feed(Input.substr(Fed, Block));
      Fed += std::min(Block, Input.size() - Fed);
    }
    EXPECT_EQ(Xml.ErrorLine(), GetParam().Line) << Block;
    EXPECT_EQ(Xml.ErrorColumn(), GetParam().Column) << Block;
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, XmlTokenizerPositions,
                         ::testing::Values(TPositionCase{"<a></b>", 1, 5}, TPositionCase{"<a>\r\n<b>\r\n</c>", 3, 2},
                                           TPositionCase{"<a>\r\r\n\n&x;</a>", 4, 0},
                                           TPositionCase{"<a>\xC3\xA8\xE2\x82\xAC&x;</a>", 1, 5},
                                           TPositionCase{"<a\n x='1' x='2'/>", 2, 7}));

} // namespace
} // namespace norvalto::web
