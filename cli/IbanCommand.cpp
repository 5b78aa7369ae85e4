#include "IbanCommand.h"

#include "IbanComposer.h"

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
  std::string Text;
  for (std::size_t I = 0; I < Items.size(); ++I) {
    if (I > 0)
      Text += I + 1 == Items.size() ? " and " : ", ";
    Text += Items[I];
  }
  return Text;
}

// "ABI, CAB and account for IT and SM; bank, branch and account for FR and
// GR; ...": the countries grouped by their parts, in the table's order.
std::string PartsOfEachCountry() {
  std::vector<std::pair<std::string, std::vector<std::string>>> Groups;
  for (const TCountry& Country : Countries()) {
    const std::string Parts = PartNames(Country);
    auto Group = Groups.begin();
    while (Group != Groups.end() && Group->first != Parts)
      ++Group;
    if (Group == Groups.end())
      Group = Groups.insert(Groups.end(), {Parts, {}});
    Group->second.emplace_back(Country.Code);
  }
  std::string Text;
  for (const auto& [Parts, Codes] : Groups)
    Text += (Text.empty() ? "" : "; ") + Parts + " for " + Listed(Codes);
  return Text;
}

} // namespace

CLI::App* TIbanCommand::Define(CLI::App& App) {
  CLI::App* Iban = App.add_subcommand("iban", "Print the IBAN of one account.");
  Iban->add_option("--country", FCountry, "Country of the account: " + CountryCodes())->capture_default_str();
  // Not required by CLI11: with no codes, Run says which parts the country takes.
  Iban->add_option("codes", FCodes,
                   "The parts of the account in the country's order: " + PartsOfEachCountry() +
                       ". Shorter codes are padded with leading zeros.");
  Iban->add_flag("--print", FPrint, "Write the IBAN in groups of four, as on paper");
  Iban->add_flag("--json", FJson, "Write one JSON object with the IBAN, its check digits and parts");
  Iban->footer("Example: norvalto-cli iban 05428 11101 123456");
  return Iban;
}

int TIbanCommand::Run() {
  const TCountry* Country = FindCountry(FCountry);
  if (!Country)
    return Complain("unknown country '" + FCountry + "' (the countries are " + CountryCodes() + ")", ExitUsage);
  if (FCodes.size() != Country->PartCount)
    return Complain(std::string(Country->Code) + " takes " + std::to_string(Country->PartCount) +
                        " parts: " + PartNames(*Country) + " (" + std::to_string(FCodes.size()) + " given)",
                    ExitUsage);
  std::vector<std::string> Codes(Country->PartCount);
  for (std::size_t I = 0; I < Codes.size(); ++I)
    if (auto Wrong = NormalisePart(Country->PartList[I], FCodes[I], Codes[I]))
      return Complain(*Wrong, ExitInvalidInput);

  TIbanComposer Composer;
  std::string Iban;
  try {
    Composer.Compose(*Country, Codes.data(), Iban);
  } catch (const Exception& E) {
    return Complain(E.what(), ExitInvalidInput);
  }
  if (FJson) {
    nlohmann::ordered_json Parts;
    for (std::size_t I = 0; I < Codes.size(); ++I)
      Parts[std::string(Country->PartList[I].Name)] = Codes[I];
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
