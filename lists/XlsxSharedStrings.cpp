#include "lists/XlsxSharedStrings.h"

#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"
#include "lists/XlsxXml.h"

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
    throw EXmlPartError("has a string longer than " + std::to_string(XlsxMaxCellBytes) + " bytes");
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

class TSharedStringsHandler final : public TXmlHandler {
public:
  TSharedStringsHandler(std::string& AText, std::vector<std::uint32_t>& AEnds) : FText(AText), FEnds(AEnds) {}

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
    if (FText.size() + FString.size() + (FEnds.size() + 1) * sizeof(std::uint32_t) > XlsxMaxSharedStringBytes)
      throw EXlsxError("the workbook is refused: its shared strings take more than " +
                       std::to_string(XlsxMaxSharedStringBytes >> 20) + " MiB");
    FText += FString;
    FEnds.push_back(static_cast<std::uint32_t>(FText.size()));
  }

  void OnText(std::string_view AText) override {
    if (FInItem)
      FItem.Text(AText);
  }

private:
  std::string& FText;
  std::vector<std::uint32_t>& FEnds;
  TStringItemText FItem;
  std::string FString;
  bool FInItem = false;
};

} // namespace

void TXlsxSharedStrings::Load(const TXlsxArchive& AArchive, const std::string& APartName) {
  FText.clear();
  FEnds.clear();
  TSharedStringsHandler Handler(FText, FEnds);
  TXmlPartReader Reader(AArchive, APartName, Handler);
  Reader.Run();
  FText.shrink_to_fit();
  FEnds.shrink_to_fit();
}

std::string_view TXlsxSharedStrings::At(std::size_t AIndex) const {
  const std::size_t Begin = AIndex == 0 ? 0 : FEnds[AIndex - 1];
  return std::string_view(FText).substr(Begin, FEnds[AIndex] - Begin);
}

} // namespace norvalto::lists::detail
