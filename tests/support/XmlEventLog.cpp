/*
 * Fills a TXmlEventLog from expat's callbacks, each start tag, end tag or text piece becoming or
 * extending one entry. ParseWithExpat owns a fresh parser for one call and hands the callbacks a
 * context holding both the result and the parser. It returns the result by value, with expat's
 * reason, line and byte index only when the parse fails other than by the document type stop.
 */
#include "tests/support/XmlEventLog.h"

#include <expat.h>

#include <algorithm>
#include <memory>

namespace norvalto::test_support {

void TXmlEventLog::Start(std::string_view AName, const char** AAttributes) {
  std::string Event = "<";
  Event += AName;
  // Attributes arrive as a null-ended array of name, value pairs, hence the step of two: <x a="1"
  // b="2"> logs as <x a=1\x01 b=2\x01>.
  for (const char** At = AAttributes; *At != nullptr; At += 2) {
    Event += ' ';
    Event += At[0];
    Event += '=';
    Event += At[1];
    Event += '\x01';
  }
  Events.push_back(Event + ">");
}

void TXmlEventLog::End(std::string_view AName) { Events.push_back("</" + std::string(AName) + ">"); }

void TXmlEventLog::Text(std::string_view AText) {
  // Only a text entry starts with a quote, since tag entries start with '<', so a piece either
  // extends the last entry or opens a new one: text cut as a then b logs as one entry, "ab.
  if (Events.empty() || Events.back().front() != '"')
    Events.emplace_back("\"");
  Events.back() += AText;
}

void TXmlEventLog::DropTrailingText() {
  if (!Events.empty() && Events.back().front() == '"')
    Events.pop_back();
}

namespace {

struct TExpatContext {
  TExpatParse* Parse;
  XML_Parser Parser;
};

} // namespace

TExpatParse ParseWithExpat(std::string_view AXml) {
  TExpatParse Parse;
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> Owner(XML_ParserCreate(nullptr),
                                                                           &XML_ParserFree);
  XML_Parser Parser = Owner.get();
  TExpatContext Context{&Parse, Parser};
  XML_SetUserData(Parser, &Context);
  XML_SetElementHandler(
      Parser,
      [](void* AContext, const XML_Char* AName, const XML_Char** AAttributes) {
        static_cast<TExpatContext*>(AContext)->Parse->Log.Start(AName, AAttributes);
      },
      [](void* AContext, const XML_Char* AName) { static_cast<TExpatContext*>(AContext)->Parse->Log.End(AName); });
  XML_SetCharacterDataHandler(Parser, [](void* AContext, const XML_Char* AText, int ALength) {
    static_cast<TExpatContext*>(AContext)->Parse->Log.Text(
        std::string_view(AText, static_cast<std::size_t>(ALength)));
  });
  XML_SetStartDoctypeDeclHandler(Parser,
                                 [](void* AContext, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                                   auto* Self = static_cast<TExpatContext*>(AContext);
                                   Self->Parse->Doctype = true;
                                   // Aborting rather than suspending makes XML_Parse return an
                                   // error; the Doctype flag keeps that error from being recorded
                                   // as a failure below.
                                   XML_StopParser(Self->Parser, XML_FALSE);
                                 });
  const XML_Status Status = XML_Parse(Parser, AXml.data(), static_cast<int>(AXml.size()), XML_TRUE);
  if (Status == XML_STATUS_ERROR && !Parse.Doctype) {
    Parse.Failed = true;
    Parse.Reason = XML_ErrorString(XML_GetErrorCode(Parser));
    Parse.Line = XML_GetCurrentLineNumber(Parser);
    Parse.ErrorAt = static_cast<std::size_t>(std::max<XML_Index>(XML_GetCurrentByteIndex(Parser), 0));
  }
  return Parse;
}

} // namespace norvalto::test_support
