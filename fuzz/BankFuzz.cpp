// Fuzz target of the account-number engine (libFuzzer under clang, or a
// replay of fuzz/corpus/bank/ under ctest; see CMakeLists.txt here).
//
// Every value the engine gives is compared with BankReference, computed
// apart from the engine: a wrong CIN, French key or Belgian pair fails here,
// even where the IBAN built on it would still pass its own ISO 7064 check.
// The input also draws a sequence of accounts and IBANs made, linked,
// relinked and destroyed under two owners; a model of who owns and links
// what says which links must be cleared, and AddressSanitizer catches any
// link that is followed after its target died.
//
// Input: byte 0 is the country of the first account, byte 1 the flags, then
// up to four fields split at '\n': bank, branch, account, and a script of
// operations (none: one account and one IBAN linked to it, checked).
// Flags: bit 0 Normalize on; bit 1 read the codes, normalising, before the
// checks; bits 2-4 at 5, 6 or 7 grow every non-empty code, bank and branch as
// well as the account, to 700, 22,000 or 70,000 characters (joined past
// 65,535 and past a 16-bit CIN sum), plus 0 to 3 from bits 5-6; bit 7
// destroy the first account at the end of the default script.
#include "BankReference.h"

#include <norvalto/BankClass.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace norvalto;

namespace {

using bankref::TOutcome;

[[noreturn]] void Fail(const char* AWhat, const TOutcome& AExpected, const TOutcome& AGot) {
  std::fprintf(stderr, "%s: expected %s \"%.200s\", got %s \"%.200s\"\n", AWhat,
               AExpected.Failed ? "error" : "value", AExpected.Text.c_str(), AGot.Failed ? "error" : "value",
               AGot.Text.c_str());
  std::abort();
}

void Require(bool ACondition, const char* AWhat) {
  if (!ACondition) {
    std::fprintf(stderr, "%s\n", AWhat);
    std::abort();
  }
}

// Runs a reader, turning the conversion error into an outcome; any other
// exception escapes and fails the run.
template <class F> TOutcome Outcome(F&& ARead) {
  try {
    return TOutcome::Value(ARead());
  } catch (const EConvertError& Error) {
    return {true, Error.Message()};
  }
}

void Expect(const char* AWhat, const TOutcome& AExpected, const TOutcome& AGot) {
  if (!(AExpected == AGot))
    Fail(AWhat, AExpected, AGot);
}

// A fill reader gives the same as its by-value twin, reusing the caller's
// string, and leaves that string as it was when it fails.
template <class F> void ExpectFill(const char* AWhat, const TOutcome& AExpected, F&& AFill) {
  std::string Out = "left from before";
  const TOutcome Got = Outcome([&] {
    AFill(Out);
    return Out;
  });
  if (AExpected.Failed && Got.Failed)
    Require(Out == "left from before", AWhat);
  Expect(AWhat, AExpected, Got);
}

std::unique_ptr<TCustomBBAN> MakeBban(bankref::TCountry ACountry, TComponent* AOwner) {
  switch (ACountry) {
  case bankref::TCountry::Austria: return std::make_unique<TAustrianBBAN>(AOwner);
  case bankref::TCountry::Belgium: return std::make_unique<TBelgianBBAN>(AOwner);
  case bankref::TCountry::France: return std::make_unique<TFrenchBBAN>(AOwner);
  case bankref::TCountry::Greece: return std::make_unique<TGreekBBAN>(AOwner);
  case bankref::TCountry::Italy: return std::make_unique<TItalianBBAN>(AOwner);
  case bankref::TCountry::SanMarino: return std::make_unique<TSanMarinoBBAN>(AOwner);
  }
  return nullptr;
}

// ---- The world of components a script builds --------------------------------------

constexpr std::size_t SlotCount = 8;
constexpr int NoOwner = -1;
constexpr int FormCount = 2; // owners 0 and 1 are the forms, 2 + i is slot i

struct TSlot {
  TCustomBBAN* Bban = nullptr; // an account, or
  TIBAN* Iban = nullptr;       // an IBAN, or neither
  int Owner = NoOwner;
  bankref::TAccount Model; // an account's codes as the engine should hold them
  int Link = -1;           // an IBAN's linked slot, as it should be

