/*
 * Runs the list library's CheckIban over a table of inputs and compares everything it returns: the
 * compact form read, the verdict, the reason in Italian and the named parts of the BBAN. Each
 * case's Name names the generated test, and PrintTo shows that name with the raw text, so a
 * failure points at its row.
 */
#include "lists/IbanCheck.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace norvalto::web {
namespace {

// One row of the table. Parts is compared as an ordered list, so it must give the parts in the
// order the check gives them; it is empty in every case that is not a valid Italian or Sammarinese
// IBAN.
struct TVerificationCase {
  const char* Name;
  std::string Text;
  std::string Iban;   // the compact form read
  std::string Reason; // Italian; empty for a valid IBAN
  std::vector<std::pair<std::string, std::string>> Parts;
};

void PrintTo(const TVerificationCase& ACase, std::ostream* AOut) { *AOut << ACase.Name << ": '" << ACase.Text << "'"; }

class IbanVerificationTest : public testing::TestWithParam<TVerificationCase> {};

// VERIFICA in the page's build: the list library's check, its reasons in
// Italian through the catalogue compiled in, every form of reason it gives
// (a message missing from the catalogue would come out in English here).
TEST_P(IbanVerificationTest, GivesTheVerdictWithItsReasonInItalian) {
  const TVerificationCase& Case = GetParam();
  const lists::TIbanCheck Check = lists::CheckIban(Case.Text);
  EXPECT_EQ(Check.Iban, Case.Iban);
  // No separate verdict is kept in the table: a case is valid exactly when its reason is empty, so
  // the verdict and the reason cannot disagree.
  EXPECT_EQ(Check.Valid, Case.Reason.empty());
  EXPECT_EQ(Check.Reason, Case.Reason);
  EXPECT_EQ(Check.Parts, Case.Parts);
}

// IT60X0542811101000000123456 split after IT60: CIN X, ABI 05428, CAB 11101 and the 12-character
// account. It is shared by the two cases that read this IBAN.
const std::vector<std::pair<std::string, std::string>> ItalianParts{
    {"CIN", "X"}, {"ABI", "05428"}, {"CAB", "11101"}, {"account", "000000123456"}};

// Pasted has a label, lower case, a no-break space, hyphens and spaces, and must still read the
// same IBAN as Italian. Each failing case changes one thing: WrongLength drops the last digit,
// leaving 26 of the 27 characters IT needs, and Mod97 gives check digits 61 where 60 belong. When
// nothing can be read, the compact form is the whole text in quotes. A byte that is not UTF-8
// shows as <0xE8>.
INSTANTIATE_TEST_SUITE_P(
    Cases, IbanVerificationTest,
    testing::Values(
        TVerificationCase{"Italian", "IT60X0542811101000000123456", "IT60X0542811101000000123456", "", ItalianParts},
        TVerificationCase{"Pasted", "IBAN: it60 x054\xC2\xA0" "2811-1010 0000 0123 456", "IT60X0542811101000000123456", "",
                          ItalianParts},
        TVerificationCase{"Sammarinese", "SM86U0322509800000000270100", "SM86U0322509800000000270100", "",
                          {{"CIN", "U"}, {"ABI", "03225"}, {"CAB", "09800"}, {"account", "000000270100"}}},
        TVerificationCase{"RegistryCountry", "DE89 3704 0044 0532 0130 00", "DE89370400440532013000", "", {}},
        TVerificationCase{"TooShort", "IT6", "IT6", "troppo corto: 3 caratteri", {}},
        TVerificationCase{"UnknownCountry", "XX12", "XX12", "codice paese 'XX' sconosciuto", {}},
        TVerificationCase{"CheckDigitsNotDigits", "ITAB0542811101000000123456", "ITAB0542811101000000123456",
                          "le cifre di controllo 'AB' non sono due cifre", {}},
        TVerificationCase{"WrongLength", "IT60X054281110100000012345", "IT60X054281110100000012345",
                          "lunghezza errata: 26 caratteri, gli IBAN IT ne hanno 27", {}},
        TVerificationCase{"BbanFormat", "IT6010542811101000000123456", "IT6010542811101000000123456",
                          "il BBAN non rispetta il formato IT 1!a5!n5!n12!c", {}},
        TVerificationCase{"Mod97", "IT61X0542811101000000123456", "IT61X0542811101000000123456",
                          "controllo MOD 97 non superato: cifre di controllo 61, attese 60", {}},
        TVerificationCase{"NationalCheck", "IT64Y0542811101000000123456", "IT64Y0542811101000000123456",
                          "controllo nazionale non superato: CIN Y, atteso X", {}},
        TVerificationCase{"BelgianCheckDigits", "BE41539007547035", "BE41539007547035",
                          "controllo nazionale non superato: cifre di controllo 35, attese 34", {}},
        TVerificationCase{"FrenchKey", "FR0630006000011234567890188", "FR0630006000011234567890188",
                          "controllo nazionale non superato: chiave 88, attesa 89", {}},
        TVerificationCase{"HyphenFirst", "-IT60X0542811101000000123456", "IT60X0542811101000000123456",
                          "'-' prima del primo gruppo: trattini e punti sono ignorati solo tra un gruppo e l'altro", {}},
        TVerificationCase{"DotLast", "IT60X0542811101000000123456.", "IT60X0542811101000000123456",
                          "'.' dopo l'ultimo gruppo: trattini e punti sono ignorati solo tra un gruppo e l'altro", {}},
        TVerificationCase{"Accented", "IT60\xC3\xA9", "IT60\xC3\xA9",
                          "il carattere '\xC3\xA9' (U+00E9) non \xC3\xA8 una cifra n\xC3\xA9 una lettera", {}},
        TVerificationCase{"NotUtf8", "IT60\xE8", "IT60<0xE8>",
                          "byte 0xE8 (non UTF-8) non \xC3\xA8 una cifra n\xC3\xA9 una lettera", {}},
        TVerificationCase{"LabelOnly", "IBAN:", "\"IBAN:\"", "nulla dopo la scritta IBAN", {}},
        TVerificationCase{"Empty", "  ", "\"  \"", "vuoto", {}}),
    [](const testing::TestParamInfo<TVerificationCase>& AInfo) { return AInfo.param.Name; });

} // namespace
} // namespace norvalto::web
