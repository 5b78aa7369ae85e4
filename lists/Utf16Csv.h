#pragma once

// A CSV list in UTF-16 with a BOM, little or big endian: what a spreadsheet
// saves as "Unicode text" (tab-separated). The reader decodes it to UTF-8 as
// it streams and hands it to TCsvReader, so that the converter sees UTF-8 CSV
// with the same rules as any other; the writer encodes TCsvWriter's output
// back into the input's byte order, with its BOM. Line ends and every kept
// field come back byte for byte: decoding valid UTF-16 and encoding it again
// is exact.
//
// Text that is not valid UTF-16 (a surrogate without its pair, an odd number
// of bytes) is refused with an EConvertError naming the line, never replaced:
// a replacement character could not be written back as it came.

#include "lists/CsvReader.h"
#include "lists/CsvWriter.h"
#include "lists/ListIo.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace norvalto::lists {

// The decoding and encoding streams behind the reader and the writer.
struct TUtf16Decoder;
struct TUtf16Encoder;

class TUtf16CsvReader : public TListReader {
public:
  // Reads In from where Prefix ends: Prefix holds the bytes already read of
  // it, and begins with the BOM. Reads the first line at once.
  TUtf16CsvReader(std::FILE* In, std::optional<char> Delimiter, std::size_t ReadSize, std::string_view Prefix,
                  std::uint64_t TotalBytes);
  ~TUtf16CsvReader() override;
  TUtf16CsvReader(const TUtf16CsvReader&) = delete;
  TUtf16CsvReader& operator=(const TUtf16CsvReader&) = delete;

  char Delimiter() const;
  bool BigEndian() const;
  // A U+FEFF right after the BOM, in UTF-8, or nothing: the CSV reader takes
  // it for a BOM of the decoded text, and the writer must give it back.
  std::string_view SecondBom() const;

  bool Next(TListRow& Row) override;
  std::uint64_t BytesRead() const override; // of the UTF-16 input
  std::uint64_t TotalBytes() const override;

private:
  [[noreturn]] void ThrowDecodingError() const;

  // Declared so that they are destroyed in reverse: the CSV reader before
  // its stream, the stream before the decoder behind it, also when the
  // constructor throws.
  std::unique_ptr<TUtf16Decoder> FDecoder;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> FDecoded{nullptr, &std::fclose};
  std::unique_ptr<TCsvReader> FCsv;
  std::uint64_t FTotal;
};

class TUtf16CsvWriter : public TListWriter {
public:
  // Writes the BOM of that byte order first, then the reader's SecondBom.
  TUtf16CsvWriter(std::FILE* Out, char Delimiter, bool BigEndian, std::string_view SecondBom = {});
  ~TUtf16CsvWriter() override;
  TUtf16CsvWriter(const TUtf16CsvWriter&) = delete;
  TUtf16CsvWriter& operator=(const TUtf16CsvWriter&) = delete;

  void Write(const TListRow& Source, std::span<const TOutputCell> Cells) override;
  void WritePassthrough(const TListRow& Source) override;
  void Finish() override;

private:
  std::unique_ptr<TUtf16Encoder> FEncoder;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> FEncoded{nullptr, &std::fclose};
  std::unique_ptr<TCsvWriter> FCsv;
};

} // namespace norvalto::lists
