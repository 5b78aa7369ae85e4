#include "lists/XlsxSharedStrings.h"

#include "lists/Format.h"
#include "lists/TextEncoding.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"
#include "lists/XlsxXml.h"

#include <cstring>
#include <functional>
#include <utility>

namespace norvalto::lists::detail {

void TStringItemText::Start(std::string_view ALocalName) {
  if (ALocalName == "rPh")
    ++FPhoneticDepth;
  else if (ALocalName == "t")
    FInText = FPhoneticDepth == 0;
}

void TStringItemText::End(std::string_view ALocalName) {
  if (ALocalName == "rPh")
    --FPhoneticDepth;
  else if (ALocalName == "t")
    FInText = false;
}

void TStringItemText::Text(std::string_view AText) {
  if (!FInText)
    return;
  if (FRaw.size() + AText.size() > XlsxMaxCellBytes)
    throw EXmlPartError(Format(Tr("has a string longer than {bytes} bytes"), XlsxMaxCellBytes));
  FRaw.append(AText);
}

void TStringItemText::TakeInto(std::string& AOut) {
  DecodeXstring(FRaw);
  AOut.swap(FRaw);
  Clear();
}

void TStringItemText::Clear() {
  FRaw.clear();
  FPhoneticDepth = 0;
  FInText = false;
}

namespace {

int HexValue(char AChar) {
  if (AChar >= '0' && AChar <= '9')
    return AChar - '0';
  if (AChar >= 'A' && AChar <= 'F')
    return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'f')
    return AChar - 'a' + 10;
  return -1;
}

} // namespace

void DecodeXstring(std::string& AText) {
  if (AText.find("_x") == std::string::npos)
    return;
  std::string Out;
  Out.reserve(AText.size());
  std::size_t At = 0;
  while (At < AText.size()) {
    if (At + 7 <= AText.size() && AText[At] == '_' && AText[At + 1] == 'x' && AText[At + 6] == '_') {
      std::uint32_t Code = 0;
      bool Hex = true;
      for (std::size_t Digit = At + 2; Digit < At + 6; ++Digit) {
        const int Value = HexValue(AText[Digit]);
        Hex = Hex && Value >= 0;
        Code = Code * 16 + static_cast<std::uint32_t>(Value < 0 ? 0 : Value);
      }
      if (Hex) {
        // Half a surrogate pair is no character.
        AppendUtf8(Code >= 0xD800 && Code <= 0xDFFF ? 0xFFFD : Code, Out);
        At += 7;
        continue;
      }
    }
    Out += AText[At++];
  }
  AText.swap(Out);
}

namespace {

constexpr std::uint32_t BlockShift = 21;
constexpr std::uint32_t BlockBytes = std::uint32_t{1} << BlockShift;
constexpr std::size_t GroupShift = 4; // a position kept for every 16th string
// A length takes at most 3 bytes (7 bits each) before its string.
static_assert(XlsxMaxCellBytes < (std::size_t{1} << 21) && XlsxMaxCellBytes + 3 < BlockBytes,
              "a string and its length fit in a block");

// The length of a string, one more than it so that 0 ends a block, in 7-bit
// groups, low first; the high bit says another group follows.
std::size_t PutLength(char* AAt, std::uint32_t ALength) {
  std::uint32_t Value = ALength + 1;
  std::size_t Bytes = 0;
  for (; Value >= 0x80; Value >>= 7)
    AAt[Bytes++] = static_cast<char>(0x80 | (Value & 0x7F));
  AAt[Bytes++] = static_cast<char>(Value);
  return Bytes;
}

// Reads a length put by PutLength; 0 is the end of the block.
std::uint32_t GetLength(const char*& AAt) {
  std::uint32_t Value = 0;
  for (int Shift = 0;; Shift += 7) {
    const auto Byte = static_cast<unsigned char>(*AAt++);
    Value |= static_cast<std::uint32_t>(Byte & 0x7F) << Shift;
    if ((Byte & 0x80) == 0)
      return Value;
  }
}

class TSharedStringsHandler final : public TXmlHandler {
public:
  explicit TSharedStringsHandler(std::function<void(std::string_view)> AAdd) : FAdd(std::move(AAdd)) {}

