#pragma once

// A message made from a printf pattern as the catalogue gives it back
// (Tr/TrN, lists/Translate.h): "%s", "%llu", and "%1$s" where a translation
// puts its values in another order. msgfmt --check holds a translation to
// the placeholders of its English text, which -Wformat checks here.

#include <string>

namespace norvalto::cli {

std::string Formatted(const char* APattern, ...) __attribute__((format(printf, 1, 2)));

} // namespace norvalto::cli
