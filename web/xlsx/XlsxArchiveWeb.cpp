// The web page's build of TXlsxArchive's directory (lists/XlsxArchive.h):
// the workbook the list worker holds. The page has no zlib: before the
// conversion starts, js/workbook-zip.js reads the zip's central directory
// and inflates the workbook's XML parts with the browser's
// DecompressionStream into blobs (Module.norvaltoWorkbook); here they are
// read a slice at a time, as the CSV list is. The limits, and the checks of
// declared against inflated sizes, are TXlsxArchive's own.

#include "lists/XlsxArchive.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

namespace norvalto::lists::detail {

namespace {

// What the worker found in the file: 0 a zip archive, 1 no zip archive, 2 a
// damaged one; AReason receives why (UTF-8, cut to ASize bytes).
EM_JS(int, norvalto_workbook_state, (char* AReason, int ASize), {
  const workbook = Module.norvaltoWorkbook;
  new TextEncoder().encodeInto(workbook.reason || "", HEAPU8.subarray(AReason, AReason + ASize - 1));
  return workbook.state;
});

// The part's index, or -1; AFields receives sizes known, encrypted, inflated
// and compressed bytes. Names are found without regard to case, as libzip's
// are.
EM_JS(int, norvalto_workbook_find, (const char* AName, double* AFields), {
  const index = Module.norvaltoWorkbook.index.get(UTF8ToString(AName).toLowerCase());
  if (index === undefined) return -1;
  const part = Module.norvaltoWorkbook.parts[index];
  HEAPF64.set([part.sizesKnown ? 1 : 0, part.encrypted ? 1 : 0, part.bytes, part.compressed], AFields >> 3);
  return index;
});

// Up to ASize bytes of the inflated part from AAt; -1 when the part was
// not inflated, or when its inflation failed at this point (the reason into
// AInto, cut to ASize bytes).
EM_JS(double, norvalto_workbook_read, (int AIndex, char* AInto, double ASize, double AAt), {
  const part = Module.norvaltoWorkbook.parts[AIndex];
  if (part.inflated && AAt < part.inflated.size) {
    const bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(part.inflated.slice(AAt, AAt + ASize)));
    HEAPU8.set(bytes, AInto);
    return bytes.length;
  }
  if (part.inflated && !part.fault) return 0;
  new TextEncoder().encodeInto(part.fault || 'not inflated', HEAPU8.subarray(AInto, AInto + ASize - 1));
  return -1;
});

std::string TextAt(const std::string& ABuffer) { return std::string(ABuffer.c_str()); }

class TWorkerInflater : public TPartInflater {
public:
  TWorkerInflater(int AIndex, std::string APartName) : FIndex(AIndex), FPartName(std::move(APartName)) {}

  std::size_t Read(char* ABuffer, std::size_t ASize) override {
    const double Got = norvalto_workbook_read(FIndex, ABuffer, static_cast<double>(ASize), FAt);
    if (Got < 0) {
      std::string Reason(512, '\0');
      norvalto_workbook_read(FIndex, Reason.data(), static_cast<double>(Reason.size()), FAt);
      throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} cannot be inflated ({reason})"),
                              FPartName, TextAt(Reason)));
    }
    FAt += Got;
    return static_cast<std::size_t>(Got);
  }

private:
  int FIndex;
  std::string FPartName;
  double FAt = 0;
};

class TWorkerDirectory : public TZipDirectory {
public:
  std::optional<TPartEntry> Find(const std::string& APartName) const override {
    double Fields[4] = {};
    if (norvalto_workbook_find(APartName.c_str(), Fields) < 0)
      return std::nullopt;
    TPartEntry Entry;
    Entry.SizesKnown = Fields[0] != 0;
    Entry.Encrypted = Fields[1] != 0;
    Entry.Bytes = static_cast<std::uint64_t>(Fields[2]);
    Entry.CompressedBytes = static_cast<std::uint64_t>(Fields[3]);
    return Entry;
  }

  std::unique_ptr<TPartInflater> Open(const std::string& APartName) const override {
    double Fields[4] = {};
    const int Index = norvalto_workbook_find(APartName.c_str(), Fields);
    if (Index < 0)
      throw EXlsxError(Format(Tr("the workbook is damaged: it has no part {part}"), APartName));
    return std::make_unique<TWorkerInflater>(Index, APartName);
  }
};

} // namespace

// The worker's workbook: APath only names it.
TXlsxArchive::TXlsxArchive(const std::filesystem::path&) {
  std::string Reason(512, '\0');
  switch (norvalto_workbook_state(Reason.data(), static_cast<int>(Reason.size()))) {
  case 0:
    FDirectory = std::make_unique<TWorkerDirectory>();
    return;
  case 1:
    throw EXlsxError(Tr("this is not an XLSX workbook: it is not a zip archive"));
  default:
    throw EXlsxError(Format(Tr("the workbook is damaged or incomplete: its zip archive cannot be read ({reason})"),
                            TextAt(Reason)));
  }
}

} // namespace norvalto::lists::detail
