// Speed of the engine on the program's own path and on its check routines.
#include <norvalto/BankClass.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace norvalto;

namespace {

// Exactly what the calculation command does: write the three codes, read IBan.
void BM_ItalianIban(benchmark::State& State) {
  TItalianBBAN Bban(nullptr);
  Bban.SetNormalize(true);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  const std::string Bank = "05428", Branch = "11101", Account = "000000123456";
  for (auto _ : State) {
    Bban.SetBank(Bank);
    Bban.SetBranch(Branch);
    Bban.SetAccount(Account);
    benchmark::DoNotOptimize(Iban.GetIban());
  }
}
BENCHMARK(BM_ItalianIban);

void BM_Mod97CheckDigits(benchmark::State& State) {
  std::string Digits;
  for (std::int64_t I = 0; I < State.range(0); ++I)
    Digits += static_cast<char>('0' + (I * 7 + 3) % 10);
  for (auto _ : State)
    benchmark::DoNotOptimize(Mod97CheckDigits(Digits));
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_Mod97CheckDigits)->Arg(30)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

void BM_ItalianCin(benchmark::State& State) {
  TItalianBBAN Bban(nullptr);
  for (auto _ : State)
    benchmark::DoNotOptimize(Bban.GetCheckDgt());
}
BENCHMARK(BM_ItalianCin);

} // namespace
