// libFuzzer target for the account-number engine. The input picks a country,
// the Normalize flag and the three codes; every reader runs, and the only
// failure allowed is EConvertError. A composed IBAN must also pass the ISO
// 13616 check (rearranged, letters as numbers, modulo 97 gives 1).
#include <norvalto/BankClass.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace norvalto;

namespace {

std::unique_ptr<TCustomBBAN> MakeBban(std::uint8_t Choice, TComponent* Owner) {
  switch (Choice % 6) {
  case 0: return std::make_unique<TAustrianBBAN>(Owner);
  case 1: return std::make_unique<TBelgianBBAN>(Owner);
  case 2: return std::make_unique<TFrenchBBAN>(Owner);
  case 3: return std::make_unique<TGreekBBAN>(Owner);
  case 4: return std::make_unique<TItalianBBAN>(Owner);
  default: return std::make_unique<TSanMarinoBBAN>(Owner);
  }
}

// The IBAN check as a bank would run it, written independently of the engine.
bool PassesIsoCheck(const std::string& Iban) {
  if (Iban.size() < 4)
    return false;
  const std::string Rearranged = Iban.substr(4) + Iban.substr(0, 4);
  unsigned Remainder = 0;
  for (char C : Rearranged) {
    if (C >= '0' && C <= '9')
      Remainder = (Remainder * 10 + static_cast<unsigned>(C - '0')) % 97;
    else if (C >= 'A' && C <= 'Z')
      Remainder = (Remainder * 100 + static_cast<unsigned>(C - 'A' + 10)) % 97;
    else
      return false;
  }
  return Remainder == 1;
}

std::vector<std::string> SplitCodes(std::string_view Rest) {
  std::vector<std::string> Codes(3);
  std::size_t Index = 0;
  for (char C : Rest) {
    if (C == '\n' && Index < 2)
      ++Index;
    else
      Codes[Index] += C;
  }
  return Codes;
}

template <class F> void AllowConvertError(F&& Step) {
  try {
    Step();
  } catch (const EConvertError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2)
    return 0;
  const std::uint8_t Choice = Data[0];
  const std::uint8_t Flags = Data[1];
  const std::string_view Rest(reinterpret_cast<const char*>(Data + 2), Size - 2);
  std::vector<std::string> Codes = SplitCodes(Rest);
  if ((Flags & 2) && !Codes[2].empty()) {
    // Long codes: the account grown to 100,000 characters.
    std::string Long;
    while (Long.size() < 100'000)
      Long += Codes[2];
    Codes[2] = std::move(Long);
  }

  TComponent Owner(nullptr);
  std::unique_ptr<TCustomBBAN> Bban = MakeBban(Choice, nullptr);
  auto* Iban = new TIBAN(&Owner);
  Iban->SetDomesticBBAN(Bban.get());
  Bban->SetNormalize(Flags & 1);
  Bban->SetBank(Codes[0]);
  Bban->SetBranch(Codes[1]);
  Bban->SetAccount(Codes[2]);

  if (Flags & 4) {
    (void)Bban->GetBank();
    (void)Bban->GetBranch();
    (void)Bban->GetAccount();
  }
  AllowConvertError([&] { (void)Bban->GetCheckDgt(); });
  AllowConvertError([&] { (void)Bban->GetBban(); });
  AllowConvertError([&] {
    const std::string Result = Iban->GetIban();
    if (!PassesIsoCheck(Result))
      std::abort();
  });
  AllowConvertError([&] { (void)Mod97CheckDigits(std::string(Rest)); });
  AllowConvertError([&] { (void)StrToInt64(std::string(Rest)); });
  (void)TIBAN::ConvertAlphaChar(std::string(Rest));

  if (Flags & 8) {
    Bban.reset(); // the link must clear itself
    if (!Iban->GetIban().empty() || Iban->GetDomesticBBAN() != nullptr)
      std::abort();
  }
  return 0;
}
