#include <norvalto/BankClass.h>
#include <norvalto/Countries.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <typeinfo>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace norvalto {

namespace {

// ---- Shared helpers -------------------------------------------------------

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Copies Text, at most 32 characters, to Out and returns the end. Codes are
// a few characters long, where two overlapping moves cost less than a call
// to memcpy.
[[gnu::always_inline]] inline char* CopyShortText(char* Out, std::string_view Text) {
  const std::size_t N = Text.size();
  const char* In = Text.data();
  if (N >= 16) {
    std::memcpy(Out, In, 16);
    std::memcpy(Out + N - 16, In + N - 16, 16);
  } else if (N >= 8) {
    std::memcpy(Out, In, 8);
    std::memcpy(Out + N - 8, In + N - 8, 8);
  } else if (N >= 4) {
    std::memcpy(Out, In, 4);
    std::memcpy(Out + N - 4, In + N - 4, 4);
  } else {
    for (std::size_t I = 0; I < N; ++I)
      Out[I] = In[I];
  }
  return Out + N;
}

// Copies Text to Out and returns the end.
[[gnu::always_inline]] inline char* CopyText(char* Out, std::string_view Text) {
  if (Text.size() <= 32)
    return CopyShortText(Out, Text);
  std::memcpy(Out, Text.data(), Text.size());
  return Out + Text.size();
}

// Out becomes the parts joined, reusing its storage.
template <class... TParts> void JoinInto(std::string& Out, const TParts&... Parts) {
  Out.resize((Parts.size() + ...));
  char* At = Out.data();
  ((At = CopyText(At, Parts)), ...);
}

// Out becomes a copy of Text, reusing its storage.
[[gnu::always_inline]] inline void AssignText(std::string& Out, std::string_view Text) {
  Out.resize(Text.size());
  CopyText(Out.data(), Text);
}

// Pads Code in place to Width with leading zeros when Normalize is on. A code
// already longer than its width, or a non-empty one where the country has no
// such code (width 0), can never reach the width and is left as stored.
const std::string& ReadCode(std::string& Code, std::uint16_t Width, bool Normalize) {
  if (Normalize && Code.size() < Width)
    Code.insert(0, Width - Code.size(), '0');
  return Code;
}

// Writes Value as two decimal digits, with a leading "0" below 10.
void WriteTwoDigits(std::string& Out, unsigned Value) {
  Out.resize(2);
  Out[0] = static_cast<char>('0' + Value / 10 % 10);
  Out[1] = static_cast<char>('0' + Value % 10);
}

// Two decimal digits, with a leading "0" below 10.
std::string TwoDigits(unsigned Value) {
  return {static_cast<char>('0' + Value / 10 % 10), static_cast<char>('0' + Value % 10)};
}

unsigned DecimalDigitCount(unsigned Value) {
  unsigned Count = 1;
  while (Value >= 10) {
    Value /= 10;
    ++Count;
  }
  return Count;
}

// The remainder modulo 97 of a text that must be decimal digits only. A sign,
// blank, "$" or "0x" would be read by StrToInt64 as something other than the
// account number and give a plainly wrong check, so anything but a digit is
// rejected with the conversion error naming Shown.
unsigned DigitsMod97(std::string_view Digits, std::string_view Shown) {
  if (Digits.empty())
    ThrowInvalidInteger(Shown);
  unsigned Remainder = 0;
  for (char C : Digits) {
    if (!IsDigit(C))
      ThrowInvalidInteger(Shown);
    Remainder = (Remainder * 10 + static_cast<unsigned>(C - '0')) % 97;
  }
  return Remainder;
}

// ---- Italian check character ------------------------------------------------

constexpr std::array<unsigned char, 26> OddLetterWeights = {
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,                    // A..J, as the digits 0..9
    2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23}; // K..Z

// Weights[0] for odd positions (counting from 1), Weights[1] for even ones.
using TCinWeights = std::array<std::array<unsigned char, 256>, 2>;

constexpr TCinWeights MakeCinWeights() {
  TCinWeights W{};
  for (std::size_t I = 0; I < 10; ++I) {
    W[0]['0' + I] = OddLetterWeights[I];
    W[1]['0' + I] = static_cast<unsigned char>(I);
  }
  for (std::size_t I = 0; I < 26; ++I) {
    W[0]['A' + I] = OddLetterWeights[I];
    W[1]['A' + I] = static_cast<unsigned char>(I);
  }
  return W;
}

constexpr TCinWeights CinWeights = MakeCinWeights();

// Sum of the weights of Part's characters, its first character being in an
// odd position (counting from 1) when Parity is 0 and in an even one when 1.
template <std::size_t Parity> std::size_t WeighPart(std::string_view Part) {
  const auto* P = reinterpret_cast<const unsigned char*>(Part.data());
  std::size_t Sum = 0;
  for (std::size_t Pairs = Part.size() / 2; Pairs != 0; --Pairs, P += 2)
    Sum += static_cast<std::size_t>(CinWeights[Parity][P[0]]) + CinWeights[1 - Parity][P[1]];
  if (Part.size() % 2 == 1)
    Sum += CinWeights[Parity][P[0]];
  return Sum;
}

#ifdef __SSE2__
// The weight sum of Bank + Branch + Account, at most 32 characters together,
// when they are all decimal digits; false when any is not a digit. A digit d
// weighs d in an even position and 2d + 1 in an odd one, except that 1
// weighs 0 and 5 to 9 weigh 2 more (the odd table: 1 0 5 7 9 13 15 17 19 21).
// The text is padded with "0" to 32 characters, sixteen weighed at a time;
// a padding "0" weighs 1 in an odd position, which is taken off again.
bool WeighDigits(std::string_view Bank, std::string_view Branch, std::string_view Account, std::size_t& Sum) {
  alignas(16) char Padded[32];
  std::memset(Padded, '0', sizeof Padded);
  const auto Length =
      static_cast<std::size_t>(CopyShortText(CopyShortText(CopyShortText(Padded, Bank), Branch), Account) - Padded);
  const __m128i OddPlaces = _mm_set1_epi16(0x00FF); // odd positions counting from 1: even indexes
  __m128i Weights = _mm_setzero_si128();
  int NotDigits = 0;
  for (std::size_t At = 0; At < sizeof Padded; At += 16) {
    const __m128i Digits =
        _mm_sub_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(Padded + At)), _mm_set1_epi8('0'));
    NotDigits |= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(Digits, _mm_set1_epi8(9)), Digits)) ^ 0xFFFF;
    const __m128i Odd = _mm_and_si128(Digits, OddPlaces);
    const __m128i FiveUp = _mm_and_si128(_mm_cmpgt_epi8(Odd, _mm_set1_epi8(4)), _mm_set1_epi8(2));
    const __m128i One = _mm_and_si128(_mm_cmpeq_epi8(Odd, _mm_set1_epi8(1)), _mm_set1_epi8(3));
    // Odd places: 2d + 1, +2 for 5 to 9, -3 for 1 (0 to 21, so no byte wraps).
    const __m128i OddWeights =
        _mm_sub_epi8(_mm_add_epi8(_mm_add_epi8(_mm_add_epi8(Odd, Odd), _mm_and_si128(OddPlaces, _mm_set1_epi8(1))),
                                  FiveUp),
                     _mm_and_si128(One, OddPlaces));
    const __m128i EvenWeights = _mm_andnot_si128(OddPlaces, Digits);
    Weights = _mm_add_epi64(Weights, _mm_sad_epu8(_mm_add_epi8(OddWeights, EvenWeights), _mm_setzero_si128()));
  }
  if (NotDigits != 0)
    return false;
  const auto Total = static_cast<std::size_t>(_mm_cvtsi128_si64(Weights)) +
                     static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(Weights, Weights)));
  const std::size_t OddPadding = (sizeof Padded - Length + (Length % 2 == 0 ? 1 : 0)) / 2;
  Sum = Total - OddPadding;
  return true;
}
#endif

