// Uses the engine through its public headers, as another program would.
// Built by each way of taking the engine in; NORVALTO_CONSUMER_WAY names it.
#include <norvalto/BankClass.h>
#include <norvalto/ItalianIban.h>

#include <cstdio>
#include <string>

#ifndef NORVALTO_CONSUMER_WAY
#define NORVALTO_CONSUMER_WAY "an unnamed way"
#endif

using namespace norvalto;

namespace {

int Failures = 0;

void Expect(const std::string& Got, const std::string& Wanted) {
  if (Got != Wanted) {
    std::fprintf(stderr, "got '%s', wanted '%s'\n", Got.c_str(), Wanted.c_str());
    ++Failures;
  }
}

} // namespace

int main() {
  TComponent Form(nullptr);
  auto* Bban = new TItalianBBAN(&Form);
  auto* Iban = new TIBAN(&Form);
  Iban->SetDomesticBBAN(Bban);

  Bban->SetBank("05428");
  Bban->SetBranch("11101");
  Bban->SetAccount("000000123456");
  Expect(Iban->GetIban(), "IT60X0542811101000000123456");

  // The layer's exception types come with the same header.
  Bban->SetAccount("00000012345a");
  try {
    Iban->GetIban();
    std::fprintf(stderr, "no conversion error\n");
    ++Failures;
  } catch (const EConvertError& E) {
    Expect(E.what(), "'12a182900' is not a valid integer value");
  }

  // The IBAN straight from read codes, for many accounts, is installed too.
  char Composed[ItalianIbanLength];
  Expect(ComposeItalianIban("IT", "05428", "11101", "123456", Composed) ? std::string(Composed, sizeof Composed) : "",
         "IT60X0542811101000000123456");

  Register();
  Expect(ComponentPalette().empty() ? "" : ComponentPalette().front().Name, "Norvalto");

  if (Failures == 0)
    std::printf("consumer: engine used through %s\n", NORVALTO_CONSUMER_WAY);
  return Failures == 0 ? 0 : 1;
}
