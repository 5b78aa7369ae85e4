#include "web/binding/ItalianCalculation.h"

#include <norvalto/BankClass.h>

namespace norvalto::web {

namespace {

// The program's error box ends a message with a full stop unless it already
// ends in one (or in a blank or punctuation below it).
std::string AsErrorBoxText(std::string AMessage) {
  if (!AMessage.empty() && static_cast<unsigned char>(AMessage.back()) > '.')
    AMessage += '.';
  return AMessage;
}

} // namespace

TCalculation CalculateItalianIban(const app::TIbanInput& AInput) {
  if (const app::TIbanInputFault Fault = app::CheckIbanInput(AInput); Fault != app::TIbanInputFault::None)
    return {false, app::IbanInputMessage(Fault)};
  const app::TItalianCodes Codes = app::ItalianCodes(AInput);
  // Fresh components for every calculation: nothing of an earlier one can
  // leak into the next, and they cost a few hundred bytes.
  TItalianBBAN Account(nullptr);
  TIBAN Iban(nullptr);
  Account.SetNormalize(true);
  Iban.SetDomesticBBAN(&Account);
  Account.SetBank(Codes.Bank);
  Account.SetBranch(Codes.Branch);
  Account.SetAccount(Codes.Account);
  try {
    return {true, Iban.GetIban()};
  } catch (const Exception& Error) {
    return {false, AsErrorBoxText(Error.Message())};
  }
}

} // namespace norvalto::web
