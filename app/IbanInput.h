#pragma once

#include <string>
#include <string_view>

namespace norvalto::app {

// The rules the main window applies to the three codes typed in before it
// asks the engine for an IBAN. No Qt here: texts are the engine's
// (Windows-1252 bytes), and the window converts them at its edge. The widths
// of the three codes are those of Italy's row in the engine's country table
// (<norvalto/Countries.h>): ABI 5, CAB 5, account 12.

// Cuts the characters with codes 0 to 32 (blanks and control characters)
// from both ends of AText.
std::string TrimControls(std::string_view AText);

// Trims AText as TrimControls does, then puts "0" in front until it is
// ALength long; a trimmed text already that long or longer comes back as it
// is.
std::string PadLeftZeros(std::string_view AText, int ALength);

// What is wrong with an input, first fault first.
enum class TIbanInputFault {
  None,
  Incomplete,         // ABI or CAB not 5 characters, or no account, once trimmed
  BankNotFiveDigits,  // ABI of 5 characters that are not all decimal digits
  BranchNotFiveDigits,
  AccountTooLong,     // more than 12 characters once trimmed
};

// The three codes as typed.
struct TIbanInput {
  std::string Bank;
  std::string Branch;
  std::string Account;
};

// The codes to hand to the engine for an input without fault.
struct TItalianCodes {
  std::string Bank;
  std::string Branch;
  std::string Account; // trimmed, padded with zeros to 12 characters
};

// The first fault of AInput, in this order: incomplete (ABI, CAB, account),
// ABI digits, CAB digits, account length. A lower-case letter or punctuation
// inside the account is no fault here: the engine's conversion rejects it.
TIbanInputFault CheckIbanInput(const TIbanInput& AInput);

// The codes of an input that CheckIbanInput accepts. Bank and branch are
// trimmed too, which leaves them as typed whenever the edits' limit of five
// characters holds.
TItalianCodes ItalianCodes(const TIbanInput& AInput);

// The message box text for AFault (Windows-1252); empty for None.
std::string IbanInputMessage(TIbanInputFault AFault);

} // namespace norvalto::app
