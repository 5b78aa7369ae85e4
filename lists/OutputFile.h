#pragma once

// An output file written under a temporary name in the same folder and
// renamed over its real name only once it is complete, so that a failed or
// interrupted run never leaves half a file. The temporary file goes also
// when the program is stopped by SIGINT, SIGTERM or SIGHUP. A device or pipe
// (/dev/null, /dev/stdout) is written straight into.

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
  std::string FPath;
  std::string FTemporary;
  std::FILE* FFile = nullptr;
  bool FCommitted = false;
  bool FDirect = false; // writing straight into a device or pipe
};

// Whether two paths name the same existing file.
bool SameFile(const std::string& A, const std::string& B);

} // namespace norvalto::lists
