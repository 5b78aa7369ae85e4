#pragma once

// The zip container of a workbook, through libzip: parts looked up by name
// and inflated a block at a time, within the limits of XlsxLimits.h. Used by
// the reader only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct zip;
struct zip_file;

namespace norvalto::lists::detail {

// One part, inflating. Read never gives more than the part's declared size,
// and throws when the part inflates to more or less than that.
class TXlsxPartStream {
public:
  TXlsxPartStream(zip_file* AFile, std::string APartName, std::uint64_t ADeclaredBytes);
  TXlsxPartStream(TXlsxPartStream&&) noexcept;
  TXlsxPartStream& operator=(TXlsxPartStream&&) noexcept;
  ~TXlsxPartStream();

  // Fills up to ASize bytes; 0 at the end of the part.
  std::size_t Read(char* ABuffer, std::size_t ASize);
  const std::string& PartName() const { return FPartName; }

private:
  struct TCloser {
    void operator()(zip_file* AFile) const;
  };
  std::unique_ptr<zip_file, TCloser> FFile;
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

  TXlsxArchive(TXlsxArchive&&) noexcept;
  TXlsxArchive& operator=(TXlsxArchive&&) noexcept;
  ~TXlsxArchive();

  bool HasPart(const std::string& APartName) const;
  // Throws EXlsxError when the part is missing, encrypted or over the limits.
  TXlsxPartStream OpenPart(const std::string& APartName) const;
  // The part's declared inflated size; none when it is missing.
  std::optional<std::uint64_t> PartBytes(const std::string& APartName) const;

private:
  TXlsxArchive() = default;
  struct TDiscarder {
    void operator()(zip* AArchive) const;
  };
  std::unique_ptr<std::string> FBytes; // the bytes of an archive in memory; stable for libzip
  std::unique_ptr<zip, TDiscarder> FArchive;
};

} // namespace norvalto::lists::detail
