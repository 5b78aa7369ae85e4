/*
 * Keeps the ownership tree and the mutual free-notification links of components. An owner lists
 * its children in FComponents, and each child points back through FOwner. Destroying a component
 * destroys its children, last created first. It then breaks each free-notification link and tells
 * the other side, and finally leaves its owner and notifies it. A free-notification link is
 * recorded in both components' FFreeNotifies, so whichever side goes first can unlink the other.
 */
#include <norvalto/core/Component.h>

#include <norvalto/core/Exceptions.h>

#include <algorithm>
#include <stdexcept>

namespace norvalto {

namespace {

// Only ASCII letters are folded: "Button1" matches "BUTTON1", and other bytes must match exactly.
bool SameName(const std::string& A, const std::string& B) {
  auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; };
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [&](char X, char Y) { return Lower(X) == Lower(Y); });
}

} // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner)
    AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Owned components go first, last created first, each taking what it owns.
  while (!FComponents.empty()) {
    TComponent* Last = FComponents.back();
    FComponents.pop_back();
    // Cleared first, so the child's destructor neither removes itself from nor notifies this
    // half-destroyed owner.
    Last->FOwner = nullptr;
    delete Last;
  }
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // Unlinked before the notification, so Other keeps no pointer back to this component.
    Unlink(Other->FFreeNotifies, this);
    Other->Notification(this, TOperation::opRemove);
  }
  if (FOwner) {
    TComponent* Owner = FOwner;
    Owner->RemoveComponent(this);
    Owner->Notification(this, TOperation::opRemove);
  }
}

void TComponent::SetName(const std::string& AName) {
  if (AName == FName)
    return;
  // An empty name never clashes, and only components under the same owner are checked.
  if (FOwner && !AName.empty()) {
    const TComponent* Existing = FOwner->FindComponent(AName);
    if (Existing && Existing != this)
      throw EComponentError("A component named " + AName + " already exists");
  }
  FName = AName;
}

TComponent* TComponent::GetComponent(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetComponentCount())
    throw std::out_of_range("TComponent::GetComponent: index out of range");
  return FComponents[static_cast<std::size_t>(AIndex)];
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty())
    return nullptr;
  for (TComponent* C : FComponents)
    if (SameName(C->FName, AName))
      return C;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this)
    return;
  // A repeated request adds nothing; both lists gain the link together.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent)
    return;
  Unlink(FFreeNotifies, AComponent);
  Unlink(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::InsertComponent(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  Unlink(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::Unlink(std::vector<TComponent*>& AList, TComponent* AComponent) {
  AList.erase(std::remove(AList.begin(), AList.end(), AComponent), AList.end());
}

} // namespace norvalto
