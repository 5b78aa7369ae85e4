#include "lists/OutputFile.h"

#include "lists/Format.h"
#include "lists/Translate.h"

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
  // A device or a pipe (/dev/null, /dev/stdout, a FIFO) is written into as
  // it is: renaming over it would put a plain file in its place.
  struct stat Target {};
  if (stat(Path.c_str(), &Target) == 0 && !S_ISREG(Target.st_mode) && !S_ISDIR(Target.st_mode)) {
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
  const int Descriptor = mkstemp(FTemporary.data());
  if (Descriptor < 0) {
    const int Error = errno;
    throw std::runtime_error(Format(Tr("cannot create a file beside {path}: {reason}"), Path, std::strerror(Error)));
  }
  // The file gets the permissions a new file would get, not mkstemp's 0600.
  const mode_t Mask = umask(0);
  umask(Mask);
  fchmod(Descriptor, 0666 & ~Mask);
  FFile = fdopen(Descriptor, "wb");
  if (!FFile) {
    const int Error = errno;
    close(Descriptor);
    unlink(FTemporary.c_str());
    throw std::runtime_error(Format(Tr("cannot write {path}: {reason}"), Path, std::strerror(Error)));
  }
  std::memcpy(PendingTemporary, FTemporary.c_str(), FTemporary.size() + 1);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP})
    std::signal(Signal, RemovePendingAndStop);
}

TOutputFile::~TOutputFile() {
  if (FFile)
    std::fclose(FFile);
  if (!FCommitted && !FDirect)
    unlink(FTemporary.c_str());
  PendingTemporary[0] = '\0';
}

void TOutputFile::Commit() {
  // A device or pipe cannot be synced (EINVAL): flushing it is all there is.
  const bool Written = std::fflush(FFile) == 0 && (FDirect || fsync(fileno(FFile)) == 0);
  const int Error = errno;
  const bool Closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  if (!Written || !Closed)
    throw std::runtime_error(
        Format(Tr("cannot write {path}: {reason}"), FPath, std::strerror(Written ? errno : Error)));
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

bool SameFile(const std::string& A, const std::string& B) {
  struct stat First {};
  struct stat Second {};
  return stat(A.c_str(), &First) == 0 && stat(B.c_str(), &Second) == 0 && First.st_dev == Second.st_dev &&
         First.st_ino == Second.st_ino;
}

} // namespace norvalto::lists
