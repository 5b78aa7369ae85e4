// The table of countries (<norvalto/Countries.h>) against the account
// classes it names: one test over every row, and the lookups.
#include <norvalto/Countries.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

using namespace norvalto;

namespace {

// The class each country's account is made of, said once more here so that
// a row pointing at the wrong class fails.
std::type_index ExpectedClass(std::string_view Code) {
  const struct {
    std::string_view Code;
    std::type_index Class;
  } Classes[] = {{"IT", typeid(TItalianBBAN)}, {"SM", typeid(TSanMarinoBBAN)}, {"FR", typeid(TFrenchBBAN)},
                 {"BE", typeid(TBelgianBBAN)}, {"AT", typeid(TAustrianBBAN)},  {"GR", typeid(TGreekBBAN)}};
  for (const auto& C : Classes)
    if (C.Code == Code)
      return C.Class;
  ADD_FAILURE() << "no class expected for " << Code;
  return typeid(void);
}

void SetCode(TCustomBBAN& Account, TPartRole Role, const std::string& Code) {
  switch (Role) {
  case TPartRole::Bank: return Account.SetBank(Code);
  case TPartRole::Branch: return Account.SetBranch(Code);
  case TPartRole::Account: return Account.SetAccount(Code);
  }
}

std::string GetCode(const TCustomBBAN& Account, TPartRole Role) {
  switch (Role) {
  case TPartRole::Bank: return Account.GetBank();
  case TPartRole::Branch: return Account.GetBranch();
  case TPartRole::Account: return Account.GetAccount();
  }
  return {};
}

std::vector<const TCountry*> Rows() {
  std::vector<const TCountry*> List;
  for (const TCountry& Row : Countries())
    List.push_back(&Row);
  return List;
}

class CountryRow : public ::testing::TestWithParam<const TCountry*> {};

TEST_P(CountryRow, MakesItsClassWithItsWidthsAndLayout) {
  const TCountry& Row = *GetParam();
  const std::unique_ptr<TCustomBBAN> Account(Row.Create(nullptr));
  ASSERT_NE(Account, nullptr);
  const TCustomBBAN& Made = *Account;
  EXPECT_EQ(std::type_index(typeid(Made)), ExpectedClass(Row.Code));
  EXPECT_EQ(Account->GetCountryCode(), Row.Code);

  // The default codes fill the row's layout: each part at its offset with
  // its width, the check at CheckOffset() with CheckWidth characters.
  const std::string Bban = Account->GetBban();
  EXPECT_EQ(Bban.size(), Row.BbanLength());
  EXPECT_EQ(Account->GetCheckDgt().size(), Row.CheckWidth);
  EXPECT_EQ(Bban.substr(Row.CheckOffset(), Row.CheckWidth), Account->GetCheckDgt());
  for (std::size_t I = 0; I < Row.PartCount; ++I) {
    const TAccountPart& Part = Row.PartList[I];
    EXPECT_EQ(Bban.substr(Row.PartOffset(I), Part.Width), GetCode(*Account, Part.Role)) << Part.Name;
  }

  // Under Normalize a short code pads to its part's width; a role the row
  // has no part for keeps its empty code.
  Account->SetNormalize(true);
  for (TPartRole Role : {TPartRole::Bank, TPartRole::Branch, TPartRole::Account}) {
    const TAccountPart* Part = Row.Part(Role);
    if (!Part) {
      EXPECT_EQ(GetCode(*Account, Role), "");
      continue;
    }
    SetCode(*Account, Role, "7");
    EXPECT_EQ(GetCode(*Account, Role), std::string(Part->Width - 1u, '0') + "7") << Part->Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CountryRow, ::testing::ValuesIn(Rows()),
                         [](const auto& Info) { return std::string(Info.param->Code); });

TEST(FindCountry, FindsEveryRowInEitherCase) {
  for (const TCountry& Row : Countries()) {
    const std::string Lower = {static_cast<char>(Row.Code[0] - 'A' + 'a'), static_cast<char>(Row.Code[1] - 'A' + 'a')};
    EXPECT_EQ(FindCountry(Row.Code), &Row);
    EXPECT_EQ(FindCountry(Lower), &Row) << Lower;
  }
}

TEST(FindCountry, UnknownCodesFindNothing) {
  for (const char* Code : {"DE", "MC", "", "I", "ITA", "I ", "1T"})
    EXPECT_EQ(FindCountry(Code), nullptr) << '"' << Code << '"';
}

TEST(FindCountryLayout, MonacoHasFrancesRow) {
  EXPECT_EQ(FindCountryLayout("MC"), FindCountry("FR"));
  EXPECT_EQ(FindCountryLayout("IT"), FindCountry("IT"));
  EXPECT_EQ(FindCountryLayout("DE"), nullptr);
}

} // namespace
