// An Italian run speaks Italian throughout: the names of account parts and
// countries, which the engine's table keeps in English, and the workbook
// reader's errors come out of the catalogue, so that no English word is left
// in an Italian list's ERRORE column or on standard error.
#include "lists/CsvConvert.h"
#include "lists/IbanComposer.h"
#include "lists/Translate.h"
#include "lists/XlsxReader.h"
#include "ListTestSupport.h"
#include "XlsxTestSupport.h"

#include <norvalto/Countries.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <locale.h>

using namespace norvalto::lists;
using norvalto::lists::tests::ConvertBytes;
using norvalto::lists::tests::NoItalianLocale;
using norvalto::lists::tests::TItalianThread;

namespace {

// Words an Italian message must not hold: the engine's English names of
// parts and countries, and the English of the reader's errors.
const std::vector<std::string> EnglishWords = {"bank",    "branch", "account", "Italy",    "France",   "Belgium",
                                               "Greece",  "missing", "longer", "character", "the workbook", "damaged",
                                               " part ", " has ",   " and "};

::testing::AssertionResult HasNoEnglish(const std::string& AText) {
  // Returns a failure naming the first English word found, together with the text; the padded
  // words such as " and " match only where spaces surround them.
  for (const std::string& Word : EnglishWords)
    if (AText.find(Word) != std::string::npos)
      return ::testing::AssertionFailure() << "\"" << Word << "\" in: " << AText;
  return ::testing::AssertionSuccess();
}

// GTEST_SKIP returns from the test body, so the macro must be used in the body itself, after Run
// is declared, so that the Italian locale stays set for the rest of the test.
#define SKIP_WITHOUT_ITALIAN(Run)                                                                                      \
  if (!(Run).Available())                                                                                              \
  GTEST_SKIP() << NoItalianLocale

struct TRowMessage {
  const char* Name;
  std::string Row; // under the header Paese;ABI;CAB;Conto
  // A fragment the output must contain, in Windows-1252 bytes such as \xE8 and \xF9, because a
  // list of plain ASCII is read and written as Windows-1252.
  std::string Italian;
};

void PrintTo(const TRowMessage& Row, std::ostream* Os) { *Os << Row.Name; }

class ItalianRowMessages : public ::testing::TestWithParam<TRowMessage> {};

TEST_P(ItalianRowMessages, NameThePartInItalian) {
  // Run switches the thread to Italian for this test's scope; its destructor puts back the
  // thread's earlier locale.
  TItalianThread Run;
  SKIP_WITHOUT_ITALIAN(Run);
  // A list of ASCII is read as Windows-1252, as Excel on an Italian desktop
  // reads it, and the messages come out in it: "\xE8" is "è".
  const std::string Out = ConvertBytes("Paese;ABI;CAB;Conto\n" + GetParam().Row + "\n");
  EXPECT_NE(Out.find(GetParam().Italian), std::string::npos) << Out;
  // The whole output is searched, header and all, so an English word anywhere in the list fails
  // the case.
  EXPECT_TRUE(HasNoEnglish(Out));
}

// Countries are given by code or by Italian name (Italia, Francia), and each part of the account
// gets its own message.
INSTANTIATE_TEST_SUITE_P(
    EveryPart, ItalianRowMessages,
    ::testing::Values(
        TRowMessage{"ItalianAccountMissing", "IT;05428;11101;", "manca conto"},
        TRowMessage{"ItalianAccountCharacter", "IT;05428;11101;12-34", "conto '12-34' ha un carattere che non"},
        TRowMessage{"ItalianAbiTooLong", "Italia;054280;11101;1", "ABI '054280' \xE8 pi\xF9 lungo di 5"},
        TRowMessage{"FrenchBankMissing", "FR;;11101;123", "manca codice banca"},
        TRowMessage{"FrenchBranchTooLong", "Francia;30006;123456;123", "codice sportello '123456' \xE8 pi\xF9"},
        TRowMessage{"BelgianBankLetters", "BE;53A;;1234567", "codice banca '53A' ha un carattere che non"},
        TRowMessage{"GreekAccountTooLong", "GR;011;0125;12345678901234567", "conto '12345678901234567' \xE8 pi\xF9"},
        TRowMessage{"AustrianBankCompleted", "AT;1904;;12345678901", "codice banca 1904 completato"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ItalianNames, OfCountriesAndParts) {
  TItalianThread Run;
  SKIP_WITHOUT_ITALIAN(Run);
  // In Italian the list joins the names with commas only, while PartNames joins its last name with
  // "e".
  EXPECT_EQ(CountryNames(), "Italia, San Marino, Francia, Belgio, Austria, Grecia");
  EXPECT_EQ(CountryLabel("MC"), "Monaco");
  EXPECT_EQ(PartNames(*norvalto::FindCountry("IT")), "ABI, CAB e conto");
  EXPECT_EQ(PartNames(*norvalto::FindCountry("FR")), "codice banca, codice sportello e conto");
  EXPECT_EQ(PartNames(*norvalto::FindCountry("BE")), "codice banca e conto");
}

TEST(ItalianNames, StayEnglishInTheCLocale) {
  // With no TItalianThread the thread keeps the process's locale, and these names are expected in
  // English.
  EXPECT_EQ(CountryNames(), "Italy, San Marino, France, Belgium, Austria, Greece");
  EXPECT_EQ(PartNames(*norvalto::FindCountry("GR")), "bank, branch and account");
}

struct TWorkbookError {
  const char* Name;
  // The workbook bytes handed straight to the reader, with no file on disk.
  std::string Bytes;
  std::string Italian;
};

void PrintTo(const TWorkbookError& Row, std::ostream* Os) { *Os << Row.Name; }

class ItalianWorkbookErrors : public ::testing::TestWithParam<TWorkbookError> {};

TEST_P(ItalianWorkbookErrors, SayWhatIsWrongInItalian) {
  TItalianThread Run;
  SKIP_WITHOUT_ITALIAN(Run);
  try {
    // FAIL() only records a failure and returns from the test; only EXlsxError is caught, so any
    // other exception reaches gtest as an error of its own.
    TXlsxReader Reader = TXlsxReader::FromBytes(GetParam().Bytes);
    test::ReadAll(Reader);
    FAIL() << "no error";
  } catch (const EXlsxError& E) {
    const std::string Message = E.what();
    // The reader's messages are UTF-8 (\xC3\xA8), unlike the row messages above, because they are
    // not written into a Windows-1252 list.
    EXPECT_NE(Message.find(GetParam().Italian), std::string::npos) << Message;
    EXPECT_TRUE(HasNoEnglish(Message));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ItalianWorkbookErrors,
    ::testing::Values(
        TWorkbookError{"NotAZip", std::string("PK\x03\x04", 4) + std::string(200, 'x'),
                       "non \xC3\xA8 un archivio zip"},
        TWorkbookError{"RowZero", test::Workbook(R"(<row r="0"><c r="A1"><v>1</v></c></row>)"),
                       "ha una riga numerata \"0\", non una riga da 1 a 1048576"},
        TWorkbookError{"SharedStringOutOfRange",
                       test::Workbook(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)", {"a"}),
                       "rimanda alla stringa condivisa 3, ma la cartella di lavoro ha 1 stringhe condivise"},
        TWorkbookError{"NotWellFormed", test::Workbook(R"(<row r="1"><c r="A1"><v>1</c></row>)"),
                       "non \xC3\xA8 XML ben formato"},
        TWorkbookError{"NoWorkbookPart", test::ZipOf({{"[Content_Types].xml", "<Types/>"}}),
                       "questa non \xC3\xA8 una cartella di lavoro XLSX"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
