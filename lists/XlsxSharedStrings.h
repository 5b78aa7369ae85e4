#pragma once

// The shared strings of a workbook (xl/sharedStrings.xml), the one part the
// reader must hold whole, since any cell may point at any string: kept as
// blocks of text of 2 MiB, each string after its length (one byte up to 127
// characters), with where every 16th string starts, not as a string each.
// Blocks, not one growing text, so the table is never copied as it grows; a
// length byte and a quarter of a byte of position per string, not eight, so
// that a million rows of four texts each, all different, take some 41 MiB
// of table for their 36 MiB of text.
// Used by the reader only.

#include "lists/XlsxArchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::lists::detail {

// The text of a string item (<si> here, <is> in a sheet): the <t> of the
// item or of its rich-text runs (<r><t>), without the phonetic guides
// (<rPh><t>) Excel adds to Japanese text. Fed the events inside the item.
class TStringItemText {
public:
  void Start(std::string_view ALocalName);
  void End(std::string_view ALocalName);
  void Text(std::string_view AText); // throws EXmlPartError past XlsxMaxCellBytes
  // The text, with Excel's _xHHHH_ escapes of control characters decoded.
  void TakeInto(std::string& AOut);
  void Clear();

private:
  std::string FRaw;
  int FPhoneticDepth = 0;
  bool FInText = false;
};

// Replaces ECMA-376's _xHHHH_ escapes in AText by the characters, as UTF-8.
void DecodeXstring(std::string& AText);

class TXlsxSharedStrings {
public:
  // Throws EXlsxError when the part is damaged or over XlsxMaxSharedStringBytes.
  void Load(const TXlsxArchive& AArchive, const std::string& APartName);
  std::size_t Size() const { return FSize; }
  // AIndex < Size().
  std::string_view At(std::size_t AIndex) const;

private:
  // Appends a string (at most XlsxMaxCellBytes) as the next index.
  void Add(std::string_view AString);

  // A string never spans two blocks: one that does not fit in what is left
  // of a block starts the next, and a zero byte ends the block's strings.
  // FGroups[i] is where string 16 i starts, counted as if every block were
  // full; the strings after it follow one another.
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::vector<std::uint32_t> FGroups;
  std::uint32_t FUsed = 0; // where the next string goes, counted so
  std::size_t FSize = 0;
};

} // namespace norvalto::lists::detail