  TComponent* Object() const { return Bban ? static_cast<TComponent*>(Bban) : Iban; }
};

enum TOperation : std::uint8_t {
  opNewAccount,  // argument: country, owner
  opNewIban,     // argument: owner
  opLink,        // argument: account slot, 8 for none
  opDestroy,     // the slot's component
  opDestroyForm, // form slot % 2, with all it owns
  opWriteCodes,  // argument: which code goes where, Normalize
  opReadCodes,   // normalising reads of the three codes
  opCheck,       // every reader of the slot against the reference
};

class TWorld {
public:
  explicit TWorld(std::array<std::string, 3> ACodes, bool ANormalize)
      : FCodes(std::move(ACodes)), FNormalize(ANormalize) {
    for (auto& Form : FForms)
      Form = std::make_unique<TComponent>(nullptr);
  }

  TWorld(const TWorld&) = delete;
  TWorld& operator=(const TWorld&) = delete;

  // The forms go first, then the components without an owner, in slot order.
  ~TWorld() {
    for (int Form = 0; Form < FormCount; ++Form)
      DestroyForm(Form, false);
    for (std::size_t I = 0; I < SlotCount; ++I)
      if (FSlots[I].Object())
        Destroy(I);
  }

  void Run(std::string_view AScript) {
    constexpr std::size_t MaxOperations = 64;
    std::size_t Done = 0;
    for (std::size_t At = 0; At < AScript.size() && Done < MaxOperations; ++Done) {
      const auto Op = static_cast<std::uint8_t>(AScript[At++]);
      const std::size_t Slot = Op / 8 % SlotCount;
      auto Argument = [&]() -> unsigned { return At < AScript.size() ? static_cast<std::uint8_t>(AScript[At++]) : 0; };
      switch (static_cast<TOperation>(Op % 8)) {
      case opNewAccount: {
        const unsigned A = Argument();
        NewAccount(Slot, static_cast<bankref::TCountry>(A % bankref::CountryCount), A / bankref::CountryCount);
        break;
      }
      case opNewIban: NewIban(Slot, Argument()); break;
      case opLink: Link(Slot, Argument() % (SlotCount + 1)); break;
      case opDestroy:
        if (FSlots[Slot].Object())
          Destroy(Slot);
        break;
      case opDestroyForm: DestroyForm(static_cast<int>(Slot % FormCount), true); break;
      case opWriteCodes: WriteCodes(Slot, Argument()); break;
      case opReadCodes: ReadCodes(Slot); break;
      case opCheck: Check(Slot); break;
      }
      CheckLinksAndOwners();
    }
  }

private:
  // 0 none, 1 and 2 the forms, 3 to 10 a slot's component (none when empty).
  int PickOwner(unsigned AChoice, TComponent*& AOwner) const {
    const unsigned Choice = AChoice % static_cast<unsigned>(1 + FormCount + SlotCount);
    if (Choice == 0)
      return AOwner = nullptr, NoOwner;
    if (Choice <= FormCount)
      return AOwner = FForms[Choice - 1].get(), static_cast<int>(Choice - 1);
    const std::size_t Slot = Choice - 1 - FormCount;
    AOwner = FSlots[Slot].Object();
    return AOwner ? FormCount + static_cast<int>(Slot) : NoOwner;
  }

  void NewAccount(std::size_t ASlot, bankref::TCountry ACountry, unsigned AOwnerChoice) {
    TSlot& S = FSlots[ASlot];
    if (S.Object())
      return;
    TComponent* Owner = nullptr;
    S.Owner = PickOwner(AOwnerChoice, Owner);
    S.Bban = MakeBban(ACountry, Owner).release(); // its owner, or this world, destroys it
    S.Model = {ACountry, FCodes[0], FCodes[1], FCodes[2], FNormalize};
    S.Bban->SetBank(FCodes[0]);
    S.Bban->SetBranch(FCodes[1]);
    S.Bban->SetAccount(FCodes[2]);
    S.Bban->SetNormalize(FNormalize);
  }

  void NewIban(std::size_t ASlot, unsigned AOwnerChoice) {
    TSlot& S = FSlots[ASlot];
    if (S.Object())
      return;
    TComponent* Owner = nullptr;
    S.Owner = PickOwner(AOwnerChoice, Owner);
    S.Iban = new TIBAN(Owner);
    S.Link = -1;
  }

