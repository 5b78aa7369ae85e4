#pragma once

// The shared strings of a workbook (xl/sharedStrings.xml), the one part the
// reader must hold whole, since any cell may point at any string: kept as
// blocks of text of 1 MiB with the end of each string, not as a string each.
// Blocks, not one growing text, so the table is never copied as it grows: a
// million rows of unique names and codes take some 35 MiB, not twice that.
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
  std::size_t Size() const { return FEnds.size(); }
  // AIndex < Size().
  std::string_view At(std::size_t AIndex) const;

private:
  // Appends a string (at most XlsxMaxCellBytes) as the next index.
  void Add(std::string_view AString);

  // A string never spans two blocks: one that does not fit in what is left
  // of a block starts the next, and the rest of the block stays unused.
  // FEnds[i] is where string i ends, counted as if every block were full.
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::vector<std::uint32_t> FEnds;
};

} // namespace norvalto::lists::detail
