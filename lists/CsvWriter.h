#pragma once

// Writes a list as CSV, a TListWriter (lists/ListIo.h): the cells taken from
// the input as their raw bytes, so every field comes out as it went in
// (quotes, encoding, blanks), each row with its own line end; new cells
// quoted where the delimiter, a quote or a line break needs it, in the
// input's encoding (SetTextEncoding; UTF-8 unless told). Output is buffered in
// blocks of 1 MiB.

#include "lists/ListIo.h"

#include <array>
#include <cstdio>
#include <string>
#include <memory>
#include <string_view>

namespace norvalto::lists {

class TCsvWriter : public TListWriter {
public:
  // Writes Bom (the input's, or nothing) first.
  TCsvWriter(std::FILE* Out, char Delimiter, std::string_view Bom = {});

  void Write(const TListRow& Source, std::span<const TOutputCell> Cells) override;
  void WritePassthrough(const TListRow& Source) override;
  void SetTextEncoding(TTextEncoding Encoding) override;
  bool WritesPlainLines(char Delimiter) const override;
  TPlainRoom PlainRoom(std::size_t Size) override;
  void CommitPlainRoom(const char* To) override;
  // Flushes what is buffered into Out; the caller closes it.
  void Finish() override;

private:
  void Append(std::string_view Text);
  void Append(char C);
  void Grow(std::size_t Size);
  void AppendNew(std::string_view Text);
  void FlushIfFull();

  std::FILE* FOut;
  char FDelimiter;
  TTextEncoding FEncoding = TTextEncoding::Utf8;
  std::string FEncoded; // a new cell's text in Windows-1252
  std::string FNeedsQuotes;
  // Bytes that send a new cell's text the slow way: those that need quotes,
  // and non-ASCII bytes when it must be put into Windows-1252.
  std::array<bool, 256> FSpecial{};
  // A Plain cell (ASCII letters and digits) is written as it is unless the
  // delimiter is one of them.
  bool FPlainNeedsNoCare = true;
  // The output not yet written: FUsed bytes of FBuffer's FSize.
  std::unique_ptr<char[]> FBuffer;
  std::size_t FSize = 0;
  std::size_t FUsed = 0;
};

} // namespace norvalto::lists