// The CIN letter of a sum that weighed every character: with an odd length
// of 3 or more the last character does not count.
char CinLetter(std::size_t Sum, std::string_view Bank, std::string_view Branch, std::string_view Account) {
  const std::size_t Length = Bank.size() + Branch.size() + Account.size();
  if (Length % 2 == 1 && Length >= 3) {
    const std::string_view LastPart = !Account.empty() ? Account : !Branch.empty() ? Branch : Bank;
    Sum -= CinWeights[0][static_cast<unsigned char>(LastPart.back())];
  }
  return static_cast<char>('A' + static_cast<std::uint16_t>(Sum) % 26);
}

// The CIN of Bank + Branch + Account, read without joining them. Characters
// in odd positions (counting from 1) weigh by the odd table, the others by
// the even one; with an odd length of 3 or more the last character is not
// weighed. The sum is kept in 16 bits, as the check has always been computed:
// a wide sum cut to 16 bits at the end is the same number.
char ItalianCin(std::string_view Bank, std::string_view Branch, std::string_view Account) {
  std::size_t Sum = 0;
  std::size_t Length = 0;
#ifdef __SSE2__
  // The usual case, a few digits: joined on the stack and weighed at once.
  if (Bank.size() + Branch.size() + Account.size() <= 32 && WeighDigits(Bank, Branch, Account, Sum))
    return CinLetter(Sum, Bank, Branch, Account);
#endif
  for (std::string_view Part : {Bank, Branch, Account}) {
    Sum += Length % 2 == 0 ? WeighPart<0>(Part) : WeighPart<1>(Part);
    Length += Part.size();
  }
  return CinLetter(Sum, Bank, Branch, Account);
}

