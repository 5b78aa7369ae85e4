#include "web/xlsx/XmlTokenizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace norvalto::web {

namespace {

using EToken = TXmlTokenizer::EToken;

// Markup that gives no event (a comment, a processing instruction, white
// space outside the root element): Next goes on to the next token.
constexpr auto Again = static_cast<EToken>(-1);

// Expat's wording.
constexpr const char* InvalidToken = "not well-formed (invalid token)";
constexpr const char* Junk = "junk after document element";
constexpr const char* Unclosed = "unclosed token";
constexpr const char* SyntaxError = "syntax error";
// Not a reason: the input held ends inside the reference.
constexpr const char* Unfinished = "";

bool IsSpace(unsigned char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Whether AText is ALower (all lower case) in any case of ASCII letters.
bool EqualsIgnoringCase(std::string_view AText, std::string_view ALower) {
  return AText.size() == ALower.size() &&
         std::equal(AText.begin(), AText.end(), ALower.begin(), [](char A, char B) { return AsciiLower(A) == B; });
}
bool IsNameStart(unsigned char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || C == ':' || C >= 0x80;
}
bool IsNameChar(unsigned char C) { return IsNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.'; }

bool IsXmlChar(std::uint32_t C) {
  return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
         (C >= 0x10000 && C <= 0x10FFFF);
}

// The length of the UTF-8 character at AText if it is an XML character; 0
// when it is not, -1 when AAvailable bytes end inside it.
int CharLength(const unsigned char* AText, std::size_t AAvailable) {
  const unsigned char C = AText[0];
  if (C < 0x80)
    return IsXmlChar(C) ? 1 : 0;
  int Length = 0;
  std::uint32_t Code = 0;
  if (C < 0xC2)
    return 0;
  if (C < 0xE0) {
    Length = 2;
    Code = C & 0x1Fu;
  } else if (C < 0xF0) {
    Length = 3;
    Code = C & 0x0Fu;
  } else if (C < 0xF5) {
    Length = 4;
    Code = C & 0x07u;
  } else {
    return 0;
  }
  for (int I = 1; I < Length; ++I) {
    if (static_cast<std::size_t>(I) >= AAvailable)
      return -1;
    if ((AText[I] & 0xC0u) != 0x80u)
      return 0;
    Code = (Code << 6) | (AText[I] & 0x3Fu);
  }
  if ((Length == 3 && Code < 0x800) || (Length == 4 && Code < 0x10000))
    return 0; // overlong
  return IsXmlChar(Code) ? Length : 0;
}

// Writes the character's 1 to 4 bytes at AOut and moves AOut past them.
void PutUtf8(std::uint32_t ACode, char*& AOut) {
  const int Continuations = ACode < 0x80 ? 0 : ACode < 0x800 ? 1 : ACode < 0x10000 ? 2 : 3;
  static constexpr unsigned char Lead[] = {0x00, 0xC0, 0xE0, 0xF0};
  *AOut++ = static_cast<char>(Lead[Continuations] | (ACode >> (6 * Continuations)));
  for (int Shift = 6 * (Continuations - 1); Shift >= 0; Shift -= 6)
    *AOut++ = static_cast<char>(0x80 | ((ACode >> Shift) & 0x3F));
}

int DigitValue(unsigned char C, bool AHex) {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (AHex && C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (AHex && C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return -1;
}

} // namespace

char* TXmlTokenizer::Room(std::size_t ABytes) {
  // Only what is not consumed moves: a long token moves once, not per block.
  if (FPos > 0) {
    CountPosition(FPos);
    std::memmove(FBuffer.data(), FBuffer.data() + FPos, FEnd - FPos);
    FEnd -= FPos;
    FDropped += FPos;
    FCounted = 0;
    FPos = 0;
  }
  if (FBuffer.size() < FEnd + ABytes)
    FBuffer.resize(FEnd + ABytes);
  return FBuffer.data() + FEnd;
}

void TXmlTokenizer::Feed(std::string_view ABlock) {
  if (!ABlock.empty())
    std::memcpy(Room(ABlock.size()), ABlock.data(), ABlock.size());
  Commit(ABlock.size());
}

TXmlTokenizer::EToken TXmlTokenizer::Next() {
  if (FFinal != EToken::NeedInput)
    return FFinal;
  if (FPendingEnd) {
    FPendingEnd = false;
    if (FOpen.empty())
      FPhase = EPhase::Epilog;
    return EToken::End;
  }
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  if (!FStarted) {
    static constexpr unsigned char Bom[] = {0xEF, 0xBB, 0xBF};
    const std::size_t Have = std::min<std::size_t>(FEnd - FPos, 3);
    const bool MayBeBom = Have == 0 || std::memcmp(B + FPos, Bom, Have) == 0;
    if (MayBeBom && Have < 3 && !FClosed)
      return EToken::NeedInput;
    if (MayBeBom && Have == 3) {
      FPos += 3;
      FDocumentStart = 3;
    }
    FStarted = true;
  }
  for (;;) {
    if (FPos == FEnd) {
      if (!FClosed)
        return EToken::NeedInput;
      if (FPhase == EPhase::Epilog)
        return FFinal = EToken::EndOfDocument;
      return Fail("no element found", FPos);
    }
    const EToken Token = B[FPos] == '<' ? Markup() : CharData();
    if (Token != Again)
      return Token;
  }
}

TXmlTokenizer::EToken TXmlTokenizer::Markup() {
  if (FEnd - FPos < 2)
    return Incomplete(Unclosed);
  switch (FBuffer[FPos + 1]) {
  case '/':
    return EndTag();
  case '?':
    return Instruction();
  case '!':
    return Declaration();
  default:
    return StartTag();
  }
}

TXmlTokenizer::EToken TXmlTokenizer::CharData() {
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  std::size_t P = FPos;
  if (FPhase != EPhase::Content) {
    while (P < FEnd && IsSpace(B[P]))
      ++P;
    if (P < FEnd && B[P] != '<')
      return Fail(FPhase == EPhase::Prolog || B[P] == '&' ? InvalidToken : Junk, P);
    return Skip(P);
  }
  FText.clear();
  std::size_t Run = P; // start of the bytes not yet copied into FText
  while (P < FEnd) {
    const unsigned char C = B[P];
    if ((C >= 0x20 && C < 0x80 && C != '<' && C != '&' && C != ']') || C == '\n' || C == '\t') {
      ++P;
      continue;
    }
    if (C == '<')
      break;
    if (C == '&') {
      FText.append(FBuffer.data() + Run, P - Run);
      std::size_t At = P;
      char Decoded[4];
      char* DecodedEnd = Decoded;
      const char* Why = Reference(At, DecodedEnd);
      FText.append(Decoded, static_cast<std::size_t>(DecodedEnd - Decoded));
      if (Why == Unfinished) {
        if (FClosed)
          return Fail(Unclosed, P);
        Run = P;
        break;
      }
      if (Why != nullptr)
        return Fail(Why, At);
      P = Run = At;
    } else if (C == '\r') {
      if (P + 1 == FEnd && !FClosed)
        break; // an LF may follow
      FText.append(FBuffer.data() + Run, P - Run);
      FText += '\n';
      P += P + 1 < FEnd && B[P + 1] == '\n' ? 2 : 1;
      Run = P;
    } else if (C == ']') {
      if (P + 2 < FEnd) {
        if (B[P + 1] == ']' && B[P + 2] == '>')
          return Fail(InvalidToken, P + 2);
      } else if (!FClosed) {
        break; // "]]>" may follow
      }
      ++P;
    } else {
      const int Length = CharLength(B + P, FEnd - P);
      if (Length > 0) {
        P += static_cast<std::size_t>(Length);
      } else if (Length < 0 && !FClosed) {
        break;
      } else {
        return Fail(Length < 0 ? "partial character" : InvalidToken, P);
      }
    }
  }
  if (P == FPos)
    return EToken::NeedInput;
  if (FText.empty()) {
    FTextView = std::string_view(FBuffer.data() + FPos, P - FPos);
  } else {
    FText.append(FBuffer.data() + Run, P - Run);
    FTextView = FText;
  }
  Skip(P);
  return EToken::Text;
}

TXmlTokenizer::EToken TXmlTokenizer::StartTag() {
  const std::size_t E = FindTagEnd();
  if (E == std::string::npos)
    return Incomplete(Unclosed);
  if (FPhase == EPhase::Epilog)
    return Fail(Junk, FPos);
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  std::size_t P = FPos + 1;
  std::size_t N = NameEnd(P);
  if (N == P || !IsNameStart(B[P]))
    return Fail(InvalidToken, P);
  // Names and values are never longer than the tag: references only shrink.
  FTag.resize(E - FPos + 1);
  char* const Tag = FTag.data();
  char* W = Tag;
  const auto Put = [&W, this](std::size_t AFrom, std::size_t ALength) {
    std::memcpy(W, FBuffer.data() + AFrom, ALength);
    W += ALength;
  };
  Put(P, N - P);
  *W++ = '\0';
  const std::size_t NameLength = N - P;
  P = N;
  bool Empty = false;
  // The tag is whole and ends at E with '>' or '<', so no scan below runs past E.
  for (;;) {
    const std::size_t Spaces = P;
    while (IsSpace(B[P]))
      ++P;
    if (B[P] == '>')
      break;
    if (B[P] == '/') {
      if (B[P + 1] != '>')
        return Fail(InvalidToken, P);
      Empty = true;
      break;
    }
    if (P == Spaces || !IsNameStart(B[P]))
      return Fail(InvalidToken, P);
    const std::size_t NameAt = P;
    N = NameEnd(P);
    const char* const Name = W;
    Put(P, N - P);
    *W++ = '\0';
    P = N;
    while (IsSpace(B[P]))
      ++P;
    if (B[P] != '=')
      return Fail(InvalidToken, P);
    ++P;
    while (IsSpace(B[P]))
      ++P;
    const unsigned char Quote = B[P];
    if (Quote != '"' && Quote != '\'')
      return Fail(InvalidToken, P);
    for (++P; B[P] != Quote;) {
      const unsigned char C = B[P];
      if (C == '<' || P >= E)
        return Fail(InvalidToken, P);
      if (C == '&') {
        std::size_t At = P;
        const char* Why = Reference(At, W);
        if (Why != nullptr)
          return Fail(Why == Unfinished ? InvalidToken : Why, At);
        P = At;
      } else if (IsSpace(C)) {
        // Attribute-value normalisation: literal white space is a space.
        *W++ = ' ';
        P += C == '\r' && B[P + 1] == '\n' ? 2 : 1;
      } else {
        // A run of plain ASCII at once, as values mostly are.
        std::size_t Run = P;
        while (Run < E && B[Run] >= 0x20 && B[Run] < 0x80 && B[Run] != Quote && B[Run] != '<' && B[Run] != '&')
          ++Run;
        const int Length = Run > P ? static_cast<int>(Run - P) : CharLength(B + P, FEnd - P);
        if (Length <= 0)
          return Fail(InvalidToken, P);
        Put(P, static_cast<std::size_t>(Length));
        P += static_cast<std::size_t>(Length);
      }
    }
    ++P;
    *W++ = '\0';
    for (const char* Other = Tag + NameLength + 1; Other < Name; Other += std::strlen(Other) + 1) {
      if (std::strcmp(Other, Name) == 0)
        return Fail("duplicate attribute", NameAt);
      Other += std::strlen(Other) + 1; // to its value
    }
  }
  FTag.resize(static_cast<std::size_t>(W - Tag)); // shrinks: Tag stays where it is
  // No name or value holds a NUL (no XML character is one), so the NULs part them.
  FAttributes.clear();
  for (const char* At = Tag + NameLength + 1; At < W; At += std::strlen(At) + 1)
    FAttributes.push_back(At);
  FAttributes.push_back(nullptr);
  FName = std::string_view(Tag, NameLength);
  FPhase = EPhase::Content;
  if (Empty) {
    FPendingEnd = true;
  } else {
    FOpen.append(FName);
    FOpen += '\0';
  }
  Skip(E + 1);
  return EToken::Start;
}

TXmlTokenizer::EToken TXmlTokenizer::EndTag() {
  const std::size_t E = FindTagEnd();
  if (E == std::string::npos)
    return Incomplete(Unclosed);
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  const std::size_t P = FPos + 2;
  const std::size_t N = NameEnd(P);
  if (N == P || !IsNameStart(B[P]))
    return Fail(InvalidToken, P);
  std::size_t Q = N;
  while (IsSpace(B[Q]))
    ++Q;
  if (B[Q] != '>' || FOpen.empty())
    return Fail(InvalidToken, Q);
  const std::string_view Name(FBuffer.data() + P, N - P);
  const std::size_t Before = FOpen.rfind('\0', FOpen.size() - 2);
  const std::size_t Top = Before == std::string::npos ? 0 : Before + 1;
  if (Name != std::string_view(FOpen).substr(Top, FOpen.size() - 1 - Top))
    return Fail("mismatched tag", P);
  FTag.assign(Name);
  FName = FTag;
  FOpen.resize(Top);
  if (FOpen.empty())
    FPhase = EPhase::Epilog;
  Skip(E + 1);
  return EToken::End;
}

TXmlTokenizer::EToken TXmlTokenizer::Instruction() {
  const std::size_t E = FindTerminator("?>", 2);
  if (E == std::string::npos)
    return Incomplete(Unclosed);
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  const std::size_t P = FPos + 2;
  const std::size_t N = NameEnd(P);
  if (N == P || !IsNameStart(B[P]) || (N != E && !IsSpace(B[N])))
    return Fail(InvalidToken, N);
  const std::string_view Target(FBuffer.data() + P, N - P);
  // "xml" in any other case is reserved, and refused as expat refuses it.
  if (Target != "xml" && EqualsIgnoringCase(Target, "xml"))
    return Fail(InvalidToken, N);
  // The XML declaration is skipped, but only where it may stand.
  if (Target == "xml" && FDropped + FPos != FDocumentStart)
    return Fail(FPhase == EPhase::Epilog ? Junk : "XML or text declaration not at start of entity", FPos);
  if (const std::size_t Bad = CopyChars(N, E, nullptr); Bad != std::string::npos)
    return Fail(InvalidToken, Bad);
  if (Target == "xml")
    if (const std::size_t Bad = OtherEncoding(N, E); Bad != std::string::npos)
      return Fail("unknown encoding", Bad);
  return Skip(E + 2);
}

// Where the encoding that the XML declaration between AFrom and ATo names
// stands, if it is one other than UTF-8 or US-ASCII, or where its unreadable
// encoding clause begins; npos when the declaration names none or one of
// those two.
std::size_t TXmlTokenizer::OtherEncoding(std::size_t AFrom, std::size_t ATo) const {
  const std::string_view Declaration(FBuffer.data() + AFrom, ATo - AFrom);
  const std::size_t Clause = Declaration.find("encoding");
  if (Clause == std::string_view::npos)
    return std::string::npos;
  std::size_t P = Clause + 8;
  const auto SkipSpaces = [&] {
    while (P < Declaration.size() && IsSpace(static_cast<unsigned char>(Declaration[P])))
      ++P;
  };
  SkipSpaces();
  if (P == Declaration.size() || Declaration[P] != '=')
    return AFrom + Clause;
  ++P;
  SkipSpaces();
  if (P == Declaration.size() || (Declaration[P] != '"' && Declaration[P] != '\''))
    return AFrom + Clause;
  const std::size_t Close = Declaration.find(Declaration[P], P + 1);
  if (Close == std::string_view::npos)
    return AFrom + Clause;
  const std::string_view Name = Declaration.substr(P + 1, Close - P - 1);
  return EqualsIgnoringCase(Name, "utf-8") || EqualsIgnoringCase(Name, "us-ascii") ? std::string::npos
                                                                                 : AFrom + P + 1;
}

TXmlTokenizer::EToken TXmlTokenizer::Declaration() {
  // 1: the markup begins with AOpening; 0: it does not; -1: it may, more input will tell.
  const auto Begins = [this](std::string_view AOpening) {
    const std::size_t Have = std::min(FEnd - FPos, AOpening.size());
    if (std::memcmp(FBuffer.data() + FPos, AOpening.data(), Have) != 0)
      return 0;
    return Have == AOpening.size() ? 1 : -1;
  };
  const int Comment = Begins("<!--");
  if (Comment > 0) {
    const std::size_t E = FindTerminator("-->", 4);
    if (E == std::string::npos)
      return Incomplete(Unclosed);
    // "--" may not stand in a comment, nor "-" before its end.
    const std::size_t Dashes = std::string_view(FBuffer.data(), E + 1).find("--", FPos + 4);
    if (Dashes != std::string::npos)
      return Fail(InvalidToken, Dashes);
    if (const std::size_t Bad = CopyChars(FPos + 4, E, nullptr); Bad != std::string::npos)
      return Fail(InvalidToken, Bad);
    return Skip(E + 3);
  }
  const int Cdata = Begins("<![CDATA[");
  if (Cdata > 0) {
    if (FPhase != EPhase::Content)
      return Fail(FPhase == EPhase::Prolog ? SyntaxError : Junk, FPos);
    const std::size_t E = FindTerminator("]]>", 9);
    if (E == std::string::npos)
      return Incomplete("unclosed CDATA section");
    FText.clear();
    if (const std::size_t Bad = CopyChars(FPos + 9, E, &FText); Bad != std::string::npos)
      return Fail(InvalidToken, Bad);
    FTextView = FText;
    Skip(E + 3);
    return FText.empty() ? Again : EToken::Text;
  }
  const int Doctype = Begins("<!DOCTYPE");
  if (Doctype > 0) {
    if (FPhase != EPhase::Prolog)
      return Fail(FPhase == EPhase::Content ? InvalidToken : Junk, FPos);
    return FFinal = EToken::Doctype;
  }
  if (Comment < 0 || Cdata < 0 || Doctype < 0)
    return Incomplete(Unclosed);
  return Fail(FPhase == EPhase::Prolog ? SyntaxError : FPhase == EPhase::Epilog ? Junk : InvalidToken, FPos);
}

TXmlTokenizer::EToken TXmlTokenizer::Skip(std::size_t ATo) {
  FPos = ATo;
  FScanned = 0;
  FScanQuote = 0;
  return Again;
}

TXmlTokenizer::EToken TXmlTokenizer::Incomplete(const char* AReason) {
  return FClosed ? Fail(AReason, FPos) : EToken::NeedInput;
}

TXmlTokenizer::EToken TXmlTokenizer::Fail(const char* AReason, std::size_t AAt) {
  FReason = AReason;
  CountPosition(std::min(AAt, FEnd));
  return FFinal = EToken::Error;
}

// Where ATerminator begins, searching from AFrom bytes into the token and
// never twice over the same bytes; npos when the input held has none.
std::size_t TXmlTokenizer::FindTerminator(std::string_view ATerminator, std::size_t AFrom) {
  const std::size_t From = FPos + std::max(AFrom, FScanned);
  const std::size_t At = std::string_view(FBuffer.data(), FEnd).find(ATerminator, From);
  if (At == std::string::npos && FEnd - FPos >= ATerminator.size())
    FScanned = std::max(FScanned, FEnd - FPos - (ATerminator.size() - 1));
  return At;
}

// Where a tag ends: its '>' outside quotes, or the first '<', which ends it
// as an error. npos when the input held has neither.
std::size_t TXmlTokenizer::FindTagEnd() {
  std::size_t P = FPos + std::max<std::size_t>(FScanned, 1);
  char Quote = FScanQuote;
  for (; P < FEnd; ++P) {
    const char C = FBuffer[P];
    if (C == '<')
      return P;
    if (Quote != 0) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '>') {
      return P;
    }
  }
  FScanned = P - FPos;
  FScanQuote = Quote;
  return std::string::npos;
}

// The end of the name characters from AFrom; FEnd when the input held ends
// inside them.
std::size_t TXmlTokenizer::NameEnd(std::size_t AFrom) const {
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  std::size_t P = AFrom;
  while (P < FEnd && IsNameChar(B[P])) {
    if (B[P] < 0x80) {
      ++P;
      continue;
    }
    const int Length = CharLength(B + P, FEnd - P);
    if (Length < 0)
      return FEnd;
    if (Length == 0)
      break;
    P += static_cast<std::size_t>(Length);
  }
  return P;
}

// The entity or character reference at AAt ('&') decoded at AOut (4 bytes at most), AOut and AAt
// moved past it. Null when fine; else the reason, with AAt where it was found,
// or Unfinished when the input held ends inside the reference.
const char* TXmlTokenizer::Reference(std::size_t& AAt, char*& AOut) const {
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  std::size_t P = AAt + 1;
  if (P == FEnd)
    return Unfinished;
  if (B[P] == '#') {
    ++P;
    const bool Hex = P < FEnd && B[P] == 'x';
    P += Hex ? 1 : 0;
    std::uint32_t Code = 0;
    std::size_t Digits = 0;
    for (int Digit = 0; P < FEnd && (Digit = DigitValue(B[P], Hex)) >= 0; ++P, ++Digits)
      Code = std::min<std::uint32_t>(Code * (Hex ? 16 : 10) + static_cast<std::uint32_t>(Digit), 0x110000);
    if (P == FEnd)
      return Unfinished;
    if (B[P] != ';' || Digits == 0) {
      AAt = P;
      return InvalidToken;
    }
    if (!IsXmlChar(Code))
      return "reference to invalid character number";
    PutUtf8(Code, AOut);
    AAt = P + 1;
    return nullptr;
  }
  if (!IsNameStart(B[P])) {
    AAt = P;
    return InvalidToken;
  }
  const std::size_t E = NameEnd(P);
  if (E == FEnd)
    return Unfinished;
  if (B[E] != ';') {
    AAt = E;
    return InvalidToken;
  }
  static constexpr struct {
    std::string_view Name;
    char Value;
  } Predefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  const std::string_view Name(FBuffer.data() + P, E - P);
  for (const auto& Entity : Predefined)
    if (Entity.Name == Name) {
      *AOut++ = Entity.Value;
      AAt = E + 1;
      return nullptr;
    }
  return "undefined entity";
}

// Checks that [AFrom, ATo) holds XML characters and copies them onto AOut
// (when given) with line ends as LF. npos when fine, else where it fails.
std::size_t TXmlTokenizer::CopyChars(std::size_t AFrom, std::size_t ATo, std::string* AOut) const {
  const auto* B = reinterpret_cast<const unsigned char*>(FBuffer.data());
  for (std::size_t P = AFrom; P < ATo;) {
    const int Length = CharLength(B + P, ATo - P);
    if (Length <= 0)
      return P;
    if (AOut != nullptr) {
      if (B[P] == '\r')
        *AOut += '\n';
      else
        AOut->append(FBuffer.data() + P, static_cast<std::size_t>(Length));
    }
    P += B[P] == '\r' && P + 1 < ATo && B[P + 1] == '\n' ? 2 : static_cast<std::size_t>(Length);
  }
  return std::string::npos;
}

// Moves FLine and FColumn on to ATo, as expat counts: CR LF, CR and LF each
// end a line, and a column is a character.
void TXmlTokenizer::CountPosition(std::size_t ATo) {
  for (std::size_t P = FCounted; P < ATo; ++P) {
    const auto C = static_cast<unsigned char>(FBuffer[P]);
    if (C == '\n' && FAfterCr) {
      FAfterCr = false;
    } else if (C == '\n' || C == '\r') {
      ++FLine;
      FColumn = 0;
      FAfterCr = C == '\r';
    } else {
      FAfterCr = false;
      if ((C & 0xC0u) != 0x80u)
        ++FColumn;
    }
  }
  FCounted = std::max(FCounted, ATo);
}

} // namespace norvalto::web
