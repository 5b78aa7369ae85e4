// The functions the page calls, as plain C: texts go in as bytes and a
// length (Windows-1252, as the engine reads them), and come out through one
// buffer the page reads before its next call. Plain C rather than embind:
// embind builds its JavaScript callers with `new Function`, which the page's
// Content-Security-Policy forbids, and it would add its own run time to a
// module this small.

#include "web/binding/ItalianCalculation.h"

#include "lists/IbanCheck.h"

#include <norvalto/Version.h>

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

namespace {

std::string LastText;

std::string Bytes(const char* AData, std::size_t ASize) {
  return ASize == 0 ? std::string() : std::string(AData, ASize);
}

} // namespace

extern "C" {

// The number `norvalto --version` prints.
EMSCRIPTEN_KEEPALIVE const char* norvalto_version() { return NORVALTO_VERSION; }

// CALCOLA IBAN on the three codes as typed. Returns 1 when the IBAN was
// computed and 0 when not; either way norvalto_text() then holds the IBAN or
// the message.
EMSCRIPTEN_KEEPALIVE int norvalto_italian_iban(const char* ABank, std::size_t ABankSize, const char* ABranch,
                                               std::size_t ABranchSize, const char* AAccount,
                                               std::size_t AAccountSize) {
  norvalto::web::TCalculation Result = norvalto::web::CalculateItalianIban(
      {Bytes(ABank, ABankSize), Bytes(ABranch, ABranchSize), Bytes(AAccount, AAccountSize)});
  LastText = std::move(Result.Text);
  return Result.Done ? 1 : 0;
}

// VERIFICA on the text of the field, UTF-8: the list library's check, as
// norvalto-cli check runs it, its reason in Italian through the catalogue
// compiled in (ItalianCatalogue.cpp). Returns 1 for a valid IBAN and 0
// otherwise; norvalto_text() then holds lines of UTF-8: the compact form
// read, the reason (empty when valid), then one line "name<TAB>value" per
// part of the BBAN (CIN, ABI, CAB, account; ...).
EMSCRIPTEN_KEEPALIVE int norvalto_check_iban(const char* AText, std::size_t ASize) {
  const norvalto::lists::TIbanCheck Check = norvalto::lists::CheckIban(Bytes(AText, ASize));
  LastText = Check.Iban + '\n' + Check.Reason + '\n';
  for (const auto& [Name, Value] : Check.Parts)
    LastText += Name + '\t' + Value + '\n';
  return Check.Valid ? 1 : 0;
}

// The text of the last call, and its length in bytes.
EMSCRIPTEN_KEEPALIVE const char* norvalto_text() { return LastText.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t norvalto_text_size() { return LastText.size(); }

} // extern "C"
