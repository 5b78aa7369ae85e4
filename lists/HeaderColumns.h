#pragma once

// Where a header row puts the columns the converter reads and the ones it
// adds: the one reading of a header that the converter (lists/ListConvert.h)
// and the preview (lists/ListPreview.h) share, so that what the window shows
// is what the conversion will do.

#include "lists/ListIo.h"

#include <norvalto/Countries.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::lists {

inline constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);
// The header is one of the first ten rows.
inline constexpr std::size_t HeaderSearchRows = 10;

// Column slots: what the converter reads of a row.
enum TSlot : std::size_t { BankSlot, BranchSlot, AccountSlot, CountrySlot, SlotCount };

struct THeaderColumns {
  std::array<std::size_t, SlotCount> Parts{NoColumn, NoColumn, NoColumn, NoColumn};
  // The added columns of a list converted before (the last of each name).
  std::size_t Iban = NoColumn, Error = NoColumn, Note = NoColumn;
  // What the header lacks, for the message; empty when it names them all.
  std::string Missing;

  bool Found() const { return Missing.empty(); }
  bool InPlace() const { return Iban != NoColumn && Error != NoColumn && Note != NoColumn; }
};

// Reads Header as the converter does: the columns by the header's words, or
// Given (bank, branch, account[, country], each a 1-based number or a header
// name) checked against it. DefaultCountry decides whether a branch column
// is needed when there is no country column.
THeaderColumns ReadHeaderColumns(std::span<const TListCell> Header, const std::vector<std::string>& Given,
                                 const TCountry& DefaultCountry);

// The index of a column given by its number from 1 (ANumber all digits):
// "0" gives NoColumn, and a number past std::size_t a column no list has.
std::size_t ColumnIndex(std::string_view ANumber);

// The message when none of the first rows is a header: Line is the first
// record's, Missing what it lacked; HintOption: it names --columns.
std::string NoHeaderMessage(std::uint64_t Line, const std::string& Missing, bool ColumnsGiven, bool HintOption);

} // namespace norvalto::lists
