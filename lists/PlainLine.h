#pragma once

// Reading plain lines (TPlainLine, lists/ListIo.h) in place, in the bytes a
// reader holds (TPlainText): the converter reads line after line itself,
// without a call to the reader for each.
//
//   TPlainText Text;
//   if (Reader.PlainText(Text)) {
//     const char* At = Text.Begin;
//     while (const char* Next = ReadPlainLine(Text, At, Line)) {
//       ...                                // Line.Bytes, Line.Cell(I), Line.LineEnd
//       At = Next, ++Lines;
//     }
//     Reader.SkipPlainText(At, Lines);     // Next() gives the rows from At on
//   }
//
// Everything here is always inlined: the page's module is built for size,
// and would call each function for every line.

#include "lists/ListIo.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace norvalto::lists {

namespace detail {

// The plain line at Begin (TPlainLine): the first CR or LF before End, with
// the cells' ends in Line; nullptr at a quote before it, at more than
// MaxPlainCells cells, or when there is no line end before End. The bytes up
// to 15 past End may be read.
[[gnu::always_inline]] inline const char* ScanPlainLine(const char* Begin, const char* End, char Delimiter,
                                                         TPlainLine& Line) {
  std::size_t Cells = 0;
  const auto EndCell = [&](const char* At) __attribute__((always_inline)) {
    if (Cells == MaxPlainCells)
      return false;
    Line.CellEnds[Cells++] = static_cast<std::uint32_t>(At - Begin);
    return true;
  };
  // A look at several bytes finds the line end, any quote, and the
  // delimiters before them, and writes their cells' ends into the room
  // CellEnds has past MaxPlainCells; the width is checked once a look. The
  // last look may go past End, where a line end found is none, and the cells
  // written meanwhile are of no use.
#ifdef __SSE2__
  // Sixteen bytes at a time.
  const __m128i Lf = _mm_set1_epi8('\n');
  const __m128i Cr = _mm_set1_epi8('\r');
  const __m128i Quote = _mm_set1_epi8('"');
  const __m128i DelimiterBytes = _mm_set1_epi8(Delimiter);
  for (const char* At = Begin; At < End; At += 16) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    const __m128i Found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, Lf), _mm_cmpeq_epi8(Bytes, Cr)), _mm_cmpeq_epi8(Bytes, Quote));
    const auto Ends = static_cast<unsigned>(_mm_movemask_epi8(Found));
    auto Delimiters = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, DelimiterBytes)));
    if (Ends != 0)
      Delimiters &= (1u << std::countr_zero(Ends)) - 1; // those before the end
    for (; Delimiters != 0; Delimiters &= Delimiters - 1)
      Line.CellEnds[Cells++] = static_cast<std::uint32_t>(At + std::countr_zero(Delimiters) - Begin);
    if (Cells > MaxPlainCells)
      return nullptr;
    if (Ends != 0) {
      const char* Eol = At + std::countr_zero(Ends);
      if (Eol >= End || *Eol == '"' || !EndCell(Eol))
        return nullptr;
      Line.Cells = Cells;
      return Eol;
    }
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time (the page's engine has no SSE2): the high bit of
    // each byte that is the character looked for, exactly, with no carry
    // from one byte into the next.
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7F;
    const auto Bytes = [](char C) __attribute__((always_inline)) {
      return std::uint64_t{0x0101010101010101} * static_cast<unsigned char>(C);
    };
    const auto Equal = [&](std::uint64_t Word, std::uint64_t Pattern) __attribute__((always_inline)) {
      const std::uint64_t X = Word ^ Pattern;
      return ~(((X & Low7) + Low7) | X | Low7);
    };
    const std::uint64_t Lf = Bytes('\n'), Cr = Bytes('\r'), Quote = Bytes('"'), DelimiterBytes = Bytes(Delimiter);
    for (const char* At = Begin; At < End; At += 8) {
      std::uint64_t Word;
      std::memcpy(&Word, At, 8);
      const std::uint64_t Ends = Equal(Word, Lf) | Equal(Word, Cr) | Equal(Word, Quote);
      std::uint64_t Delimiters = Equal(Word, DelimiterBytes);
      if (Ends != 0)
        Delimiters &= (std::uint64_t{1} << std::countr_zero(Ends)) - 1; // those before the end
      for (; Delimiters != 0; Delimiters &= Delimiters - 1)
        Line.CellEnds[Cells++] = static_cast<std::uint32_t>(At + std::countr_zero(Delimiters) / 8 - Begin);
      if (Cells > MaxPlainCells)
        return nullptr;
      if (Ends != 0) {
        const char* Eol = At + std::countr_zero(Ends) / 8;
        if (Eol >= End || *Eol == '"' || !EndCell(Eol))
          return nullptr;
        Line.Cells = Cells;
        return Eol;
      }
    }
    return nullptr;
  }
  for (const char* At = Begin; At != End; ++At) {
    if (*At == '"')
      return nullptr;
    if (*At == '\n' || *At == '\r') {
      if (!EndCell(At))
        return nullptr;
      Line.Cells = Cells;
      return At;
    }
    if (*At == Delimiter && !EndCell(At))
      return nullptr;
  }
#endif
  return nullptr;
}

} // namespace detail

// The plain line at At, in Text, into Line: the
// end of its line end, where the next row begins; nullptr when the row at At
// is no plain line or does not end before Text.End. A CR LF is one line end;
// a CR last in Text is one alone, since Text never ends within a CR LF.
[[gnu::always_inline]] inline const char* ReadPlainLine(const TPlainText& Text, const char* At, TPlainLine& Line) {
  const char* const Eol = detail::ScanPlainLine(At, Text.End, Text.Delimiter, Line);
  if (!Eol)
    return nullptr;
  const char* LineEnd = Eol + 1;
  if (*Eol == '\r' && LineEnd != Text.End && *LineEnd == '\n')
    ++LineEnd;
  Line.Bytes = {At, static_cast<std::size_t>(Eol - At)};
  Line.LineEnd = {Eol, static_cast<std::size_t>(LineEnd - Eol)};
  return LineEnd;
}

} // namespace norvalto::lists
