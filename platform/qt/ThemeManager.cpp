#include "ThemeManager.h"

using norvalto::TComponent;

TThemeManager::TThemeManager(TComponent* AOwner) : TComponent(AOwner) {}
