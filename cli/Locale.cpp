#include "Locale.h"

#include "lists/Translate.h"

#include <clocale>
#include <filesystem>
#include <string>
#include <system_error>

namespace norvalto::cli {

std::string CatalogueFolder() {
  std::error_code Error;
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error)
    return {};
  return (Program.parent_path() / NORVALTO_LOCALE_FROM_BIN).lexically_normal().string();
}

void UseEnvironmentLocale() {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  // Without the program's path gettext looks in its own default folder,
  // which is right for a program installed under /usr.
  if (const std::string Folder = CatalogueFolder(); !Folder.empty())
    lists::BindCatalogue(Folder);
}

} // namespace norvalto::cli
