// The program on a real X server (Xvfb), started afresh for each test as a
// user starts it, and driven by real key events (xdotool, through the X
// server's XTEST): without a window manager (the README's --xvfb mode,
// kiosks, automation) and with one (openbox). Skipped, with a message, where
// Xvfb or xdotool is missing; scripts/setup-deps.sh installs them.
#include "QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Where the X server runs, if it does: ":N".
QString XDisplayName;
QString Missing; // what is missing to run these tests

bool WaitFor(const std::function<bool()>& ADone, int ATimeout) {
  QElapsedTimer Clock;
  Clock.start();
  while (!ADone()) {
    if (Clock.hasExpired(ATimeout))
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return true;
}

// Runs xdotool with AArguments to its end; its standard output.
std::optional<QString> XDoTool(const QStringList& AArguments) {
  QProcess Tool;
  Tool.start(QStringLiteral("xdotool"), AArguments);
  if (!Tool.waitForFinished(10000) || Tool.exitStatus() != QProcess::NormalExit || Tool.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(Tool.readAllStandardOutput()).trimmed();
}

// Starts Xvfb on the first free display from :90 on. By default an X server
// resets when its last client leaves, which happens between two tests (the
// program and the window manager gone): a program that connects just then,
// before the server has seen the last one leave, is cut off by the reset and
// never shows its window. -noreset keeps one server for every test; a
// window manager that ends cleanly takes its root window properties with it.
std::unique_ptr<QProcess> StartXServer() {
  for (int Number = 90; Number < 140; ++Number) {
    if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(Number)))
      continue;
    auto Server = std::make_unique<QProcess>();
    Server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Server->start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(Number), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                          QStringLiteral("-noreset")});
    const QString Socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(Number);
    if (Server->waitForStarted(5000) && WaitFor([&] { return QFile::exists(Socket); }, 5000)) {
      XDisplayName = QStringLiteral(":%1").arg(Number);
      return Server;
    }
    Server->kill();
    Server->waitForFinished(2000);
  }
  return nullptr;
}

struct TWindowManager {
  const char* Name;
  QString Program; // empty: none
};

void PrintTo(const TWindowManager& AManager, std::ostream* AOut) { *AOut << AManager.Name; }

class XvfbKeysTest : public testing::TestWithParam<TWindowManager> {
protected:
  void SetUp() override {
    if (!Missing.isEmpty())
      GTEST_SKIP() << Missing.toStdString();
    const QString Manager = GetParam().Program;
    if (!Manager.isEmpty()) {
      if (QStandardPaths::findExecutable(Manager).isEmpty())
        GTEST_SKIP() << Manager.toStdString() << " is not installed (scripts/setup-deps.sh installs it)";
      WindowManager = std::make_unique<QProcess>();
      WindowManager->start(Manager, {});
      ASSERT_TRUE(WindowManager->waitForStarted(5000));
      QThread::msleep(1000); // takes over the screen
    }
    Program.setProcessEnvironment(ProgramEnvironment());
    Program.start(QStringLiteral(NORVALTO_PROGRAM), {});
    ASSERT_TRUE(Program.waitForStarted(5000));
    // Shown and taking the keyboard: the X server's input focus is on it
    // (the web panel's start makes its native window anew, which must not
    // leave it without the focus).
    ASSERT_TRUE(WaitFor(
        [] {
          const auto Windows = XDoTool({"search", "--onlyvisible", "--name", "^Norvalto$"});
          const auto Focus = XDoTool({"getwindowfocus"});
          return Windows && Focus && Windows->split(u'\n').contains(*Focus);
        },
        20000))
        << "the main window never had the keyboard (the program "
        << (Program.state() == QProcess::NotRunning ? "ended" : "is running") << "; its standard error: "
        << Program.readAllStandardError().toStdString() << ")";
    QThread::msleep(300);
  }

  void TearDown() override {
    if (Program.state() != QProcess::NotRunning) {
      Program.kill();
      Program.waitForFinished(5000);
    }
    if (WindowManager) {
      // Killed, it would leave its _NET_SUPPORTED on the root window, and
      // the next program would wait for a window manager that is not there.
      WindowManager->terminate();
      if (!WindowManager->waitForFinished(20000)) {
        ADD_FAILURE() << "the window manager did not end on SIGTERM";
        WindowManager->kill();
        WindowManager->waitForFinished(5000);
      }
    }
  }

