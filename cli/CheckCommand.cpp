#include "CheckCommand.h"

#include "Formatted.h"
#include "lists/IbanCheck.h"
#include "lists/PastedIban.h"
#include "lists/Translate.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <norvalto/Countries.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>

namespace norvalto::cli {

namespace {

using lists::Tr;

// Prints the verdict on one IBAN; false when it is not valid. The first
// column is the compact form, which holds no tab or other white space.
bool ReportCheck(const std::string& Text, bool Json) {
  const lists::TIbanCheck Check = lists::CheckIban(Text);
  if (Json) {
    nlohmann::ordered_json Out = {{"iban", Check.Iban}, {"valid", Check.Valid}};
    if (!Check.Valid)
      Out["reason"] = Check.Reason;
    if (!Check.Parts.empty()) {
      nlohmann::ordered_json Parts;
      for (const auto& [Name, Value] : Check.Parts)
        Parts[Name] = Value;
      Out["parts"] = Parts;
    }
    // Input that is not UTF-8 is shown with replacement characters, not refused.
    std::cout << Out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    std::cout << Check.Iban << '\t' << (Check.Valid ? "valid" : "invalid");
    if (!Check.Valid)
      std::cout << '\t' << Check.Reason;
    for (std::size_t I = 0; I < Check.Parts.size(); ++I)
      std::cout << (I == 0 ? '\t' : ' ') << Check.Parts[I].first << '=' << Check.Parts[I].second;
    std::cout << '\n';
  }
  return Check.Valid;
}

// "IT, SM, FR, MC, BE, AT or GR": the countries whose IBANs are split into
// parts, Monaco beside France whose layout it has.
std::string SplitCountries() {
  std::string Codes;
  std::size_t Count = 0;
  auto Add = [&](std::string_view Code) {
    Codes += (Count++ == 0 ? "" : ", ") + std::string(Code);
  };
  for (const TCountry& Country : Countries()) {
    Add(Country.Code);
    for (std::size_t I = 0; I + 2 <= Country.AlsoFor.size(); I += 3)
      Add(Country.AlsoFor.substr(I, 2));
  }
  if (const std::size_t Last = Codes.rfind(", "); Last != std::string::npos)
    Codes = Formatted(Tr("%s or %s"), Codes.substr(0, Last).c_str(), Codes.substr(Last + 2).c_str());
  return Codes;
}

} // namespace

CLI::App* TCheckCommand::Define(CLI::App& App) {
  CLI::App* Check = App.add_subcommand("check", Tr("Check IBANs of any country; one line of verdict per IBAN."));
  Check->add_option("ibans", FIbans,
                    Tr("IBANs to check, compact or in groups of four, as printed or pasted (a leading IBAN label, "
                       "white space including no-break spaces, and hyphens or dots between groups are dropped); "
                       "without them, one IBAN a line from standard input"));
  Check->add_flag("--json", FJson, Tr("Write one JSON object per IBAN"));
  // The words valid and invalid are data that scripts read: they stay as
  // they are in every language.
  Check->footer(Formatted(Tr("Output: IBAN<TAB>valid, or IBAN<TAB>invalid<TAB>reason, the IBAN in its compact form. "
                             "A valid IBAN of %s is followed by its parts and national check, for example %s."),
                          SplitCountries().c_str(), "CIN=X ABI=05428 CAB=11101 account=000000123456"));
  return Check;
}

int TCheckCommand::Run() {
  bool AllValid = true;
  if (!FIbans.empty()) {
    for (const std::string& Iban : FIbans)
      AllValid = ReportCheck(Iban, FJson) && AllValid;
  } else {
    std::string Line;
    while (std::getline(std::cin, Line)) {
      if (!Line.empty() && Line.back() == '\r')
        Line.pop_back();
      if (lists::IsBlankText(Line))
        continue;
      AllValid = ReportCheck(Line, FJson) && AllValid;
    }
    if (std::cin.bad())
      return Complain(Tr("cannot read standard input"), ExitUsage);
  }
  std::cout.flush();
  return AllValid ? ExitOk : ExitInvalidInput;
}

} // namespace norvalto::cli
