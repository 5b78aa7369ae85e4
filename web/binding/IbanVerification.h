#pragma once

// "Verifica IBAN": the list library's check of one IBAN as norvalto-cli check
// runs it (lists/IbanCheck.h: any registry country, pasted forms), with the
// reason of a refusal in Italian.

#include "lists/IbanCheck.h"

#include <string>
#include <string_view>

namespace norvalto::web {

// The check of Text (UTF-8), its Reason in Italian.
lists::TIbanCheck VerifyIban(std::string_view Text);

// The check's reason (lists/IbanCheck.cpp, lists/PastedIban.cpp) in Italian;
// a reason of a form not known here comes back as it is.
std::string ItalianCheckReason(std::string_view Reason);

} // namespace norvalto::web
