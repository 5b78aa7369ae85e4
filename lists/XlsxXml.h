#pragma once

// One XML part of a workbook, parsed by expat's push parser as it inflates,
// a block at a time: memory stays the block plus what the handler keeps. The
// handler sees local names (prefixes dropped, since writers differ in them)
// and may pause the parse, so the reader can hand out one row at a time.
// Used by the reader only.

#include "lists/XlsxArchive.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvalto::lists::detail {

// Thrown by a handler for a fault in the part's content. Its message goes on
// from "the part NAME", as in "has a row 0"; the reader adds the rest.
class EXmlPartError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TXmlHandler {
public:
  // AAttributes: expat's name, value, name, value, ..., null.
  virtual void OnStart(std::string_view ALocalName, const char** AAttributes) = 0;
  virtual void OnEnd(std::string_view ALocalName) = 0;
  virtual void OnText(std::string_view AText) = 0;

protected:
  ~TXmlHandler() = default;
};

// The name without its prefix ("x:row" is "row"): writers pick prefixes as
// they like, and no two names a part uses differ only in their namespace.
std::string_view XmlLocalName(std::string_view AName);

// The value of the attribute with this local name, or null.
const char* XmlAttribute(const char** AAttributes, std::string_view ALocalName);

class TXmlPartReader {
public:
  // Throws EXlsxError when the part is missing or over the limits.
  TXmlPartReader(const TXlsxArchive& AArchive, const std::string& APartName, TXmlHandler& AHandler);
  ~TXmlPartReader();
  TXmlPartReader(const TXmlPartReader&) = delete;
  TXmlPartReader& operator=(const TXmlPartReader&) = delete;

  // Parses on until the handler pauses or finishes, or the part ends. True
  // when paused; false at the end. An error of the handler, or XML that is
  // not well-formed, comes out as EXlsxError.
  bool Run();
  // From a handler: stop after this event, Run returns true.
  void Pause();
  // From a handler: the rest of the part is not needed, Run returns false.
  void Finish();
  const std::string& PartName() const { return FPart.PartName(); }

private:
  struct TTrampoline;
  void Feed();
  // The parser's half: expat's (XlsxXmlExpat.cpp) or the web page's
  // (web/xlsx/XlsxXmlWeb.cpp); the rest is XlsxXml.cpp's, shared.
  void CheckStatus(int AStatus);
  // After AGot more bytes fed without an event: a tag too long is refused.
  void CountFed(std::size_t AGot);
  // A handler's error kept, as the workbook's message.
  void RethrowHandlerError();
  [[noreturn]] void ThrowXmlError();

  TXlsxPartStream FPart;
  TXmlHandler& FHandler;
  // The parser's own state: expat's parser here; the web page's build has
  // its own parser behind the same class (web/xlsx/).
  struct TParser;
  std::unique_ptr<TParser> FParser;
  std::exception_ptr FHandlerError;
  std::size_t FBytesSinceEvent = 0;
  bool FPaused = false;
  bool FFinished = false;
  bool FEnded = false;
};

} // namespace norvalto::lists::detail