// ---- French key ---------------------------------------------------------------

// Letters of the French account number stand for digits: A, J -> 1; B, K, S -> 2 ...
constexpr std::array<char, 26> FrenchLetterDigits = {'1', '2', '3', '4', '5', '6', '7', '8', '9', // A..I
                                                      '1', '2', '3', '4', '5', '6', '7', '8', '9', // J..R
                                                      '2', '3', '4', '5', '6', '7', '8', '9'};     // S..Z

// ---- Published properties -----------------------------------------------------

const std::vector<TPublishedProperty>& BbanProperties() {
  static const std::vector<TPublishedProperty> Properties = {
      {"Normalize", true}, {"Bank", true}, {"Branch", true}, {"Account", true}, {"BBan", false}, {"CheckDgt", false}};
  return Properties;
}

template <class T> TComponent* CreateComponent(TComponent* AOwner) { return new T(AOwner); }

template <class T> const TComponentClass& BbanClassInfo(const char* AClassName) {
  static const TComponentClass Info{AClassName, &CreateComponent<T>, BbanProperties()};
  return Info;
}

} // namespace

// ---- TCustomBBAN --------------------------------------------------------------

TCustomBBAN::TCustomBBAN(TComponent* AOwner) : TComponent(AOwner) {}

void TCustomBBAN::TakeCountryRow(std::string_view ACountryCode) {
  const TCountry& Row = *FindCountry(ACountryCode);
  FCountryCode = Row.Code;
  FBankWidth = Row.Width(TPartRole::Bank);
  FBranchWidth = Row.Width(TPartRole::Branch);
  FAccountWidth = Row.Width(TPartRole::Account);
}

// Out of line and without memcpy: writing three short codes is most of the
// work of one IBAN.
void TCustomBBAN::SetBank(const std::string& AValue) { AssignText(FBankCode, AValue); }
void TCustomBBAN::SetBranch(const std::string& AValue) { AssignText(FBranchCode, AValue); }
void TCustomBBAN::SetAccount(const std::string& AValue) { AssignText(FAccountNo, AValue); }

