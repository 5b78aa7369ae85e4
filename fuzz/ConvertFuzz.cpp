// Fuzz target for norvalto-cli convert. The first byte picks the delimiter,
// whether the first row is a header, whether the columns are given and how
// many bytes are read at a time; the rest is the list. Input that is not CSV
// may be refused (TConvertError); anything else must keep every row: the
// output read back with libcsv has as many records as the input, each with
// the input's fields unchanged and two more. Read in small blocks, the list
// must give the same bytes, or the same refusal, as read in one.
#include "CsvConvert.h"

#include <csv.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace norvalto::cli;

namespace {

using TRecord = std::vector<std::string>;

struct TRecords {
  std::vector<TRecord> All;
  TRecord Current;
};

void OnField(void* Text, std::size_t Length, void* Data) {
  static_cast<TRecords*>(Data)->Current.emplace_back(static_cast<const char*>(Text), Length);
}

void OnRecord(int, void* Data) {
  auto* Records = static_cast<TRecords*>(Data);
  Records->All.push_back(std::move(Records->Current));
  Records->Current.clear();
}

// A leading UTF-8 BOM is no part of the first field, as convert reads it.
std::vector<TRecord> ReadRecords(const char* Text, std::size_t Size, char Delimiter) {
  if (Size >= 3 && std::memcmp(Text, "\xEF\xBB\xBF", 3) == 0) {
    Text += 3;
    Size -= 3;
  }
  TRecords Records;
  csv_parser Parser{};
  csv_init(&Parser, 0);
  csv_set_delim(&Parser, static_cast<unsigned char>(Delimiter));
  csv_parse(&Parser, Text, Size, OnField, OnRecord, &Records);
  csv_fini(&Parser, OnField, OnRecord, &Records);
  csv_free(&Parser);
  return std::move(Records.All);
}

// Converts the list; true when it is refused as not CSV.
bool Convert(const char* Text, std::size_t Length, const TConvertOptions& Options, std::string& Output) {
  // fmemopen wants a buffer of at least one byte.
  std::string Input(Text, Length);
  Input.push_back('\0');
  std::FILE* In = fmemopen(Input.data(), Length == 0 ? 1 : Length, "rb");
  if (Length == 0)
    std::fgetc(In); // nothing to read: the one byte is consumed
  char* Written = nullptr;
  std::size_t WrittenSize = 0;
  std::FILE* Out = open_memstream(&Written, &WrittenSize);
  bool Refused = false;
  try {
    ConvertCsv(In, Out, Options);
  } catch (const TConvertError&) {
    Refused = true;
  }
  std::fclose(In);
  std::fclose(Out);
  Output.assign(Written, WrittenSize);
  std::free(Written);
  return Refused;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1)
    return 0;
  TConvertOptions Options;
  Options.Delimiter = ";,\t|"[Data[0] % 4];
  Options.Header = (Data[0] & 4) == 0;
  if (Data[0] & 8)
    Options.Columns = {1, 2, 3};
  // Small reads put block ends inside records, quotes, CR LF and the BOM.
  if (const int Small = Data[0] >> 4; Small != 0)
    Options.ReadSize = static_cast<std::size_t>(3 + Small);
  const char* Text = reinterpret_cast<const char*>(Data + 1);
  const std::size_t Length = Size - 1;

  std::string Output;
  const bool Refused = Convert(Text, Length, Options, Output);
  if (Options.ReadSize != TConvertOptions().ReadSize) {
    std::string Whole;
    TConvertOptions InOneBlock = Options;
    InOneBlock.ReadSize = TConvertOptions().ReadSize;
    if (Convert(Text, Length, InOneBlock, Whole) != Refused || (!Refused && Whole != Output))
      std::abort();
  }
  if (!Refused) {
    const std::vector<TRecord> Before = ReadRecords(Text, Length, *Options.Delimiter);
    const std::vector<TRecord> After = ReadRecords(Output.data(), Output.size(), *Options.Delimiter);
    if (Before.size() != After.size())
      std::abort();
    for (std::size_t R = 0; R < Before.size(); ++R) {
      if (After[R].size() != Before[R].size() + 2)
        std::abort();
      for (std::size_t F = 0; F < Before[R].size(); ++F)
        if (After[R][F] != Before[R][F])
          std::abort();
    }
  }
  return 0;
}
