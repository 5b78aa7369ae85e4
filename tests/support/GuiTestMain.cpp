// main() for the GUI tests: GoogleTest cases that drive real widgets with QTest.
// Like Qt's own tests, each test must leave no top-level window behind: one
// left over would take part in the next test (focus, active window, modal
// boxes). A leak fails the run, named after its test.
#include "qt/CppWebBrowser.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class TWindowLeakCheck : public testing::EmptyTestEventListener {
public:
  bool Leaked = false;

  void OnTestEnd(const testing::TestInfo& AInfo) override {
    // Windows closed with deleteLater, such as popup menus, go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList Windows = QApplication::topLevelWidgets();
    if (Windows.isEmpty())
      return;
    Leaked = true;
    std::fprintf(stderr, "[  LEAKED  ] %s.%s left %lld top-level window(s):", AInfo.test_suite_name(), AInfo.name(),
                 static_cast<long long>(Windows.size()));
    for (QWidget* Window : Windows)
      std::fprintf(stderr, " %s \"%s\"", Window->metaObject()->className(), qUtf8Printable(Window->objectName()));
    std::fprintf(stderr, "\n");
    for (QWidget* Window : Windows)
      delete Window; // so the next test starts clean
  }
};

} // namespace

int main(int argc, char** argv) {
  // Tests run as root in CI, where Chromium would refuse its sandbox.
  norvalto::qt::PrepareWebEngineSandbox();
  norvalto::qt::QuietWebEngineLog();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  auto* LeakCheck = new TWindowLeakCheck; // owned by GoogleTest
  testing::UnitTest::GetInstance()->listeners().Append(LeakCheck);
  const int Status = RUN_ALL_TESTS();
  return Status != 0 ? Status : (LeakCheck->Leaked ? 1 : 0);
}
