#include <norvalto/core/Component.h>

#include <norvalto/core/Exceptions.h>
#include "ExpectThrowMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace norvalto;

namespace {

// Records its own destruction and the removals it is told of.
class TProbe : public TComponent {
public:
  TProbe(TComponent* AOwner, std::string ATag, std::vector<std::string>& ALog)
      : TComponent(AOwner), FTag(std::move(ATag)), FLog(ALog) {}
  ~TProbe() override { FLog.push_back("~" + FTag); }

  // Keeps a pointer to Other, cleared when Other is destroyed.
  void Watch(TComponent* AOther) {
    if (FWatched)
      RemoveFreeNotification(FWatched);
    FWatched = AOther;
    if (FWatched)
      FreeNotification(FWatched);
  }
  TComponent* Watched() const { return FWatched; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) {
      FLog.push_back(FTag + " told");
      if (AComponent == FWatched)
        FWatched = nullptr;
    }
  }

private:
  std::string FTag;
  std::vector<std::string>& FLog;
  TComponent* FWatched = nullptr;
};

class ComponentTest : public ::testing::Test {
protected:
  std::vector<std::string> Log;
};

TEST_F(ComponentTest, OwnerDestroysWhatItOwnsAtAnyDepth) {
  auto* Root = new TProbe(nullptr, "root", Log);
  auto* Child = new TProbe(Root, "child", Log);
  new TProbe(Child, "grandchild", Log);
  new TProbe(Root, "second", Log);
  ASSERT_EQ(Root->GetComponentCount(), 2);
  EXPECT_EQ(Child->GetOwner(), Root);
  EXPECT_EQ(Root->GetComponent(0), Child);

  delete Root;
  // Last created first; a component takes what it owns with it.
  EXPECT_EQ(Log, (std::vector<std::string>{"~root", "~second", "~child", "~grandchild"}));
}

TEST_F(ComponentTest, OwnedComponentDestroyedFirstLeavesItsOwner) {
  TProbe Owner(nullptr, "owner", Log);
  auto* First = new TProbe(&Owner, "first", Log);
  auto* Second = new TProbe(&Owner, "second", Log);
  delete First;
  ASSERT_EQ(Owner.GetComponentCount(), 1);
  EXPECT_EQ(Owner.GetComponent(0), Second);
  EXPECT_EQ(Log, (std::vector<std::string>{"~first", "owner told"}));
  // The owner's own destruction must not touch the deleted one again.
}

TEST_F(ComponentTest, GetComponentOutsideTheListThrows) {
  TComponent Owner(nullptr);
  new TComponent(&Owner);
  EXPECT_THROW(Owner.GetComponent(1), std::out_of_range);
  EXPECT_THROW(Owner.GetComponent(-1), std::out_of_range);
}

TEST_F(ComponentTest, FindComponentByNameIgnoringCase) {
  TComponent Owner(nullptr);
  auto* Bban = new TComponent(&Owner);
  auto* Iban = new TComponent(&Owner);
  Bban->SetName("ItalianBBAN1");
  Iban->SetName("IBAN1");

  EXPECT_EQ(Owner.FindComponent("ItalianBBAN1"), Bban);
  EXPECT_EQ(Owner.FindComponent("italianbban1"), Bban);
  EXPECT_EQ(Owner.FindComponent("IBAN1"), Iban);
  EXPECT_EQ(Owner.FindComponent("IBAN2"), nullptr);
  EXPECT_EQ(Owner.FindComponent(""), nullptr);

  // Renaming frees the old name.
  Iban->SetName("IBAN2");
  EXPECT_EQ(Owner.FindComponent("IBAN1"), nullptr);
  EXPECT_EQ(Owner.FindComponent("IBAN2"), Iban);
}

TEST_F(ComponentTest, DuplicateNameUnderOneOwnerIsRefused) {
  TComponent Owner(nullptr);
  auto* First = new TComponent(&Owner);
  auto* Second = new TComponent(&Owner);
  First->SetName("Edit1");
  EXPECT_THROW_MSG(Second->SetName("EDIT1"), EComponentError, "A component named EDIT1 already exists");
  EXPECT_EQ(Second->GetName(), "");
  First->SetName("Edit1"); // its own name again is no clash
  EXPECT_EQ(Owner.FindComponent("Edit1"), First);

  // Components without an owner, or under different owners, may share a name.
  TComponent Free1(nullptr), Free2(nullptr);
  Free1.SetName("Edit1");
  EXPECT_NO_THROW(Free2.SetName("Edit1"));
}

TEST_F(ComponentTest, FreeNotificationClearsTheWatchersPointer) {
  TProbe Watcher(nullptr, "watcher", Log);
  auto Target = std::make_unique<TProbe>(nullptr, "target", Log);
  Watcher.Watch(Target.get());
  Target.reset();
  EXPECT_EQ(Watcher.Watched(), nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"~target", "watcher told"}));
}

// The request is mutual: the watched side drops the watcher when the watcher
// goes first, so its later destruction calls into nothing that is gone.
TEST_F(ComponentTest, WatcherDestroyedFirstLeavesNoNotificationBehind) {
  auto Target = std::make_unique<TProbe>(nullptr, "target", Log);
  auto Watcher = std::make_unique<TProbe>(nullptr, "watcher", Log);
  Watcher->Watch(Target.get());
  Watcher.reset();
  Target.reset();
  EXPECT_EQ(Log, (std::vector<std::string>{"~watcher", "target told", "~target"}));
}

TEST_F(ComponentTest, RemovedFreeNotificationIsNotSent) {
  TProbe Watcher(nullptr, "watcher", Log);
  auto Old = std::make_unique<TProbe>(nullptr, "old", Log);
  auto New = std::make_unique<TProbe>(nullptr, "new", Log);
  Watcher.Watch(Old.get());
  Watcher.Watch(New.get());
  Old.reset();
  EXPECT_EQ(Watcher.Watched(), New.get());
  EXPECT_EQ(Log, (std::vector<std::string>{"~old"}));
}

// Siblings that watch each other, destroyed by their owner in both creation
// orders; under ASan this also shows that no freed component is called.
TEST_F(ComponentTest, OwnerDestroysWatchingSiblingsInEitherOrder) {
  for (bool WatcherFirst : {true, false}) {
    Log.clear();
    auto* Owner = new TComponent(nullptr);
    TProbe* Watcher = nullptr;
    TProbe* Target = nullptr;
    if (WatcherFirst) {
      Watcher = new TProbe(Owner, "watcher", Log);
      Target = new TProbe(Owner, "target", Log);
    } else {
      Target = new TProbe(Owner, "target", Log);
      Watcher = new TProbe(Owner, "watcher", Log);
    }
    Watcher->Watch(Target);
    delete Owner;
    if (WatcherFirst)
      EXPECT_EQ(Log, (std::vector<std::string>{"~target", "watcher told", "~watcher"}));
    else
      EXPECT_EQ(Log, (std::vector<std::string>{"~watcher", "target told", "~target"}));
  }
}

// A watcher that owns what it watches: the owned one goes while the watcher is
// already being destroyed, and must not reach the watcher's destroyed part.
TEST_F(ComponentTest, WatcherOwningItsTargetIsDestroyedCleanly) {
  auto* Watcher = new TProbe(nullptr, "watcher", Log);
  auto* Target = new TProbe(Watcher, "target", Log);
  Watcher->Watch(Target);
  delete Watcher;
  EXPECT_EQ(Log, (std::vector<std::string>{"~watcher", "~target"}));
}

} // namespace
