/*
 * Launches the built command-line program as a child process for tests, either fed and drained
 * through pipes until it exits or left running with only its standard input connected. Both paths
 * set SIGPIPE to ignored in the test process, fork, rewire the child's descriptors and exec
 * through ExecCli. RunCli waits on standard input, output and error together so that no pipe fills
 * and stalls both sides, then reaps the child for its exit status. ReadFile, Fixture and WriteFile
 * move whole files as raw bytes.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <csignal>
#include <tuple>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Turns a failed system call into an exception naming it, so a test stops with a message instead
// of going on with bad descriptors.
void Check(bool Ok, const char* What) {
  if (!Ok)
    throw std::runtime_error(std::string(What) + " failed");
}

// In the child: becomes the program with Arguments.
[[noreturn]] void ExecCli(const std::vector<std::string>& Arguments) {
  std::vector<char*> Argv;
  std::string Program = NORVALTO_CLI;
  Argv.push_back(Program.data());
  // execv takes non-const char pointers, so the const arguments are copied into strings this frame
  // owns, which stay alive until execv replaces the process.
  std::vector<std::string> Copies(Arguments);
  for (std::string& A : Copies)
    Argv.push_back(A.data());
  Argv.push_back(nullptr);
  execv(Program.c_str(), Argv.data());
  // Reached only if execv fails: _exit skips the stdio buffers and exit handlers copied from the
  // parent, and 127 is the status a shell gives for a command it could not run.
  _exit(127);
}

} // namespace

TRunningCli StartCli(const std::vector<std::string>& Arguments, const std::vector<int>& Ignored) {
  std::signal(SIGPIPE, SIG_IGN); // writing to a program that has ended is an error, not the test's end
  int In[2];
  Check(pipe(In) == 0, "pipe");
  const pid_t Child = fork();
  Check(Child >= 0, "fork");
  if (Child == 0) {
    std::signal(SIGPIPE, SIG_DFL); // as a shell starts it
    // SIG_IGN survives execv, so the program starts with these signals already ignored.
    for (int Signal : Ignored)
      std::signal(Signal, SIG_IGN);
    const int Null = open("/dev/null", O_WRONLY);
    dup2(In[0], 0);
    dup2(Null, 1);
    dup2(Null, 2);
    // The originals are closed so the child holds no write end of its own input pipe; otherwise it
    // would never see end of input.
    for (int Fd : {In[0], In[1], Null})
      close(Fd);
    ExecCli(Arguments);
  }
  // With the read end closed here, a write after the child has ended fails with EPIPE instead of
  // blocking.
  close(In[0]);
  return {Child, In[1]};
}

TProgramRun RunCli(const std::vector<std::string>& Arguments, const std::string& Input) {
  // A program that stops reading early must not end the test with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int In[2], Out[2], Err[2];
  Check(pipe(In) == 0 && pipe(Out) == 0 && pipe(Err) == 0, "pipe");
  const pid_t Child = fork();
  Check(Child >= 0, "fork");
  if (Child == 0) {
    dup2(In[0], 0);
    dup2(Out[1], 1);
    dup2(Err[1], 2);
    // Closing every original leaves the pipes reachable only through descriptors 0, 1 and 2, so
    // end of file reaches each side when the other closes.
    for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]})
      close(Fd);
    ExecCli(Arguments);
  }
  close(In[0]);
  // The parent's write ends must be closed, or reads on Out and Err would never return end of
  // file.
  close(Out[1]);
  close(Err[1]);
  // A non-blocking write returns a partial count instead of blocking while the child is itself
  // blocked on full output pipes.
  fcntl(In[1], F_SETFL, O_NONBLOCK);

  // Feed the input and drain both outputs at once, so no pipe fills up.
  TProgramRun Run;
  std::size_t Written = 0;
  // Empty input is closed at once so the program sees end of input; its poll entry then has fd -1,
  // which poll skips.
  if (Input.empty()) {
    close(In[1]);
    In[1] = -1;
  }
  bool OutOpen = true, ErrOpen = true;
  char Buffer[65536];
  while (OutOpen || ErrOpen) {
    // poll ignores entries with a negative fd, so finished streams drop out without rebuilding the
    // array; revents start at zero each pass.
    pollfd Fds[3] = {{Out[0], POLLIN, 0}, {Err[0], POLLIN, 0}, {In[1], POLLOUT, 0}};
    Fds[0].fd = OutOpen ? Out[0] : -1;
    Fds[1].fd = ErrOpen ? Err[0] : -1;
    // On EINTR every revents is still zero, so nothing below acts and the loop polls again.
    if (poll(Fds, 3, -1) < 0 && errno != EINTR)
      break;
    if (In[1] >= 0 && (Fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t N = write(In[1], Input.data() + Written, Input.size() - Written);
      if (N > 0)
        Written += static_cast<std::size_t>(N);
      // A failed write, as after the child has gone, also closes the pipe, and the rest of Input
      // is not sent.
      if (N < 0 || Written == Input.size()) {
        close(In[1]);
        In[1] = -1;
      }
    }
    for (auto [Index, Target, Open] : {std::tuple{0, &Run.Out, &OutOpen}, std::tuple{1, &Run.Err, &ErrOpen}}) {
      if (Fds[Index].revents & (POLLIN | POLLHUP | POLLERR)) {
        // A read of 0 (end of file) or an error marks that stream finished; the loop ends once
        // both are.
        const ssize_t N = read(Fds[Index].fd, Buffer, sizeof Buffer);
        if (N > 0)
          Target->append(Buffer, static_cast<std::size_t>(N));
        else
          *Open = false;
      }
    }
  }
  if (In[1] >= 0)
    close(In[1]);
  close(Out[0]);
  close(Err[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  // A child ended by a signal reports -1; a failed execv reports 127.
  Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

std::string ReadFile(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  if (!File)
    throw std::runtime_error("cannot read " + Path);
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& Name) { return ReadFile(std::string(NORVALTO_CLI_FIXTURES) + "/" + Name); }

void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream File(Path, std::ios::binary);
  File << Bytes;
  // The stream state is checked after writing, so both a file that cannot be opened and a failed
  // write throw.
  if (!File)
    throw std::runtime_error("cannot write " + Path);
}
