// norvalto-cli in an Italian locale: its messages, --help and the names of
// the columns it adds come from the catalogue norvalto (po/it.po), found
// beside the built program. The C locale keeps the English texts (the other
// tests of norvalto-cli run in C.UTF-8).
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <locale.h>

namespace {

constexpr const char* Italian = "it_IT.UTF-8";

bool LocaleExists(const char* AName) {
  const locale_t Locale = newlocale(LC_ALL_MASK, AName, static_cast<locale_t>(nullptr));
  if (!Locale)
    return false;
  freelocale(Locale);
  return true;
}

// Runs the program with LC_ALL set to ALocale, and back to what the test
// had after.
class TLocaleRun : public ::testing::Test {
protected:
  void SetUp() override {
    if (!LocaleExists(Italian))
      GTEST_SKIP() << "the locale " << Italian << " is not on this machine (scripts/setup-deps.sh makes it)";
    if (const char* Old = std::getenv("LC_ALL"))
      FOldLocale = Old;
  }
  void TearDown() override {
    if (FOldLocale.empty())
      unsetenv("LC_ALL");
    else
      setenv("LC_ALL", FOldLocale.c_str(), 1);
  }
  static TProgramRun RunIn(const char* ALocale, const std::vector<std::string>& AArguments,
                           const std::string& AInput = {}) {
    setenv("LC_ALL", ALocale, 1);
    return RunCli(AArguments, AInput);
  }

private:
  std::string FOldLocale;
};

struct TSaid {
  const char* Name;
  std::vector<std::string> Arguments;
  std::string Input;
  std::string Out; // a piece of standard output, or empty
  std::string Err; // a piece of standard error, or empty
  int Status;
};

std::ostream& operator<<(std::ostream& AOut, const TSaid& ARow) { return AOut << ARow.Name; }

class ItalianMessages : public TLocaleRun, public ::testing::WithParamInterface<TSaid> {};

TEST_P(ItalianMessages, FromTheCatalogue) {
  const TSaid& Row = GetParam();
  const TProgramRun Run = RunIn(Italian, Row.Arguments, Row.Input);
  EXPECT_EQ(Run.Status, Row.Status) << Run.Err;
  if (!Row.Out.empty()) {
    EXPECT_NE(Run.Out.find(Row.Out), std::string::npos) << Run.Out;
  }
  if (!Row.Err.empty()) {
    EXPECT_NE(Run.Err.find(Row.Err), std::string::npos) << Run.Err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ItalianMessages,
    ::testing::Values(
        // CLI11's own words go through the catalogue too.
        TSaid{"HelpUsage", {"--help"}, {}, "Uso: norvalto-cli [OPZIONI] SOTTOCOMANDO", {}, 0},
        TSaid{"HelpSubcommands", {"--help"}, {}, "Sottocomandi:\n  iban                        Stampa l'IBAN di un conto.", {}, 0},
        TSaid{"HelpFlag", {"--help"}, {}, "-h,--help                   Mostra questo aiuto ed esce", {}, 0},
        TSaid{"IbanHelpPositionals", {"iban", "--help"}, {}, "Argomenti:\n  codes TESTO ...", {}, 0},
        // The help flag stands in the one group of options with the others.
        TSaid{"IbanHelpOneGroup", {"iban", "--help"}, {},
              "Opzioni:\n  -h,--help                   Mostra questo aiuto ed esce\n  --country TESTO=IT", {}, 0},
        TSaid{"IbanFooter", {"iban", "--help"}, {}, "Esempio: norvalto-cli iban 05428 11101 123456", {}, 0},
        TSaid{"CheckFooter", {"check", "--help"}, {}, "Risultato: IBAN<TAB>valid", {}, 0},
        TSaid{"ConvertHelp", {"convert", "--help"}, {}, "Aggiunge le colonne IBAN, ERRORE e NOTA", {}, 0},
        TSaid{"UnknownCountry", {"iban", "--country", "XX", "1"}, {}, {},
              "norvalto-cli iban: paese 'XX' sconosciuto (i paesi sono IT, SM, FR, BE, AT, GR)", 2},
        TSaid{"PartCount", {"iban", "05428", "11101"}, {}, {}, "norvalto-cli iban: IT richiede 3 parti", 2},
        // The verdicts are data that scripts read: they stay as they are.
        TSaid{"CheckVerdict", {"check", "IT60X0542811101000000123456"}, {}, "IT60X0542811101000000123456\tvalid", {}, 0},
        // Their reasons are for people: in Italian, the national check's name agreeing.
        TSaid{"CheckMod97", {"check", "IT61X0542811101000000123456"}, {},
              "invalid\tcontrollo MOD 97 non superato: cifre di controllo 61, attese 60", {}, 1},
        TSaid{"CheckCin", {"check", "IT64Y0542811101000000123456"}, {},
              "invalid\tcontrollo nazionale non superato: CIN Y, atteso X", {}, 1},
        TSaid{"CheckFrenchKey", {"check", "FR0630006000011234567890188"}, {},
              "invalid\tcontrollo nazionale non superato: chiave 88, attesa 89", {}, 1},
        TSaid{"CheckLength", {"check", "IT60X054281110100000012345"}, {},
              "invalid\tlunghezza errata: 26 caratteri, gli IBAN IT ne hanno 27", {}, 1},
        TSaid{"CheckUnknownCountry", {"check", "XX12"}, {}, "invalid\tcodice paese 'XX' sconosciuto", {}, 1},
        TSaid{"CheckPastedCharacter", {"check", "IT60_X054"}, {},
              "invalid\til carattere '_' non è una cifra né una lettera", {}, 1},
        TSaid{"CheckPastedByte", {"check", "IT60\xE8X054"}, {}, "invalid\tbyte 0xE8 (non UTF-8) non è una cifra", {},
              1},
        TSaid{"CheckEmptyLabel", {"check", "IBAN:"}, {}, "invalid\tnulla dopo la scritta IBAN", {}, 1},
        // The added columns are named in the user's language.
        TSaid{"ConvertColumns", {"convert", "-"}, "ABI;CAB;CONTO\n05428;11101;123456\n",
              "ABI;CAB;CONTO;IBAN;ERRORE;NOTA\n05428;11101;123456;IT60X0542811101000000123456;;\n", {}, 0},
        TSaid{"ConvertCounts", {"convert", "-"}, "ABI;CAB;CONTO\n05428;11101;123456\n", {},
              "norvalto-cli convert: 1 riga letta, 1 IBAN scritto, 0 righe con errori\n", 0},
        TSaid{"ConvertNote", {"convert", "-"}, "ABI;CAB;CONTO\n5428;11101;123456\n",
              "IT60X0542811101000000123456;;ABI 5428 completato con gli zeri iniziali: 05428", {}, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The same runs in the C locale keep today's English, word for word.
TEST_F(TLocaleRun, CLocaleStaysEnglish) {
  const TProgramRun Help = RunIn("C.UTF-8", {"--help"});
  EXPECT_NE(Help.Out.find("Usage: norvalto-cli [OPTIONS] SUBCOMMAND"), std::string::npos) << Help.Out;
  const TProgramRun Convert = RunIn("C.UTF-8", {"convert", "-"}, "ABI;CAB;CONTO\n05428;11101;123456\n");
  EXPECT_EQ(Convert.Out.substr(0, Convert.Out.find('\n')), "ABI;CAB;CONTO;IBAN;ERROR;NOTE");
}

// Standard error ends with the counts and the first rows that failed, with
// their reasons, and says how many more there are.
TEST_F(TLocaleRun, FirstFailingRowsInTheSummary) {
  std::string Input = "ABI;CAB;CONTO\n";
  for (int Row = 0; Row < 8; ++Row)
    Input += Row == 1 ? "05428;11101;123456\n" : "0542X;11101;" + std::to_string(Row) + "\n";
  const TProgramRun Run = RunIn(Italian, {"convert", "-"}, Input);
  EXPECT_EQ(Run.Status, 1);
  const std::string Summary = "norvalto-cli convert: 8 righe lette, 1 IBAN scritto, 7 righe con errori\n";
  ASSERT_NE(Run.Err.find(Summary), std::string::npos) << Run.Err;
  const std::string Rows = Run.Err.substr(Run.Err.find(Summary) + Summary.size());
  EXPECT_NE(Rows.find("riga 2: ABI '0542X'"), std::string::npos) << Rows;
  EXPECT_EQ(Rows.find("riga 3:"), std::string::npos) << Rows; // the row that got its IBAN
  EXPECT_NE(Rows.find("riga 7: "), std::string::npos) << Rows;
  EXPECT_EQ(Rows.find("riga 8: "), std::string::npos) << Rows;
  EXPECT_NE(Rows.find("e altre 2 righe con errori"), std::string::npos) << Rows;
}

} // namespace
