#include "lists/ListFile.h"

#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"
#include "lists/Format.h"
#include "lists/OutputFile.h"
#include "lists/Translate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>

namespace norvalto::lists {

namespace {

constexpr std::size_t SniffSize = 4096;

struct TInput {
  std::FILE* File = nullptr;
  ~TInput() {
    if (File && File != stdin)
      std::fclose(File);
  }
};

// The reader of a list of that format. Prefix: the bytes already read of In.
std::unique_ptr<TListReader> MakeReader(TListFormat Format, std::FILE* In, std::string_view Prefix,
                                        std::uint64_t Size, const TConvertOptions& Options) {
  switch (Format) {
  case TListFormat::Csv:
    return std::make_unique<TCsvReader>(In, Options.Delimiter, Options.ReadSize, Prefix, Size);
  case TListFormat::Utf16Csv: // read as UTF-8 CSV by a reader of its own (to come)
  case TListFormat::Xlsx:     // read by TXlsxReader behind a TListReader (to come)
  case TListFormat::NotAList: break;
  }
  throw EConvertError(NotAListMessage());
}

// The writer for Reader's list into Out (the same format as the input).
std::unique_ptr<TListWriter> MakeWriter(TListReader& Reader, std::FILE* Out) {
  auto& Csv = dynamic_cast<TCsvReader&>(Reader);
  return std::make_unique<TCsvWriter>(Out, Csv.Delimiter(), Csv.Bom());
}

} // namespace

TListFormat DetectListFormat(std::string_view FirstBytes) {
  if (FirstBytes.starts_with("\xFF\xFE") || FirstBytes.starts_with("\xFE\xFF"))
    return TListFormat::Utf16Csv;
  if (FirstBytes.starts_with("PK\x03\x04"))
    return TListFormat::Xlsx;
  // A text has no NUL and hardly any other control character but tab and
  // line ends; a binary file has them in its first bytes.
  for (char C : FirstBytes) {
    const auto Byte = static_cast<unsigned char>(C);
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
  if (!FromStdin && !ToStdout && SameFile(Input, Output))
    throw EConvertError(Format(Tr("refusing to write over the input file {path}"), Input));
  TInput In;
  In.File = FromStdin ? stdin : std::fopen(Input.c_str(), "rb");
  if (!In.File)
    throw std::runtime_error(Format(Tr("cannot open {path}: {reason}"), Input, std::strerror(errno)));
  std::uint64_t Size = 0;
  if (struct stat Info {}; fstat(fileno(In.File), &Info) == 0 && S_ISREG(Info.st_mode))
    Size = static_cast<std::uint64_t>(Info.st_size);

  std::string Prefix(SniffSize, '\0');
  Prefix.resize(std::fread(Prefix.data(), 1, Prefix.size(), In.File));
  if (Prefix.empty() && std::ferror(In.File))
    throw std::runtime_error(Format(Tr("cannot read the input: {reason}"), std::strerror(errno)));
  const std::unique_ptr<TListReader> Reader = MakeReader(DetectListFormat(Prefix), In.File, Prefix, Size, Options);

  std::optional<TOutputFile> OutFile;
  if (!ToStdout)
    OutFile.emplace(Output);
  const std::unique_ptr<TListWriter> Writer = MakeWriter(*Reader, OutFile ? OutFile->File() : stdout);
  const TConvertSummary Summary = ConvertList(*Reader, *Writer, Options, Progress, Cancel);
  if (OutFile)
    OutFile->Commit();
  else if (std::fflush(stdout) != 0)
    throw std::runtime_error(Format(Tr("cannot write the output: {reason}"), std::strerror(errno)));
  return Summary;
}

} // namespace norvalto::lists
