/*
 * Bridges UTF-16 files to the byte-oriented CSV reader and writer through fopencookie streams. For
 * reading, TCsvReader pulls from a cookie FILE* whose ReadDecoded refills TUtf16Decoder from In in
 * blocks and hands out UTF-8. A decoding fault ends that stream, and TUtf16CsvReader turns the
 * stored Error into an EConvertError after each CSV call. For writing, TCsvWriter writes into an
 * unbuffered cookie FILE* whose WriteEncoded turns each chunk into UTF-16 for Out, carrying a cut
 * UTF-8 sequence over to the next call.
 */
#include "lists/Utf16Csv.h"

#include "lists/Format.h"
#include "lists/ListConvert.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/types.h>

namespace norvalto::lists {

namespace {
// Size of each fread from the UTF-16 input: 64 KiB.
constexpr std::size_t DecodeBlock = std::size_t{64} << 10;

// Writes one code unit as two bytes in the stream's byte order, the most significant byte first
// when BigEndian.
void AppendUnit(std::string& Out, char16_t Unit, bool BigEndian) {
  const auto High = static_cast<char>(Unit >> 8);
  const auto Low = static_cast<char>(Unit & 0xFF);
  Out += BigEndian ? High : Low;
  Out += BigEndian ? Low : High;
}
} // namespace

// UTF-16 in, UTF-8 out, for a FILE* of fopencookie that TCsvReader reads. On
// text that is not UTF-16 it stops (the stream ends) and says why in Error.
struct TUtf16Decoder {
  std::FILE* In = nullptr;
  bool BigEndian = false;
  std::string Input; // bytes read, not yet decoded, from InputAt
  std::size_t InputAt = 0;
  std::string Output; // decoded, not yet handed out, from OutputAt
  std::size_t OutputAt = 0;
  // Bytes taken from In, the prefix included, as reported by BytesRead.
  std::uint64_t Read = 0;
  // The line being decoded, named in error messages; CountLine advances it.
  std::uint64_t Line = 1;
  bool LastWasCr = false;
  bool Ended = false;
  std::string Error;

  // Needs two bytes from At on; Decode keeps At + 2 within Input.
  char16_t UnitAt(std::size_t At) const {
    const auto First = static_cast<unsigned char>(Input[At]);
    const auto Second = static_cast<unsigned char>(Input[At + 1]);
    return static_cast<char16_t>(BigEndian ? (First << 8) | Second : (Second << 8) | First);
  }

  // Decode stops at each Fail, and a non-empty Error ends the stream, so Error holds the first
  // fault only.
  void Fail(const std::string& Reason) { Error = Format(Tr("line {number}: {reason}"), Line, Reason); }

  // A CR LF pair counts as one line end, while a lone CR or a lone LF counts as one each.
  void CountLine(char32_t Code) {
    if (Code == '\r' || (Code == '\n' && !LastWasCr))
      ++Line;
    LastWasCr = Code == '\r';
  }

  // Decodes what is whole of Input; at its end, what is left is an error.
  void Decode() {
    // Decode runs only once Output has been drained, so dropping the handed-out part loses nothing
    // pending.
    Output.erase(0, OutputAt);
    OutputAt = 0;
    std::size_t At = InputAt;
    while (At + 2 <= Input.size()) {
      const char16_t Unit = UnitAt(At);
      char32_t Code = Unit;
      if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
        Fail(Format(Tr("a UTF-16 low surrogate {code} without the high one before it: the text is damaged; save "
                       "the sheet again as Unicode text"),
                    HexName("U+", Unit, 4)));
        break;
      }
      if (Unit >= 0xD800 && Unit <= 0xDBFF) {
        // A high surrogate at the end of the bytes read so far waits for the next block, unless
        // the input has ended.
        if (At + 4 > Input.size()) {
          if (Ended)
            Fail(Format(Tr("a UTF-16 high surrogate {code} without the low one after it: the text is damaged; save "
                           "the sheet again as Unicode text"),
                        HexName("U+", Unit, 4)));
          break;
        }
        const char16_t Next = UnitAt(At + 2);
        if (Next < 0xDC00 || Next > 0xDFFF) {
          Fail(Format(Tr("a UTF-16 high surrogate {code} without the low one after it: the text is damaged; save "
                         "the sheet again as Unicode text"),
                      HexName("U+", Unit, 4)));
          break;
        }
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        Code = 0x10000 + ((static_cast<char32_t>(Unit) - 0xD800) << 10) + (Next - 0xDC00);
        At += 2;
      }
      At += 2;
      AppendUtf8(Code, Output);
      CountLine(Code);
    }
    // A pending half unit or a high surrogate waiting for its pair stays in Input for the next
    // Refill.
    InputAt = At;
    // Only once input has ended is one leftover byte an odd length; before then it waits for its
    // partner.
    if (Error.empty() && Ended && InputAt + 1 == Input.size())
      Fail(Tr("the UTF-16 text ends in half a character: is the file cut short?"));
  }

