// gettext for the WebAssembly build. The page has no file system to read a
// compiled catalogue from, and speaks Italian only: po/it.po is compiled in
// (web/tools/make-catalogue.mjs writes ItalianCatalogue.inc at build time),
// so that the list library's Tr() gives the page the very words norvalto-cli
// prints in an Italian locale. Defining these four functions here keeps
// libc's own gettext, which would look for files, out of the link.

#include <libintl.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct TCatalogueEntry {
  const char* Id;
  const char* Plural; // nullptr for a message without plural forms
  const char* One;
  const char* Many;
};

#include "ItalianCatalogue.inc"

const TCatalogueEntry* Find(const char* AId) {
  const auto* End = std::end(Catalogue);
  const auto* Found = std::lower_bound(std::begin(Catalogue), End, AId, [](const TCatalogueEntry& AEntry, const char* AKey) {
    return std::strcmp(AEntry.Id, AKey) < 0;
  });
  return Found != End && std::strcmp(Found->Id, AId) == 0 ? Found : nullptr;
}

} // namespace

extern "C" {

char* dgettext(const char* /*ADomain*/, const char* AId) {
  const TCatalogueEntry* Entry = Find(AId);
  return const_cast<char*>(Entry ? Entry->One : AId);
}

// Italian has two forms, the singular for 1 only (Plural-Forms in it.po).
char* dngettext(const char* /*ADomain*/, const char* AOne, const char* AMany, unsigned long ACount) {
  const TCatalogueEntry* Entry = Find(AOne);
  if (!Entry || !Entry->Plural)
    return const_cast<char*>(ACount == 1 ? AOne : AMany);
  return const_cast<char*>(ACount == 1 ? Entry->One : Entry->Many);
}

// The catalogue is compiled in and UTF-8: nothing to bind.
char* bindtextdomain(const char* /*ADomain*/, const char* AFolder) { return const_cast<char*>(AFolder); }
char* bind_textdomain_codeset(const char* /*ADomain*/, const char* ACodeset) { return const_cast<char*>(ACodeset); }

} // extern "C"
