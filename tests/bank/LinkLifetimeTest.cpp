// How long a TIBAN's link to its account lives, when the account, the IBAN
// or an owner of either goes first. A link left pointing at a destroyed
// component would be followed without a crash in a plain build; these cases
// are judged by AddressSanitizer (scripts/sanitize.sh) as much as by their
// assertions: every object they destroy is one that a stale link would
// touch afterwards.
#include <norvalto/BankClass.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using namespace norvalto;

namespace {

const std::string ItalianIban = "IT60X0542811101000000123456";
const std::string SanMarinoIban = "SM35G0606709814000000439801";

// Two windows of one program, each owning its components.
class LinkLifetime : public ::testing::Test {
protected:
  std::unique_ptr<TComponent> FormA = std::make_unique<TComponent>(nullptr);
  std::unique_ptr<TComponent> FormB = std::make_unique<TComponent>(nullptr);
};

// Relinking unregisters from the old target: after that target died, only
// a cleared link keeps the unregistering away from freed memory.
TEST_F(LinkLifetime, RelinkingAfterTheOldAccountWasDestroyed) {
  auto* Iban = new TIBAN(FormA.get());
  auto* Old = new TItalianBBAN(FormB.get());
  Iban->SetDomesticBBAN(Old);
  ASSERT_EQ(Iban->GetIban(), ItalianIban);
  delete Old;

  Iban->SetDomesticBBAN(new TSanMarinoBBAN(FormB.get()));
  EXPECT_EQ(Iban->GetIban(), SanMarinoIban);
  FormB.reset();
  EXPECT_EQ(Iban->GetIban(), "");
}

// The account's window closes while the IBAN lives on: the IBAN reads
// nothing and its own end does not reach back into the freed account.
TEST_F(LinkLifetime, OwnerOfTheAccountDestroyedBeforeTheIban) {
  auto* Bban = new TItalianBBAN(FormB.get());
  auto Iban = std::make_unique<TIBAN>(nullptr);
  Iban->SetDomesticBBAN(Bban);
  ASSERT_EQ(Iban->GetIban(), ItalianIban);
  FormB.reset();
  EXPECT_EQ(Iban->GetDomesticBBAN(), nullptr);
  EXPECT_EQ(Iban->GetIban(), "");
  Iban.reset();
}

// The IBAN's window closes first: the account keeps working and its end
// does not notify the freed IBAN.
TEST_F(LinkLifetime, OwnerOfTheIbanDestroyedBeforeTheAccount) {
  auto Bban = std::make_unique<TItalianBBAN>(nullptr);
  auto* Iban = new TIBAN(FormA.get());
  Iban->SetDomesticBBAN(Bban.get());
  FormA.reset();
  Bban->SetAccount("000000012345");
  EXPECT_EQ(Bban->GetCheckDgt(), "P");
  Bban.reset();
}

// An account two owners deep (a panel on the window) is destroyed with the
// window, after the panel's other components.
TEST_F(LinkLifetime, AccountOnAPanelOfAnotherWindow) {
  auto* Panel = new TComponent(FormB.get());
  auto* Bban = new TSanMarinoBBAN(Panel);
  new TItalianBBAN(Panel);
  auto* Iban = new TIBAN(FormA.get());
  Iban->SetDomesticBBAN(Bban);
  ASSERT_EQ(Iban->GetIban(), SanMarinoIban);
  FormB.reset();
  EXPECT_EQ(Iban->GetIban(), "");
}

// An account that owns the IBAN linked to it: the owned IBAN goes first,
// while the account still stands, and must leave the account's list of
// components to notify.
TEST_F(LinkLifetime, AccountOwningItsIban) {
  auto* Bban = new TItalianBBAN(FormA.get());
  auto* Iban = new TIBAN(Bban);
  Iban->SetDomesticBBAN(Bban);
  ASSERT_EQ(Iban->GetIban(), ItalianIban);
  delete Bban;
  EXPECT_EQ(FormA->GetComponentCount(), 0);
}

// ---- A link across two windows, closed in either order ----------------------------

struct TCloseOrderRow {
  const char* Name;
  bool AccountWindowFirst;
  friend std::ostream& operator<<(std::ostream& Out, const TCloseOrderRow& Row) { return Out << Row.Name; }
};

class LinkAcrossWindows : public LinkLifetime, public ::testing::WithParamInterface<TCloseOrderRow> {};

TEST_P(LinkAcrossWindows, EitherWindowMayCloseFirst) {
  auto* Bban = new TItalianBBAN(FormB.get());
  Bban->SetName("ItalianBBAN1");
  auto* Iban = new TIBAN(FormA.get());
  Iban->SetName("IBAN1");
  Iban->SetDomesticBBAN(dynamic_cast<TCustomBBAN*>(FormB->FindComponent("ItalianBBAN1")));
  ASSERT_EQ(Iban->GetIban(), ItalianIban);

  if (GetParam().AccountWindowFirst) {
    FormB.reset();
    EXPECT_EQ(Iban->GetIban(), "");
    FormA.reset();
  } else {
    FormA.reset();
    EXPECT_EQ(Bban->GetBban(), "X0542811101000000123456");
    FormB.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, LinkAcrossWindows,
                         ::testing::Values(TCloseOrderRow{"AccountWindowFirst", true},
                                           TCloseOrderRow{"IbanWindowFirst", false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
