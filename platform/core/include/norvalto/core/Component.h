#pragma once

#include <norvalto/core/Export.h>

#include <string>
#include <vector>

namespace norvalto {

// The base of every component: an object with an owner, a name, and the
// components it owns. A component with an owner is destroyed by that owner,
// together with everything it owns in turn; one without an owner is destroyed
// by whoever created it. Components are neither copied nor moved: others may
// hold pointers to them.
class NORVALTO_CORE_EXPORT TComponent {
public:
  enum class TOperation { opInsert, opRemove };

  explicit TComponent(TComponent* AOwner);
  virtual ~TComponent();

  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* GetOwner() const noexcept { return FOwner; }

  const std::string& GetName() const noexcept { return FName; }
  // Names are unique among the components of one owner (compared without
  // regard to ASCII case); a duplicate raises EComponentError.
  void SetName(const std::string& AName);

  int GetComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponent(int AIndex) const;
  // The owned component of that name, or nullptr.
  TComponent* FindComponent(const std::string& AName) const;

  // Asks to be told, through Notification, when AComponent is destroyed.
  // The request is mutual: AComponent is told when this one goes away.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

protected:
  // Called with opRemove on the owner and on every component that asked for a
  // free notification, while AComponent is being destroyed. Overrides clear
  // their references to it.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  static void Unlink(std::vector<TComponent*>& AList, TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

} // namespace norvalto
