#include "lists/OutputFile.h"

#include "lists/Format.h"
#include "lists/Translate.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvalto::lists {

namespace {

// The temporary file's name, for the signal handler: a fixed buffer, since
// only async-signal-safe calls may run there.
char PendingTemporary[4096];

extern "C" void RemovePendingAndStop(int Signal) {
  if (PendingTemporary[0] != '\0')
    unlink(PendingTemporary);
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

// Only a signal that would stop the program anyway: one the program or its
// starter ignores stays ignored (SIGHUP under nohup, SIGPIPE in a process
// that handles broken pipes itself).
void TakeOver(int Signal) {
  struct sigaction Current {};
  if (sigaction(Signal, nullptr, &Current) == 0 && !(Current.sa_flags & SA_SIGINFO) &&
      Current.sa_handler == SIG_DFL)
    std::signal(Signal, RemovePendingAndStop);
}

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The stop signals held back, in this thread, while a named temporary file
// and PendingTemporary may disagree; one that comes meanwhile is handled
// once they agree again.
class TSignalsHeld {
public:
  TSignalsHeld() {
    sigset_t Held;
    sigemptyset(&Held);
    for (int Signal : StopSignals)
      sigaddset(&Held, Signal);
    pthread_sigmask(SIG_BLOCK, &Held, &FBefore);
  }
  ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &FBefore, nullptr); }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
  sigset_t FBefore;
};

std::string Folder(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string(".") : Slash == 0 ? std::string("/") : Path.substr(0, Slash);
}

std::string Basename(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

} // namespace

TOutputFile::TOutputFile(const std::string& Path) : FPath(Path) {
  // A device or a pipe (/dev/null, /dev/stdout, a FIFO) is written into as
  // it is: renaming over it would put a plain file in its place.
  struct stat Target {};
  const bool Exists = stat(Path.c_str(), &Target) == 0;
  // A folder is no file to write: said now, not after the whole list.
  if (Path.empty() || Path.back() == '/' || (Exists && S_ISDIR(Target.st_mode)))
    throw std::runtime_error(
        Format(Tr("cannot write {path}: {reason}"), Path, std::strerror(Path.empty() ? ENOENT : EISDIR)));
  if (Exists && !S_ISREG(Target.st_mode)) {
    FFile = std::fopen(Path.c_str(), "wb");
    if (!FFile) {
      const int Error = errno;
      throw std::runtime_error(Format(Tr("cannot write {path}: {reason}"), Path, std::strerror(Error)));
    }
    FDirect = true;
    return;
  }
  FTemporary = Folder(Path) + "/." + Basename(Path) + ".XXXXXX";
  if (FTemporary.size() >= sizeof PendingTemporary)
    throw std::runtime_error(Format(Tr("the output path is too long: {path}"), Path));
  for (int Signal : StopSignals)
    TakeOver(Signal);
  // Unnamed, the file goes with the process however it ends; it gets the
  // permissions a new file would get.
  int Descriptor = OpenUnnamedFile(Folder(Path), 0666);
  FUnnamed = Descriptor >= 0;
  const TSignalsHeld Held;
  if (!FUnnamed) {
    Descriptor = mkstemp(FTemporary.data());
    if (Descriptor < 0) {
      const int Error = errno;
      throw std::runtime_error(
          Format(Tr("cannot create a file beside {path}: {reason}"), Path, std::strerror(Error)));
    }
    std::memcpy(PendingTemporary, FTemporary.c_str(), FTemporary.size() + 1);
    // Not mkstemp's 0600 either.
    const mode_t Mask = umask(0);
    umask(Mask);
    fchmod(Descriptor, 0666 & ~Mask);
  }
  FFile = fdopen(Descriptor, "wb");
  if (!FFile) {
    const int Error = errno;
    close(Descriptor);
    if (!FUnnamed) {
      unlink(FTemporary.c_str());
      PendingTemporary[0] = '\0';
    }
    throw std::runtime_error(Format(Tr("cannot write {path}: {reason}"), Path, std::strerror(Error)));
  }
}

TOutputFile::~TOutputFile() {
  if (FFile)
    std::fclose(FFile);
  if (!FCommitted && !FDirect && !FUnnamed)
    unlink(FTemporary.c_str());
  PendingTemporary[0] = '\0';
}

void TOutputFile::Commit() {
  // A device or pipe cannot be synced (EINVAL): flushing it is all there is.
  const bool Written = std::fflush(FFile) == 0 && (FDirect || fsync(fileno(FFile)) == 0);
  const int Error = errno;
  const TSignalsHeld Held; // from the unnamed file's link to the rename
  const int NameError = Written && FUnnamed ? NameUnnamedFile() : 0;
  const bool Closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  if (!Written || !Closed)
    throw std::runtime_error(
        Format(Tr("cannot write {path}: {reason}"), FPath, std::strerror(Written ? errno : Error)));
  if (NameError != 0)
    throw std::runtime_error(Format(Tr("cannot put {path} in place: {reason}"), FPath, std::strerror(NameError)));
  if (FDirect) {
    FCommitted = true;
    return;
  }
  if (std::rename(FTemporary.c_str(), FPath.c_str()) != 0) {
    const int RenameError = errno;
    throw std::runtime_error(Format(Tr("cannot put {path} in place: {reason}"), FPath, std::strerror(RenameError)));
  }
  FCommitted = true;
  PendingTemporary[0] = '\0';
}

// Links the finished unnamed file under a fresh temporary name beside the
// output (linkat replaces no name, so the rename does that): 0, or errno.
int TOutputFile::NameUnnamedFile() {
  const std::string Source = "/proc/self/fd/" + std::to_string(fileno(FFile));
  const std::string Template = FTemporary;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    // mkstemp picks the fresh name; the link takes it as soon as it is free.
    FTemporary = Template;
    const int Placeholder = mkstemp(FTemporary.data());
    if (Placeholder < 0)
      return errno;
    close(Placeholder);
    unlink(FTemporary.c_str());
    if (linkat(AT_FDCWD, Source.c_str(), AT_FDCWD, FTemporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      FUnnamed = false;
      std::memcpy(PendingTemporary, FTemporary.c_str(), FTemporary.size() + 1);
      return 0;
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}

int OpenUnnamedFile(const std::string& AFolder, unsigned AMode) {
#ifdef O_TMPFILE
  const int Descriptor = open(AFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(AMode));
  if (Descriptor < 0)
    return -1;
  if (access(("/proc/self/fd/" + std::to_string(Descriptor)).c_str(), W_OK) == 0)
    return Descriptor;
  close(Descriptor);
#else
  (void)AFolder;
  (void)AMode;
#endif
  return -1;
}

bool SameFile(const std::string& A, const std::string& B) {
  struct stat First {};
  struct stat Second {};
  return stat(A.c_str(), &First) == 0 && stat(B.c_str(), &Second) == 0 && First.st_dev == Second.st_dev &&
         First.st_ino == Second.st_ino;
}

} // namespace norvalto::lists
