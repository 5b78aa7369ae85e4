#include "lists/XlsxSharedStrings.h"

#include "lists/Format.h"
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

void AppendUtf8(std::string& AOut, std::uint32_t ACode) {
  if (ACode >= 0xD800 && ACode <= 0xDFFF)
    ACode = 0xFFFD; // half a surrogate pair is no character
  if (ACode < 0x80) {
    AOut += static_cast<char>(ACode);
  } else if (ACode < 0x800) {
    AOut += static_cast<char>(0xC0 | (ACode >> 6));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else {
    AOut += static_cast<char>(0xE0 | (ACode >> 12));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  }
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
        AppendUtf8(Out, Code);
        At += 7;
        continue;
      }
    }
    Out += AText[At++];
  }
  AText.swap(Out);
}

namespace {

constexpr std::uint32_t BlockShift = 20;
constexpr std::uint32_t BlockBytes = std::uint32_t{1} << BlockShift;
static_assert(XlsxMaxCellBytes <= BlockBytes, "a string fits in a block");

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
  FEnds.clear();
  TSharedStringsHandler Handler([this](std::string_view AString) { Add(AString); });
  TXmlPartReader Reader(AArchive, APartName, Handler);
  Reader.Run();
  FEnds.shrink_to_fit();
}

void TXlsxSharedStrings::Add(std::string_view AString) {
  std::uint32_t End = FEnds.empty() ? 0 : FEnds.back();
  const auto Size = static_cast<std::uint32_t>(AString.size());
  const std::uint32_t Used = End & (BlockBytes - 1);
  // A block filled to its last byte leaves End at the start of the next one.
  const bool NewBlock = Size > 0 && (FBlocks.empty() || Used + Size > BlockBytes || (End > 0 && Used == 0));
  // What the table holds in memory, blocks and ends, is what the limit counts.
  const std::uint64_t Bytes = (FBlocks.size() + (NewBlock ? 1 : 0)) * std::uint64_t{BlockBytes} +
                              (FEnds.size() + 1) * sizeof(std::uint32_t);
  if (Bytes > XlsxMaxSharedStringBytes)
    throw EXlsxError(Format(Tr("the workbook is refused: its shared strings take more than {size} MiB"),
                            XlsxMaxSharedStringBytes >> 20));
  if (NewBlock) {
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(BlockBytes));
    End = static_cast<std::uint32_t>(FBlocks.size() - 1) << BlockShift;
  }
  if (Size > 0)
    std::memcpy(FBlocks.back().get() + (End & (BlockBytes - 1)), AString.data(), Size);
  FEnds.push_back(End + Size);
}

std::string_view TXlsxSharedStrings::At(std::size_t AIndex) const {
  const std::uint32_t End = FEnds[AIndex];
  if (End == 0)
    return {};
  // The block holds the string's last byte; the string starts where the one
  // before it ended, or at the block's start when it moved to a new block.
  const std::uint32_t Block = (End - 1) >> BlockShift;
  const std::uint32_t BlockStart = Block << BlockShift;
  const std::uint32_t Previous = AIndex == 0 ? 0 : FEnds[AIndex - 1];
  const std::uint32_t Begin = Previous > BlockStart ? Previous : BlockStart;
  return {FBlocks[Block].get() + (Begin - BlockStart), End - Begin};
}

} // namespace norvalto::lists::detail
