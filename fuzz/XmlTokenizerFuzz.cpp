// Differential fuzz target for the web page's XML tokenizer
// (web/xlsx/XmlTokenizer), against expat as the desktop reader uses it
// (XML_ParserCreate(nullptr), no namespace processing). The first two bytes
// choose how the rest is cut into blocks for the tokenizer; expat reads it
// whole. Both must give the same verdict (well-formed or not) and, while
// both accept, the same events: start tags with their qualified names (both
// give them as written) and attributes in order, text joined up, end tags.
//
// What is compared only in part, because the tokenizer differs by design
// (its header says so), and is left out here:
// - Text just before an error: each parser cuts text where it likes and may
//   fail before giving the last piece; no reader uses it.
// - The reason and place of an error: in damaged markup the two may name
//   different faults a token apart. Only the verdict counts.
// - A document type declaration: both readers refuse it, so the comparison
//   stops there.
// - The XML declaration is skipped, not checked: an input whose expat error
//   lies inside it, or whose declaration names an encoding other than UTF-8,
//   is not compared. So is an input that expat reads as UTF-16 (its byte
//   order mark, or a NUL in its first two bytes); the tokenizer reads UTF-8.
// - Names beyond ASCII are only checked as UTF-8 XML characters: where expat
//   refuses a well-formed UTF-8 character in a name that the tokenizer took,
//   the input is not compared.
#include "web/xlsx/XmlTokenizer.h"

#include "tests/support/XmlEventLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using norvalto::web::TXmlTokenizer;
using EToken = TXmlTokenizer::EToken;

constexpr std::size_t MaxInput = 64 * 1024;

void Disagree(const char* AWhat) {
  std::fprintf(stderr, "the tokenizer and expat disagree: %s\n", AWhat);
  __builtin_trap();
}

// One parse: its events, and how it ended (ErrorAt only from expat).
using TRecord = norvalto::test_support::TExpatParse;

// How the input is cut into blocks: whole, a byte at a time, blocks of one
// size, or sizes that vary; given with Feed or written into a larger Room.
class TCutter {
public:
  TCutter(std::uint8_t AMode, std::uint8_t ASize) : FMode(AMode), FSize(ASize), FState(AMode * 131u + ASize) {}
  std::size_t NextBlock(std::size_t ALeft) {
    std::size_t Block = ALeft;
    switch (FMode & 3u) {
    case 1:
      Block = 1;
      break;
    case 2:
      Block = FSize + 1u;
      break;
    case 3:
      FState = FState * 1103515245u + 12345u;
      Block = 1 + (FState >> 16) % (FSize + 1u);
      break;
    default:
      break;
    }
    return std::min(Block, ALeft);
  }
  bool UseRoom() const { return (FMode & 4u) != 0; }

private:
  std::uint8_t FMode;
  std::uint8_t FSize;
  std::uint32_t FState;
};

TRecord ByTokenizer(std::string_view AXml, TCutter ACutter) {
  TRecord Record;
  TXmlTokenizer Xml;
  std::size_t Fed = 0;
  for (;;) {
    switch (Xml.Next()) {
    case EToken::NeedInput: {
      if (Fed == AXml.size()) {
        Xml.Close();
        break;
      }
      const std::size_t Block = ACutter.NextBlock(AXml.size() - Fed);
      if (ACutter.UseRoom()) {
        // Room for more than is given, as a reader that asks for a whole block does.
        std::memcpy(Xml.Room(Block + 16), AXml.data() + Fed, Block);
        Xml.Commit(Block);
      } else {
        Xml.Feed(AXml.substr(Fed, Block));
      }
      Fed += Block;
      break;
    }
    case EToken::Start:
      Record.Log.Start(Xml.Name(), Xml.Attributes());
      break;
    case EToken::End:
      Record.Log.End(Xml.Name());
      break;
    case EToken::Text:
      if (Xml.Text().empty())
        Disagree("an empty text event");
      Record.Log.Text(Xml.Text());
      break;
    case EToken::Doctype:
      Record.Doctype = true;
      return Record;
    case EToken::Error:
      if (Xml.ErrorReason() == nullptr || *Xml.ErrorReason() == '\0')
        Disagree("an error without a reason");
      if (Xml.Next() != EToken::Error)
        Disagree("an error that is not final");
      Record.Failed = true;
      return Record;
    case EToken::EndOfDocument:
      if (Xml.Next() != EToken::EndOfDocument)
        Disagree("an end of document that is not final");
      return Record;
    }
  }
}

