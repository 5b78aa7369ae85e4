/*
 * Runs the program with build-time maker settings and returns its exit status.
 */
#include "app/MakerSettings.h"
#include "app/Norvalto.h"

int main(int argc, char* argv[]) {
  return norvalto::app::NorvaltoMain(argc, argv, norvalto::app::TMakerSettings::FromBuild());
}