  // More input read and decoded; false when reading failed (errno says why).
  bool Refill() {
    // Undecoded bytes move to the front, so a unit split across two blocks joins up.
    Input.erase(0, InputAt);
    InputAt = 0;
    const std::size_t Kept = Input.size();
    Input.resize(Kept + DecodeBlock);
    const std::size_t Got = std::fread(Input.data() + Kept, 1, DecodeBlock, In);
    Input.resize(Kept + Got);
    // Zero bytes without an error means end of file; Decode then runs once more to report a
    // leftover byte or surrogate.
    if (Got == 0) {
      if (std::ferror(In))
        return false;
      Ended = true;
    }
    Read += Got;
    Decode();
    return true;
  }

  static ssize_t ReadDecoded(void* Cookie, char* Buffer, std::size_t Size) {
    auto& Self = *static_cast<TUtf16Decoder*>(Cookie);
    while (Self.OutputAt == Self.Output.size()) {
      // Returning 0 tells the CSV reader the stream has ended, both at the real end and after a
      // decoding fault; the loop also covers a refill that yields no whole character.
      if (!Self.Error.empty() || (Self.Ended && Self.InputAt == Self.Input.size()))
        return 0;
      if (!Self.Refill())
        return -1;
    }
    const std::size_t Count = std::min(Size, Self.Output.size() - Self.OutputAt);
    std::memcpy(Buffer, Self.Output.data() + Self.OutputAt, Count);
    Self.OutputAt += Count;
    return static_cast<ssize_t>(Count);
  }
};

// UTF-8 in, UTF-16 out into Out, for a FILE* of fopencookie that TCsvWriter
// writes; a character cut between two writes waits in Partial.
struct TUtf16Encoder {
  std::FILE* Out = nullptr;
  bool BigEndian = false;
  std::string Partial;
  std::string Encoded;
  bool Invalid = false;

  // The UTF-8 sequences of Text into Encoded; a cut one at its end into
  // Partial. False on a byte that is no UTF-8.
  bool Encode(std::string_view Text) {
    std::size_t At = 0;
    while (At < Text.size()) {
      const auto Lead = static_cast<unsigned char>(Text[At]);
      std::size_t Length = 1;
      char32_t Code = Lead;
      if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        Code = Lead & 0x07;
      } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        Code = Lead & 0x0F;
      } else if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
        Code = Lead & 0x1F;
      } else if (Lead >= 0x80) {
        return false;
      }
      if (At + Length > Text.size()) {
        // A cut sequence goes into Partial unchecked; its continuation bytes are checked once the
        // next write completes it.
        Partial.assign(Text.substr(At));
        return true;
      }
      for (std::size_t I = 1; I < Length; ++I) {
        const auto Byte = static_cast<unsigned char>(Text[At + I]);
        if ((Byte & 0xC0) != 0x80)
          return false;
        Code = (Code << 6) | (Byte & 0x3F);
      }
      // Indexed by Length, the least code point each length may encode, which refuses overlong
      // forms; index 1 is 0 since every ASCII byte is valid.
      static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
      if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return false;
      if (Code >= 0x10000) {
        // Example: 0x1F600 - 0x10000 = 0xF600 gives D83D (0xF600 >> 10 = 0x3D) and DE00 (0xF600 &
        // 0x3FF = 0x200).
        AppendUnit(Encoded, static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10)), BigEndian);
        AppendUnit(Encoded, static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF)), BigEndian);
      } else {
        AppendUnit(Encoded, static_cast<char16_t>(Code), BigEndian);
      }
      At += Length;
    }
    return true;
  }

  static ssize_t WriteEncoded(void* Cookie, const char* Data, std::size_t Size) {
    auto& Self = *static_cast<TUtf16Encoder*>(Cookie);
    // Encoded holds one call's output only; Partial from the previous call goes before Data.
    Self.Encoded.clear();
    std::string Joined;
    std::string_view Text(Data, Size);
    if (!Self.Partial.empty()) {
      Joined = std::move(Self.Partial) + std::string(Text);
      Text = Joined;
    }
    Self.Partial.clear();
    if (!Self.Encode(Text)) {
      Self.Invalid = true;
      // EILSEQ with 0 written makes the stream report an error; Invalid lets Finish name the
      // cause.
      errno = EILSEQ;
      return 0;
    }
    if (std::fwrite(Self.Encoded.data(), 1, Self.Encoded.size(), Self.Out) != Self.Encoded.size())
      return 0;
    // Size counts all of Data as consumed, including bytes now held in Partial.
    return static_cast<ssize_t>(Size);
  }
};

