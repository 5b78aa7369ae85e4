#include "lists/XlsxArchive.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"

#include <zip.h>

#include <string_view>
#include <utility>

namespace norvalto::lists::detail {

namespace {

constexpr const char* EncryptedMessage =
    NORVALTO_N_("the workbook's part {part} is encrypted: save the workbook without a password");

std::string LibzipMessage(int ACode) {
  zip_error_t Error;
  zip_error_init_with_code(&Error, ACode);
  std::string Message = zip_error_strerror(&Error);
  zip_error_fini(&Error);
  return Message;
}

// What libzip's open error means to someone who picked a file.
[[noreturn]] void ThrowOpenError(int ACode) {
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

} // namespace

void TXlsxPartStream::TCloser::operator()(zip_file* AFile) const { zip_fclose(AFile); }

TXlsxPartStream::TXlsxPartStream(zip_file* AFile, std::string APartName, std::uint64_t ADeclaredBytes)
    : FFile(AFile), FPartName(std::move(APartName)), FDeclaredBytes(ADeclaredBytes) {}
TXlsxPartStream::TXlsxPartStream(TXlsxPartStream&&) noexcept = default;
TXlsxPartStream& TXlsxPartStream::operator=(TXlsxPartStream&&) noexcept = default;
TXlsxPartStream::~TXlsxPartStream() = default;

std::size_t TXlsxPartStream::Read(char* ABuffer, std::size_t ASize) {
  // One byte past the declared size is asked for, so that a part that
  // inflates to more than its header says is caught at once.
  const std::uint64_t Left = FDeclaredBytes - FReadBytes + 1;
  const auto Want = static_cast<zip_uint64_t>(ASize < Left ? ASize : Left);
  const zip_int64_t Got = zip_fread(FFile.get(), ABuffer, Want);
  if (Got < 0)
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} cannot be inflated ({reason})"), FPartName,
                            zip_file_strerror(FFile.get())));
  FReadBytes += static_cast<std::uint64_t>(Got);
  if (FReadBytes > FDeclaredBytes)
    throw EXlsxError(Format(Tr("the workbook is damaged or a zip bomb: the part {part} inflates to more than its "
                               "declared {bytes} bytes"),
                            FPartName, FDeclaredBytes));
  if (Got == 0 && FReadBytes != FDeclaredBytes)
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} ends after {read} of its {bytes} bytes"),
                            FPartName, FReadBytes, FDeclaredBytes));
  return static_cast<std::size_t>(Got);
}

void TXlsxArchive::TDiscarder::operator()(zip* AArchive) const { zip_discard(AArchive); }

TXlsxArchive::TXlsxArchive(const std::filesystem::path& APath) {
  int Code = ZIP_ER_OK;
  // ZIP_CHECKCONS: libzip compares the central directory with the local
  // headers, so a cut or patched file is refused here rather than midway.
  zip* Archive = zip_open(APath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &Code);
  if (Archive == nullptr)
    ThrowOpenError(Code);
  FArchive.reset(Archive);
}

TXlsxArchive TXlsxArchive::FromBytes(std::string ABytes) {
  TXlsxArchive Result;
  Result.FBytes = std::make_unique<std::string>(std::move(ABytes));
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t* Source = zip_source_buffer_create(Result.FBytes->data(), Result.FBytes->size(), 0, &Error);
  if (Source == nullptr) {
    const int Code = zip_error_code_zip(&Error);
    zip_error_fini(&Error);
    ThrowOpenError(Code);
  }
  zip* Archive = zip_open_from_source(Source, ZIP_RDONLY | ZIP_CHECKCONS, &Error);
  if (Archive == nullptr) {
    zip_source_free(Source);
    const int Code = zip_error_code_zip(&Error);
    zip_error_fini(&Error);
    ThrowOpenError(Code);
  }
  zip_error_fini(&Error);
  Result.FArchive.reset(Archive);
  return Result;
}

TXlsxArchive::TXlsxArchive(TXlsxArchive&&) noexcept = default;
TXlsxArchive& TXlsxArchive::operator=(TXlsxArchive&&) noexcept = default;
TXlsxArchive::~TXlsxArchive() = default;

bool TXlsxArchive::HasPart(const std::string& APartName) const {
  return zip_name_locate(FArchive.get(), APartName.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::uint64_t> TXlsxArchive::PartBytes(const std::string& APartName) const {
  const zip_int64_t Index = zip_name_locate(FArchive.get(), APartName.c_str(), ZIP_FL_NOCASE);
  zip_stat_t Stat;
  if (Index < 0 || zip_stat_index(FArchive.get(), static_cast<zip_uint64_t>(Index), 0, &Stat) != 0 ||
      (Stat.valid & ZIP_STAT_SIZE) == 0)
    return std::nullopt;
  return Stat.size;
}

TXlsxPartStream TXlsxArchive::OpenPart(const std::string& APartName) const {
  const zip_int64_t Index = zip_name_locate(FArchive.get(), APartName.c_str(), ZIP_FL_NOCASE);
  if (Index < 0)
    throw EXlsxError(Format(Tr("the workbook is damaged: it has no part {part}"), APartName));
  zip_stat_t Stat;
  if (zip_stat_index(FArchive.get(), static_cast<zip_uint64_t>(Index), 0, &Stat) != 0 ||
      (Stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} cannot be read"), APartName));
  if ((Stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && Stat.encryption_method != ZIP_EM_NONE)
    throw EXlsxError(Format(Tr(EncryptedMessage), APartName));
  // The declared sizes are checked before anything is inflated; Read then
  // holds the part to its declared size.
  if (Stat.size > XlsxMaxPartBytes)
    throw EXlsxError(Format(Tr("the workbook is refused as a zip bomb: the part {part} declares {bytes} bytes, more "
                               "than the limit of {limit} bytes"),
                            APartName, Stat.size, XlsxMaxPartBytes));
  if (Stat.size > XlsxRatioFreeBytes && Stat.size / XlsxMaxRatio > Stat.comp_size)
    throw EXlsxError(Format(Tr("the workbook is refused as a zip bomb: the part {part} declares {bytes} bytes from "
                               "{compressed} compressed, more than {ratio} times as many"),
                            APartName, Stat.size, Stat.comp_size, XlsxMaxRatio));
  zip_file* File = zip_fopen_index(FArchive.get(), static_cast<zip_uint64_t>(Index), 0);
  if (File == nullptr) {
    const int Code = zip_error_code_zip(zip_get_error(FArchive.get()));
    if (Code == ZIP_ER_NOPASSWD || Code == ZIP_ER_WRONGPASSWD)
      throw EXlsxError(Format(Tr(EncryptedMessage), APartName));
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} cannot be read ({reason})"), APartName,
                            zip_strerror(FArchive.get())));
  }
  return TXlsxPartStream(File, APartName, Stat.size);
}

} // namespace norvalto::lists::detail
