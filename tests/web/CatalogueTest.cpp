// The page's gettext as its list library has it: the library's messages of
// po/it.po compiled in, singular and plural forms, and the English text for a
// message the catalogue lacks (the command line's own, which the page never
// says, are left out).
#include "lists/Translate.h"

#include <gtest/gtest.h>

namespace norvalto::web {
namespace {

TEST(ItalianCatalogueTest, TranslatesAsTheCatalogueSays) {
  EXPECT_STREQ(lists::Tr("unknown country code '{code}'"), "codice paese '{code}' sconosciuto");
  constexpr const char* Beyond = "{count} cell beyond the header's columns, put after the added ones";
  constexpr const char* BeyondPlural = "{count} cells beyond the header's columns, put after the added ones";
  EXPECT_STREQ(lists::TrN(Beyond, BeyondPlural, 1),
               "{count} cella oltre le colonne dell'intestazione, messa dopo quelle aggiunte");
  EXPECT_STREQ(lists::TrN(Beyond, BeyondPlural, 2),
               "{count} celle oltre le colonne dell'intestazione, messe dopo quelle aggiunte");
  EXPECT_STREQ(lists::Tr("%s or %s"), "%s or %s");
  EXPECT_STREQ(lists::Tr("not in the catalogue"), "not in the catalogue");
  EXPECT_STREQ(lists::TrN("one thing", "%d things", 3), "%d things");
}

} // namespace
} // namespace norvalto::web
