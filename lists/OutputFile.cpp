#include "lists/OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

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
  FTemporary = Folder(Path) + "/." + Basename(Path) + ".XXXXXX";
  if (FTemporary.size() >= sizeof PendingTemporary)
    throw std::runtime_error("the output path is too long: " + Path);
  const int Descriptor = mkstemp(FTemporary.data());
  if (Descriptor < 0)
    throw std::runtime_error("cannot create a file beside " + Path + ": " + std::strerror(errno));
  // The file gets the permissions a new file would get, not mkstemp's 0600.
  const mode_t Mask = umask(0);
  umask(Mask);
  fchmod(Descriptor, 0666 & ~Mask);
  FFile = fdopen(Descriptor, "wb");
  if (!FFile) {
    close(Descriptor);
    unlink(FTemporary.c_str());
    throw std::runtime_error("cannot write " + Path + ": " + std::strerror(errno));
  }
  std::memcpy(PendingTemporary, FTemporary.c_str(), FTemporary.size() + 1);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP})
    std::signal(Signal, RemovePendingAndStop);
}

TOutputFile::~TOutputFile() {
  if (FFile)
    std::fclose(FFile);
  if (!FCommitted)
    unlink(FTemporary.c_str());
  PendingTemporary[0] = '\0';
}

void TOutputFile::Commit() {
  const bool Written = std::fflush(FFile) == 0 && fsync(fileno(FFile)) == 0;
  const int Error = errno;
  const bool Closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  if (!Written || !Closed)
    throw std::runtime_error("cannot write " + FPath + ": " + std::strerror(Written ? errno : Error));
  if (std::rename(FTemporary.c_str(), FPath.c_str()) != 0)
    throw std::runtime_error("cannot put " + FPath + " in place: " + std::strerror(errno));
  FCommitted = true;
  PendingTemporary[0] = '\0';
}

bool SameFile(const std::string& A, const std::string& B) {
  struct stat First {};
  struct stat Second {};
  return stat(A.c_str(), &First) == 0 && stat(B.c_str(), &Second) == 0 && First.st_dev == Second.st_dev &&
         First.st_ino == Second.st_ino;
}

} // namespace norvalto::lists
