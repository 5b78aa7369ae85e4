#pragma once

// A CSV list converted from one stream into another (lists/ListConvert.h's
// rules, lists/CsvReader.h and lists/CsvWriter.h): for tests, fuzzing and
// callers that hold the streams themselves. Throws as ConvertList does.

#include "lists/ListConvert.h"

#include <cstdio>

namespace norvalto::lists {

TConvertSummary ConvertCsv(std::FILE* In, std::FILE* Out, const TConvertOptions& Options,
                           TConvertProgress* Progress = nullptr, const std::atomic<bool>* Cancel = nullptr);

} // namespace norvalto::lists