std::string TCustomBBAN::GetBank() const { return ReadCode(FBankCode, FBankWidth, FNormalizeOn); }
std::string TCustomBBAN::GetBranch() const { return ReadCode(FBranchCode, FBranchWidth, FNormalizeOn); }
std::string TCustomBBAN::GetAccount() const { return ReadCode(FAccountNo, FAccountWidth, FNormalizeOn); }

// The most derived rule composes into the fields "as last computed"; the
// caller gets a copy. A failing rule leaves both the field and AOut as they were.
void TCustomBBAN::ReadCheckDgt(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  if (&AOut != &FCheckDigits)
    AssignText(AOut, FCheckDigits);
}

void TCustomBBAN::ReadBban(std::string& AOut) {
  ComposeBban(FBbanText);
  if (&AOut != &FBbanText)
    AssignText(AOut, FBbanText);
}

std::string TCustomBBAN::GetCheckDgt() {
  ComposeCheckDgt(FCheckDigits);
  return FCheckDigits;
}

std::string TCustomBBAN::GetBban() {
  ComposeBban(FBbanText);
  return FBbanText;
}

const TComponentClass& TCustomBBAN::ClassInfo() {
  static const TComponentClass Info{"TCustomBBAN", nullptr, BbanProperties()};
  return Info;
}

// ---- TAustrianBBAN ------------------------------------------------------------

TAustrianBBAN::TAustrianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "19043";
  FAccountNo = "00234573201";
  TakeCountryRow("AT");
}

// Austria has no national check digits: the stored ones, empty, stay.
void TAustrianBBAN::ComposeCheckDgt(std::string& AOut) { AOut = FCheckDigits; }
void TAustrianBBAN::ComposeBban(std::string& AOut) { JoinInto(AOut, FBankCode, FAccountNo); }

const TComponentClass& TAustrianBBAN::ClassInfo() { return BbanClassInfo<TAustrianBBAN>("TAustrianBBAN"); }

// ---- TBelgianBBAN -------------------------------------------------------------

TBelgianBBAN::TBelgianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "539";
  FAccountNo = "0075470";
  TakeCountryRow("BE");
}

// The first ten characters of bank and account, modulo 97; 0 becomes 97.
void TBelgianBBAN::ComposeCheckDgt(std::string& AOut) {
  std::string Text = FBankCode + FAccountNo;
  if (Text.size() > 10)
    Text.resize(10);
  const unsigned Remainder = DigitsMod97(Text, Text);
  WriteTwoDigits(AOut, Remainder == 0 ? 97 : Remainder);
}

void TBelgianBBAN::ComposeBban(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  JoinInto(AOut, FBankCode, FAccountNo, FCheckDigits);
}

const TComponentClass& TBelgianBBAN::ClassInfo() { return BbanClassInfo<TBelgianBBAN>("TBelgianBBAN"); }

// ---- TFrenchBBAN --------------------------------------------------------------

TFrenchBBAN::TFrenchBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "20041";
  FBranchCode = "01005";
  FAccountNo = "0500013M026";
  TakeCountryRow("FR");
}

// The RIB key: 97 - ((digit text x 100) mod 97), where the digit text is bank,
// branch and account with their letters replaced by digits.
void TFrenchBBAN::ComposeCheckDgt(std::string& AOut) {
  std::string Digits = FBankCode + FBranchCode + FAccountNo;
  for (char& C : Digits)
    if (C >= 'A' && C <= 'Z')
      C = FrenchLetterDigits[static_cast<std::size_t>(C - 'A')];
  const unsigned Remainder = DigitsMod97(Digits, Digits);
  WriteTwoDigits(AOut, 97 - Remainder * 100 % 97);
}

