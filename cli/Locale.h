#pragma once

// The user's language for norvalto-cli's messages: the locale of the
// environment (LC_ALL, LC_MESSAGES, LANG), and the catalogue "norvalto"
// found beside the program.

#include <string>

namespace norvalto::cli {

// The folder of compiled catalogues, found from the program's own path: its
// folder's ../share/locale, installed or in the build tree (the build puts
// the catalogues at the same place relative to the program). Empty when the
// program's path cannot be read.
std::string CatalogueFolder();

// Takes the environment's locale for everything but numbers (kept in the C
// locale so that no figure written changes with the language) and binds
// the catalogue. Called once, at start.
void UseEnvironmentLocale();

} // namespace norvalto::cli
