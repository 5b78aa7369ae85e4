#pragma once

// What the list fuzz targets share: the options a first byte picks, and a
// conversion run on memory streams.

#include "lists/ListConvert.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace norvalto::fuzz {

// Aborts, saying which promise broke, unless Condition holds.
void Check(bool Condition, const char* What);

// The delimiter (bits 0-1: detected from the list, ',', TAB or '|'),
// whether the first row is a header (bit 2),
// whether the columns are given by number (bit 3) and, when bits 4-7 are not
// all zero, a small read size, which puts block ends inside records, quotes,
// CR LF and the BOM.
lists::TConvertOptions ConvertOptionsOfByte(std::uint8_t Byte);

// What a run wrote, or the message of the EConvertError that refused the
// input.
struct TMemoryRun {
  bool Refused = false;
  std::string Output;
};

// Run(In, Out) with In reading Input and Out writing into memory. Any other
// exception goes on: the fuzzer reports it.
TMemoryRun RunInMemory(std::string_view Input, const std::function<void(std::FILE* In, std::FILE* Out)>& Run);

} // namespace norvalto::fuzz