  void Link(std::size_t AIbanSlot, std::size_t AAccountSlot) {
    TSlot& S = FSlots[AIbanSlot];
    if (!S.Iban)
      return;
    if (AAccountSlot == SlotCount) {
      S.Iban->SetDomesticBBAN(nullptr);
      S.Link = -1;
    } else if (FSlots[AAccountSlot].Bban) {
      S.Iban->SetDomesticBBAN(FSlots[AAccountSlot].Bban);
      S.Link = static_cast<int>(AAccountSlot);
    }
  }

  void Destroy(std::size_t ASlot) {
    delete FSlots[ASlot].Object();
    Forget(ASlot);
    CheckLinksAndOwners();
  }

  void DestroyForm(int AForm, bool ARenew) {
    FForms[static_cast<std::size_t>(AForm)].reset();
    ForgetOwnedBy(AForm);
    if (ARenew)
      FForms[static_cast<std::size_t>(AForm)] = std::make_unique<TComponent>(nullptr);
    CheckLinksAndOwners();
  }

  // The model's side of a destruction: the component, all it owns, and every
  // link to any of them.
  void Forget(std::size_t ASlot) {
    TSlot& S = FSlots[ASlot];
    S.Bban = nullptr;
    S.Iban = nullptr;
    S.Link = -1;
    ForgetOwnedBy(FormCount + static_cast<int>(ASlot));
    for (TSlot& Other : FSlots)
      if (Other.Link == static_cast<int>(ASlot))
        Other.Link = -1;
  }

  void ForgetOwnedBy(int AOwner) {
    for (std::size_t I = 0; I < SlotCount; ++I)
      if (FSlots[I].Object() && FSlots[I].Owner == AOwner)
        Forget(I);
  }

  // The codes written in another arrangement (bank as account, and so on).
  void WriteCodes(std::size_t ASlot, unsigned AChoice) {
    TSlot& S = FSlots[ASlot];
    if (!S.Bban)
      return;
    S.Model.Bank = FCodes[AChoice % 3];
    S.Model.Branch = FCodes[AChoice / 3 % 3];
    S.Model.Account = FCodes[AChoice / 9 % 3];
    S.Model.Normalize = (AChoice / 27) % 2 == 1;
    S.Bban->SetBank(S.Model.Bank);
    S.Bban->SetBranch(S.Model.Branch);
    S.Bban->SetAccount(S.Model.Account);
    S.Bban->SetNormalize(S.Model.Normalize);
  }

  void ReadCodes(std::size_t ASlot) {
    TSlot& S = FSlots[ASlot];
    if (!S.Bban)
      return;
    Require(S.Bban->GetBank() == bankref::ReadCode(S.Model, bankref::TCode::Bank), "Bank");
    Require(S.Bban->GetBranch() == bankref::ReadCode(S.Model, bankref::TCode::Branch), "Branch");
    Require(S.Bban->GetAccount() == bankref::ReadCode(S.Model, bankref::TCode::Account), "Account");
  }

  void Check(std::size_t ASlot) {
    TSlot& S = FSlots[ASlot];
    if (S.Bban) {
      Require(S.Bban->GetCountryCode() == bankref::CountryCode(S.Model.Country), "country code");
      const TOutcome CheckDigits = bankref::CheckDigits(S.Model);
      Expect("CheckDgt", CheckDigits, Outcome([&] { return S.Bban->GetCheckDgt(); }));
      ExpectFill("ReadCheckDgt", CheckDigits, [&](std::string& Out) { S.Bban->ReadCheckDgt(Out); });
      const TOutcome Bban = bankref::Bban(S.Model);
      Expect("BBan", Bban, Outcome([&] { return S.Bban->GetBban(); }));
      ExpectFill("ReadBban", Bban, [&](std::string& Out) { S.Bban->ReadBban(Out); });
    } else if (S.Iban) {
      const TOutcome Iban =
          S.Link < 0 ? TOutcome::Value("") : bankref::Iban(FSlots[static_cast<std::size_t>(S.Link)].Model);
      Expect("IBan", Iban, Outcome([&] { return S.Iban->GetIban(); }));
      ExpectFill("ReadIban", Iban, [&](std::string& Out) { S.Iban->ReadIban(Out); });
    }
  }

