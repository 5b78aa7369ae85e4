/*
 * The constructor only hands its owner on to TComponent.
 */
#include "ThemeManager.h"

TThemeManager::TThemeManager(TComponent* AOwner) : TComponent(AOwner) {}
