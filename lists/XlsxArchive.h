#pragma once

// The zip container of a workbook: parts looked up by name and inflated a
// block at a time, within the limits of XlsxLimits.h. Used by the reader only.
//
// The limits are kept here, whatever holds the archive: a TZipDirectory
// lists the parts with their declared sizes and inflates one. The desktop's
// directory is libzip's (XlsxArchiveZip.cpp, which also makes the archive of
// a path or of bytes in memory); the web page's build has its own, on the
// parts its worker inflated with the browser's DecompressionStream
// (web/xlsx/XlsxArchiveWeb.cpp).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace norvalto::lists::detail {

// One part's bytes as they inflate. Read fills up to ASize bytes, 0 at the
// end; a fault of the data is an EXlsxError naming the part.
class TPartInflater {
public:
  virtual ~TPartInflater() = default;
  virtual std::size_t Read(char* ABuffer, std::size_t ASize) = 0;
};

struct TPartEntry {
  bool SizesKnown = false; // false: the directory cannot tell the part's sizes
  bool Encrypted = false;
  std::uint64_t Bytes = 0;           // inflated, as declared
  std::uint64_t CompressedBytes = 0; // as stored
};

class TZipDirectory {
public:
  virtual ~TZipDirectory() = default;
  // The part of that name (without regard to case); none when missing.
  virtual std::optional<TPartEntry> Find(const std::string& APartName) const = 0;
  // Starts inflating a part Find found. Throws EXlsxError when it cannot.
  virtual std::unique_ptr<TPartInflater> Open(const std::string& APartName) const = 0;
};

// The message for a part that needs a password.
[[noreturn]] void ThrowEncryptedPart(const std::string& APartName);

// One part, inflating. Read never gives more than the part's declared size,
// and throws when the part inflates to more or less than that.
class TXlsxPartStream {
public:
  TXlsxPartStream(std::unique_ptr<TPartInflater> AInflater, std::string APartName, std::uint64_t ADeclaredBytes);
  TXlsxPartStream(TXlsxPartStream&&) noexcept;
  TXlsxPartStream& operator=(TXlsxPartStream&&) noexcept;
  ~TXlsxPartStream();

  // Fills up to ASize bytes; 0 at the end of the part.
  std::size_t Read(char* ABuffer, std::size_t ASize);
  const std::string& PartName() const { return FPartName; }

private:
  std::unique_ptr<TPartInflater> FInflater;
  std::string FPartName;
  std::uint64_t FDeclaredBytes = 0;
  std::uint64_t FReadBytes = 0;
};

class TXlsxArchive {
public:
  // Throws EXlsxError when the file cannot be opened or is no zip archive.
  explicit TXlsxArchive(const std::filesystem::path& APath);
  // The archive in memory (a copy is kept).
  static TXlsxArchive FromBytes(std::string ABytes);
  explicit TXlsxArchive(std::unique_ptr<TZipDirectory> ADirectory);

  TXlsxArchive(TXlsxArchive&&) noexcept;
  TXlsxArchive& operator=(TXlsxArchive&&) noexcept;
  ~TXlsxArchive();

  bool HasPart(const std::string& APartName) const;
  // Throws EXlsxError when the part is missing, encrypted or over the limits.
  TXlsxPartStream OpenPart(const std::string& APartName) const;
  // The part's declared inflated size; none when it is missing.
  std::optional<std::uint64_t> PartBytes(const std::string& APartName) const;

private:
  std::unique_ptr<TZipDirectory> FDirectory;
};

} // namespace norvalto::lists::detail
