#include "lists/XlsxXml.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"

#include <expat.h>

#include <cstring>
#include <new>

namespace norvalto::lists::detail {

namespace {

constexpr int BlockBytes = 64 * 1024;

// Names are matched without their prefix ("x:row" is "row"): writers pick
// prefixes as they like, and no two names a part uses differ only in their
// namespace. Expat's namespace processing, which would expand every name to
// its full URI, is not needed for that and costs a tenth of the reading.
std::string_view LocalName(const char* AName) {
  const char* Colon = std::strrchr(AName, ':');
  return Colon == nullptr ? std::string_view(AName) : std::string_view(Colon + 1);
}

bool IsNamespaceDeclaration(const char* AName) {
  return std::strncmp(AName, "xmlns", 5) == 0 && (AName[5] == '\0' || AName[5] == ':');
}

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

const char* XmlAttribute(const char** AAttributes, std::string_view ALocalName) {
  for (const char** Attribute = AAttributes; *Attribute != nullptr; Attribute += 2)
    if (LocalName(Attribute[0]) == ALocalName && !IsNamespaceDeclaration(Attribute[0]))
      return Attribute[1];
  return nullptr;
}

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
    Guard(AReader, [&](TXmlHandler& Handler) { Handler.OnStart(LocalName(AName), AAttributes); });
  }
  static void End(void* AReader, const XML_Char* AName) {
    Guard(AReader, [&](TXmlHandler& Handler) { Handler.OnEnd(LocalName(AName)); });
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
  FBytesSinceEvent += Got;
  if (FBytesSinceEvent > XlsxMaxTokenBytes)
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} has a tag longer than {bytes} bytes"),
                            PartName(), XlsxMaxTokenBytes));
  CheckStatus(XML_ParseBuffer(P, static_cast<int>(Got), FEnded ? XML_TRUE : XML_FALSE));
}

void TXmlPartReader::CheckStatus(int AStatus) {
  if (FHandlerError) {
    FFinished = true;
    try {
      std::rethrow_exception(FHandlerError);
    } catch (const EXmlPartError& E) {
      // TRANSLATORS: {fault} is one of the faults that begin "has ...", such as "has a row inside a row".
      throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} {fault}"), PartName(), E.what()));
    }
  }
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