// The length of the well-formed UTF-8 XML character at AAt beyond ASCII, or 0.
std::size_t Utf8CharAt(std::string_view AXml, std::size_t AAt) {
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(AXml[I]); };
  const unsigned char Lead = Byte(AAt);
  const std::size_t Length = Lead >= 0xC2 && Lead < 0xE0 ? 2 : Lead >= 0xE0 && Lead < 0xF0 ? 3
                             : Lead >= 0xF0 && Lead < 0xF5                                 ? 4
                                                                                           : 0;
  if (Length == 0 || AAt + Length > AXml.size())
    return 0;
  std::uint32_t Code = Lead & (0x7Fu >> Length);
  for (std::size_t I = 1; I < Length; ++I) {
    if ((Byte(AAt + I) & 0xC0u) != 0x80u)
      return 0;
    Code = (Code << 6) | (Byte(AAt + I) & 0x3Fu);
  }
  const bool Overlong = (Length == 3 && Code < 0x800) || (Length == 4 && Code < 0x10000);
  const bool Xml = (Code >= 0x80 && Code <= 0xD7FF) || (Code >= 0xE000 && Code <= 0xFFFD) ||
                   (Code >= 0x10000 && Code <= 0x10FFFF);
  return !Overlong && Xml ? Length : 0;
}

bool IsAsciiNameChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == ':' ||
         C == '-' || C == '.';
}

// Expat refused, at AAt, a character beyond ASCII that stands in a name: one
// the tokenizer takes as any other UTF-8 character.
bool RefusedNameCharacter(std::string_view AXml, std::size_t AAt) {
  if (AAt >= AXml.size() || Utf8CharAt(AXml, AAt) == 0)
    return false;
  // Back over the name it stands in, to what comes before a name.
  std::size_t P = AAt;
  while (P > 0 && (IsAsciiNameChar(AXml[P - 1]) || static_cast<unsigned char>(AXml[P - 1]) >= 0x80))
    --P;
  return P > 0 && std::string_view("</?& \t\r\n\"'").find(AXml[P - 1]) != std::string_view::npos;
}

// Where the XML declaration ends (after "?>"), or 0 when the input has none.
std::size_t DeclarationEnd(std::string_view AXml) {
  const std::size_t Start = AXml.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const std::string_view Rest = AXml.substr(Start);
  if (!Rest.starts_with("<?xml") || Rest.size() < 6 || std::string_view(" \t\r\n?").find(Rest[5]) == std::string_view::npos)
    return 0;
  const std::size_t End = Rest.find("?>");
  return End == std::string_view::npos ? AXml.size() : Start + End + 2;
}

bool DeclaresOtherEncoding(std::string_view ADeclaration) {
  std::string Lower(ADeclaration);
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; });
  const std::size_t At = Lower.find("encoding");
  if (At == std::string::npos)
    return false;
  const std::size_t Value = Lower.find_first_of("\"'", At);
  return Value == std::string::npos ||
         (Lower.compare(Value + 1, 6, "utf-8\"") != 0 && Lower.compare(Value + 1, 6, "utf-8'") != 0);
}

// Expat takes a document that begins with a UTF-16 byte order mark, or with a
// NUL as either of its first two bytes, for UTF-16.
bool ReadAsUtf16(std::string_view AXml) {
  return AXml.starts_with("\xFE\xFF") || AXml.starts_with("\xFF\xFE") ||
         (AXml.size() >= 2 && (AXml[0] == '\0' || AXml[1] == '\0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2 || Size > MaxInput)
    return 0;
  const TCutter Cutter(Data[0], Data[1]);
  const std::string_view Xml(reinterpret_cast<const char*>(Data) + 2, Size - 2);
  if (ReadAsUtf16(Xml))
    return 0;
  const std::size_t Declaration = DeclarationEnd(Xml);
  if (Declaration > 0 && DeclaresOtherEncoding(Xml.substr(0, Declaration)))
    return 0;

  TRecord Expected = norvalto::test_support::ParseWithExpat(Xml);
  TRecord Got = ByTokenizer(Xml, Cutter);

  // The XML declaration, and names beyond ASCII, are not checked by the
  // tokenizer as expat checks them: it reads on.
  if (Expected.Failed && (Expected.ErrorAt < Declaration || RefusedNameCharacter(Xml, Expected.ErrorAt)))
    return 0;
  if (Got.Doctype || Expected.Doctype) {
    // Both refuse a document type; the events before it must agree.
    // Expat may refuse a damaged one where the tokenizer stops at its start.
    const bool RefusedAtDoctype = Got.Doctype && Expected.Failed && Expected.ErrorAt >= Xml.find("<!DOCTYPE");
    if (Got.Doctype != Expected.Doctype && !RefusedAtDoctype)
      Disagree("one reached a document type declaration, the other did not");
  } else if (Got.Failed != Expected.Failed) {
    Disagree(Got.Failed ? "the tokenizer refused what expat read" : "the tokenizer read what expat refused");
  }
  if (Got.Failed || Expected.Failed) {
    Got.Log.DropTrailingText();
    Expected.Log.DropTrailingText();
  }
  if (Got.Log.Events != Expected.Log.Events) {
    const auto [G, E] = std::mismatch(Got.Log.Events.begin(), Got.Log.Events.end(), Expected.Log.Events.begin(),
                                      Expected.Log.Events.end());
    std::fprintf(stderr, "tokenizer: %s\nexpat:     %s\n", G == Got.Log.Events.end() ? "(none)" : G->c_str(),
                 E == Expected.Log.Events.end() ? "(none)" : E->c_str());
    Disagree("different events");
  }
  return 0;
}
