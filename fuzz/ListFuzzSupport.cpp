/*
 * Runs a conversion between two in-memory streams: fmemopen feeds the input and open_memstream
 * collects the output, and only an EConvertError counts as a refusal. Its options come from one
 * fuzz byte.
 */
#include "ListFuzzSupport.h"

#include <cstdlib>

namespace norvalto::fuzz {

void Check(bool Condition, const char* What) {
  if (!Condition) {
    std::fprintf(stderr, "broken promise: %s\n", What);
    std::abort();
  }
}

lists::TConvertOptions ConvertOptionsOfByte(std::uint8_t Byte) {
  lists::TConvertOptions Options;
  // Example: byte 0x16 gives 22 % 4 = 2, so TAB; bit 2 is set, so there is no header; 22 >> 4 = 1,
  // so ReadSize is 4.
  if (Byte % 4 != 0)
    Options.Delimiter = ";,\t|"[Byte % 4];
  Options.Header = (Byte & 4) == 0;
  if (Byte & 8)
    Options.Columns = {"1", "2", "3"};
  if (const int Small = Byte >> 4; Small != 0)
    Options.ReadSize = static_cast<std::size_t>(3 + Small);
  return Options;
}

TMemoryRun RunInMemory(std::string_view Input, const std::function<void(std::FILE* In, std::FILE* Out)>& Run) {
  // fmemopen wants a buffer of at least one byte.
  std::string Bytes(Input);
  Bytes.push_back('\0');
  std::FILE* In = fmemopen(Bytes.data(), Input.empty() ? 1 : Input.size(), "rb");
  if (Input.empty())
    std::fgetc(In); // nothing to read: the one byte is consumed
  char* Written = nullptr;
  std::size_t WrittenSize = 0;
  std::FILE* Out = open_memstream(&Written, &WrittenSize);
  TMemoryRun Result;
  try {
    Run(In, Out);
  } catch (const lists::EConvertError& E) {
    Result.Refused = true;
    Result.Output = E.what();
  }
  // Out is closed before Written is read, because open_memstream sets Written and WrittenSize only
  // on fflush or fclose.
  std::fclose(In);
  std::fclose(Out);
  if (!Result.Refused)
    Result.Output.assign(Written, WrittenSize);
  std::free(Written);
  return Result;
}

} // namespace norvalto::fuzz
