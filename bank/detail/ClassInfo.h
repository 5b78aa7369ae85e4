#pragma once

// What the account classes publish to the component palette, shared by the
// base class (bank/BankClass.cpp) and the country classes
// (bank/CountryAccounts.cpp). Internal to the engine: not installed.

#include <norvalto/core/Component.h>
#include <norvalto/core/Palette.h>

#include <vector>

namespace norvalto::detail {

// The properties every account class publishes, in order: Normalize, Bank,
// Branch, Account, BBan and CheckDgt (the last two read-only).
const std::vector<TPublishedProperty>& BbanProperties();

template <class T> TComponent* CreateComponent(TComponent* AOwner) { return new T(AOwner); }

} // namespace norvalto::detail