  static QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("DISPLAY"), XDisplayName);
    for (const char* Name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_LOGGING_RULES", "QT_SCALE_FACTOR"})
      Env.remove(QString::fromLatin1(Name));
    return Env;
  }

  // Whether the visible window titled exactly ATitle has the X server's
  // input focus, within ATimeout milliseconds.
  static bool Focused(const QString& ATitle, int ATimeout = 10000) {
    return WaitFor(
        [&] {
          const auto Windows = XDoTool({"search", "--onlyvisible", "--name", QLatin1Char('^') + ATitle + QLatin1Char('$')});
          const auto Focus = XDoTool({"getwindowfocus"});
          return Windows && Focus && Windows->split(u'\n').contains(*Focus);
        },
        ATimeout);
  }

  static bool Shown(const QString& ATitle) {
    const auto Windows = XDoTool({"search", "--onlyvisible", "--name", QLatin1Char('^') + ATitle + QLatin1Char('$')});
    return Windows && !Windows->isEmpty();
  }

  static void Keys(const QStringList& AKeys) { ASSERT_TRUE(XDoTool(QStringList{"key", "--delay", "40"} + AKeys)); }
  static void Type(const QString& AText) { ASSERT_TRUE(XDoTool({"type", "--delay", "40", AText})); }

  // The IBAN as COPIA (Ctrl+Shift+C) puts it on the clipboard, read with
  // xclip as another program would.
  static QString Copied() { return CopiedBy({"ctrl+shift+c"}); }

  // What AKeys put on the clipboard.
  static QString CopiedBy(const QStringList& AKeys) {
    const QString Before = QStringLiteral("appunti di prova");
    QProcess Set;
    Set.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    Set.write(Before.toUtf8());
    Set.closeWriteChannel();
    Set.waitForFinished(5000); // xclip stays behind as the owner, in the background
    Keys(AKeys);
    QString Text;
    WaitFor(
        [&] {
          QProcess Get;
          Get.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
          Get.waitForFinished(5000);
          Text = QString::fromUtf8(Get.readAllStandardOutput());
          return Text != Before;
        },
        5000);
    return Text;
  }

  QProcess Program;
  std::unique_ptr<QProcess> WindowManager;
};

// On a fresh start: Enter walks the three fields and, on the focused
// CALCOLA IBAN, presses it.
TEST_P(XvfbKeysTest, EnterWalksTheFieldsThenCalculatesAndCtrlQEnds) {
  Type(QStringLiteral("05428"));
  Keys({"Return"});
  Type(QStringLiteral("11101"));
  Keys({"KP_Enter"});
  Type(QStringLiteral("123456"));
  Keys({"Return", "Return"});
  EXPECT_EQ(Copied(), QStringLiteral("IT60X0542811101000000123456"));

  // NUOVO, then the same with the keypad's Enter on the button.
  Keys({"ctrl+n"});
  Type(QStringLiteral("05428"));
  Keys({"Tab"});
  Type(QStringLiteral("11101"));
  Keys({"Tab"});
  Type(QStringLiteral("12345"));
  Keys({"Tab", "KP_Enter"});
  EXPECT_EQ(Copied(), QStringLiteral("IT09P0542811101000000012345"));

  Keys({"ctrl+q"});
  ASSERT_TRUE(Program.waitForFinished(10000));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program.exitCode(), 0);

  // Nothing on standard error in normal use: what is left is only what
  // running as root or without a session says.
  QStringList Noise = QString::fromLocal8Bit(Program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  Noise.removeIf([](const QString& ALine) {
    return ALine.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")) ||
           ALine == QStringLiteral("Sandboxing disabled by user.");
  });
  EXPECT_TRUE(Noise.isEmpty()) << Noise.join(u'\n').toStdString();
}

