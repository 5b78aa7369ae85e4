#pragma once

#include <norvalto/BankClass.h>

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

// A German-coded account whose BBAN reads are counted; each read gives the
// next text of the list (the last one again once the list is used up).
class TCountingBBAN : public norvalto::TCustomBBAN {
public:
  TCountingBBAN(norvalto::TComponent* AOwner, std::vector<std::string> ABbans)
      : TCustomBBAN(AOwner), FBbans(std::move(ABbans)) {
    FCountryCode = "DE";
  }

  std::size_t BbanReads = 0;

protected:
  void ComposeCheckDgt(std::string& AOut) override { AOut = FCheckDigits; }
  void ComposeBban(std::string& AOut) override {
    const std::size_t Index = BbanReads < FBbans.size() ? BbanReads : FBbans.size() - 1;
    ++BbanReads;
    AOut = FBbans[Index];
  }

private:
  std::vector<std::string> FBbans;
};

// Makes an account component of class T without an owner.
template <class T> std::unique_ptr<norvalto::TCustomBBAN> Make() { return std::make_unique<T>(nullptr); }
using TMaker = std::unique_ptr<norvalto::TCustomBBAN> (*)();
