/*
 * Checks and prepares the three Italian codes typed into the main window before they go to the
 * engine. CheckIbanInput and ItalianCodes both trim each code of bytes 0 to 32 first, so the codes
 * that pass the check are the ones handed on, and ItalianCodes then pads the account with zeros to
 * the account width. All widths come from Italy's row of the engine's country table, looked up
 * once. IbanInputMessage gives the window's text for a fault.
 */
#include "app/IbanInput.h"

#include <norvalto/Countries.h>

#include <algorithm>
#include <cstddef>

namespace norvalto::app {

namespace {

// The widths of the Italian codes (ABI 5, CAB 5, account 12) are the
// engine's country table's, read from its row for Italy.
const TCountry& Italy() {
  static const TCountry& Row = *FindCountry("IT");
  return Row;
}

std::size_t Width(TPartRole ARole) { return Italy().Width(ARole); }

// The cast to unsigned char keeps bytes above 127, such as Windows-1252 letters, from reading as
// negative and being cut as blanks.
bool IsControlOrBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

bool IsDecimalDigits(std::string_view AText) {
  return std::all_of(AText.begin(), AText.end(), [](char C) { return C >= '0' && C <= '9'; });
}

} // namespace

std::string TrimControls(std::string_view AText) {
  std::size_t First = 0;
  std::size_t Last = AText.size();
  while (First < Last && IsControlOrBlank(AText[First]))
    ++First;
  while (Last > First && IsControlOrBlank(AText[Last - 1]))
    --Last;
  return std::string(AText.substr(First, Last - First));
}

std::string PadLeftZeros(std::string_view AText, int ALength) {
  std::string Result = TrimControls(AText);
  // A length of zero or less leaves the trimmed text unpadded; " 123 " with 12 becomes
  // "000000000123".
  if (ALength > 0 && Result.size() < static_cast<std::size_t>(ALength))
    Result.insert(0, static_cast<std::size_t>(ALength) - Result.size(), '0');
  return Result;
}

TIbanInputFault CheckIbanInput(const TIbanInput& AInput) {
  const std::string Bank = TrimControls(AInput.Bank);
  const std::string Branch = TrimControls(AInput.Branch);
  const std::string Account = TrimControls(AInput.Account);
  // Length is checked before digits, so "12a4" is Incomplete rather than BankNotFiveDigits.
  if (Bank.size() != Width(TPartRole::Bank) || Branch.size() != Width(TPartRole::Branch) || Account.empty())
    return TIbanInputFault::Incomplete;
  if (!IsDecimalDigits(Bank))
    return TIbanInputFault::BankNotFiveDigits;
  if (!IsDecimalDigits(Branch))
    return TIbanInputFault::BranchNotFiveDigits;
  if (Account.size() > Width(TPartRole::Account))
    return TIbanInputFault::AccountTooLong;
  return TIbanInputFault::None;
}

TItalianCodes ItalianCodes(const TIbanInput& AInput) {
  return {TrimControls(AInput.Bank), TrimControls(AInput.Branch),
          PadLeftZeros(AInput.Account, static_cast<int>(Width(TPartRole::Account)))};
}

// The texts are the window's, in Italian, word for word; the widths they
// name are the table's.
std::string IbanInputMessage(TIbanInputFault AFault) {
  switch (AFault) {
  case TIbanInputFault::None:
    return {};
  case TIbanInputFault::Incomplete:
    return "ATTENZIONE CI SONO DEI CAMPI OBBLIGATORI INCOMPLETI!";
  case TIbanInputFault::BankNotFiveDigits:
    return "ATTENZIONE IL CODICE ABI DEVE ESSERE DI 5 CIFRE!";
  case TIbanInputFault::BranchNotFiveDigits:
    return "ATTENZIONE IL CODICE CAB DEVE ESSERE DI 5 CIFRE!";
  case TIbanInputFault::AccountTooLong:
    return "ATTENZIONE IL CONTO CORRENTE NON PU\xD2 SUPERARE 12 CARATTERI!"; // Ò in Windows-1252
  }
  return {};
}

} // namespace norvalto::app
