/*
 * Opens workbook parts through a TZipDirectory and enforces the size limits before and during
 * inflation. OpenPart refuses a part that is missing, of unknown size, encrypted, declared larger
 * than XlsxMaxPartBytes, or more compressed than XlsxMaxRatio allows. Otherwise it wraps the
 * directory's inflater in a TXlsxPartStream, whose Read throws as soon as the inflated bytes
 * exceed, or end short of, the declared size.
 */
#include "lists/XlsxArchive.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"

#include <utility>

namespace norvalto::lists::detail {

void ThrowEncryptedPart(const std::string& APartName) {
  throw EXlsxError(
      Format(Tr("the workbook's part {part} is encrypted: save the workbook without a password"), APartName));
}

TXlsxPartStream::TXlsxPartStream(std::unique_ptr<TPartInflater> AInflater, std::string APartName,
                                 std::uint64_t ADeclaredBytes)
    : FInflater(std::move(AInflater)), FPartName(std::move(APartName)), FDeclaredBytes(ADeclaredBytes) {}
TXlsxPartStream::TXlsxPartStream(TXlsxPartStream&&) noexcept = default;
TXlsxPartStream& TXlsxPartStream::operator=(TXlsxPartStream&&) noexcept = default;
TXlsxPartStream::~TXlsxPartStream() = default;

std::size_t TXlsxPartStream::Read(char* ABuffer, std::size_t ASize) {
  // One byte past the declared size is asked for, so that a part that
  // inflates to more than its header says is caught at once.
  const std::uint64_t Left = FDeclaredBytes - FReadBytes + 1;
  // Example: with 10 bytes declared and 10 read, Left is 1; an inflater still giving a byte takes
  // FReadBytes to 11, and Read throws.
  const std::size_t Got = FInflater->Read(ABuffer, static_cast<std::size_t>(ASize < Left ? ASize : Left));
  FReadBytes += Got;
  if (FReadBytes > FDeclaredBytes)
    throw EXlsxError(Format(Tr("the workbook is damaged or a zip bomb: the part {part} inflates to more than its "
                               "declared {bytes} bytes"),
                            FPartName, FDeclaredBytes));
  // A 0 from the inflater ends the part, and the count must then equal the declared size exactly.
  if (Got == 0 && FReadBytes != FDeclaredBytes)
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} ends after {read} of its {bytes} bytes"),
                            FPartName, FReadBytes, FDeclaredBytes));
  return Got;
}

TXlsxArchive::TXlsxArchive(std::unique_ptr<TZipDirectory> ADirectory) : FDirectory(std::move(ADirectory)) {}
TXlsxArchive::TXlsxArchive(TXlsxArchive&&) noexcept = default;
TXlsxArchive& TXlsxArchive::operator=(TXlsxArchive&&) noexcept = default;
TXlsxArchive::~TXlsxArchive() = default;

// Finds the part even when its sizes are unknown, unlike PartBytes.
bool TXlsxArchive::HasPart(const std::string& APartName) const { return FDirectory->Find(APartName).has_value(); }

std::optional<std::uint64_t> TXlsxArchive::PartBytes(const std::string& APartName) const {
  const std::optional<TPartEntry> Entry = FDirectory->Find(APartName);
  // Gives no size also when the directory cannot tell one, not only when the part is missing.
  if (!Entry || !Entry->SizesKnown)
    return std::nullopt;
  return Entry->Bytes;
}

TXlsxPartStream TXlsxArchive::OpenPart(const std::string& APartName) const {
  const std::optional<TPartEntry> Entry = FDirectory->Find(APartName);
  // The checks run in this order, so a missing part is reported before an encrypted one, and an
  // encrypted one before any limit.
  if (!Entry)
    throw EXlsxError(Format(Tr("the workbook is damaged: it has no part {part}"), APartName));
  if (!Entry->SizesKnown)
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} cannot be read"), APartName));
  if (Entry->Encrypted)
    ThrowEncryptedPart(APartName);
  // The declared sizes are checked before anything is inflated; Read then
  // holds the part to its declared size.
  if (Entry->Bytes > XlsxMaxPartBytes)
    throw EXlsxError(Format(Tr("the workbook is refused as a zip bomb: the part {part} declares {bytes} bytes, more "
                               "than the limit of {limit} bytes"),
                            APartName, Entry->Bytes, XlsxMaxPartBytes));
  // Dividing the declared bytes, rather than multiplying the compressed ones, keeps the test from
  // overflowing; parts up to XlsxRatioFreeBytes skip the ratio test.
  if (Entry->Bytes > XlsxRatioFreeBytes && Entry->Bytes / XlsxMaxRatio > Entry->CompressedBytes)
    throw EXlsxError(Format(Tr("the workbook is refused as a zip bomb: the part {part} declares {bytes} bytes from "
                               "{compressed} compressed, more than {ratio} times as many"),
                            APartName, Entry->Bytes, Entry->CompressedBytes, XlsxMaxRatio));
  // The stream is held to Entry->Bytes, the size that has just passed these checks.
  return TXlsxPartStream(FDirectory->Open(APartName), APartName, Entry->Bytes);
}

} // namespace norvalto::lists::detail
