#pragma once

// A small streaming XML tokenizer for the page's XLSX reader, which has no
// expat: the XML that spreadsheet programs write in a workbook's parts, read
// without validation and without a document type. The caller pulls one event
// at a time, so it may stop after any event and go on later:
//
//   TXmlTokenizer Xml;
//   for (;;) switch (Xml.Next()) {
//     case TXmlTokenizer::EToken::NeedInput:
//       Got = Read(Xml.Room(BlockBytes), BlockBytes);
//       Got ? Xml.Commit(Got) : Xml.Close(); break;
//     case TXmlTokenizer::EToken::Start: ... Xml.Name(), Xml.Attributes() ...
//     ...
//   }
//
// Input comes in blocks of any size; a token may be split anywhere. What is
// refused, and the reasons, are expat's where expat has one: a tag that does
// not match the open element, an unknown entity, a bad character reference, a
// character that is not XML or not UTF-8, a `<` in an attribute value, text
// or a second element after the root element, input ending inside a token or
// with elements open. Text outside the root element may only be white space;
// the XML declaration, processing instructions and comments are skipped. Of
// the declaration only the encoding is read: input is read as UTF-8 alone,
// so a part that names another encoding (but US-ASCII, a part of UTF-8) is
// refused, as expat refuses one it does not know, rather than misread.
// Text comes as it reads: CR LF and CR as LF, in attribute values white space
// as spaces, entities and character references decoded to UTF-8. Names are
// checked as ASCII XML names; bytes beyond ASCII in a name need only be UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvalto::web {

class TXmlTokenizer {
public:
  enum class EToken {
    NeedInput,     // give more input (Room and Commit), or Close at its end
    Start,         // Name(), Attributes(); an empty-element tag is Start then End
    End,           // Name()
    Text,          // Text(): character data in the root element, one piece of it
    Doctype,       // a document type declaration: the tokenizer goes no further
    Error,         // ErrorReason(), ErrorLine(), ErrorColumn(): final
    EndOfDocument, // the root element has ended and so has the input: final
  };

  // Space for up to ABytes more input; valid until the next call.
  char* Room(std::size_t ABytes);
  // AGot bytes were written into the Room.
  void Commit(std::size_t AGot) { FEnd += AGot; }
  // There is no more input.
  void Close() { FClosed = true; }
  // Room, copy and Commit in one.
  void Feed(std::string_view ABlock);

  EToken Next();

  // The views and pointers stay valid until the next call of any member.
  // The qualified name, as written ("x:row").
  std::string_view Name() const { return FName; }
  // Name, value, name, value, ..., null: as expat gives them.
  const char** Attributes() { return FAttributes.data(); }
  std::string_view Text() const { return FTextView; }

  const char* ErrorReason() const { return FReason; }
  // Where the error was found: line from 1, column from 0 in characters.
  unsigned long ErrorLine() const { return FLine; }
  unsigned long ErrorColumn() const { return FColumn; }

private:
  enum class EPhase { Prolog, Content, Epilog };
  EToken Markup();
  EToken CharData();
  EToken StartTag();
  EToken EndTag();
  EToken Instruction();
  EToken Declaration();
  std::size_t OtherEncoding(std::size_t AFrom, std::size_t ATo) const;
  EToken Skip(std::size_t ATo);
  EToken Incomplete(const char* AReason);
  EToken Fail(const char* AReason, std::size_t AAt);
  std::size_t FindTerminator(std::string_view ATerminator, std::size_t AFrom);
  std::size_t FindTagEnd();
  std::size_t NameEnd(std::size_t AFrom) const;
  const char* Reference(std::size_t& AAt, char*& AOut) const;
  std::size_t CopyChars(std::size_t AFrom, std::size_t ATo, std::string* AOut) const;
  void CountPosition(std::size_t ATo);

  std::string FBuffer;
  std::size_t FPos = 0;     // where the next token begins
  std::size_t FEnd = 0;     // end of the input held
  std::size_t FScanned = 0; // how far past FPos the incomplete token was searched
  char FScanQuote = 0;      // and the quote open at that point
  std::size_t FDropped = 0; // input dropped in front of the buffer
  bool FClosed = false;
  bool FStarted = false;
  std::size_t FDocumentStart = 0; // after a byte order mark

  EPhase FPhase = EPhase::Prolog;
  EToken FFinal = EToken::NeedInput;
  bool FPendingEnd = false;
  std::string FOpen; // the open elements' names, each ended by a NUL

  std::string FTag; // name, NUL, attribute name, NUL, value, NUL, ...
  std::vector<const char*> FAttributes;
  std::string_view FName;
  std::string FText;
  std::string_view FTextView;

  const char* FReason = nullptr;
  unsigned long FLine = 1;
  unsigned long FColumn = 0;
  std::size_t FCounted = 0; // FLine and FColumn are those of this offset
  bool FAfterCr = false;
};

} // namespace norvalto::web
