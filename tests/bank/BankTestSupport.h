#pragma once

#include "BankClass.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// An account class with its last computed check digits and BBAN in view, to
// show what a read left behind.
template <class T> class TInspectable : public T {
public:
  using T::T;
  const std::string& LastCheckDigits() const { return this->FCheckDigits; }
  const std::string& LastBban() const { return this->FBbanText; }
};

// A German-coded account whose BBAN reads are counted; each read returns the
// next text of the list (the last one again once the list is used up).
class TCountingBBAN : public TCustomBBAN {
public:
  TCountingBBAN(TComponent* AOwner, std::vector<std::string> ABbans) : TCustomBBAN(AOwner), FBbans(std::move(ABbans)) {
    FCountryCode = "DE";
  }
  const std::string& GetCheckDgt() override { return FCheckDigits; }
  const std::string& GetBban() override {
    const std::size_t Index = BbanReads < FBbans.size() ? BbanReads : FBbans.size() - 1;
    ++BbanReads;
    return FBbans[Index];
  }

  std::size_t BbanReads = 0;

private:
  std::vector<std::string> FBbans;
};

// Makes an account component of class T without an owner.
template <class T> std::unique_ptr<TCustomBBAN> Make() { return std::make_unique<T>(nullptr); }
using TMaker = std::unique_ptr<TCustomBBAN> (*)();
