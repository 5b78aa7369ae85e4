#pragma once

// A list converted from a file (or standard input, "-") into a file written
// whole and only then put in place (lists/OutputFile.h),
// or standard output: what norvalto-cli convert and the window run.
//
// The format is told from the first bytes (DetectListFormat): CSV, UTF-16
// CSV with a BOM, or an XLSX workbook; the output's follows -o's extension
// (.xlsx: a workbook; .csv or .txt: CSV), else the input's. CSV and UTF-16
// CSV come out as they came (encoding, BOM, delimiter, line ends); a
// workbook's list as CSV is UTF-8 with a BOM, ";" and CR LF (lists/
// XlsxListCsvWriter.h); a CSV list as a workbook is a sheet named after the
// file (SheetNameOf). A workbook is never written to standard output on a
// terminal; one read from standard input is held in memory whole, since a
// zip archive is read from its end. This is the one place where a format's
// reader and writer are chosen (MakeReader, MakeWriter in ListFile.cpp).

#include "lists/ListConvert.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace norvalto::lists {

enum class TListFormat { Csv, Utf16Csv, Xlsx, NotAList };

// The format of a list from its first bytes (up to 4 KiB; fewer at its end).
TListFormat DetectListFormat(std::string_view FirstBytes);

// "not a CSV text or an XLSX workbook", with the hint what to do.
std::string NotAListMessage();

// The reader of a list of that format from In, the file Input (or "-")
// already opened, whose first bytes Prefix have been read; Size is the
// file's, 0 when unknown. Throws EConvertError for what cannot be read.
std::unique_ptr<TListReader> MakeReader(TListFormat InputFormat, const std::string& Input, std::FILE* In,
                                        std::string_view Prefix, std::uint64_t Size, const TConvertOptions& Options);

// Converts Input into Output ("-": standard input or output). Refuses to
// write over the input. An interrupted, failed or cancelled run leaves no
// output file and an earlier one as it was. Throws as ConvertList does.
TConvertSummary ConvertFile(const std::string& Input, const std::string& Output, const TConvertOptions& Options,
                            TConvertProgress* Progress = nullptr, const std::atomic<bool>* Cancel = nullptr);

} // namespace norvalto::lists
