#pragma once

// What the XLSX reader accepts before it calls a workbook a zip bomb or
// damaged. A real workbook stays far inside these; a crafted one meets them
// within a bounded time and memory and is refused with EXlsxError.

#include <cstddef>
#include <cstdint>

namespace norvalto::lists {

// No part of the zip archive may inflate to more than 2 GiB, as its header
// declares it or as it actually inflates. A sheet of a million rows with ten
// columns is some 300 MiB of XML.
inline constexpr std::uint64_t XlsxMaxPartBytes = std::uint64_t{2} << 30;

// A part that inflates beyond 1 MiB may do so at most 200 times its
// compressed size. Sheets compress some 10 to 30 times; deflate's ceiling is
// about 1,030, which is where single-layer zip bombs sit.
inline constexpr std::uint64_t XlsxMaxRatio = 200;
inline constexpr std::uint64_t XlsxRatioFreeBytes = std::uint64_t{1} << 20;

// The shared strings are the one part held in memory: their text, a length
// before each and a position for every 16th, 512 MiB at most. A workbook of
// a million rows of four different texts takes some 41 MiB of it.
inline constexpr std::uint64_t XlsxMaxSharedStringBytes = std::uint64_t{512} << 20;

// One cell's text, and one row's text together. Excel's own limit is 32,767
// characters a cell.
inline constexpr std::size_t XlsxMaxCellBytes = std::size_t{1} << 20;
inline constexpr std::size_t XlsxMaxRowBytes = std::size_t{16} << 20;

// The XML parser may take in this much of a part without reaching the end of
// a tag or a piece of text: it bounds what one tag can make it hold.
inline constexpr std::size_t XlsxMaxTokenBytes = std::size_t{16} << 20;

} // namespace norvalto::lists