  // Cheap enough for every step: each IBAN links exactly what the model
  // says, and each owner owns exactly what the model says.
  void CheckLinksAndOwners() const {
    std::array<int, FormCount + SlotCount> Owned{};
    for (const TSlot& S : FSlots) {
      if (S.Iban) {
        TCustomBBAN* Expected = S.Link < 0 ? nullptr : FSlots[static_cast<std::size_t>(S.Link)].Bban;
        Require(S.Iban->GetDomesticBBAN() == Expected, "DomesticBBAN");
      }
      if (S.Object() && S.Owner != NoOwner)
        ++Owned[static_cast<std::size_t>(S.Owner)];
    }
    for (int Form = 0; Form < FormCount; ++Form)
      if (const auto& F = FForms[static_cast<std::size_t>(Form)])
        Require(F->GetComponentCount() == Owned[static_cast<std::size_t>(Form)], "components of a form");
    for (std::size_t I = 0; I < SlotCount; ++I)
      if (const TComponent* Object = FSlots[I].Object())
        Require(Object->GetComponentCount() == Owned[FormCount + I], "components of a component");
  }

  std::array<std::string, 3> FCodes;
  bool FNormalize;
  std::array<std::unique_ptr<TComponent>, FormCount> FForms;
  std::array<TSlot, SlotCount> FSlots;
};

// ---- The input ----------------------------------------------------------------------

std::vector<std::string> SplitFields(std::string_view AText) {
  std::vector<std::string> Fields(4);
  std::size_t Index = 0;
  for (char C : AText) {
    if (C == '\n' && Index < 3)
      ++Index;
    else
      Fields[Index] += C;
  }
  return Fields;
}

// Every non-empty code repeated to ALength characters.
void Grow(std::string& ACode, std::size_t ALength) {
  if (ACode.empty())
    return;
  std::string Long;
  Long.reserve(ALength);
  while (Long.size() < ALength)
    Long += ACode[Long.size() % ACode.size()];
  ACode = std::move(Long);
}

// One account of the first byte's country and one IBAN on a form, linked,
// both checked; with flag bit 7 the account is then destroyed.
std::string DefaultScript(std::uint8_t ACountry, std::uint8_t AFlags) {
  const auto Op = [](TOperation AOp, unsigned ASlot) { return static_cast<char>(AOp + 8 * ASlot); };
  std::string Script = {Op(opNewAccount, 0), static_cast<char>(ACountry % bankref::CountryCount),
                        Op(opNewIban, 1), 1, Op(opLink, 1), 0};
  if (AFlags & 2)
    Script += Op(opReadCodes, 0);
  Script += {Op(opCheck, 0), Op(opCheck, 1)};
  if (AFlags & 128)
    Script += {Op(opDestroy, 0), Op(opCheck, 1)};
  return Script;
}

// The routines of the unit on the raw text.
void CheckRoutines(const std::string& AText) {
  Expect("Mod97CheckDigits", bankref::Mod97CheckDigits(AText), Outcome([&] { return Mod97CheckDigits(AText); }));
  Require(TIBAN::ConvertAlphaChar(AText) == bankref::LettersAsNumbers(AText), "ConvertAlphaChar");
  try {
    (void)StrToInt64(AText);
  } catch (const EConvertError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2)
    return 0;
  const std::uint8_t Country = Data[0];
  const std::uint8_t Flags = Data[1];
  const std::string Rest(reinterpret_cast<const char*>(Data + 2), Size - 2);
  CheckRoutines(Rest);

  std::vector<std::string> Fields = SplitFields(Rest);
  // Long codes are slow to check, so most inputs keep them short.
  constexpr std::array<std::size_t, 8> GrownLengths = {0, 0, 0, 0, 0, 700, 22'000, 70'000};
  if (const std::size_t Length = GrownLengths[(Flags >> 2) & 7]; Length != 0)
    for (std::size_t I = 0; I < 3; ++I)
      Grow(Fields[I], Length + ((Flags >> 5) & 3u));

  TWorld World({Fields[0], Fields[1], Fields[2]}, (Flags & 1) != 0);
  const bool HasScript = std::count(Rest.begin(), Rest.end(), '\n') >= 3;
  World.Run(HasScript ? Fields[3] : DefaultScript(Country, Flags));
  return 0;
}