void TFrenchBBAN::ComposeBban(std::string& AOut) {
  ComposeCheckDgt(FCheckDigits);
  JoinInto(AOut, FBankCode, FBranchCode, FAccountNo, FCheckDigits);
}

const TComponentClass& TFrenchBBAN::ClassInfo() { return BbanClassInfo<TFrenchBBAN>("TFrenchBBAN"); }

// ---- TGreekBBAN ---------------------------------------------------------------

TGreekBBAN::TGreekBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "011";
  FBranchCode = "0125";
  FAccountNo = "0000000012300695";
  TakeCountryRow("GR");
}

// Greece has no national check digits: the stored ones, empty, stay.
void TGreekBBAN::ComposeCheckDgt(std::string& AOut) { AOut = FCheckDigits; }
void TGreekBBAN::ComposeBban(std::string& AOut) { JoinInto(AOut, FBankCode, FBranchCode, FAccountNo); }

const TComponentClass& TGreekBBAN::ClassInfo() { return BbanClassInfo<TGreekBBAN>("TGreekBBAN"); }

// ---- TItalianBBAN -------------------------------------------------------------

TItalianBBAN::TItalianBBAN(TComponent* AOwner) : TCustomBBAN(AOwner) {
  FBankCode = "05428";
  FBranchCode = "11101";
  FAccountNo = "000000123456";
  TakeCountryRow("IT");
}

void TItalianBBAN::ComposeCheckDgt(std::string& AOut) {
  AOut.resize(1);
  AOut[0] = ItalianCin(FBankCode, FBranchCode, FAccountNo);
}

void TItalianBBAN::ComposeBban(std::string& AOut) {
  if (typeid(*this) == typeid(TItalianBBAN) || typeid(*this) == typeid(TSanMarinoBBAN)) {
    // This class's own check rule: the CIN is weighed on the joined codes
    // where they already stand, in front of which it then goes.
    JoinInto(AOut, std::string_view("A"), FBankCode, FBranchCode, FAccountNo);
    const char Cin = ItalianCin(std::string_view(AOut).substr(1), {}, {});
    FCheckDigits.resize(1);
    FCheckDigits[0] = Cin;
    AOut[0] = Cin;
    return;
  }
  ComposeCheckDgt(FCheckDigits);
  JoinInto(AOut, FCheckDigits, FBankCode, FBranchCode, FAccountNo);
}

const TComponentClass& TItalianBBAN::ClassInfo() { return BbanClassInfo<TItalianBBAN>("TItalianBBAN"); }

// ---- TSanMarinoBBAN -----------------------------------------------------------

TSanMarinoBBAN::TSanMarinoBBAN(TComponent* AOwner) : TItalianBBAN(AOwner) {
  FBankCode = "06067";
  FBranchCode = "09814";
  FAccountNo = "000000439801";
  TakeCountryRow("SM");
}

const TComponentClass& TSanMarinoBBAN::ClassInfo() { return BbanClassInfo<TSanMarinoBBAN>("TSanMarinoBBAN"); }

// ---- TIBAN --------------------------------------------------------------------

