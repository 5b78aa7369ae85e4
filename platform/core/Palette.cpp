/*
 * Keeps one list of palette pages for the whole process, made on first use in Pages.
 * RegisterComponents fills the list, and the other functions read it or empty it.
 */
#include <norvalto/core/Palette.h>

#include <algorithm>

namespace norvalto {

namespace {

std::vector<TPalettePage>& Pages() {
  static std::vector<TPalettePage> ThePages;
  return ThePages;
}

} // namespace

void RegisterComponents(const std::string& APage, std::initializer_list<const TComponentClass*> AClasses) {
  auto& All = Pages();
  // Page names are matched exactly, case included.
  auto Page = std::find_if(All.begin(), All.end(), [&](const TPalettePage& P) { return P.Name == APage; });
  if (Page == All.end()) {
    All.push_back({APage, {}});
    // Reset after push_back, which may have invalidated the iterator.
    Page = All.end() - 1;
  }
  // Null classes are skipped.
  for (const TComponentClass* C : AClasses)
    if (C && std::find(Page->Classes.begin(), Page->Classes.end(), C) == Page->Classes.end())
      Page->Classes.push_back(C);
}

const std::vector<TPalettePage>& ComponentPalette() { return Pages(); }

void ClearComponentPalette() { Pages().clear(); }

} // namespace norvalto
