// TXmlPartReader's parser half on expat's push parser (lists/XlsxXml.h);
// the shared half is XlsxXml.cpp.

#include "lists/XlsxXml.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"

#include <expat.h>

#include <new>

namespace norvalto::lists::detail {

namespace {

constexpr int BlockBytes = 64 * 1024;

} // namespace

struct TXmlPartReader::TParser {
  XML_Parser Handle = XML_ParserCreate(nullptr);
  TParser() {
    if (Handle == nullptr)
      throw std::bad_alloc();
  }
  ~TParser() { XML_ParserFree(Handle); }
  TParser(const TParser&) = delete;
  TParser& operator=(const TParser&) = delete;
};

// Names are matched without their prefix (XmlLocalName): expat's namespace
// processing, which would expand every name to its full URI, is not needed
// for that and costs a tenth of the reading.
//
// Expat calls C functions; a C++ exception must not unwind through it, so
// the handler's error is kept and the parse aborted.
struct TXmlPartReader::TTrampoline {
  template <typename TCall>
  static void Guard(void* AReader, TCall ACall) {
    auto* Reader = static_cast<TXmlPartReader*>(AReader);
    if (Reader->FHandlerError || Reader->FFinished)
      return;
    Reader->FBytesSinceEvent = 0;
    try {
      ACall(Reader->FHandler);
    } catch (...) {
      Reader->FHandlerError = std::current_exception();
      XML_StopParser(Reader->FParser->Handle, XML_FALSE);
    }
  }
  static void Start(void* AReader, const XML_Char* AName, const XML_Char** AAttributes) {
    Guard(AReader, [&](TXmlHandler& Handler) { Handler.OnStart(XmlLocalName(AName), AAttributes); });
  }
  static void End(void* AReader, const XML_Char* AName) {
    Guard(AReader, [&](TXmlHandler& Handler) { Handler.OnEnd(XmlLocalName(AName)); });
  }
  static void Text(void* AReader, const XML_Char* AText, int ALength) {
    Guard(AReader, [&](TXmlHandler& Handler) {
      Handler.OnText(std::string_view(AText, static_cast<std::size_t>(ALength)));
    });
  }
  // A workbook part never has a document type; refusing it keeps entity
  // expansion (billion laughs) out altogether.
  static void Doctype(void* AReader, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Guard(AReader, [](TXmlHandler&) -> void { throw EXmlPartError(Tr("has a document type declaration")); });
  }
};

TXmlPartReader::TXmlPartReader(const TXlsxArchive& AArchive, const std::string& APartName, TXmlHandler& AHandler)
    : FPart(AArchive.OpenPart(APartName)), FHandler(AHandler),
      FParser(std::make_unique<TParser>()) {
  XML_Parser P = FParser->Handle;
  XML_SetUserData(P, this);
  XML_SetElementHandler(P, &TTrampoline::Start, &TTrampoline::End);
  XML_SetCharacterDataHandler(P, &TTrampoline::Text);
  XML_SetStartDoctypeDeclHandler(P, &TTrampoline::Doctype);
}

TXmlPartReader::~TXmlPartReader() = default;

void TXmlPartReader::Pause() {
  FPaused = true;
  XML_StopParser(FParser->Handle, XML_TRUE);
}

void TXmlPartReader::Finish() {
  FFinished = true;
  XML_StopParser(FParser->Handle, XML_FALSE);
}

bool TXmlPartReader::Run() {
  XML_Parser P = FParser->Handle;
  if (FPaused) {
    FPaused = false;
    CheckStatus(XML_ResumeParser(P));
  }
  while (!FPaused && !FFinished && !FEnded)
    Feed();
  return FPaused;
}

void TXmlPartReader::Feed() {
  XML_Parser P = FParser->Handle;
  void* Buffer = XML_GetBuffer(P, BlockBytes);
  if (Buffer == nullptr)
    throw std::bad_alloc();
  const std::size_t Got = FPart.Read(static_cast<char*>(Buffer), BlockBytes);
  FEnded = Got == 0;
  CountFed(Got);
  CheckStatus(XML_ParseBuffer(P, static_cast<int>(Got), FEnded ? XML_TRUE : XML_FALSE));
}

void TXmlPartReader::CheckStatus(int AStatus) {
  RethrowHandlerError();
  if (AStatus == XML_STATUS_ERROR && !FFinished)
    ThrowXmlError();
}

void TXmlPartReader::ThrowXmlError() {
  XML_Parser P = FParser->Handle;
  FFinished = true;
  throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} is not well-formed XML (line {line}, column "
                             "{column}: {reason})"),
                          PartName(), XML_GetCurrentLineNumber(P), XML_GetCurrentColumnNumber(P),
                          XML_ErrorString(XML_GetErrorCode(P))));
}

} // namespace norvalto::lists::detail