namespace {

// Writes Text with every letter A..Z as its two-digit number ("A" = "10")
// from Out onwards, returning the end. Out must have room for twice Text.
char* WriteAlphaConverted(char* Out, std::string_view Text) {
  for (char C : Text) {
    if (C >= 'A' && C <= 'Z') {
      const int Number = C - 'A' + 10;
      *Out++ = static_cast<char>('0' + Number / 10);
      *Out++ = static_cast<char>('0' + Number % 10);
    } else {
      *Out++ = C;
    }
  }
  return Out;
}

// The eight characters at P as one number, first digit highest, when all
// are ASCII digits once the first Skip of them are taken as "0"; false
// otherwise. Only on little-endian machines, where the first character is
// the lowest byte of the word.
bool ReadEightDigits(const char* P, unsigned Skip, std::uint32_t& Value) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    constexpr std::uint64_t HighNibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t Zeros = 0x3030303030303030;
    std::uint64_t Chunk;
    std::memcpy(&Chunk, P, 8);
    if (Skip != 0) {
      const std::uint64_t Skipped = ~std::uint64_t{0} >> (64 - 8 * Skip);
      Chunk = (Chunk & ~Skipped) | (Zeros & Skipped);
    }
    // Each byte is 0x30..0x39: high nibble 3, and adding 6 stays below 0x40.
    if ((Chunk & HighNibbles) != Zeros || ((Chunk + 0x0606060606060606) & HighNibbles) != Zeros)
      return false;
    std::uint64_t V = Chunk - Zeros;
    V = V * 10 + (V >> 8); // pairs of digits
    V = ((V & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
         ((V >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
        32;
    Value = static_cast<std::uint32_t>(V);
    return true;
  }
}

constexpr std::array<std::uint32_t, 9> PowersOf10 = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000,
                                                     100'000'000};

// Reduced before it can pass 10^16, so one more letter still fits in 64 bits.
constexpr std::uint64_t ReduceAt = 10'000'000'000'000'000;

// 10^N modulo 97, for N from 0 to 32.
constexpr std::array<std::uint16_t, 33> PowersOf10Mod97 = [] {
  std::array<std::uint16_t, 33> Powers{};
  unsigned Power = 1;
  for (std::uint16_t& P : Powers) {
    P = static_cast<std::uint16_t>(Power);
    Power = Power * 10 % 97;
  }
  return Powers;
}();

#ifdef __SSE2__
// The number that Text, at most 32 characters, writes, modulo 97 (not yet
// reduced: below 2^16), when Text is all decimal digits; false otherwise.
// Text is put at the end of 32 "0"s, which leave its value as it is, and
// each digit is multiplied by its power of 10 modulo 97.
bool DigitsMod97(std::string_view Text, unsigned& Value) {
  alignas(16) char Padded[32];
  std::memset(Padded, '0', sizeof Padded);
  CopyShortText(Padded + sizeof Padded - Text.size(), Text);
  // The powers for the 32 places, highest first, as 16-bit lanes.
  alignas(16) static constexpr std::array<std::uint16_t, 32> Powers = [] {
    std::array<std::uint16_t, 32> P{};
    for (std::size_t I = 0; I < 32; ++I)
      P[I] = PowersOf10Mod97[31 - I];
    return P;
  }();
  const __m128i Zero = _mm_setzero_si128();
  __m128i Sums = Zero;
  int NotDigits = 0;
  for (std::size_t At = 0; At < sizeof Padded; At += 16) {
    const __m128i Digits =
        _mm_sub_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(Padded + At)), _mm_set1_epi8('0'));
    NotDigits |= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(Digits, _mm_set1_epi8(9)), Digits)) ^ 0xFFFF;
    const auto* Lanes = reinterpret_cast<const __m128i*>(Powers.data() + At);
    Sums = _mm_add_epi32(Sums, _mm_madd_epi16(_mm_unpacklo_epi8(Digits, Zero), _mm_load_si128(Lanes)));
    Sums = _mm_add_epi32(Sums, _mm_madd_epi16(_mm_unpackhi_epi8(Digits, Zero), _mm_load_si128(Lanes + 1)));
  }
  if (NotDigits != 0)
    return false;
  Sums = _mm_add_epi32(Sums, _mm_shuffle_epi32(Sums, _MM_SHUFFLE(1, 0, 3, 2)));
  Sums = _mm_add_epi32(Sums, _mm_shuffle_epi32(Sums, _MM_SHUFFLE(2, 3, 0, 1)));
  Value = static_cast<unsigned>(_mm_cvtsi128_si32(Sums));
  return true;
}
#endif

