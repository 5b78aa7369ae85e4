#include <norvalto/BankClass.h>
#include <norvalto/ItalianIban.h>

#include "ExpectThrowMsg.h"
#include "BankTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace norvalto;

namespace {

// ---- ConvertAlphaChar -------------------------------------------------------------

struct TConvertRow {
  const char* Text;
  const char* Converted;
};

class ConvertAlphaChar : public ::testing::TestWithParam<TConvertRow> {};

TEST_P(ConvertAlphaChar, TurnsUpperCaseLettersIntoTwoDigits) {
  EXPECT_EQ(TIBAN::ConvertAlphaChar(GetParam().Text), GetParam().Converted);
}

INSTANTIATE_TEST_SUITE_P(Texts, ConvertAlphaChar,
                         ::testing::Values(TConvertRow{"IT00", "182900"}, TConvertRow{"it00", "it00"},
                                           TConvertRow{"", ""}, TConvertRow{"AZ", "1035"},
                                           TConvertRow{"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                       "1011121314151617181920212223242526272829303132333435"},
                                           TConvertRow{"@[ 1-\xC0", "@[ 1-\xC0"},
                                           // The Italian check text: 30 digits.
                                           TConvertRow{"X0542811101000000123456IT00",
                                                       "330542811101000000123456182900"}));

// ---- Mod97CheckDigits --------------------------------------------------------------

struct TMod97Row {
  std::string Digits;
  const char* Check;
};

class Mod97Check : public ::testing::TestWithParam<TMod97Row> {};

TEST_P(Mod97Check, Is98MinusTheNumberModulo97) {
  EXPECT_EQ(Mod97CheckDigits(GetParam().Digits), GetParam().Check);
}

std::string Repeated(const std::string& Text, int Times) {
  std::string Result;
  for (int I = 0; I < Times; ++I)
    Result += Text;
  return Result;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Mod97Check,
    ::testing::Values(TMod97Row{"330542811101000000123456182900", "60"},
                      TMod97Row{"407333114811034904500946697211940419781923", "83"},
                      // Remainders 89 to 96 keep the leading zero.
                      TMod97Row{"89", "09"}, TMod97Row{"90", "08"}, TMod97Row{"91", "07"}, TMod97Row{"92", "06"},
                      TMod97Row{"93", "05"}, TMod97Row{"94", "04"}, TMod97Row{"95", "03"}, TMod97Row{"96", "02"},
                      TMod97Row{"0", "98"}, TMod97Row{"97", "98"}, TMod97Row{"1", "97"}, TMod97Row{"88", "10"},
                      // Lengths around the piece widths, with one- and two-digit remainders carried.
                      TMod97Row{"9999999999", "50"}, TMod97Row{"12345678901234567", "92"},
                      TMod97Row{"999999999999999999", "10"}, TMod97Row{"1234567890123456789", "88"},
                      TMod97Row{"998877665544332211009988776", "55"},
                      TMod97Row{std::string(200, '0') + "89", "09"},
                      TMod97Row{Repeated("1234567890", 100), "70"}));

struct TMod97Reject {
  std::string Digits;
  std::string Read;
};

class Mod97Rejects : public ::testing::TestWithParam<TMod97Reject> {};

// The message names the number text formed: the carried remainder, when not
// 0, followed by the characters cut.
TEST_P(Mod97Rejects, RaisesConvertErrorNamingThePiece) {
  EXPECT_THROW_MSG(Mod97CheckDigits(GetParam().Digits), EConvertError, InvalidIntegerMessage(GetParam().Read));
}

INSTANTIATE_TEST_SUITE_P(Texts, Mod97Rejects,
                         ::testing::Values(TMod97Reject{"", ""}, TMod97Reject{"12345678a9", "12345678a"},
                                           TMod97Reject{"it00", "it00"}, TMod97Reject{" 1", " 1"},
                                           TMod97Reject{"-1", "-1"}, TMod97Reject{"+1", "+1"},
                                           TMod97Reject{"$1", "$1"}, TMod97Reject{"0x1F", "0x1F"},
                                           TMod97Reject{"-99999999", "-99999999"},
                                           // 123456789 mod 97 = 39 is carried in front of the next piece.
                                           TMod97Reject{"1234567891234x", "391234x"},
                                           TMod97Reject{"123456789 ", "39 "},
                                           // Then 391234567 mod 97 = 5.
                                           TMod97Reject{"1234567891234567x9", "5x9"},
                                           // A remainder of 0 is not written in front.
                                           TMod97Reject{"000000000A", "A"}));

// ---- TIBAN on the Italian account, as the program uses it ----------------------------

struct TItalianRow {
  const char* Name;
  std::string Bank;
  std::string Branch;
  std::string Account;
  std::string Iban;
};

class ItalianIban : public ::testing::TestWithParam<TItalianRow> {};

TEST_P(ItalianIban, ComposesCountryCheckDigitsAndBban) {
  const TItalianRow& Row = GetParam();
  TComponent Form(nullptr);
  auto* Bban = new TItalianBBAN(&Form);
  auto* Iban = new TIBAN(&Form);
  Iban->SetDomesticBBAN(Bban);
  Bban->SetBank(Row.Bank);
  Bban->SetBranch(Row.Branch);
  Bban->SetAccount(Row.Account);
  EXPECT_EQ(Iban->GetIban(), Row.Iban);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ItalianIban,
    ::testing::Values(TItalianRow{"Defaults", "05428", "11101", "000000123456", "IT60X0542811101000000123456"},
                      TItalianRow{"LongAccount", "05428", "11101", "962459571177774121547280",
                                  "IT03E0542811101962459571177774121547280"},
                      // 13 characters: a 24-character BBAN, a 28-character IBAN.
                      TItalianRow{"ThirteenCharacterAccount", "05428", "11101", "0000000000000",
                                  "IT36U05428111010000000000000"},
                      TItalianRow{"LettersInBank", "ABCDE", "11101", "000000123456", "IT28GABCDE11101000000123456"},
                      TItalianRow{"LettersAndDigitsMixed", "05428", "11101",
                                  Repeated("A1B2C3D4E5F6G7H8I9J0KLMNOPQRSTUVWXYZ", 3),
                                  "IT15N0542811101" + Repeated("A1B2C3D4E5F6G7H8I9J0KLMNOPQRSTUVWXYZ", 3)},
                      TItalianRow{"OnlyLetters", "ZZZZZ", "ZZZZZ", std::string(60, 'Z'),
                                  "IT64Q" + std::string(70, 'Z')}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The check digits are those of the whole check text: BBAN and country code
// with their letters turned into numbers, then "00".
// Digits alone take the engine's fast paths (eight or sixteen at a time,
// short tails), letters among them the slow ones: both alphabets, codes of
// every length up to 40.
TEST(ItalianIbanCheck, AgreesWithTheCheckOfTheConvertedText) {
  TItalianBBAN Bban(nullptr);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  unsigned Seed = 12345;
  auto Next = [&Seed] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 0x7FFF; };
  for (int Case = 0; Case < 600; ++Case) {
    const std::string Alphabet = Case % 2 == 0 ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789";
    std::string Codes[3];
    for (std::string& Code : Codes) {
      const unsigned Length = Next() % 40;
      for (unsigned I = 0; I < Length; ++I)
        Code += Alphabet[Next() % Alphabet.size()];
    }
    Bban.SetBank(Codes[0]);
    Bban.SetBranch(Codes[1]);
    Bban.SetAccount(Codes[2]);
    const std::string Result = Iban.GetIban();
    const std::string Expected = Bban.GetBban();
    ASSERT_EQ(Result, "IT" + Mod97CheckDigits(TIBAN::ConvertAlphaChar(Expected + "IT00")) + Expected)
        << Codes[0] << "/" << Codes[1] << "/" << Codes[2];
  }
}

// The IBAN straight from the codes is the components' IBAN, for Italy and
// San Marino, codes of digits (three words read at once) and of letters.
TEST(ComposeItalianIban, AgreesWithTheComponents) {
  TComponent Form(nullptr);
  TCustomBBAN* Accounts[] = {new TItalianBBAN(&Form), new TSanMarinoBBAN(&Form)};
  auto* Iban = new TIBAN(&Form);
  unsigned Seed = 4321;
  auto Next = [&Seed] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 0x7FFF; };
  for (int Case = 0; Case < 2000; ++Case) {
    TCustomBBAN& Account = *Accounts[Case % 2];
    const auto Code = [&](std::size_t Length, std::string_view Alphabet) {
      std::string Text;
      for (std::size_t I = 0; I < Length; ++I)
        Text += Alphabet[Next() % Alphabet.size()];
      return Text;
    };
    const std::string Bank = Code(5, "0123456789"), Branch = Code(5, "0123456789");
    const std::string Number = Code(12, Case % 3 == 0 ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789");
    Account.SetBank(Bank);
    Account.SetBranch(Branch);
    Account.SetAccount(Number);
    Iban->SetDomesticBBAN(&Account);
    char Composed[ItalianIbanLength];
    ASSERT_TRUE(ComposeItalianIban(Account.GetCountryCode(), Bank, Branch, Number, Composed));
    ASSERT_EQ(std::string_view(Composed, sizeof Composed), Iban->GetIban()) << Bank << "/" << Branch << "/" << Number;
  }
}

// Anything but the codes as the components hold them is left to them.
TEST(ComposeItalianIban, RefusesCodesNotReadYet) {
  struct TRow {
    const char* Country;
    const char* Bank;
    const char* Branch;
    const char* Account;
  };
  for (const TRow& Row : {TRow{"FR", "05428", "11101", "000000123456"}, TRow{"it", "05428", "11101", "000000123456"},
                          TRow{"IT", "5428", "11101", "000000123456"}, TRow{"IT", "05428", "11101", ""},
                          TRow{"IT", "0542A", "11101", "000000123456"}, TRow{"IT", "05428", "1110 ", "000000123456"},
                          TRow{"IT", "05428", "11101", "00000012345a"}, TRow{"IT", "05428", "11101", "00000012345-"},
                          TRow{"IT", "05428", "11101", "0000001234567"}}) {
    char Composed[ItalianIbanLength];
    EXPECT_FALSE(ComposeItalianIban(Row.Country, Row.Bank, Row.Branch, Row.Account, Composed))
        << Row.Country << "/" << Row.Bank << "/" << Row.Branch << "/" << Row.Account;
  }
  // A short account is completed with zeros, as the window completes it.
  for (const char* Account : {"000000123456", "123456"}) {
    char Composed[ItalianIbanLength];
    ASSERT_TRUE(ComposeItalianIban("IT", "05428", "11101", Account, Composed));
    EXPECT_EQ(std::string_view(Composed, sizeof Composed), "IT60X0542811101000000123456");
  }
}

// A character the check text cannot hold fails after the BBAN was read: the
// account keeps its freshly computed check character and BBAN, the error
// names the piece, and a corrected account works again.
TEST(ItalianIbanFailure, LowerCaseAccountRaisesAndLeavesTheBbanRefreshed) {
  TInspectable<TItalianBBAN> Bban(nullptr);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  ASSERT_EQ(Iban.GetIban(), "IT60X0542811101000000123456");

  Bban.SetAccount("00000012345a");
  // Check text 27054281110100000012345a182900: the fourth piece is the
  // carried remainder 12 followed by "a182900".
  EXPECT_THROW_MSG(Iban.GetIban(), EConvertError, InvalidIntegerMessage("12a182900"));
  EXPECT_EQ(Bban.LastCheckDigits(), "R");
  EXPECT_EQ(Bban.LastBban(), "R054281110100000012345a");
  EXPECT_EQ(Bban.GetAccount(), "00000012345a");

  Bban.SetAccount("000000123456");
  EXPECT_EQ(Iban.GetIban(), "IT60X0542811101000000123456");
}

TEST(ItalianIbanFailure, LowerCaseBankFailsInTheFirstPiece) {
  TItalianBBAN Bban(nullptr);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  Bban.SetBank("abcde");
  EXPECT_THROW(Iban.GetIban(), EConvertError);
}

// An account long enough for the joined codes to pass 65,535 characters
// still gives an IBAN.
TEST(ItalianIbanLong, JoinedCodesBeyond65535Characters) {
  TItalianBBAN Bban(nullptr);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  Bban.SetAccount(std::string(65536, '1'));
  const std::string Result = Iban.GetIban();
  ASSERT_EQ(Result.size(), 4u + 1u + 10u + 65536u);
  EXPECT_EQ(Result.substr(0, 2), "IT");
  EXPECT_EQ(Result.substr(4, 11), "W0542811101");
}

// ---- How TIBAN reads its account ------------------------------------------------------

TEST(IbanReads, TheBbanTwiceCheckingTheFirstAndShowingTheSecond) {
  TCountingBBAN Bban(nullptr, {"370400440532013000"});
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  EXPECT_EQ(Iban.GetIban(), "DE89370400440532013000");
  EXPECT_EQ(Bban.BbanReads, 2u);

  TCountingBBAN Changing(nullptr, {"370400440532013000", "X"});
  Iban.SetDomesticBBAN(&Changing);
  EXPECT_EQ(Iban.GetIban(), "DE89X");
  EXPECT_EQ(Changing.BbanReads, 2u);
}

TEST(IbanReads, ErrorOfTheAccountComponentReachesTheCaller) {
  TBelgianBBAN Bban(nullptr);
  TIBAN Iban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  Bban.SetBank("53a");
  EXPECT_THROW_MSG(Iban.GetIban(), EConvertError, InvalidIntegerMessage("53a0075470"));

  TFrenchBBAN French(nullptr);
  French.SetBank("");
  French.SetBranch("");
  French.SetAccount("");
  Iban.SetDomesticBBAN(&French);
  EXPECT_THROW_MSG(Iban.GetIban(), EConvertError, InvalidIntegerMessage(""));
}

// ---- The link --------------------------------------------------------------------------

TEST(IbanLink, NoLinkGivesAnEmptyIban) {
  TIBAN Iban(nullptr);
  EXPECT_EQ(Iban.GetDomesticBBAN(), nullptr);
  EXPECT_EQ(Iban.GetIban(), "");

  TItalianBBAN Bban(nullptr);
  Iban.SetDomesticBBAN(&Bban);
  EXPECT_EQ(Iban.GetDomesticBBAN(), &Bban);
  ASSERT_EQ(Iban.GetIban(), "IT60X0542811101000000123456");
  Iban.SetDomesticBBAN(nullptr);
  EXPECT_EQ(Iban.GetIban(), "");
  Iban.SetDomesticBBAN(&Bban);
  EXPECT_EQ(Iban.GetIban(), "IT60X0542811101000000123456");
}

TEST(IbanLink, DestroyingTheLinkedAccountClearsTheLink) {
  TIBAN Iban(nullptr);
  auto Bban = std::make_unique<TItalianBBAN>(nullptr);
  Iban.SetDomesticBBAN(Bban.get());
  ASSERT_EQ(Iban.GetIban(), "IT60X0542811101000000123456");
  Bban.reset();
  EXPECT_EQ(Iban.GetDomesticBBAN(), nullptr);
  EXPECT_EQ(Iban.GetIban(), "");
}

TEST(IbanLink, DestroyingTheIbanFirstLeavesTheAccountUsable) {
  auto Bban = std::make_unique<TItalianBBAN>(nullptr);
  auto Iban = std::make_unique<TIBAN>(nullptr);
  Iban->SetDomesticBBAN(Bban.get());
  Iban.reset();
  EXPECT_EQ(Bban->GetBban(), "X0542811101000000123456");
  Bban.reset();
}

// After relinking, only the new account's destruction touches the link.
TEST(IbanLink, RelinkingForgetsTheOldAccount) {
  TIBAN Iban(nullptr);
  auto Italian = std::make_unique<TItalianBBAN>(nullptr);
  auto SanMarino = std::make_unique<TSanMarinoBBAN>(nullptr);
  Iban.SetDomesticBBAN(Italian.get());
  Iban.SetDomesticBBAN(SanMarino.get());
  Italian.reset();
  EXPECT_EQ(Iban.GetDomesticBBAN(), SanMarino.get());
  EXPECT_EQ(Iban.GetIban(), "SM35G0606709814000000439801");
  SanMarino.reset();
  EXPECT_EQ(Iban.GetIban(), "");
}

// Several IBAN components may share one account; each is told of its end.
TEST(IbanLink, EveryIbanLinkedToAnAccountIsCleared) {
  TIBAN First(nullptr), Second(nullptr);
  auto Bban = std::make_unique<TGreekBBAN>(nullptr);
  First.SetDomesticBBAN(Bban.get());
  Second.SetDomesticBBAN(Bban.get());
  Bban.reset();
  EXPECT_EQ(First.GetIban(), "");
  EXPECT_EQ(Second.GetIban(), "");
}

// The program's window owns both, created account first; the other order too.
TEST(IbanLink, OneOwnerDestroysAccountAndIbanInEitherCreationOrder) {
  for (bool AccountFirst : {true, false}) {
    auto Form = std::make_unique<TComponent>(nullptr);
    TItalianBBAN* Bban = nullptr;
    TIBAN* Iban = nullptr;
    if (AccountFirst) {
      Bban = new TItalianBBAN(Form.get());
      Iban = new TIBAN(Form.get());
    } else {
      Iban = new TIBAN(Form.get());
      Bban = new TItalianBBAN(Form.get());
    }
    Bban->SetName("ItalianBBAN1");
    Iban->SetName("IBAN1");
    Iban->SetDomesticBBAN(dynamic_cast<TCustomBBAN*>(Form->FindComponent("ItalianBBAN1")));
    EXPECT_EQ(dynamic_cast<TIBAN*>(Form->FindComponent("IBAN1"))->GetIban(), "IT60X0542811101000000123456");
    Form.reset();
  }
}

// An IBAN component owning the account it links to.
TEST(IbanLink, IbanOwningItsAccountIsDestroyedCleanly) {
  auto Iban = std::make_unique<TIBAN>(nullptr);
  auto* Bban = new TAustrianBBAN(Iban.get());
  Iban->SetDomesticBBAN(Bban);
  EXPECT_EQ(Iban->GetIban(), "AT611904300234573201");
  Iban.reset();
}

} // namespace
