// The page's gettext as the worker's list library has it: the whole of
// po/it.po compiled in, singular and plural forms, and the English text for a
// message the catalogue lacks.
#include "lists/Translate.h"

#include <gtest/gtest.h>

namespace norvalto::web {
namespace {

TEST(ItalianCatalogueTest, TranslatesAsTheCatalogueSays) {
  EXPECT_STREQ(lists::Tr("%s or %s"), "%s o %s");
  EXPECT_STREQ(lists::TrN("%llu row", "%llu rows", 1), "%llu riga");
  EXPECT_STREQ(lists::TrN("%llu row", "%llu rows", 2), "%llu righe");
  EXPECT_STREQ(lists::Tr("not in the catalogue"), "not in the catalogue");
  EXPECT_STREQ(lists::TrN("one thing", "%d things", 3), "%d things");
}

} // namespace
} // namespace norvalto::web