// Carries Number on through Text, every letter A..Z as its two-digit number.
// Digits are taken eight at a time; the last few digits of a long enough
// text through the eight characters that end it, the ones already read
// taken as "0". False when a character is neither a digit nor a letter.
bool CarryThrough(std::uint64_t& Number, std::string_view Text) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P != End) {
    const unsigned C = static_cast<unsigned char>(*P);
    if (C - '0' <= 9u) {
      const auto Left = static_cast<std::size_t>(End - P);
#ifdef __SSE2__
      // The usual end of a BBAN: its last digits, all at once.
      if (unsigned Tail = 0; Left <= 32 && DigitsMod97(std::string_view(P, Left), Tail)) {
        Number = Number % 97 * PowersOf10Mod97[Left] + Tail;
        return true;
      }
#endif
      std::uint32_t Eight = 0;
      if (Left >= 8) {
        if (ReadEightDigits(P, 0, Eight)) {
          Number = Number % 97 * PowersOf10[8] + Eight;
          P += 8;
          continue;
        }
      } else if (Text.size() >= 8 && ReadEightDigits(End - 8, static_cast<unsigned>(8 - Left), Eight)) {
        Number = Number % 97 * PowersOf10[Left] + Eight;
        return true;
      }
      Number = Number * 10 + (C - '0');
    } else if (C - 'A' <= 25u) {
      Number = Number * 100 + (C - 'A' + 10);
    } else {
      return false;
    }
    if (Number >= ReduceAt)
      Number %= 97;
    ++P;
  }
  return true;
}

// The remainder modulo 97 of the check text that BBAN + Country + "00" turns
// into, computed from the characters themselves without building the text.
// Returns false when a character is neither a digit nor a letter A..Z: only
// the exact path can then say which piece failed.
bool CheckTextRemainder(std::string_view Bban, std::string_view Country, unsigned& Remainder) {
  std::uint64_t Number = 0;
  if (!CarryThrough(Number, Bban))
    return false;
  const auto Letter = [&](std::size_t I) { return static_cast<unsigned>(static_cast<unsigned char>(Country[I])) - 'A'; };
  if (Country.size() == 2 && Letter(0) <= 25u && Letter(1) <= 25u) {
    // Two letters and "00": six digits.
    const std::uint64_t Letters = (Letter(0) + 10) * 100 + Letter(1) + 10;
    Number = Number % 97 * 1'000'000 + Letters * 100;
  } else {
    if (!CarryThrough(Number, Country))
      return false;
    Number = Number % 97 * 100;
  }
  Remainder = static_cast<unsigned>(Number % 97);
  return true;
}

// True for the account classes of this unit, whose BBAN depends on nothing
// but the stored codes; a class derived elsewhere may read differently.
bool ComposesFromCodesAlone(const TCustomBBAN& Bban) {
  const std::type_info& Type = typeid(Bban);
  return Type == typeid(TItalianBBAN) || Type == typeid(TSanMarinoBBAN) || Type == typeid(TFrenchBBAN) ||
         Type == typeid(TBelgianBBAN) || Type == typeid(TAustrianBBAN) || Type == typeid(TGreekBBAN);
}

} // namespace

TIBAN::TIBAN(TComponent* AOwner) : TComponent(AOwner) {}

void TIBAN::SetDomesticBBAN(TCustomBBAN* AValue) {
  if (AValue == FLinkedBban)
    return;
  if (FLinkedComponent)
    RemoveFreeNotification(FLinkedComponent);
  FLinkedBban = AValue;
  FLinkedComponent = AValue;
  if (FLinkedComponent)
    FreeNotification(FLinkedComponent);
}

void TIBAN::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FLinkedComponent) {
    FLinkedBban = nullptr;
    FLinkedComponent = nullptr;
  }
}

std::string TIBAN::ConvertAlphaChar(const std::string& AText) {
  std::string Result(AText.size() * 2, '\0');
  Result.resize(static_cast<std::size_t>(WriteAlphaConverted(Result.data(), AText) - Result.data()));
  return Result;
}

