#include "web/binding/ListConversion.h"

#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"
#include "lists/Utf16Csv.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace norvalto::web {

namespace {

constexpr std::size_t ReadSize = std::size_t{1} << 20;

// A FILE closed (and for a memory stream, its buffer completed) when done.
struct TCloseFile {
  void operator()(std::FILE* AFile) const { std::fclose(AFile); }
};
using TFile = std::unique_ptr<std::FILE, TCloseFile>;

} // namespace

TListKind ListKindOf(std::string_view FirstBytes) {
  if (FirstBytes.starts_with(std::string_view("PK\x03\x04", 4)))
    return TListKind::Xlsx;
  if (FirstBytes.starts_with("\xFF\xFE") || FirstBytes.starts_with("\xFE\xFF"))
    return TListKind::Utf16Csv;
  return TListKind::Csv;
}

TListConversion ConvertListBytes(std::string_view Input, lists::TConvertProgress* Progress) {
  TListConversion Result;
  const TListKind Kind = ListKindOf(Input.substr(0, 4));
  if (Kind == TListKind::Xlsx) {
    Result.Message = "le cartelle XLSX non si convertono in questa pagina: salvare il foglio come CSV nel programma "
                     "del foglio di calcolo e convertire quello";
    return Result;
  }
  char* OutBuffer = nullptr;
  std::size_t OutSize = 0;
  try {
    // Opened for reading, fmemopen never writes to its buffer. It takes no
    // empty one: an empty list is one byte read away.
    static char Nothing = '\0';
    const TFile In(Input.empty() ? fmemopen(&Nothing, 1, "rb")
                                 : fmemopen(const_cast<char*>(Input.data()), Input.size(), "rb"));
    TFile Out(open_memstream(&OutBuffer, &OutSize));
    if (!In || !Out)
      throw std::bad_alloc();
    if (Input.empty())
      std::fseek(In.get(), 0, SEEK_END);
    const std::uint64_t Size = Input.size();
    std::unique_ptr<lists::TListReader> Reader;
    std::unique_ptr<lists::TListWriter> Writer;
    if (Kind == TListKind::Utf16Csv) {
      auto Utf16 = std::make_unique<lists::TUtf16CsvReader>(In.get(), std::nullopt, ReadSize, std::string_view(), Size);
      Writer = std::make_unique<lists::TUtf16CsvWriter>(Out.get(), Utf16->Delimiter(), Utf16->BigEndian());
      Reader = std::move(Utf16);
    } else {
      auto Csv = std::make_unique<lists::TCsvReader>(In.get(), std::nullopt, ReadSize, std::string_view(), Size);
      Writer = std::make_unique<lists::TCsvWriter>(Out.get(), Csv->Delimiter(), Csv->Bom());
      Reader = std::move(Csv);
    }
    Result.Summary = lists::ConvertList(*Reader, *Writer, lists::TConvertOptions{}, Progress);
    Writer.reset();
    Out.reset(); // completes OutBuffer
    Result.Output.assign(OutBuffer, OutSize);
    Result.Done = true;
  } catch (const std::exception& Error) {
    Result.Message = Error.what();
  }
  std::free(OutBuffer);
  return Result;
}

} // namespace norvalto::web
