/*
 * Reads a CSV list from In and writes the converted list to Out, the writer keeping the delimiter
 * and byte order mark the reader found.
 */
#include "lists/CsvConvert.h"

#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"

namespace norvalto::lists {

TConvertSummary ConvertCsv(std::FILE* In, std::FILE* Out, const TConvertOptions& Options,
                           TConvertProgress* Progress, const std::atomic<bool>* Cancel) {
  TCsvReader Reader(In, Options.Delimiter, Options.ReadSize);
  TCsvWriter Writer(Out, Reader.Delimiter(), Reader.Bom());
  return ConvertList(Reader, Writer, Options, Progress, Cancel);
}

} // namespace norvalto::lists
