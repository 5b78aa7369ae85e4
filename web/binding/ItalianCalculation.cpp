#include "ItalianCalculation.h"

#include <norvalto/BankClass.h>

namespace {

// The program's error box ends a message with a full stop unless it already
// ends in one (or in a blank or punctuation below it).
std::string AsErrorBoxText(std::string AMessage) {
  if (!AMessage.empty() && static_cast<unsigned char>(AMessage.back()) > '.')
    AMessage += '.';
  return AMessage;
}

} // namespace

TCalculation CalculateItalianIban(const TIbanInput& AInput) {
  if (const TIbanInputFault Fault = CheckIbanInput(AInput); Fault != TIbanInputFault::None)
    return {false, IbanInputMessage(Fault)};
  const TItalianCodes Codes = ItalianCodes(AInput);
  // Fresh components for every calculation: nothing of an earlier one can
  // leak into the next, and they cost a few hundred bytes.
  norvalto::TItalianBBAN Account(nullptr);
  norvalto::TIBAN Iban(nullptr);
  Account.SetNormalize(true);
  Iban.SetDomesticBBAN(&Account);
  Account.SetBank(Codes.Bank);
  Account.SetBranch(Codes.Branch);
  Account.SetAccount(Codes.Account);
  try {
    return {true, Iban.GetIban()};
  } catch (const norvalto::Exception& Error) {
    return {false, AsErrorBoxText(Error.Message())};
  }
}
