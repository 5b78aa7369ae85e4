#pragma once

#include <norvalto/core/Component.h>

namespace norvalto::qt {

// The theming component a window carries. Qt already draws every window in
// the desktop's style and follows a change of it while the program runs, so
// this component has nothing to do beyond being there, with its default
// settings, under its name.
class TThemeManager : public TComponent {
public:
  explicit TThemeManager(TComponent* AOwner);
};

} // namespace norvalto::qt
