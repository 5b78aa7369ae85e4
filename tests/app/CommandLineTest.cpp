// The desktop program's command line: the options read, help and version
// answered by the program without a display, and the window opening
// maximised or minimised as asked.
#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/Norvalto.h"
#include "qt/Application.h"

#include "QtPrinters.h"

#include <norvalto/Version.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace norvalto::app;
using namespace norvalto::qt;

namespace {

// One row per command line: what ReadCommandLine must answer for Arguments, whose first element is
// the program path as argv[0] gives it.
struct TReadCase {
  const char* Name;
  QStringList Arguments;
  // False when the program must end at once with ExitStatus instead of opening a window, as after
  // help, version or a usage error.
  bool Run;
  int ExitStatus;
  TWindowStart WindowStart;
  QString OutputHas; // empty: no output wanted
  QString ErrorHas;  // empty: no error wanted
};

// Googletest prints a parameter through PrintTo, so a failing row is reported by its name rather
// than as raw bytes.
void PrintTo(const TReadCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ReadCommandLineTest : public testing::TestWithParam<TReadCase> {};

TEST_P(ReadCommandLineTest, ReadsTheOptions) {
  const TReadCase& Case = GetParam();
  const TCommandLine Read = ReadCommandLine(Case.Arguments);
  EXPECT_EQ(Read.Run, Case.Run);
  EXPECT_EQ(Read.ExitStatus, Case.ExitStatus);
  EXPECT_EQ(Read.WindowStart, Case.WindowStart);
  if (Case.Run) {
    // QStringList::filter keeps every argument containing ".csv", in order, so a running row
    // expects exactly those as files: "file.html" after --webEngineArgs is not taken as one, and
    // the program path never is.
    EXPECT_EQ(Read.Files, Case.Arguments.filter(QStringLiteral(".csv")));
  }
  // An empty expectation means the field must be empty too, so a row wanting no output fails if
  // any text appears.
  if (Case.OutputHas.isEmpty())
    EXPECT_EQ(Read.Output, QString());
  else
    EXPECT_TRUE(Read.Output.contains(Case.OutputHas)) << Read.Output.toStdString();
  if (Case.ErrorHas.isEmpty())
    EXPECT_EQ(Read.Error, QString());
  else
    EXPECT_TRUE(Read.Error.contains(Case.ErrorHas)) << Read.Error.toStdString();
}

const QString Program = QStringLiteral("/usr/bin/norvalto");
constexpr auto Normal = TWindowStart::Normal;
constexpr auto Maximized = TWindowStart::Maximized;
constexpr auto Minimized = TWindowStart::Minimized;
// NORVALTO_VERSION is joined to the literals at compile time, so it must expand to a string
// literal; the answer ends in one newline.
const QString Version = QStringLiteral("norvalto " NORVALTO_VERSION "\n");

// Each Name becomes the test's name, so names must stay unique identifiers. The rows fix
// precedence: -v ends the read even after --maximized, the spelling "--maximised" is unknown with
// status 2, Qt options are passed over but still need their value, and both window options
// together are refused rather than one winning.
INSTANTIATE_TEST_SUITE_P(
    Options, ReadCommandLineTest,
    testing::Values(
        TReadCase{"Nothing", {Program}, true, 0, Normal, {}, {}},
        TReadCase{"Maximized", {Program, "--maximized"}, true, 0, Maximized, {}, {}},
        TReadCase{"Minimized", {Program, "--minimized"}, true, 0, Minimized, {}, {}},
        TReadCase{"QtOptionsAreLeftToQt",
                  {Program, "-platform", "offscreen", "--style=fusion", "-reverse", "-qwindowtitle", "x", "--minimized"},
                  true, 0, Minimized, {}, {}},
        TReadCase{"WebEngineArgumentsAreLeftToIt",
                  {Program, "--maximized", "--webEngineArgs", "--no-sandbox", "file.html"},
                  true, 0, Maximized, {}, {}},
        TReadCase{"Version", {Program, "--version"}, false, 0, Normal, Version, {}},
        TReadCase{"VersionWinsOverTheRest", {Program, "--maximized", "-v"}, false, 0, Normal, Version, {}},
        TReadCase{"Help", {Program, "-h"}, false, 0, Normal,
                  "--minimized    Opens the window minimised, without taking the focus.", {}},
        TReadCase{"UnknownOption", {Program, "--maximised"}, false, 2, Normal, {},
                  "norvalto: Unknown option 'maximised'.\nTry 'norvalto --help' for more information.\n"},
        TReadCase{"QtOptionWithoutItsValue", {Program, "-platform"}, false, 2, Normal, {}, "Missing value"},
        TReadCase{"AFileOpensInTheListWindow", {Program, "--maximized", "conti.csv"}, true, 0, Maximized, {}, {}},
        TReadCase{"MaximizedAndMinimized", {Program, "--minimized", "--maximized"}, false, 2, Normal, {},
                  "exclude each other"}),
    [](const testing::TestParamInfo<TReadCase>& AInfo) { return AInfo.param.Name; });

// The program itself, started without any display: Qt would abort, so an
// answer proves that none was needed.
struct TProgramCase {
  const char* Name;
  QStringList Arguments;
  int ExitCode;
  QString Output; // exact, or only contained when Exact is false
  // When true, Output must be the whole standard output, so an empty Output demands that nothing
  // is printed.
  bool Exact;
  QString ErrorHas;
};

void PrintTo(const TProgramCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ProgramCommandLineTest : public testing::TestWithParam<TProgramCase> {};

TEST_P(ProgramCommandLineTest, AnswersWithoutADisplay) {
  const TProgramCase& Case = GetParam();
  QProcess Norvalto;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  // Without these variables Qt finds neither a display nor a platform forced by the test
  // environment, so the child would abort if it tried to open a window.
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    Env.remove(QString::fromLatin1(Name));
  Norvalto.setProcessEnvironment(Env);
  Norvalto.start(QStringLiteral(NORVALTO_PROGRAM), Case.Arguments);
  // waitForFinished returns false after 20 seconds; the assertion then stops the test instead of
  // reading from a process still running.
  ASSERT_TRUE(Norvalto.waitForFinished(20000));
  // NormalExit rules out an abort, which QProcess reports as a crash whatever the code.
  EXPECT_EQ(Norvalto.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Norvalto.exitCode(), Case.ExitCode);
  const QString Output = QString::fromLocal8Bit(Norvalto.readAllStandardOutput());
  const QString Error = QString::fromLocal8Bit(Norvalto.readAllStandardError());
  if (Case.Exact)
    EXPECT_EQ(Output, Case.Output);
  else
    EXPECT_TRUE(Output.contains(Case.Output)) << Output.toStdString();
  if (Case.ErrorHas.isEmpty())
    EXPECT_EQ(Error, QString());
  else
    EXPECT_TRUE(Error.contains(Case.ErrorHas)) << Error.toStdString();
}

// The help row checks only the usage line, which carries the path the program was started with;
// the unknown option must leave standard output exactly empty.
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramCommandLineTest,
    testing::Values(TProgramCase{"Version", {"--version"}, 0, Version, true, {}},
                    TProgramCase{"Help", {"--help"}, 0, "Usage: " NORVALTO_PROGRAM " [options]", false, {}},
                    TProgramCase{"UnknownOption", {"--bogus"}, 2, {}, true, "Unknown option 'bogus'"}),
    [](const testing::TestParamInfo<TProgramCase>& AInfo) { return AInfo.param.Name; });

// The window as the program first shows it with a start option.
struct TShown {
  bool Seen = false;
  Qt::WindowStates State;
  bool Active = false;
  bool UserWindowActive = false;
  bool FieldsCleared = false; // FormShow ran
};

// Runs the program with AOptions until its window is shown and, for up to
// three seconds, until it is in the state AWanted and active: a window manager
// maps, activates and maximises a window in steps of its own.
TShown RunProgramWith(std::vector<QByteArray> AOptions, QWidget* AUserWindow, Qt::WindowState AWanted) {
  // argv in main's layout: the options point into AOptions' own buffers, which live until
  // NorvaltoMain returns since AOptions is taken by value; the closing null is argv[argc].
  std::vector<char*> Argv{const_cast<char*>("norvalto")};
  for (QByteArray& Option : AOptions)
    Argv.push_back(Option.data());
  Argv.push_back(nullptr);
  // The null is not counted: with one option Argv holds three pointers and Argc is 2.
  int Argc = static_cast<int>(Argv.size()) - 1;

  TShown Shown;
  // Context for every timer below: once Limit is destroyed on return, any pending poll or watchdog
  // is dropped and cannot fire into a later test.
  QObject Limit;
  // A window that never shows ends the loop with 99, so NorvaltoMain returns 99 and the check
  // below fails instead of hanging.
  QTimer::singleShot(10000, &Limit, [] { QCoreApplication::exit(99); });
  // Poll reschedules itself through the captured reference to its own std::function, which lives
  // until this function returns.
  std::function<void()> Poll = [&] {
    TApplication* App = TApplication::Instance();
    QWidget* Main = App ? App->GetMainForm() : nullptr;
    if (!Main || !Main->isVisible()) {
      QTimer::singleShot(10, &Limit, Poll);
      return;
    }
    // The wait's result is discarded: the state is recorded either way, so each test's own checks
    // say which part failed.
    static_cast<void>(QTest::qWaitFor(
        [Main, AWanted] { return Main->windowState().testFlag(AWanted) && Main->isActiveWindow(); }, 3000));
    Shown.Seen = true;
    Shown.State = Main->windowState();
    Shown.Active = Main->isActiveWindow();
    Shown.UserWindowActive = AUserWindow && AUserWindow->isActiveWindow();
    // An empty "Edit1" is taken as the sign that FormShow ran and cleared the fields.
    Shown.FieldsCleared = Main->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text().isEmpty();
    // Closing the main form lets the program's event loop end, so NorvaltoMain returns 0.
    Main->close();
  };
  QTimer::singleShot(0, &Limit, Poll);
  EXPECT_EQ(NorvaltoMain(Argc, Argv.data(), TMakerSettings::FromBuild()), 0);
  return Shown;
}

// Whether the new window then takes the focus is the window manager's call.
TEST(WindowStart, MaximizedOpensMaximized) {
  const TShown Shown = RunProgramWith({"--maximized"}, nullptr, Qt::WindowMaximized);
  ASSERT_TRUE(Shown.Seen);
  EXPECT_TRUE(Shown.State.testFlag(Qt::WindowMaximized));
  EXPECT_TRUE(Shown.FieldsCleared);
}

TEST(WindowStart, MinimizedLeavesTheFocusWhereItWas) {
  // Whether the minimised window leaves the focus can only be judged where showing a window does
  // not activate it.
  if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
    GTEST_SKIP() << "the offscreen platform activates every window it shows; this runs on Xvfb";
  QWidget UserWindow;
  UserWindow.setWindowTitle(QStringLiteral("the user's program"));
  UserWindow.show();
  // This widget plays the program the user was in; it must be active before the start, or keeping
  // the focus would prove nothing.
  UserWindow.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&UserWindow));

  const TShown Shown = RunProgramWith({"--minimized"}, &UserWindow, Qt::WindowMinimized);
  ASSERT_TRUE(Shown.Seen);
  EXPECT_TRUE(Shown.State.testFlag(Qt::WindowMinimized));
  EXPECT_FALSE(Shown.Active);
  EXPECT_TRUE(Shown.UserWindowActive);
  EXPECT_TRUE(Shown.FieldsCleared);
}

// Restored from a maximised start, the window has its fixed design size again.
TEST(WindowStart, RestoredFromMaximizedTheSizeIsFixedAgain) {
  TMainDFM Window(TMakerSettings::FromBuild());
  const QSize Design = Window.size();
  PrepareFirstShow(Window, TWindowStart::Maximized);
  // A maximised start lifts the upper size limit to QWIDGETSIZE_MAX and shows the maximise button.
  EXPECT_EQ(Window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_TRUE(Window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // Leaving the maximised state must pin both minimum and maximum back to the size read before
  // PrepareFirstShow.
  Window.setWindowState(Qt::WindowNoState);
  EXPECT_EQ(Window.minimumSize(), Design);
  EXPECT_EQ(Window.maximumSize(), Design);
}

} // namespace
