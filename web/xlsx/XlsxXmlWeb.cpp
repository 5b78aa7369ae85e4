// The web page's build of lists/XlsxXml.h: the same part reader as
// lists/XlsxXml.cpp, with the same messages and limits, on the page's own
// XML tokenizer instead of expat, which has no WebAssembly build here and
// would not fit in the page's size.

#include "lists/XlsxXml.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"
#include "web/xlsx/XmlTokenizer.h"

#include <cstring>

namespace norvalto::lists::detail {

namespace {

constexpr std::size_t BlockBytes = 64 * 1024;

// Names are matched without their prefix ("x:row" is "row"), as in
// lists/XlsxXml.cpp: writers pick prefixes as they like.
std::string_view LocalName(std::string_view AName) {
  const std::size_t Colon = AName.rfind(':');
  return Colon == std::string_view::npos ? AName : AName.substr(Colon + 1);
}

bool IsNamespaceDeclaration(const char* AName) {
  return std::strncmp(AName, "xmlns", 5) == 0 && (AName[5] == '\0' || AName[5] == ':');
}

} // namespace

struct TXmlPartReader::TParser {
  web::TXmlTokenizer Tokenizer;
};

const char* XmlAttribute(const char** AAttributes, std::string_view ALocalName) {
  for (const char** Attribute = AAttributes; *Attribute != nullptr; Attribute += 2)
    if (LocalName(Attribute[0]) == ALocalName && !IsNamespaceDeclaration(Attribute[0]))
      return Attribute[1];
  return nullptr;
}

TXmlPartReader::TXmlPartReader(const TXlsxArchive& AArchive, const std::string& APartName, TXmlHandler& AHandler)
    : FPart(AArchive.OpenPart(APartName)), FHandler(AHandler), FParser(std::make_unique<TParser>()) {}

TXmlPartReader::~TXmlPartReader() = default;

void TXmlPartReader::Pause() { FPaused = true; }

void TXmlPartReader::Finish() { FFinished = true; }

bool TXmlPartReader::Run() {
  using EToken = web::TXmlTokenizer::EToken;
  web::TXmlTokenizer& Xml = FParser->Tokenizer;
  FPaused = false;
  while (!FPaused && !FFinished) {
    const EToken Token = Xml.Next();
    if (Token == EToken::NeedInput) {
      Feed();
      continue;
    }
    if (Token == EToken::EndOfDocument)
      break;
    if (Token == EToken::Error)
      ThrowXmlError();
    FBytesSinceEvent = 0;
    // The handler's error is kept and handed on as lists/XlsxXml.cpp does.
    try {
      switch (Token) {
      case EToken::Start:
        FHandler.OnStart(LocalName(Xml.Name()), Xml.Attributes());
        break;
      case EToken::End:
        FHandler.OnEnd(LocalName(Xml.Name()));
        break;
      case EToken::Text:
        FHandler.OnText(Xml.Text());
        break;
      default:
        // A workbook part never has a document type; refusing it keeps entity
        // expansion out altogether.
        throw EXmlPartError(Tr("has a document type declaration"));
      }
    } catch (...) {
      FHandlerError = std::current_exception();
    }
    CheckStatus(0);
  }
  return FPaused;
}

void TXmlPartReader::Feed() {
  web::TXmlTokenizer& Xml = FParser->Tokenizer;
  const std::size_t Got = FPart.Read(Xml.Room(BlockBytes), BlockBytes);
  FEnded = Got == 0;
  FBytesSinceEvent += Got;
  if (FBytesSinceEvent > XlsxMaxTokenBytes)
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} has a tag longer than {bytes} bytes"),
                            PartName(), XlsxMaxTokenBytes));
  if (FEnded)
    Xml.Close();
  else
    Xml.Commit(Got);
}

void TXmlPartReader::CheckStatus(int) {
  if (FHandlerError) {
    FFinished = true;
    try {
      std::rethrow_exception(FHandlerError);
    } catch (const EXmlPartError& E) {
      // TRANSLATORS: {fault} is one of the faults that begin "has ...", such as "has a row inside a row".
      throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} {fault}"), PartName(), E.what()));
    }
  }
}

void TXmlPartReader::ThrowXmlError() {
  const web::TXmlTokenizer& Xml = FParser->Tokenizer;
  FFinished = true;
  throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} is not well-formed XML (line {line}, column "
                             "{column}: {reason})"),
                          PartName(), Xml.ErrorLine(), Xml.ErrorColumn(), Xml.ErrorReason()));
}

} // namespace norvalto::lists::detail
