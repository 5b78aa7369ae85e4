#pragma once

// The application object the GUI tests run under, made on the test's own Qt
// application and titled as the program is (or as a test asks).

#include "qt/Application.h"

#include <QString>

#include <memory>

inline std::unique_ptr<norvalto::qt::TApplication> MakeTestApplication(
    const QString& ATitle = QStringLiteral("Norvalto")) {
  static int Argc = 1;
  static char Arg0[] = "norvalto_test";
  static char* Argv[] = {Arg0, nullptr};
  auto App = std::make_unique<norvalto::qt::TApplication>(Argc, Argv);
  App->Initialize();
  App->SetTitle(ATitle);
  return App;
}
