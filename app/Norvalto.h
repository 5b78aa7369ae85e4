#pragma once

#include "app/MakerSettings.h"

namespace norvalto::app {

// The program: makes the application object titled "Norvalto" and the main
// window, shows it and runs until it closes. A failure before the window is
// running is shown in the error box and ends the program. Returns the exit
// status.
int NorvaltoMain(int& AArgc, char** AArgv, const TMakerSettings& AMaker);

} // namespace norvalto::app
