// The progress bar of norvalto-cli convert: no speed before it has one, and
// never on the terminal the converted list is written to.
#include "ProgressBar.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What the bar writes for one Draw.
std::string Drawn(std::uint64_t ATotal, std::uint64_t ABytes, std::uint64_t ARows, double ASeconds) {
  char* Text = nullptr;
  std::size_t Size = 0;
  std::FILE* Memory = open_memstream(&Text, &Size);
  norvalto::cli::TProgressBar Bar(Memory, ATotal);
  Bar.Draw(ABytes, ARows, ASeconds);
  std::fclose(Memory);
  std::string Line(Text, Size);
  std::free(Text);
  return Line;
}

struct TDraw {
  const char* Name;
  std::uint64_t Total, Bytes, Rows;
  double Seconds;
  std::string Line;
};

std::ostream& operator<<(std::ostream& AOut, const TDraw& ARow) { return AOut << ARow.Name; }

class ProgressDraw : public ::testing::TestWithParam<TDraw> {};

TEST_P(ProgressDraw, Line) {
  const TDraw& Row = GetParam();
  EXPECT_EQ(Drawn(Row.Total, Row.Bytes, Row.Rows, Row.Seconds), Row.Line);
}

INSTANTIATE_TEST_SUITE_P(
    Bar, ProgressDraw,
    ::testing::Values(
        // A rate over the first instants is noise: none is shown.
        TDraw{"NoSpeedAtStart", 1000, 100, 4096, 0.01,
              "\r[###                           ]  10%  -- rows/s\033[K"},
        TDraw{"NoSpeedWithoutRows", 1000, 10, 0, 3.0, "\r[                              ]   1%  -- rows/s\033[K"},
        TDraw{"SpeedOnceItHasOne", 1000, 500, 20000, 2.0,
              "\r[###############               ]  50%  10000 rows/s\033[K"},
        TDraw{"FullAtTheEnd", 1000, 1000, 20000, 1.0,
              "\r[##############################] 100%  20000 rows/s\033[K"},
        // From a pipe the size is not known: rows only.
        TDraw{"UnknownSize", 0, 500, 1, 0.1, "\r1 row  -- rows/s\033[K"},
        TDraw{"UnknownSizeSpeed", 0, 500, 3000, 1.5, "\r3000 rows  2000 rows/s\033[K"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Under a pseudo-terminal (script) standard output and error are one
// terminal: the list written there gets no bar among its lines; written to a
// file, it has one.
TEST(ProgressTerminal, NoBarBesideOutputOnTheSameTerminal) {
  std::string Input = "ABI;CAB;CONTO\n";
  for (int I = 0; I < 10'000; ++I)
    Input += "05428;11101;" + std::to_string(I) + "\n";
  const fs::path Folder = fs::temp_directory_path() / ("norvalto-cli-bar-" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  WriteFile((Folder / "in.csv").string(), Input);
  auto Screen = [&](const std::string& AOutput) {
    const std::string Command = std::string("script -qec '") + NORVALTO_CLI + " convert " +
                                (Folder / "in.csv").string() + AOutput + "' /dev/null";
    std::string Text;
    if (std::FILE* Pipe = ::popen(Command.c_str(), "r")) {
      char Buffer[4096];
      for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
        Text.append(Buffer, N);
      ::pclose(Pipe);
    }
    return Text;
  };
  const std::string ToTerminal = Screen("");
  const std::string ToFile = Screen(" -o " + (Folder / "out.csv").string());
  fs::remove_all(Folder);

  EXPECT_NE(ToTerminal.find("05428;11101;9999;IT"), std::string::npos);
  EXPECT_EQ(ToTerminal.find("rows/s"), std::string::npos) << ToTerminal.substr(0, 300);
  EXPECT_EQ(ToTerminal.find('['), std::string::npos);
  EXPECT_NE(ToTerminal.find("10000 rows read"), std::string::npos);
  EXPECT_NE(ToFile.find("rows/s"), std::string::npos) << ToFile;
}

} // namespace
