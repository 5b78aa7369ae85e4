/*
 * Thin wrappers over gettext's domain calls, so callers never pass CatalogueDomain; BindCatalogue
 * sets its folder and UTF-8 output.
 */
#include "lists/Translate.h"

#include <libintl.h>

namespace norvalto::lists {

const char* Tr(const char* AMessage) { return dgettext(CatalogueDomain, AMessage); }

const char* TrN(const char* AOne, const char* AMany, unsigned long ACount) {
  return dngettext(CatalogueDomain, AOne, AMany, ACount);
}

void BindCatalogue(const std::string& ALocaleFolder) {
  bindtextdomain(CatalogueDomain, ALocaleFolder.c_str());
  bind_textdomain_codeset(CatalogueDomain, "UTF-8");
}

} // namespace norvalto::lists
