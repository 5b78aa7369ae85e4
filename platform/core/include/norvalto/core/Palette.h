#pragma once

#include <norvalto/core/Export.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace norvalto {

class TComponent;

// A property that a component class publishes, and whether it is stored with
// the window that owns the component.
struct TPublishedProperty {
  const char* Name;
  bool Stored;
};

// What the layer knows of a component class: its name, how to create one,
// and its published properties in declaration order (inherited ones first).
struct TComponentClass {
  const char* ClassName;
  TComponent* (*Create)(TComponent* AOwner);
  std::vector<TPublishedProperty> Properties;
};

// One page of the component palette and the classes announced on it, in the
// order they were announced.
struct TPalettePage {
  std::string Name;
  std::vector<const TComponentClass*> Classes;
};

// Announces classes on a palette page; a page is created the first time it is
// named, and a class already on the page is not added twice.
NORVALTO_CORE_EXPORT void RegisterComponents(const std::string& APage, std::initializer_list<const TComponentClass*> AClasses);

// The palette as registered so far, pages in the order they were first named.
NORVALTO_CORE_EXPORT const std::vector<TPalettePage>& ComponentPalette();

// Empties the palette (for tools that register again from scratch).
NORVALTO_CORE_EXPORT void ClearComponentPalette();

} // namespace norvalto
