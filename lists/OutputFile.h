#pragma once

// An output file written without a name in the output's folder (O_TMPFILE),
// named and renamed over its real name only once it is complete, so that a
// failed or interrupted run never leaves half a file, nor any file, however
// the program ends (a kill or a crash included). Where the file system has no
// unnamed files, it is written under a temporary name beside the output,
// which goes also when the program is stopped by SIGINT, SIGTERM, SIGHUP or
// SIGPIPE (those the program does not ignore). A device or pipe (/dev/null,
// /dev/stdout) is written straight into.

#include <cstdio>
#include <string>

namespace norvalto::lists {

class TOutputFile {
public:
  // Creates the temporary file; throws std::runtime_error when it cannot.
  explicit TOutputFile(const std::string& Path);
  ~TOutputFile(); // removes the temporary file unless committed
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  std::FILE* File() const noexcept { return FFile; }
  // Flushes, syncs and renames the file into place; throws on failure.
  void Commit();

private:
  int NameUnnamedFile();

  std::string FPath;
  std::string FTemporary; // the name beside the output, or its template while unnamed
  std::FILE* FFile = nullptr;
  bool FCommitted = false;
  bool FDirect = false;  // writing straight into a device or pipe
  bool FUnnamed = false; // an O_TMPFILE file, not yet linked under FTemporary
};

// An open file without a name in AFolder, created with AMode less the umask,
// that can be reached by its /proc/self/fd path (to open it again, or to
// link it under a name); -1 where the kernel or the file system has none.
int OpenUnnamedFile(const std::string& AFolder, unsigned AMode);

// Whether two paths name the same existing file.
bool SameFile(const std::string& A, const std::string& B);

} // namespace norvalto::lists
