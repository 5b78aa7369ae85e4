// main() for the GUI tests: GoogleTest cases that drive real widgets with QTest.
#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char** argv) {
  // Chromium refuses to start as root with its sandbox on; tests run as root in CI.
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
