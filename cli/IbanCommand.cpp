/*
 * Implements the iban subcommand. Define registers the country option, the positional codes and
 * the two output flags with CLI11, and Run checks them against the engine's country table,
 * normalises each part, composes the IBAN and prints it. Run relies on the fields having been
 * filled by parsing first. The help texts are built from the country table, so they name whatever
 * countries it holds. Usage errors and invalid input end with different exit codes.
 */
#include "IbanCommand.h"

#include "Formatted.h"
#include "lists/IbanComposer.h"
#include "lists/Translate.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <norvalto/BankClass.h>
#include <norvalto/Countries.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace norvalto::cli {

namespace {

using lists::Tr;
using lists::TrN;

// A space goes before every fourth character after the first, so "ABCDEFGHIJ" becomes "ABCD EFGH
// IJ".
std::string PaperForm(const std::string& Iban) {
  std::string Grouped;
  for (std::size_t I = 0; I < Iban.size(); ++I) {
    if (I > 0 && I % 4 == 0)
      Grouped += ' ';
    Grouped += Iban[I];
  }
  return Grouped;
}

// "A, B and C".
std::string Listed(const std::vector<std::string>& Items) {
  // With one item the text is that item, and an empty list gives an empty string. Commas join the
  // middle items and only the final join is translated, so {IT, SM, FR} becomes "IT, SM" and then
  // "IT, SM and FR".
  std::string Text;
  for (std::size_t I = 0; I < Items.size(); ++I) {
    if (I == 0)
      Text = Items[I];
    else if (I + 1 < Items.size())
      Text += ", " + Items[I];
    else
      Text = Formatted(Tr("%s and %s"), Text.c_str(), Items[I].c_str());
  }
  return Text;
}

// "ABI, CAB and account for IT and SM; bank, branch and account for FR and
// GR; ...": the countries grouped by their parts, in the table's order.
std::string PartsOfEachCountry() {
  // A vector with a linear search keeps the groups in the order the table first shows them, where
  // a map would sort them. Countries whose part names are identical share a group.
  std::vector<std::pair<std::string, std::vector<std::string>>> Groups;
  for (const TCountry& Country : Countries()) {
    const std::string Parts = lists::PartNames(Country);
    auto Group = Groups.begin();
    while (Group != Groups.end() && Group->first != Parts)
      ++Group;
    if (Group == Groups.end())
      Group = Groups.insert(Groups.end(), {Parts, {}});
    Group->second.emplace_back(Country.Code);
  }
  std::string Text;
  for (const auto& [Parts, Codes] : Groups)
    Text += (Text.empty() ? "" : "; ") + Formatted(Tr("%s for %s"), Parts.c_str(), Listed(Codes).c_str());
  return Text;
}

} // namespace

CLI::App* TIbanCommand::Define(CLI::App& App) {
  CLI::App* Iban = App.add_subcommand("iban", Tr("Print the IBAN of one account."));
  Iban->add_option("--country", FCountry, Formatted(Tr("Country of the account: %s"), lists::CountryCodes().c_str()))
      ->capture_default_str();
  // Not required by CLI11: with no codes, Run says which parts the country takes.
  Iban->add_option("codes", FCodes,
                   Formatted(Tr("The parts of the account in the country's order: %s. Shorter codes are padded "
                                "with leading zeros."),
                             PartsOfEachCountry().c_str()));
  Iban->add_flag("--print", FPrint, Tr("Write the IBAN in groups of four, as on paper"));
  Iban->add_flag("--json", FJson, Tr("Write one JSON object with the IBAN, its check digits and parts"));
  Iban->footer(Formatted(Tr("Example: %s"), "norvalto-cli iban 05428 11101 123456"));
  return Iban;
}

int TIbanCommand::Run() {
  const TCountry* Country = FindCountry(FCountry);
  if (!Country)
    return Complain(Formatted(Tr("unknown country '%s' (the countries are %s)"), FCountry.c_str(),
                              lists::CountryCodes().c_str()),
                    ExitUsage);
  // TrN picks the singular or the plural by PartCount; the casts to unsigned long match the %lu
  // placeholders.
  if (FCodes.size() != Country->PartCount)
    return Complain(Formatted(TrN("%s takes %lu part: %s (%lu given)", "%s takes %lu parts: %s (%lu given)",
                                  Country->PartCount),
                              std::string(Country->Code).c_str(), static_cast<unsigned long>(Country->PartCount),
                              lists::PartNames(*Country).c_str(), static_cast<unsigned long>(FCodes.size())),
                    ExitUsage);
  std::vector<std::string> Codes(Country->PartCount);
  // Each given code is normalised into Codes by its part's rules; the first part that yields a
  // message ends the run with ExitInvalidInput.
  for (std::size_t I = 0; I < Codes.size(); ++I)
    if (auto Wrong = lists::NormalisePart(Country->PartList[I], FCodes[I], Codes[I]))
      return Complain(*Wrong, ExitInvalidInput);

  lists::TIbanComposer Composer;
  std::string Iban;
  try {
    // The engine throws Exception for an account it rejects; its message is passed on to the user
    // as the complaint.
    Composer.Compose(*Country, Codes.data(), Iban);
  } catch (const Exception& E) {
    return Complain(E.what(), ExitInvalidInput);
  }
  if (FJson) {
    // ordered_json keeps keys in insertion order, so the parts come out in the country's order and
    // the object's keys in the order written below.
    nlohmann::ordered_json Parts;
    for (std::size_t I = 0; I < Codes.size(); ++I)
      Parts[std::string(Country->PartList[I].Name)] = Codes[I];
    // The check digits are the IBAN's third and fourth characters.
    const nlohmann::ordered_json Out = {{"country", Country->Code},
                                        {"check_digits", Iban.substr(2, 2)},
                                        {"national_check", Composer.NationalCheck(*Country)},
                                        {"bban", Composer.Bban(*Country)},
                                        {"iban", Iban},
                                        {"parts", Parts}};
    std::cout << Out.dump() << '\n';
  } else {
    std::cout << (FPrint ? PaperForm(Iban) : Iban) << '\n';
  }
  return ExitOk;
}

} // namespace norvalto::cli