// A list converted by keyboard alone: Ctrl+O opens "Converti elenco",
// "Scegli file…" (Alt+F) takes the path typed into its dialog, Tab walks to
// "Converti" and Enter runs it; "Salva con nome…" (Alt+S, enabled when the
// run ends) with Enter writes the proposed file; the result table shows the
// rows (Copia IBAN takes the selected row's); Esc closes the window and the
// main window is still there.
TEST_P(XvfbKeysTest, CtrlOThenAListConvertedByKeyboard) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  const QString Input = Folder.filePath(QStringLiteral("clienti.csv"));
  {
    QFile File(Input);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("ABI;CAB;Conto;Nome\r\n"
               "05428;11101;123456;Rossi\r\n"
               "00000;11101;123456;Bianchi\r\n"
               "05428;11101;12345;Verdi\r\n");
  }
  const QString Title = QStringLiteral("Converti elenco");
  Keys({"ctrl+o"});
  ASSERT_TRUE(Focused(Title)) << "Ctrl+O did not bring up the list window with the keyboard";

  Keys({"alt+f"});
  ASSERT_TRUE(Focused(QStringLiteral("Scegli un elenco"))) << "no file dialog";
  QThread::msleep(300);
  Type(Input);
  Keys({"Return"});
  ASSERT_TRUE(Focused(Title));
  QThread::msleep(300);

  // From "Scegli file…": the preview, the four columns, then "Converti".
  Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"});
  // "Salva con nome…" (Alt+S) is enabled once the run has ended: until its
  // dialog comes up, the run is still going (the keys do nothing meanwhile).
  bool SaveDialog = false;
  for (int Try = 0; Try < 50 && !SaveDialog; ++Try) {
    Keys({"alt+s"});
    SaveDialog = Focused(QStringLiteral("Salva con nome"), 400);
  }
  ASSERT_TRUE(SaveDialog) << "no save dialog: the run did not end";
  QThread::msleep(300);
  Keys({"Return"});
  const QString Saved = Folder.filePath(QStringLiteral("clienti-iban.csv"));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(Saved); }, 10000)) << "nothing saved";
  ASSERT_TRUE(Focused(Title));
  QFile File(Saved);
  ASSERT_TRUE(WaitFor([&] { return File.size() > 0; }, 5000));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QList<QByteArray> Lines = File.readAll().split('\n');
  ASSERT_GE(Lines.size(), 4);
  EXPECT_TRUE(Lines[0].startsWith("ABI;CAB;Conto;Nome;IBAN;ERRORE;NOTA")) << Lines[0].toStdString();
  EXPECT_TRUE(Lines[1].contains("IT60X0542811101000000123456"));
  EXPECT_TRUE(Lines[3].contains("IT09P0542811101000000012345")) << Lines[3].toStdString();

  // The keyboard is back on "Converti", where the run's end left it (a
  // mnemonic presses a button without taking the focus): Tab, Tab to the
  // result table, which starts on the header; Down to the first account,
  // whose IBAN Copia IBAN (Alt+I) copies.
  Keys({"Tab", "Tab", "Down"});
  EXPECT_EQ(CopiedBy({"alt+i"}), QStringLiteral("IT60X0542811101000000123456"));

  Keys({"Escape"});
  EXPECT_TRUE(WaitFor([&] { return !Shown(Title); }, 5000)) << "Esc left the list window open";
  EXPECT_TRUE(Focused(QStringLiteral("Norvalto"))) << "the main window did not get the keyboard back";
  Keys({"ctrl+q"});
  ASSERT_TRUE(Program.waitForFinished(10000));
  EXPECT_EQ(Program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, XvfbKeysTest,
                         testing::Values(TWindowManager{"None", {}}, TWindowManager{"Openbox", QStringLiteral("openbox")}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QProcess> Server;
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    Missing = QStringLiteral("Xvfb is not installed (scripts/setup-deps.sh installs it): no test on a real X server");
  else if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
           QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
    Missing = QStringLiteral("xdotool or xclip is not installed (scripts/setup-deps.sh installs them)");
  else if (!(Server = StartXServer()))
    Missing = QStringLiteral("Xvfb did not start");
  if (!Missing.isEmpty())
    std::fprintf(stderr, "%s\n", qUtf8Printable(Missing));
  else
    qputenv("DISPLAY", XDisplayName.toLocal8Bit()); // for xdotool and xclip

  int Status = 0;
  {
    QCoreApplication App(argc, argv);
    Status = RUN_ALL_TESTS();
  }
  if (Server) {
    Server->terminate();
    Server->waitForFinished(5000);
  }
  return Status;
}
