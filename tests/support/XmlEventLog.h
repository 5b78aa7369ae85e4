#pragma once

// The events of one XML parse, for holding the page's XML tokenizer
// (web/xlsx/XmlTokenizer) to expat, which the desktop reader uses: each event
// a line, so that two parses compare as two lists.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::test_support {

// "<name attr=value\x01...>" (no XML character is \x01, and a value may hold
// spaces and '='), "</name>", "\"text" with neighbouring text joined up:
// parsers cut text into pieces where they like.
struct TXmlEventLog {
  std::vector<std::string> Events;

  void Start(std::string_view AName, const char** AAttributes);
  void End(std::string_view AName);
  void Text(std::string_view AText);
  // Text just before an error is given or not as the parser cuts its pieces;
  // no reader uses it.
  void DropTrailingText();
  bool operator==(const TXmlEventLog&) const = default;
};

// What expat makes of a whole input, created as the desktop reader creates
// it (no namespace processing). At a document type declaration it stops,
// and that is no error.
struct TExpatParse {
  TXmlEventLog Log;
  bool Doctype = false;
  bool Failed = false;
  std::string Reason;       // expat's, when Failed
  unsigned long Line = 0;   // from 1
  std::size_t ErrorAt = 0;  // byte index
};

TExpatParse ParseWithExpat(std::string_view AXml);

} // namespace norvalto::test_support
