// The fill readers write into the caller's string: a loop over many accounts
// allocates nothing once the string has grown, and a failed read leaves the
// caller's text as it was. Allocations are counted by replacing the global
// operator new in this test program alone.
#include <norvalto/BankClass.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

using namespace norvalto;

namespace {

bool Counting = false;
std::size_t Allocations = 0;

} // namespace

void* operator new(std::size_t Size) {
  if (Counting)
    ++Allocations;
  if (void* P = std::malloc(Size == 0 ? 1 : Size))
    return P;
  throw std::bad_alloc();
}

void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace {

// Counts the allocations of Step.
template <class F> std::size_t AllocationsOf(F&& Step) {
  Allocations = 0;
  Counting = true;
  Step();
  Counting = false;
  return Allocations;
}

struct TAccount {
  std::string Bank, Branch, Account;
};

TEST(FillReaders, ALoopOverAccountsAllocatesNothing) {
  const TAccount Accounts[] = {{"05428", "11101", "000000123456"},
                               {"03069", "09606", "100000000123"},
                               {"01005", "03200", "00000000A123"}};
  TItalianBBAN Bban(nullptr);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  std::string Text, Bbans, Checks;
  Iban.ReadIban(Text); // the strings grow once
  Bban.ReadBban(Bbans);
  Bban.ReadCheckDgt(Checks);

  const std::size_t During = AllocationsOf([&] {
    for (int Round = 0; Round < 1000; ++Round) {
      for (const TAccount& A : Accounts) {
        Bban.SetBank(A.Bank);
        Bban.SetBranch(A.Branch);
        Bban.SetAccount(A.Account);
        Iban.ReadIban(Text);
        Bban.ReadBban(Bbans);
        Bban.ReadCheckDgt(Checks);
      }
    }
  });
  EXPECT_EQ(During, 0u);
  EXPECT_EQ(Text, Iban.GetIban());
  EXPECT_EQ(Bbans, Bban.GetBban());
  EXPECT_EQ(Checks, Bban.GetCheckDgt());
}

TEST(FillReaders, AFailedReadLeavesTheCallersText) {
  TItalianBBAN Bban(nullptr);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  std::string Text = "as it was";
  Bban.SetAccount("00000012345a");
  EXPECT_THROW(Iban.ReadIban(Text), EConvertError);
  EXPECT_EQ(Text, "as it was");

  TBelgianBBAN Belgian(nullptr);
  Belgian.SetBank("53a");
  EXPECT_THROW(Belgian.ReadCheckDgt(Text), EConvertError);
  EXPECT_THROW(Belgian.ReadBban(Text), EConvertError);
  EXPECT_EQ(Text, "as it was");
}

TEST(FillReaders, NoLinkEmptiesTheText) {
  TIBAN Iban(nullptr);
  std::string Text = "IT60X0542811101000000123456";
  Iban.ReadIban(Text);
  EXPECT_EQ(Text, "");
}

} // namespace
