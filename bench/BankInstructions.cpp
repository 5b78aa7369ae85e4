// Runs the program's IBAN path a fixed number of times so that callgrind can
// count the instructions of one calculation (bench/count-instructions.sh).
#include <norvalto/BankClass.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace norvalto;

namespace {

// Sets all three codes on every call, so each timed run repeats the same writes on the BBAN before
// the IBAN is read.
void WriteCodes(TItalianBBAN& Bban, const std::string& Bank, const std::string& Branch, const std::string& Account) {
  Bban.SetBank(Bank);
  Bban.SetBranch(Branch);
  Bban.SetAccount(Account);
}

} // namespace

// Kept out of line so that callgrind can collect exactly these functions.
__attribute__((noinline)) std::size_t ItalianIbanOnce(TItalianBBAN& Bban, TIBAN& Iban, const std::string& Bank,
                                                      const std::string& Branch, const std::string& Account) {
  WriteCodes(Bban, Bank, Branch, Account);
  // Returning the length gives main a value to sum, so the IBAN that was built is used.
  return Iban.GetIban().size();
}

__attribute__((noinline)) std::size_t ItalianReadIbanOnce(TItalianBBAN& Bban, TIBAN& Iban, const std::string& Bank,
                                                          const std::string& Branch, const std::string& Account,
                                                          std::string& Out) {
  WriteCodes(Bban, Bank, Branch, Account);
  Iban.ReadIban(Out);
  return Out.size();
}

// Times the check-digit computation alone, without the BBAN or the IBAN.
__attribute__((noinline)) std::size_t Mod97Once(const std::string& Digits) { return Mod97CheckDigits(Digits).size(); }

int main(int argc, char** argv) {
  // The count defaults to 1000. atoi gives 0 for text that is not a number, and then every loop is
  // skipped.
  const int Runs = argc > 1 ? std::atoi(argv[1]) : 1000;
  TItalianBBAN Bban(nullptr);
  Bban.SetNormalize(true);
  TIBAN Iban(nullptr);
  // The IBAN is given this BBAN, which the three setters write through WriteCodes.
  Iban.SetDomesticBBAN(&Bban);
  const std::string Bank = "05428", Branch = "11101", Account = "000000123456";
  std::string Digits30(30, '7'), Digits1000(1000, '7');
  std::string Out;
  // Total adds every returned length and is printed at the end, so none of the calls' results goes
  // unused.
  std::size_t Total = 0;
  for (int I = 0; I < Runs; ++I)
    Total += ItalianIbanOnce(Bban, Iban, Bank, Branch, Account);
  for (int I = 0; I < Runs; ++I)
    Total += ItalianReadIbanOnce(Bban, Iban, Bank, Branch, Account, Out);
  // Each run computes check digits on both a 30-digit and a 1000-digit string of sevens.
  for (int I = 0; I < Runs; ++I)
    Total += Mod97Once(Digits30) + Mod97Once(Digits1000);
  std::printf("%zu\n", Total);
  return 0;
}
