#include "MakerSettings.h"
#include "Norvalto.h"

int main(int argc, char* argv[]) { return NorvaltoMain(argc, argv, TMakerSettings::FromBuild()); }
