/*
 * Opens the input, reads its first 4 KiB to tell the format, picks the output format from -o's
 * extension, builds the matching reader and writer, and runs ConvertList between them. The bytes
 * read for the format test are handed to the reader as Prefix, so nothing read is lost. Output
 * goes to a TOutputFile that is committed only after ConvertList returns, or to standard output,
 * flushed at the end. The reader is made before any output file exists, so input refused as a list
 * creates no file.
 */
#include "lists/ListFile.h"

#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"
#include "lists/Format.h"
#include "lists/OutputFile.h"
#include "lists/Translate.h"
#include "lists/Utf16Csv.h"
#if NORVALTO_LISTS_XLSX
#include "lists/XlsxListCsvWriter.h"
#include "lists/XlsxListReader.h"
#include "lists/XlsxListWriter.h"
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace norvalto::lists {

namespace {

// Bytes read before the format is known: DetectListFormat looks at them, then the reader gets them
// back as Prefix.
constexpr std::size_t SniffSize = 4096;

// Closes the opened file on every way out of ConvertFile, throws included, but leaves stdin open.
struct TInput {
  std::FILE* File = nullptr;
  ~TInput() {
    if (File && File != stdin)
      std::fclose(File);
  }
};


// The format the output is written in: -o's extension, else the input's. A
// spreadsheet's format of its own is refused: text or an XLSX workbook under
// its name is a file the spreadsheet calls damaged.
TListFormat OutputFormat(const std::string& Output, TListFormat Input) {
  // Lowercased so that "OUT.XLSX" matches; "-" has no extension, so standard output keeps the
  // input's format.
  std::string Extension = Output == "-" ? std::string() : std::filesystem::path(Output).extension().string();
  std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (const char* Unwritten : {".xls", ".xlsm", ".xlsb", ".ods", ".fods", ".numbers"})
    if (Extension == Unwritten)
      throw EConvertError(
          Format(Tr("cannot write a {extension} file: name the output .xlsx for a workbook or .csv for a text list"),
                 Extension));
  if (Extension == ".xlsx")
    return TListFormat::Xlsx;
  // Only a workbook input is turned into CSV by these names: a UTF-16 CSV input saved as "out.csv"
  // stays UTF-16.
  if ((Extension == ".csv" || Extension == ".txt") && Input == TListFormat::Xlsx)
    return TListFormat::Csv;
  return Input;
}

// The writer for Reader's list into Out in that format: CSV and UTF-16 CSV
// as the input came; a workbook's list as CSV for an Italian spreadsheet.
std::unique_ptr<TListWriter> MakeWriter(TListReader& Reader, TListFormat OutFormat,
                                        [[maybe_unused]] const std::string& Input, std::FILE* Out) {
  if (OutFormat == TListFormat::Xlsx) {
#if NORVALTO_LISTS_XLSX
    // A workbook read keeps its sheet's name; a CSV list becomes a sheet named after the input
    // file.
    if (auto* Sheet = dynamic_cast<TXlsxListReader*>(&Reader))
      return std::make_unique<TXlsxListWriter>(Out, Sheet->SheetName(), true);
    return std::make_unique<TXlsxListWriter>(Out, SheetNameOf(Input), false);
#else
    throw EConvertError(NotAListMessage());
#endif
  }
  // The CSV writers take the reader's delimiter, BOM and byte order, so the output matches the
  // input's layout.
  if (auto* Csv = dynamic_cast<TCsvReader*>(&Reader))
    return std::make_unique<TCsvWriter>(Out, Csv->Delimiter(), Csv->Bom());
  if (auto* Utf16 = dynamic_cast<TUtf16CsvReader*>(&Reader))
    return std::make_unique<TUtf16CsvWriter>(Out, Utf16->Delimiter(), Utf16->BigEndian(), Utf16->SecondBom());
#if NORVALTO_LISTS_XLSX
  // Reached only by a workbook's reader written as CSV.
  return std::make_unique<TXlsxListCsvWriter>(Out);
#else
  throw EConvertError(NotAListMessage()); // only a workbook's reader is neither
#endif
}

} // namespace

std::unique_ptr<TListReader> MakeReader(TListFormat InputFormat, [[maybe_unused]] const std::string& Input,
                                        std::FILE* In, std::string_view Prefix, std::uint64_t Size,
                                        const TConvertOptions& Options) {
  // A NotAList input is let through here so that it gets the not-a-list message at the end
  // instead.
  if (!Options.Sheet.empty() && InputFormat != TListFormat::Xlsx && InputFormat != TListFormat::NotAList)
    throw EConvertError(Tr("--sheet names a sheet of an XLSX workbook, but the input is a CSV text"));
  switch (InputFormat) {
  case TListFormat::Csv:
    return std::make_unique<TCsvReader>(In, Options.Delimiter, Options.ReadSize, Prefix, Size);
  case TListFormat::Utf16Csv:
    return std::make_unique<TUtf16CsvReader>(In, Options.Delimiter, Options.ReadSize, Prefix, Size);
  case TListFormat::Xlsx:
#if NORVALTO_LISTS_XLSX
    try {
      // A named file is opened again by path, so In and Prefix go unused in this case.
      if (Input != "-")
        return std::make_unique<TXlsxListReader>(TXlsxReader(Input), Options.Sheet);
      // A zip archive is read from its end: standard input is held whole.
      std::string Bytes(Prefix);
      // Read in 1 MiB blocks, appended after the prefix already read.
      std::string Block(std::size_t{1} << 20, '\0');
      while (const std::size_t Got = std::fread(Block.data(), 1, Block.size(), In))
        Bytes.append(Block, 0, Got);
      if (std::ferror(In))
        throw std::runtime_error(Format(Tr("cannot read the input: {reason}"), std::strerror(errno)));
      return std::make_unique<TXlsxListReader>(TXlsxReader::FromBytes(std::move(Bytes)), Options.Sheet);
    } catch (const EXlsxError& E) {
      // Workbook errors become EConvertError, reported to the user like any list that cannot be
      // converted.
      throw EConvertError(E.what());
    }
#else
    // Without workbook support an XLSX input falls through to the not-a-list message.
    break;
#endif
  case TListFormat::NotAList: break;
  }
  throw EConvertError(NotAListMessage());
}

TListFormat DetectListFormat(std::string_view FirstBytes) {
  // A UTF-16 byte order mark, little-endian or big-endian.
  if (FirstBytes.starts_with("\xFF\xFE") || FirstBytes.starts_with("\xFE\xFF"))
    return TListFormat::Utf16Csv;
  // The zip local file header signature; any zip archive is taken for a workbook here.
  if (FirstBytes.starts_with("PK\x03\x04"))
    return TListFormat::Xlsx;
  // A text has no NUL and hardly any other control character but tab and
  // line ends; a binary file has them in its first bytes.
  for (char C : FirstBytes) {
    const auto Byte = static_cast<unsigned char>(C);
    // Tab, line ends, form feed and 0x1A pass; an empty input has no bytes to refuse and counts as
    // CSV.
    if (Byte == 0 || (Byte < 0x20 && Byte != '\t' && Byte != '\n' && Byte != '\r' && Byte != '\f' && Byte != 0x1A))
      return TListFormat::NotAList;
  }
  return TListFormat::Csv;
}

std::string NotAListMessage() {
  return Tr("not a CSV text or an XLSX workbook: save the sheet as CSV or XLSX in the spreadsheet and convert that");
}

TConvertSummary ConvertFile(const std::string& Input, const std::string& Output, const TConvertOptions& Options,
                            TConvertProgress* Progress, const std::atomic<bool>* Cancel) {
  const bool FromStdin = Input == "-";
  const bool ToStdout = Output == "-";
  // Skipped when either side is a stream, since there is no path to compare.
  if (!FromStdin && !ToStdout && SameFile(Input, Output))
    throw EConvertError(Format(Tr("refusing to write over the input file {path}"), Input));
  TInput In;
  In.File = FromStdin ? stdin : std::fopen(Input.c_str(), "rb");
  if (!In.File)
    throw std::runtime_error(Format(Tr("cannot open {path}: {reason}"), Input, std::strerror(errno)));
  std::uint64_t Size = 0;
  // Only a regular file's size is known; for a pipe Size stays 0, so progress has no total.
  if (struct stat Info {}; fstat(fileno(In.File), &Info) == 0 && S_ISREG(Info.st_mode))
    Size = static_cast<std::uint64_t>(Info.st_size);

  std::string Prefix(SniffSize, '\0');
  // Shrunk to what was read: a file of 100 bytes leaves a 100-byte prefix.
  Prefix.resize(std::fread(Prefix.data(), 1, Prefix.size(), In.File));
  if (Prefix.empty() && std::ferror(In.File))
    throw std::runtime_error(Format(Tr("cannot read the input: {reason}"), std::strerror(errno)));
  const TListFormat InputFormat = DetectListFormat(Prefix);
  const TListFormat Written = OutputFormat(Output, InputFormat);
  // Checked before the reader or any output file exists, so this refusal leaves nothing behind.
  if (ToStdout && Written == TListFormat::Xlsx && isatty(fileno(stdout)))
    throw EConvertError(Tr("a workbook is not for a terminal: give -o with a file name, or redirect standard output"));
  const std::unique_ptr<TListReader> Reader = MakeReader(InputFormat, Input, In.File, Prefix, Size, Options);

  std::optional<TOutputFile> OutFile;
  if (!ToStdout)
    OutFile.emplace(Output);
  const std::unique_ptr<TListWriter> Writer = MakeWriter(*Reader, Written, Input, OutFile ? OutFile->File() : stdout);
  const TConvertSummary Summary = ConvertList(*Reader, *Writer, Options, Progress, Cancel);
  // Commit follows a ConvertList that returned; when it throws, OutFile is destroyed uncommitted.
  // Standard output is flushed so that a failed write is reported instead of lost.
  if (OutFile)
    OutFile->Commit();
  else if (std::fflush(stdout) != 0)
    throw std::runtime_error(Format(Tr("cannot write the output: {reason}"), std::strerror(errno)));
  return Summary;
}

} // namespace norvalto::lists
