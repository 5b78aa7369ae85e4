/*
 * Tests the process-wide component palette, which RegisterComponents fills with class descriptors
 * grouped under named pages. ComponentPalette reads the pages back and ClearComponentPalette
 * empties them. Three static descriptors serve every test, each made of a class name, a creation
 * function that may be null, and a further list. The fixture clears the palette both before and
 * after each test, so no state passes from one test to the next.
 */
#include <norvalto/core/Palette.h>

#include <norvalto/core/Component.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace norvalto;

namespace {

// Creation function shared by ClassA and ClassB; the new component is placed under AOwner.
TComponent* CreatePlain(TComponent* AOwner) { return new TComponent(AOwner); }

const TComponentClass ClassA{"TA", &CreatePlain, {{"Name", true}}};
const TComponentClass ClassB{"TB", &CreatePlain, {}};
// ClassC has no creation function, and registration still accepts it.
const TComponentClass ClassC{"TC", nullptr, {}};

// Turns a page's class pointers into names, so a whole page compares in one EXPECT_EQ.
std::vector<std::string> ClassNames(const TPalettePage& APage) {
  std::vector<std::string> Names;
  for (const TComponentClass* C : APage.Classes)
    Names.emplace_back(C->ClassName);
  return Names;
}

// The palette is process-wide: every test starts and ends with it empty.
class PaletteTest : public ::testing::Test {
protected:
  void SetUp() override { ClearComponentPalette(); }
  void TearDown() override { ClearComponentPalette(); }
};

// A page keeps the position of its first announcement. ClassA lands on two pages, so one class may
// appear on several.
TEST_F(PaletteTest, PagesAndClassesKeepTheOrderOfAnnouncement) {
  RegisterComponents("Second", {&ClassB});
  RegisterComponents("First", {&ClassC, &ClassA});
  RegisterComponents("Second", {&ClassA});

  const auto& Pages = ComponentPalette();
  ASSERT_EQ(Pages.size(), 2u);
  EXPECT_EQ(Pages[0].Name, "Second");
  EXPECT_EQ(ClassNames(Pages[0]), (std::vector<std::string>{"TB", "TA"}));
  EXPECT_EQ(Pages[1].Name, "First");
  EXPECT_EQ(ClassNames(Pages[1]), (std::vector<std::string>{"TC", "TA"}));
}

// Classes already listed are skipped, including a repeat within one call, so the page stays TA, TB
// in first order.
TEST_F(PaletteTest, AnnouncingAgainAddsNothing) {
  RegisterComponents("Page", {&ClassA, &ClassB});
  RegisterComponents("Page", {&ClassB, &ClassA, &ClassA});
  ASSERT_EQ(ComponentPalette().size(), 1u);
  EXPECT_EQ(ClassNames(ComponentPalette()[0]), (std::vector<std::string>{"TA", "TB"}));
}

TEST_F(PaletteTest, PageNamesAreCaseSensitiveAndClearEmptiesThePalette) {
  RegisterComponents("Page", {&ClassA});
  RegisterComponents("page", {&ClassA});
  EXPECT_EQ(ComponentPalette().size(), 2u);
  ClearComponentPalette();
  EXPECT_TRUE(ComponentPalette().empty());
}

// Create goes through the descriptor's function pointer, here CreatePlain.
TEST_F(PaletteTest, ARegisteredClassCreatesAComponentUnderTheOwner) {
  RegisterComponents("Page", {&ClassA});
  TComponent Owner(nullptr);
  TComponent* Made = ComponentPalette()[0].Classes[0]->Create(&Owner);
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetOwner(), &Owner);
  EXPECT_EQ(Owner.GetComponentCount(), 1);
}

} // namespace
