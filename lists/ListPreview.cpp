/*
 * Builds a preview of a list file by reading its first rows the way the conversion would.
 * PreviewList sniffs up to SniffSize bytes to detect the format, stops early with a NotAList
 * refusal, and otherwise hands those bytes to the format's reader. Each row it pulls goes through
 * Keep into the preview, while the first records are checked for a header row. Any exception
 * thrown while reading becomes an Unreadable refusal carrying that exception's message.
 */
#include "lists/ListPreview.h"

#include "lists/CsvReader.h"
#include "lists/Format.h"
#include "lists/IbanComposer.h"
#include "lists/Translate.h"
#include "lists/Utf16Csv.h"

#include <norvalto/Countries.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace norvalto::lists {

namespace {

constexpr std::size_t SniffSize = 4096; // as ConvertFile tells the format

struct TFileCloser {
  void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

void Keep(TListPreview& Preview, const TListRow& Row) {
  std::vector<std::string> Cells;
  if (Row.Kind == TListRowKind::Passthrough)
    Cells.push_back(Row.Raw);
  else
    for (const TListCell& Cell : Row.View())
      Cells.push_back(Cell.Kind == TListCellKind::Empty ? std::string() : Cell.Text);
  // Width is the largest cell count among the rows kept; a passthrough row counts as one cell.
  Preview.Width = std::max(Preview.Width, Cells.size());
  Preview.Rows.push_back(std::move(Cells));
  Preview.RowNumbers.push_back(Row.Number);
}

} // namespace

TListPreview PreviewList(const std::string& Path, const TConvertOptions& Options, std::size_t MaxRows) {
  // This check sits outside the try, so an unknown country escapes as EConvertError instead of
  // turning into an Unreadable refusal.
  const TCountry* DefaultCountry = FindCountry(Options.Country);
  if (!DefaultCountry)
    throw EConvertError(
        Format(Tr("unknown country '{code}' (the countries are {codes})"), Options.Country, CountryCodes()));
  TListPreview Preview;
  try {
    const TFilePtr In(std::fopen(Path.c_str(), "rb"));
    if (!In)
      throw std::runtime_error(Format(Tr("cannot open {path}: {reason}"), Path, std::strerror(errno)));
    // Size stays 0 when fstat fails or the input is not a regular file, such as a pipe.
    std::uint64_t Size = 0;
    if (struct stat Info {}; fstat(fileno(In.get()), &Info) == 0 && S_ISREG(Info.st_mode))
      Size = static_cast<std::uint64_t>(Info.st_size);
    std::string Prefix(SniffSize, '\0');
    // The prefix shrinks to the bytes actually read. An empty file gives an empty prefix and, with
    // no read error, still reaches format detection.
    Prefix.resize(std::fread(Prefix.data(), 1, Prefix.size(), In.get()));
    if (Prefix.empty() && std::ferror(In.get()))
      throw std::runtime_error(Format(Tr("cannot read the input: {reason}"), std::strerror(errno)));
    Preview.Format = DetectListFormat(Prefix);
    if (Preview.Format == TListFormat::NotAList) {
      Preview.Refusal = TPreviewRefusal::NotAList;
      Preview.Message = NotAListMessage();
      return Preview;
    }
    // The reader gets Prefix because those bytes have already been consumed from In.
    const std::unique_ptr<TListReader> Reader = MakeReader(Preview.Format, Path, In.get(), Prefix, Size, Options);
    if (const auto* Csv = dynamic_cast<const TCsvReader*>(Reader.get()))
      Preview.Delimiter = Csv->Delimiter();
    else if (const auto* Utf16 = dynamic_cast<const TUtf16CsvReader*>(Reader.get()))
      Preview.Delimiter = Utf16->Delimiter();

    // The header as the converter's FindHeader looks for it: the first of the
    // first ten records that names the columns.
    const bool Search = Options.Header;
    std::size_t Records = 0;
    std::uint64_t FirstLine = 0;
    std::string FirstMissing;
    TListRow Row;
    while (Preview.Rows.size() < MaxRows && Reader->Next(Row)) {
      Keep(Preview, Row);
      // Rows are kept up to MaxRows even after the header is found. Only records are searched, and
      // the search stops once HeaderSearchRows records have failed.
      if (!Search || Row.Kind != TListRowKind::Record || Preview.HeaderRow != NoColumn || Records == HeaderSearchRows)
        continue;
      THeaderColumns Columns = ReadHeaderColumns(Row.View(), Options.Columns, *DefaultCountry);
      if (Columns.Found()) {
        // This indexes Rows, which includes passthrough rows, so it can differ from Records.
        Preview.HeaderRow = Preview.Rows.size() - 1;
        Preview.Columns = std::move(Columns);
      } else if (Records++ == 0) {
        FirstLine = Row.Number;
        FirstMissing = std::move(Columns.Missing);
      }
    }
    // When no record was read at all, for example an empty file or only blank lines, there is no
    // NoHeader refusal.
    if (Search && Preview.HeaderRow == NoColumn && Records > 0) {
      Preview.Refusal = TPreviewRefusal::NoHeader;
      Preview.Missing = FirstMissing;
      Preview.Message = NoHeaderMessage(FirstLine, FirstMissing, !Options.Columns.empty(), Options.HintColumnsOption);
    }
  } catch (const std::exception& E) {
    // A damaged workbook, a text that is no CSV, a file that cannot be read.
    Preview.Refusal = TPreviewRefusal::Unreadable;
    Preview.Message = E.what();
  }
  return Preview;
}

} // namespace norvalto::lists