TUtf16CsvReader::TUtf16CsvReader(std::FILE* In, std::optional<char> Delimiter, std::size_t ReadSize,
                                 std::string_view Prefix, std::uint64_t TotalBytes)
    : FDecoder(std::make_unique<TUtf16Decoder>()), FTotal(TotalBytes) {
  TUtf16Decoder& Decoder = *FDecoder;
  Decoder.In = In;
  // Anything but a big-endian BOM is read as little endian; the two BOM bytes are skipped, and the
  // rest of Prefix is decoded before In.
  Decoder.BigEndian = Prefix.starts_with("\xFE\xFF");
  Decoder.Input.assign(Prefix.substr(std::min<std::size_t>(2, Prefix.size())));
  // The BOM counts among the bytes read.
  Decoder.Read = Prefix.size();
  FDecoded.reset(fopencookie(FDecoder.get(), "r", {TUtf16Decoder::ReadDecoded, nullptr, nullptr, nullptr}));
  if (FDecoded == nullptr)
    throw std::bad_alloc();
  try {
    // TCsvReader reads its first line here, from the decoded stream, so it gets no prefix or
    // total. An EConvertError raised here may come from a stream ended early by a decoding fault,
    // so that fault is reported instead.
    FCsv = std::make_unique<TCsvReader>(FDecoded.get(), Delimiter, ReadSize, std::string_view{}, 0);
  } catch (const EConvertError&) {
    if (!Decoder.Error.empty())
      ThrowDecodingError();
    throw;
  }
  // Reading the first line may meet a decoding fault even when the CSV reader itself does not
  // fail.
  if (!Decoder.Error.empty())
    ThrowDecodingError();
}

TUtf16CsvReader::~TUtf16CsvReader() = default;

void TUtf16CsvReader::ThrowDecodingError() const { throw EConvertError(FDecoder->Error); }

char TUtf16CsvReader::Delimiter() const { return FCsv->Delimiter(); }
bool TUtf16CsvReader::BigEndian() const { return FDecoder->BigEndian; }
std::string_view TUtf16CsvReader::SecondBom() const { return FCsv->Bom(); }
std::uint64_t TUtf16CsvReader::BytesRead() const { return FDecoder->Read; }
std::uint64_t TUtf16CsvReader::TotalBytes() const { return FTotal; }

// The decoder reads ahead of the rows given: a decoding error is thrown as
// soon as it is seen, naming its own line, since the run fails anyway.
bool TUtf16CsvReader::Next(TListRow& Row) {
  bool Got = false;
  try {
    Got = FCsv->Next(Row);
  } catch (const EConvertError&) {
    if (!FDecoder->Error.empty())
      ThrowDecodingError();
    throw;
  }
  if (!FDecoder->Error.empty())
    ThrowDecodingError();
  return Got;
}

TUtf16CsvWriter::TUtf16CsvWriter(std::FILE* Out, char Delimiter, bool BigEndian, std::string_view SecondBom)
    : FEncoder(std::make_unique<TUtf16Encoder>()) {
  FEncoder->Out = Out;
  FEncoder->BigEndian = BigEndian;
  // The BOM goes straight to Out, before any encoded text.
  const std::string_view Bom = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  if (std::fwrite(Bom.data(), 1, Bom.size(), Out) != Bom.size())
    throw std::runtime_error(Format(Tr("cannot write the output: {reason}"), std::strerror(errno)));
  FEncoded.reset(fopencookie(FEncoder.get(), "w", {nullptr, TUtf16Encoder::WriteEncoded, nullptr, nullptr}));
  if (FEncoded == nullptr)
    throw std::bad_alloc();
  // TCsvWriter buffers already.
  setvbuf(FEncoded.get(), nullptr, _IONBF, 0);
  FCsv = std::make_unique<TCsvWriter>(FEncoded.get(), Delimiter, SecondBom);
}

TUtf16CsvWriter::~TUtf16CsvWriter() = default;

void TUtf16CsvWriter::Write(const TListRow& Source, std::span<const TOutputCell> Cells) { FCsv->Write(Source, Cells); }

void TUtf16CsvWriter::WritePassthrough(const TListRow& Source) { FCsv->WritePassthrough(Source); }

void TUtf16CsvWriter::Finish() {
  FCsv->Finish();
  // Checked after TCsvWriter's Finish has pushed its last bytes through; anything left in Partial
  // is a sequence that never completed.
  if (FEncoder->Invalid || !FEncoder->Partial.empty())
    throw std::logic_error("the UTF-16 writer was given text that is not UTF-8");
}

} // namespace norvalto::lists
