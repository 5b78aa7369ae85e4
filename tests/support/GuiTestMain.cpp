// main() for the GUI tests: GoogleTest cases that drive real widgets with QTest.
#include "CppWebBrowser.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Tests run as root in CI, where Chromium would refuse its sandbox.
  PrepareWebEngineSandbox();
  QuietWebEngineLog();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
