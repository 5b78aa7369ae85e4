// Fuzz target for lists in UTF-16 ("Unicode text"). The first byte picks the
// options as convert_fuzz's does; the second the byte order (bit 0), whether
// the delimiter is told from the first line (bit 1), and how many bytes the
// reader is handed already read, as the format's detection hands them
// (bits 2-7), which puts the decoder's first refill inside a character. The
// rest is the list after its BOM.
//
// Decoding and encoding must change nothing: text that is valid UTF-16 comes
// out as the UTF-16 of what its UTF-8 comes out as through the CSV reader and
// writer, or is refused with the same message; text that is not is refused.
// Either way nothing but EConvertError may be thrown, and the UTF-8 run's
// output is UTF-8.
#include "lists/CsvConvert.h"
#include "lists/Utf16Csv.h"

#include "ListFuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace norvalto::lists;
using namespace norvalto::fuzz;

namespace {

std::uint32_t UnitAt(const std::string& Text, std::size_t At, bool BigEndian) {
  const auto First = static_cast<unsigned char>(Text[At]);
  const auto Second = static_cast<unsigned char>(Text[At + 1]);
  return BigEndian ? (First << 8) | Second : (Second << 8) | First;
}

void AppendUtf8(std::string& Out, std::uint32_t Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
    return;
  }
  const int Tail = Code < 0x800 ? 1 : Code < 0x10000 ? 2 : 3;
  static constexpr unsigned char Lead[] = {0, 0xC0, 0xE0, 0xF0};
  Out += static_cast<char>(Lead[Tail] | (Code >> (6 * Tail)));
  for (int I = Tail - 1; I >= 0; --I)
    Out += static_cast<char>(0x80 | ((Code >> (6 * I)) & 0x3F));
}

// The UTF-16 text in UTF-8, or nothing when it is not valid UTF-16.
std::optional<std::string> Utf8Of(const std::string& Text, bool BigEndian) {
  if (Text.size() % 2 != 0)
    return std::nullopt;
  std::string Out;
  for (std::size_t At = 0; At < Text.size(); At += 2) {
    std::uint32_t Code = UnitAt(Text, At, BigEndian);
    if (Code >= 0xDC00 && Code <= 0xDFFF)
      return std::nullopt;
    if (Code >= 0xD800 && Code <= 0xDBFF) {
      if (At + 4 > Text.size())
        return std::nullopt;
      const std::uint32_t Low = UnitAt(Text, At + 2, BigEndian);
      if (Low < 0xDC00 || Low > 0xDFFF)
        return std::nullopt;
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
      At += 2;
    }
    AppendUtf8(Out, Code);
  }
  return Out;
}

void AppendUnit(std::string& Out, std::uint32_t Unit, bool BigEndian) {
  const auto High = static_cast<char>(Unit >> 8);
  const auto Low = static_cast<char>(Unit & 0xFF);
  Out += BigEndian ? High : Low;
  Out += BigEndian ? Low : High;
}

// UTF-8 text in UTF-16, or nothing when it is not valid UTF-8.
std::optional<std::string> Utf16Of(const std::string& Text, bool BigEndian) {
  std::string Out;
  for (std::size_t At = 0; At < Text.size();) {
    const auto Lead = static_cast<unsigned char>(Text[At]);
    std::size_t Length = 0;
    if (Lead < 0x80)
      Length = 1;
    else if (Lead >= 0xC2 && Lead <= 0xDF)
      Length = 2;
    else if (Lead >= 0xE0 && Lead <= 0xEF)
      Length = 3;
    else if (Lead >= 0xF0 && Lead <= 0xF4)
      Length = 4;
    if (Length == 0 || At + Length > Text.size())
      return std::nullopt;
    std::uint32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
    for (std::size_t I = 1; I < Length; ++I) {
      const auto Next = static_cast<unsigned char>(Text[At + I]);
      if ((Next & 0xC0) != 0x80)
        return std::nullopt;
      Code = (Code << 6) | (Next & 0x3F);
    }
    static constexpr std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
      return std::nullopt;
    if (Code >= 0x10000) {
      AppendUnit(Out, 0xD800 + ((Code - 0x10000) >> 10), BigEndian);
      AppendUnit(Out, 0xDC00 + ((Code - 0x10000) & 0x3FF), BigEndian);
    } else {
      AppendUnit(Out, Code, BigEndian);
    }
    At += Length;
  }
  return Out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2)
    return 0;
  TConvertOptions Options = ConvertOptionsOfByte(Data[0]);
  const bool BigEndian = (Data[1] & 1) != 0;
  if (Data[1] & 2)
    Options.Delimiter.reset();
  const std::string Bom = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  const std::string Text(reinterpret_cast<const char*>(Data + 2), Size - 2);
  const std::string Input = Bom + Text;
  const std::size_t PrefixLength = std::min(Input.size(), Bom.size() + (Data[1] >> 2));

  const TMemoryRun Utf16Run = RunInMemory(Input.substr(PrefixLength), [&](std::FILE* In, std::FILE* Out) {
    TUtf16CsvReader Reader(In, Options.Delimiter, Options.ReadSize, std::string_view(Input).substr(0, PrefixLength),
                           Input.size());
    TUtf16CsvWriter Writer(Out, Reader.Delimiter(), BigEndian, Reader.SecondBom());
    ConvertList(Reader, Writer, Options);
  });

  const std::optional<std::string> Utf8 = Utf8Of(Text, BigEndian);
  if (!Utf8) {
    Check(Utf16Run.Refused, "text that is not UTF-16 is refused");
    return 0;
  }
  // With a BOM the CSV reader takes the text for UTF-8, as the UTF-16 reader
  // hands it on, and the writer writes the BOM back. A U+FEFF the text begins
  // with is that BOM, as it is to the CSV reader behind the UTF-16 one.
  const std::string Utf8Bom = "\xEF\xBB\xBF";
  const bool OwnBom = Utf8->starts_with(Utf8Bom);
  const TMemoryRun Utf8Run = RunInMemory(OwnBom ? *Utf8 : Utf8Bom + *Utf8, [&](std::FILE* In, std::FILE* Out) {
    ConvertCsv(In, Out, Options);
  });
  Check(Utf16Run.Refused == Utf8Run.Refused, "refused in UTF-16 as in UTF-8");
  if (Utf8Run.Refused) {
    Check(Utf16Run.Output == Utf8Run.Output, "the same refusal in UTF-16 as in UTF-8");
    return 0;
  }
  Check(Utf8Run.Output.starts_with(Utf8Bom), "the UTF-8 list keeps its BOM");
  const std::optional<std::string> Expected = Utf16Of(Utf8Run.Output.substr(OwnBom ? 0 : 3), BigEndian);
  Check(Expected.has_value(), "the output of a UTF-8 list is UTF-8");
  Check(Utf16Run.Output == Bom + *Expected, "the UTF-16 list comes out as the UTF-8 one does");
  return 0;
}
