// The web page's parser half of lists/XlsxXml.h (the shared half is
// lists/XlsxXml.cpp, built here too), on the page's own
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

} // namespace

struct TXmlPartReader::TParser {
  web::TXmlTokenizer Tokenizer;
};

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
        FHandler.OnStart(XmlLocalName(Xml.Name()), Xml.Attributes());
        break;
      case EToken::End:
        FHandler.OnEnd(XmlLocalName(Xml.Name()));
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
  CountFed(Got);
  if (FEnded)
    Xml.Close();
  else
    Xml.Commit(Got);
}

void TXmlPartReader::CheckStatus(int) { RethrowHandlerError(); }

void TXmlPartReader::ThrowXmlError() {
  const web::TXmlTokenizer& Xml = FParser->Tokenizer;
  FFinished = true;
  throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} is not well-formed XML (line {line}, column "
                             "{column}: {reason})"),
                          PartName(), Xml.ErrorLine(), Xml.ErrorColumn(), Xml.ErrorReason()));
}

} // namespace norvalto::lists::detail
