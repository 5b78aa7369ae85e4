#pragma once

// Messages that reach the user, in the language of the calling thread's
// locale, through gettext's catalogue "norvalto" (po/it.po). The C locale
// keeps the English text as written here. The program binds the catalogue's
// folder once at start (BindCatalogue); a thread that must speak one
// language whatever the desktop's sets its own locale with uselocale().

#include <string>

namespace norvalto::lists {

inline constexpr const char* CatalogueDomain = "norvalto";

// Marks a text for the catalogue where it is only stored (tables of names);
// Tr() translates it where it is shown.
#define NORVALTO_N_(Text) Text

// The translation of AMessage, or AMessage itself.
const char* Tr(const char* AMessage);
// The translation of the singular or plural form for ACount.
const char* TrN(const char* AOne, const char* AMany, unsigned long ACount);

// Tells gettext where the compiled catalogues lie (a folder holding
// <lang>/LC_MESSAGES/norvalto.mo) and that their texts are UTF-8.
void BindCatalogue(const std::string& ALocaleFolder);

} // namespace norvalto::lists
