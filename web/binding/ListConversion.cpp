#include "web/binding/ListConversion.h"

#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"
#include "lists/Utf16Csv.h"
#include "lists/XlsxListReader.h"
#include "lists/XlsxListWriter.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include <sys/types.h>

namespace norvalto::web {

namespace {

constexpr std::size_t ReadSize = std::size_t{1} << 20;

// A FILE closed (and for a memory stream, its buffer completed) when done.
struct TCloseFile {
  void operator()(std::FILE* AFile) const { std::fclose(AFile); }
};
using TFile = std::unique_ptr<std::FILE, TCloseFile>;

// The output written straight into a string reserved ahead: open_memstream
// would grow its buffer by copies and clear every new part of it, a good
// share of a large list's time.
ssize_t AppendTo(void* AOutput, const char* AData, std::size_t ASize) {
  static_cast<std::string*>(AOutput)->append(AData, ASize);
  return static_cast<ssize_t>(ASize);
}

TFile OpenString(std::string& AOutput) {
  cookie_io_functions_t Functions{};
  Functions.write = AppendTo;
  return TFile(fopencookie(&AOutput, "wb", Functions));
}

} // namespace

TListKind ListKindOf(std::string_view FirstBytes) {
  if (FirstBytes.starts_with(std::string_view("PK\x03\x04", 4)))
    return TListKind::Xlsx;
  if (FirstBytes.starts_with("\xFF\xFE") || FirstBytes.starts_with("\xFE\xFF"))
    return TListKind::Utf16Csv;
  return TListKind::Csv;
}

TListConversion ConvertListStream(std::FILE* In, std::uint64_t Size, lists::TConvertProgress* Progress) {
  TListConversion Result;
  // The first bytes tell the kind; the reader takes them as already read.
  char First[4];
  const std::size_t FirstSize = std::fread(First, 1, sizeof First, In);
  const std::string_view Prefix(First, FirstSize);
  const TListKind Kind = ListKindOf(Prefix);
  try {
    // The added columns (an IBAN and its separators, about 30 bytes a row)
    // make a list of short rows up to about twice as long. Growing the
    // output by copies would cost more than reserving memory that may never
    // be touched; when that much cannot be had, the output grows as it goes.
    try {
      Result.Output.reserve(static_cast<std::size_t>(2 * Size + (std::size_t{1} << 20)));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    TFile Out(OpenString(Result.Output));
    if (!Out)
      throw std::bad_alloc();
    std::unique_ptr<lists::TListReader> Reader;
    std::unique_ptr<lists::TListWriter> Writer;
    if (Kind == TListKind::Xlsx) {
      // The first sheet, into a workbook of that sheet, as the command line
      // converts a workbook with no --sheet; the worker has inflated it.
      auto Sheet = std::make_unique<lists::TXlsxListReader>(lists::TXlsxReader("workbook"), std::string());
      Writer = std::make_unique<lists::TXlsxListWriter>(Out.get(), Sheet->SheetName(), true);
      Reader = std::move(Sheet);
    } else if (Kind == TListKind::Utf16Csv) {
      auto Utf16 = std::make_unique<lists::TUtf16CsvReader>(In, std::nullopt, ReadSize, Prefix, Size);
      Writer = std::make_unique<lists::TUtf16CsvWriter>(Out.get(), Utf16->Delimiter(), Utf16->BigEndian(),
                                                        Utf16->SecondBom());
      Reader = std::move(Utf16);
    } else {
      auto Csv = std::make_unique<lists::TCsvReader>(In, std::nullopt, ReadSize, Prefix, Size);
      Writer = std::make_unique<lists::TCsvWriter>(Out.get(), Csv->Delimiter(), Csv->Bom());
      Reader = std::move(Csv);
    }
    lists::TConvertOptions Options;
    Options.HintColumnsOption = false; // the page has no --columns
    Result.Summary = lists::ConvertList(*Reader, *Writer, Options, Progress);
    Writer.reset();
    if (std::fflush(Out.get()) != 0)
      throw std::bad_alloc();
    Result.Done = true;
  } catch (const std::exception& Error) {
    Result.Output.clear();
    Result.Message = Error.what();
  }
  return Result;
}

} // namespace norvalto::web
