/*
 * Checks what Register puts in the component palette: one page named "Norvalto" that lists seven
 * classes in a fixed order, however often Register runs. It also checks that each class's Create
 * builds its own type under the owner it is given, and which published properties each class
 * stores. The palette is shared state, so every test starts from an empty one and leaves it empty.
 */
#include <norvalto/BankClass.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace norvalto;

namespace {

class RegisterTest : public ::testing::Test {
protected:
  // Clearing on both sides keeps one test's registration from showing up in the next, whatever
  // order the tests run in.
  void SetUp() override { ClearComponentPalette(); }
  void TearDown() override { ClearComponentPalette(); }

  // Returns null when no page has that name, so callers check it before they dereference it.
  static const TPalettePage* NorvaltoPage() {
    const auto& Pages = ComponentPalette();
    auto It = std::find_if(Pages.begin(), Pages.end(), [](const TPalettePage& P) { return P.Name == "Norvalto"; });
    return It == Pages.end() ? nullptr : &*It;
  }
};

std::vector<std::string> ClassNames(const TPalettePage& Page) {
  std::vector<std::string> Names;
  for (const TComponentClass* C : Page.Classes)
    Names.emplace_back(C->ClassName);
  return Names;
}

// The names are compared as a whole vector, so a class on the page in another position fails the
// check just as a missing one does.
const std::vector<std::string> ExpectedOrder = {"TIBAN",       "TAustrianBBAN", "TBelgianBBAN",  "TFrenchBBAN",
                                                "TGreekBBAN",  "TItalianBBAN",  "TSanMarinoBBAN"};

TEST_F(RegisterTest, AnnouncesTheSevenClassesOnOnePageInOrder) {
  Register();
  ASSERT_EQ(ComponentPalette().size(), 1u);
  const TPalettePage* Page = NorvaltoPage();
  ASSERT_NE(Page, nullptr);
  EXPECT_EQ(ClassNames(*Page), ExpectedOrder);
}

// A second call must neither open a second page nor list any class twice on the first.
TEST_F(RegisterTest, RegisteringTwiceAddsNothing) {
  Register();
  Register();
  ASSERT_EQ(ComponentPalette().size(), 1u);
  EXPECT_EQ(ClassNames(*NorvaltoPage()), ExpectedOrder);
}

TEST_F(RegisterTest, EachClassCreatesItsOwnKindUnderTheOwner) {
  Register();
  const std::vector<std::type_index> Types = {typeid(TIBAN),      typeid(TAustrianBBAN), typeid(TBelgianBBAN),
                                              typeid(TFrenchBBAN), typeid(TGreekBBAN),   typeid(TItalianBBAN),
                                              typeid(TSanMarinoBBAN)};
  const TPalettePage* Page = NorvaltoPage();
  ASSERT_NE(Page, nullptr);
  ASSERT_EQ(Page->Classes.size(), Types.size());
  TComponent Owner(nullptr);
  for (std::size_t I = 0; I < Types.size(); ++I) {
    ASSERT_NE(Page->Classes[I]->Create, nullptr) << Page->Classes[I]->ClassName;
    TComponent* Made = Page->Classes[I]->Create(&Owner);
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(std::type_index(typeid(*Made)), Types[I]) << Page->Classes[I]->ClassName;
    EXPECT_EQ(Made->GetOwner(), &Owner);
  }
  // Seven, one per class, shows that each Create made its object with the given owner, not just
  // reported it as its owner.
  EXPECT_EQ(Owner.GetComponentCount(), 7);
}

using TProps = std::vector<std::pair<std::string, bool>>;

TProps Properties(const TComponentClass& Class) {
  TProps Result;
  for (const TPublishedProperty& P : Class.Properties)
    Result.emplace_back(P.Name, P.Stored);
  return Result;
}

// The codes and the flag are stored with the window; what is computed is not.
TEST_F(RegisterTest, PublishedPropertiesAndWhichAreStored) {
  Register();
  const TProps Account = {{"Normalize", true}, {"Bank", true},  {"Branch", true},
                          {"Account", true},   {"BBan", false}, {"CheckDgt", false}};
  const TProps Iban = {{"DomesticBBAN", true}, {"IBan", false}};
  for (const TComponentClass* C : NorvaltoPage()->Classes)
    EXPECT_EQ(Properties(*C), std::string(C->ClassName) == "TIBAN" ? Iban : Account) << C->ClassName;
  // The base account class is not on the page, but its class info must carry the same property
  // list as each account class on it.
  EXPECT_EQ(Properties(TCustomBBAN::ClassInfo()), Account);
}

} // namespace
