#pragma once

// A list converted from a file (or standard input, "-") into a file written
// whole under a temporary name and renamed into place (lists/OutputFile.h),
// or standard output: what norvalto-cli convert and the window run.
//
// The format is told from the first bytes (DetectListFormat): CSV, UTF-16
// CSV with a BOM, or an XLSX workbook; the output's follows -o's extension,
// else the input's. This is the one place where a format's reader and writer
// are chosen (MakeReader, MakeWriter below).

#include "lists/ListConvert.h"

#include <atomic>
#include <string>
#include <string_view>

namespace norvalto::lists {

enum class TListFormat { Csv, Utf16Csv, Xlsx, NotAList };

// The format of a list from its first bytes (up to 4 KiB; fewer at its end).
TListFormat DetectListFormat(std::string_view FirstBytes);

// "not a CSV text or an XLSX workbook", with the hint what to do.
std::string NotAListMessage();

// Converts Input into Output ("-": standard input or output). Refuses to
// write over the input. An interrupted, failed or cancelled run leaves no
// output file and an earlier one as it was. Throws as ConvertList does.
TConvertSummary ConvertFile(const std::string& Input, const std::string& Output, const TConvertOptions& Options,
                            TConvertProgress* Progress = nullptr, const std::atomic<bool>* Cancel = nullptr);

} // namespace norvalto::lists
