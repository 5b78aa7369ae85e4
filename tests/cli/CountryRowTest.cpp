// Every row of the engine's country table, through the command line: an
// IBAN composed from sample parts is valid to `check`, which gives back the
// same parts, and the row agrees with the IBAN registry's format.
#include "lists/IbanCheck.h"
#include "lists/IbanComposer.h"
#include "lists/IbanRegistry.h"
#include "ProgramRun.h"

#include <norvalto/Countries.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace norvalto;
using namespace norvalto::lists;

namespace {

std::vector<const TCountry*> Rows() {
  std::vector<const TCountry*> List;
  for (const TCountry& Row : Countries())
    List.push_back(&Row);
  return List;
}

// Sample codes of the part's full width, different from part to part, with
// a letter where the part may hold one.
std::string SampleCode(const TAccountPart& Part, std::size_t Index) {
  std::string Code;
  for (std::size_t I = 0; I < Part.Width; ++I)
    Code += static_cast<char>('0' + (I * 7 + Index * 3 + 1) % 10);
  if (Part.Characters == TCharacters::DigitsAndLetters)
    Code[Part.Width / 2] = 'K';
  return Code;
}

// The row's BBAN in the registry's notation: "1!a5!n5!n12!c" for Italy.
std::string RegistryFormat(const TCountry& Row) {
  std::string Check;
  if (Row.CheckWidth > 0)
    Check = std::to_string(Row.CheckWidth) + (Row.Check == TNationalCheck::ItalianCin ? "!a" : "!n");
  std::string Format = Row.CheckLeads ? Check : "";
  for (const TAccountPart& Part : Row)
    Format += std::to_string(Part.Width) + (Part.Characters == TCharacters::Digits ? "!n" : "!c");
  return Row.CheckLeads ? Format : Format + Check;
}

class CountryRow : public ::testing::TestWithParam<const TCountry*> {};

TEST_P(CountryRow, ComposedIbanIsValidToCheckWithTheSameParts) {
  const TCountry& Row = *GetParam();
  std::vector<std::string> Codes;
  std::vector<std::pair<std::string, std::string>> Parts;
  for (std::size_t I = 0; I < Row.PartCount; ++I) {
    Codes.push_back(SampleCode(Row.PartList[I], I));
    Parts.emplace_back(Row.PartList[I].Name, Codes.back());
  }
  TIbanComposer Composer;
  std::string Iban;
  Composer.Compose(Row, Codes.data(), Iban);
  const std::string National = Composer.NationalCheck(Row);
  ASSERT_EQ(National.size(), Row.CheckWidth);
  if (Row.CheckWidth > 0)
    Parts.insert(Row.CheckLeads ? Parts.begin() : Parts.end(), {std::string(Row.CheckKey), National});

  const TIbanCheck Check = CheckIban(Iban);
  EXPECT_TRUE(Check.Valid) << Iban << ": " << Check.Reason;
  EXPECT_EQ(Check.Iban, Iban);
  EXPECT_EQ(Check.Parts, Parts) << Iban;

  // The program writes the same, and reads the IBAN as printed too.
  std::string Line = Iban + "\tvalid";
  for (std::size_t I = 0; I < Parts.size(); ++I)
    Line += (I == 0 ? "\t" : " ") + Parts[I].first + "=" + Parts[I].second;
  std::string Printed = "IBAN ";
  for (std::size_t I = 0; I < Iban.size(); ++I)
    Printed += (I > 0 && I % 4 == 0 ? " " : "") + std::string(1, Iban[I]);
  const TProgramRun Run = RunCli({"check", Iban, Printed});
  EXPECT_EQ(Run.Out, Line + "\n" + Line + "\n");
  EXPECT_EQ(Run.Status, 0);
}

// The row's parts and check are the registry's BBAN format, for the row's
// country and for those that share its layout.
TEST_P(CountryRow, AgreesWithTheRegistry) {
  const TCountry& Row = *GetParam();
  std::vector<std::string> Codes = {std::string(Row.Code)};
  for (std::size_t I = 0; I + 2 <= Row.AlsoFor.size(); I += 3)
    Codes.emplace_back(Row.AlsoFor.substr(I, 2));
  for (const std::string& Code : Codes) {
    const TRegistryEntry* Entry = FindRegistryEntry(Code);
    ASSERT_NE(Entry, nullptr) << Code;
    EXPECT_EQ(Entry->Format, RegistryFormat(Row)) << Code;
    EXPECT_EQ(Entry->Length, 4 + Row.BbanLength()) << Code;
    EXPECT_EQ(FindCountryLayout(Code), &Row) << Code;
  }
}

INSTANTIATE_TEST_SUITE_P(EngineTable, CountryRow, ::testing::ValuesIn(Rows()),
                         [](const auto& Info) { return std::string(Info.param->Code); });

} // namespace