  void OnStart(std::string_view ALocalName, const char**) override {
    if (ALocalName == "si")
      FInItem = true;
    else if (FInItem)
      FItem.Start(ALocalName);
  }

  void OnEnd(std::string_view ALocalName) override {
    if (ALocalName != "si") {
      if (FInItem)
        FItem.End(ALocalName);
      return;
    }
    FInItem = false;
    FItem.TakeInto(FString);
    FAdd(FString);
  }

  void OnText(std::string_view AText) override {
    if (FInItem)
      FItem.Text(AText);
  }

private:
  std::function<void(std::string_view)> FAdd;
  TStringItemText FItem;
  std::string FString;
  bool FInItem = false;
};

} // namespace

void TXlsxSharedStrings::Load(const TXlsxArchive& AArchive, const std::string& APartName) {
  FBlocks.clear();
  FGroups.clear();
  FUsed = 0;
  FSize = 0;
  TSharedStringsHandler Handler([this](std::string_view AString) { Add(AString); });
  TXmlPartReader Reader(AArchive, APartName, Handler);
  Reader.Run();
  FGroups.shrink_to_fit();
}

void TXlsxSharedStrings::Add(std::string_view AString) {
  const auto Size = static_cast<std::uint32_t>(AString.size());
  const std::uint32_t Need = Size + 3;
  std::uint32_t Offset = FUsed & (BlockBytes - 1);
  // A block filled to its last byte leaves FUsed at the start of the next one.
  const bool NewBlock = FBlocks.empty() || Offset + Need > BlockBytes || (FUsed > 0 && Offset == 0);
  // What the table holds in memory, blocks and positions, is what the limit counts.
  const std::uint64_t Bytes = (FBlocks.size() + (NewBlock ? 1 : 0)) * std::uint64_t{BlockBytes} +
                              ((FSize >> GroupShift) + 1) * sizeof(std::uint32_t);
  if (Bytes > XlsxMaxSharedStringBytes)
    throw EXlsxError(Format(Tr("the workbook is refused: its shared strings take more than {size} MiB"),
                            XlsxMaxSharedStringBytes >> 20));
  if (NewBlock) {
    if (!FBlocks.empty() && Offset > 0)
      FBlocks.back()[Offset] = '\0'; // Offset + Need > BlockBytes leaves room for it
    // Left uninitialised, as make_unique_for_overwrite would (which the web
    // build's libc++ lacks): every byte used is written first.
    FBlocks.push_back(std::unique_ptr<char[]>(new char[BlockBytes]));
    FUsed = static_cast<std::uint32_t>(FBlocks.size() - 1) << BlockShift;
    Offset = 0;
  }
  if ((FSize & ((std::size_t{1} << GroupShift) - 1)) == 0)
    FGroups.push_back(FUsed);
  char* At = FBlocks.back().get() + Offset;
  const std::size_t LengthBytes = PutLength(At, Size);
  if (Size > 0)
    std::memcpy(At + LengthBytes, AString.data(), Size);
  FUsed += static_cast<std::uint32_t>(LengthBytes + Size);
  ++FSize;
}

std::string_view TXlsxSharedStrings::At(std::size_t AIndex) const {
  std::uint32_t Position = FGroups[AIndex >> GroupShift];
  for (std::size_t Skip = AIndex & ((std::size_t{1} << GroupShift) - 1);;) {
    const char* Block = FBlocks[Position >> BlockShift].get();
    const char* At = Block + (Position & (BlockBytes - 1));
    const std::uint32_t Length = GetLength(At);
    if (Length == 0) { // the block's strings end here and go on in the next
      Position = ((Position >> BlockShift) + 1) << BlockShift;
      continue;
    }
    if (Skip-- == 0)
      return {At, Length - 1};
    // Past this string; after one that fills its block, the next block's start.
    Position = (Position & ~(BlockBytes - 1)) + static_cast<std::uint32_t>(At - Block) + (Length - 1);
  }
}

} // namespace norvalto::lists::detail