// The BBAN is read twice, as the check text and then for the result, so that
// a component whose reader has effects sees the same calls it always did.
// The classes of this unit compose the BBAN from the stored codes alone, so
// for them the second read would repeat the first to the byte, field
// updates included, and is left out. AOut is written only once the reads
// have succeeded.
void TIBAN::ReadIban(std::string& AOut) {
  if (!FLinkedBban) {
    AOut.clear();
    return;
  }
  TCustomBBAN& Domestic = *FLinkedBban;
  const std::string& Country = Domestic.GetCountryCode();

  Domestic.ReadBban(FBbanRead);
  char CheckDigits[2];
  if (unsigned Remainder = 0; CheckTextRemainder(FBbanRead, Country, Remainder)) {
    CheckDigits[0] = static_cast<char>('0' + (98 - Remainder) / 10);
    CheckDigits[1] = static_cast<char>('0' + (98 - Remainder) % 10);
  } else {
    // A character that cannot be read: the exact piecewise rule names the
    // piece in its error.
    const std::string Digits = Mod97CheckDigits(ConvertAlphaChar(FBbanRead + Country + "00"));
    CheckDigits[0] = Digits[0];
    CheckDigits[1] = Digits[1];
  }

  if (!ComposesFromCodesAlone(Domestic))
    Domestic.ReadBban(FBbanRead);
  AOut.resize(Country.size() + 2 + FBbanRead.size());
  char* Out = CopyText(AOut.data(), Country);
  *Out++ = CheckDigits[0];
  *Out++ = CheckDigits[1];
  CopyText(Out, FBbanRead);
}

std::string TIBAN::GetIban() {
  std::string Result;
  ReadIban(Result);
  return Result;
}

const TComponentClass& TIBAN::ClassInfo() {
  static const TComponentClass Info{"TIBAN", &CreateComponent<TIBAN>, {{"DomesticBBAN", true}, {"IBan", false}}};
  return Info;
}

// ---- Unit routines --------------------------------------------------------------

// Piecewise MOD 97: at most nine characters are cut at a time and read behind
// the carried remainder, so no number formed exceeds ten digits. A piece that
// is not all decimal digits raises the conversion error naming the number
// text as it would be read: the remainder (when not 0) and the cut characters.
std::string Mod97CheckDigits(const std::string& ADigits) {
  const char* Rest = ADigits.data();
  const char* const End = Rest + ADigits.size();
  unsigned Remainder = 0;
  do {
    const auto Left = static_cast<std::size_t>(End - Rest);
    std::size_t Width = Remainder == 0 ? 9 : 9 - DecimalDigitCount(Remainder);
    if (Left < 9)
      Width = Left;

    std::uint64_t Number = Remainder;
    const char* const PieceEnd = Rest + Width;
    const char* P = Rest;
    for (; P != PieceEnd; ++P) {
      const auto Digit = static_cast<unsigned>(static_cast<unsigned char>(*P) - '0');
      if (Digit > 9)
        break;
      Number = Number * 10 + Digit;
    }
    if (P != PieceEnd || Width == 0) {
      const std::string_view Piece(Rest, Width);
      ThrowInvalidInteger(Remainder == 0 ? std::string(Piece) : std::to_string(Remainder).append(Piece));
    }

    Remainder = static_cast<unsigned>(Number % 97);
    Rest += Width;
  } while (Rest != End);
  return TwoDigits(98u - Remainder);
}

void Register() {
  RegisterComponents("Norvalto", {&TIBAN::ClassInfo(), &TAustrianBBAN::ClassInfo(), &TBelgianBBAN::ClassInfo(),
                                  &TFrenchBBAN::ClassInfo(), &TGreekBBAN::ClassInfo(), &TItalianBBAN::ClassInfo(),
                                  &TSanMarinoBBAN::ClassInfo()});
}

} // namespace norvalto
