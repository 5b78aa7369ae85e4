/*
 * Constructs the component under AOwner and adds nothing to TComponent.
 */
#include "qt/ThemeManager.h"

namespace norvalto::qt {

TThemeManager::TThemeManager(TComponent* AOwner) : TComponent(AOwner) {}

} // namespace norvalto::qt
