// TXlsxArchive's directory on libzip: the archive of a file or of bytes in
// memory (lists/XlsxArchive.h).

#include "lists/XlsxArchive.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"

#include <zip.h>

#include <utility>

namespace norvalto::lists::detail {

namespace {

// Gives libzip's own text for an error code: a temporary zip_error_t is filled with the code, and
// its message is copied into a std::string before zip_error_fini ends the error's life.
std::string LibzipMessage(int ACode) {
  zip_error_t Error;
  zip_error_init_with_code(&Error, ACode);
  std::string Message = zip_error_strerror(&Error);
  zip_error_fini(&Error);
  return Message;
}

// What libzip's open error means to someone who picked a file.
[[noreturn]] void ThrowOpenError(int ACode) {
  // ZIP_ER_NOZIP gets its own message. Codes for a cut or inconsistent file get the "damaged"
  // message. Any other code gets a general message with libzip's reason.
  switch (ACode) {
  case ZIP_ER_NOZIP:
    throw EXlsxError(Tr("this is not an XLSX workbook: it is not a zip archive"));
  case ZIP_ER_INCONS:
  case ZIP_ER_EOF:
  case ZIP_ER_READ:
  case ZIP_ER_SEEK:
    throw EXlsxError(Format(Tr("the workbook is damaged or incomplete: its zip archive cannot be read ({reason})"),
                            LibzipMessage(ACode)));
  default:
    throw EXlsxError(Format(Tr("the workbook cannot be opened: {reason}"), LibzipMessage(ACode)));
  }
}

// Streams one part's inflated bytes. It owns the zip_file handle and closes it on destruction, so
// copying is deleted: a copy would close the handle twice.
class TZipInflater : public TPartInflater {
public:
  TZipInflater(zip_file* AFile, std::string APartName) : FFile(AFile), FPartName(std::move(APartName)) {}
  ~TZipInflater() override { zip_fclose(FFile); }
  TZipInflater(const TZipInflater&) = delete;
  TZipInflater& operator=(const TZipInflater&) = delete;

  // Returns the count zip_fread gave, which may be fewer than ASize and is 0 at the part's end. A
  // negative result becomes an EXlsxError naming the part.
  std::size_t Read(char* ABuffer, std::size_t ASize) override {
    const zip_int64_t Got = zip_fread(FFile, ABuffer, ASize);
    if (Got < 0)
      throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} cannot be inflated ({reason})"),
                              FPartName, zip_file_strerror(FFile)));
    return static_cast<std::size_t>(Got);
  }

private:
  zip_file* FFile;
  std::string FPartName;
};

// Owns the open archive and, for an archive in memory, the bytes libzip reads in place.
class TLibzipDirectory : public TZipDirectory {
public:
  // ABytes: the archive's bytes when it is in memory; libzip reads them
  // where they are, so they live as long as the archive.
  TLibzipDirectory(zip* AArchive, std::unique_ptr<std::string> ABytes)
      : FBytes(std::move(ABytes)), FArchive(AArchive) {}
  ~TLibzipDirectory() override { zip_discard(FArchive); }
  TLibzipDirectory(const TLibzipDirectory&) = delete;
  TLibzipDirectory& operator=(const TLibzipDirectory&) = delete;

  // Part names are matched ignoring case. When the stat fails, or either size is not reported, the
  // part is still found but returned as a default TPartEntry with SizesKnown left unset. Encrypted
  // is set only when libzip reports a method other than ZIP_EM_NONE.
  std::optional<TPartEntry> Find(const std::string& APartName) const override {
    const zip_int64_t Index = zip_name_locate(FArchive, APartName.c_str(), ZIP_FL_NOCASE);
    if (Index < 0)
      return std::nullopt;
    TPartEntry Entry;
    zip_stat_t Stat;
    if (zip_stat_index(FArchive, static_cast<zip_uint64_t>(Index), 0, &Stat) != 0 ||
        (Stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
      return Entry;
    Entry.SizesKnown = true;
    Entry.Encrypted = (Stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && Stat.encryption_method != ZIP_EM_NONE;
    Entry.Bytes = Stat.size;
    Entry.CompressedBytes = Stat.comp_size;
    return Entry;
  }

  // Uses the same case-insensitive lookup as Find. A name that is not found leaves File null and
  // goes down the error path with the archive's last error.
  std::unique_ptr<TPartInflater> Open(const std::string& APartName) const override {
    const zip_int64_t Index = zip_name_locate(FArchive, APartName.c_str(), ZIP_FL_NOCASE);
    zip_file* File = Index < 0 ? nullptr : zip_fopen_index(FArchive, static_cast<zip_uint64_t>(Index), 0);
    if (File == nullptr) {
      const int Code = zip_error_code_zip(zip_get_error(FArchive));
      // Password errors are reported as an encrypted part rather than as damage.
      if (Code == ZIP_ER_NOPASSWD || Code == ZIP_ER_WRONGPASSWD)
        ThrowEncryptedPart(APartName);
      throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} cannot be read ({reason})"), APartName,
                              zip_strerror(FArchive)));
    }
    return std::make_unique<TZipInflater>(File, APartName);
  }

private:
  // Null for an archive opened from a path. The destructor discards the archive before this member
  // is destroyed.
  std::unique_ptr<std::string> FBytes;
  zip* FArchive;
};

} // namespace

TXlsxArchive::TXlsxArchive(const std::filesystem::path& APath) {
  // zip_open sets Code only when it fails.
  int Code = ZIP_ER_OK;
  // ZIP_CHECKCONS: libzip compares the central directory with the local
  // headers, so a cut or patched file is refused here rather than midway.
  zip* Archive = zip_open(APath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &Code);
  if (Archive == nullptr)
    ThrowOpenError(Code);
  FDirectory = std::make_unique<TLibzipDirectory>(Archive, nullptr);
}

// The bytes move to the heap so their address stays fixed when the TXlsxArchive is moved. The
// buffer source is created with freep 0, so libzip reads the bytes but never frees them.
TXlsxArchive TXlsxArchive::FromBytes(std::string ABytes) {
  auto Bytes = std::make_unique<std::string>(std::move(ABytes));
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t* Source = zip_source_buffer_create(Bytes->data(), Bytes->size(), 0, &Error);
  if (Source == nullptr) {
    const int Code = zip_error_code_zip(&Error);
    zip_error_fini(&Error);
    ThrowOpenError(Code);
  }
  zip* Archive = zip_open_from_source(Source, ZIP_RDONLY | ZIP_CHECKCONS, &Error);
  if (Archive == nullptr) {
    // When zip_open_from_source fails, the source stays with the caller, so it is freed here. On
    // success the archive owns it.
    zip_source_free(Source);
    const int Code = zip_error_code_zip(&Error);
    zip_error_fini(&Error);
    ThrowOpenError(Code);
  }
  zip_error_fini(&Error);
  // Bytes moves into the directory together with Archive, so the memory lives as long as the
  // archive reads it.
  return TXlsxArchive(std::make_unique<TLibzipDirectory>(Archive, std::move(Bytes)));
}

} // namespace norvalto::lists::detail
