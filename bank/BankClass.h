#pragma once

// The account-number engine: national account numbers (BBAN) of Austria,
// Belgium, France, Greece, Italy and San Marino, and the IBAN built on any of
// them. Texts are std::string holding Windows-1252 bytes. Failures are
// exceptions of the layer's hierarchy (EConvertError for a text that cannot
// be read as a number).

#include "Component.h"
#include "Exceptions.h"
#include "IntConvert.h"
#include "Palette.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class TIBAN;

// A national account number: three domestic codes, the national check digits
// and the BBAN composed from them. Codes are stored exactly as written; with
// Normalize on, reading a code pads it with leading zeros to the country's
// width and keeps the padded text. Nothing is cached: every read of CheckDgt
// or BBan recomputes from the stored codes.
//
// Readers return a reference to the component's own text, valid until the
// component is next read, written or destroyed; copy it to keep it.
class TCustomBBAN : public TComponent {
public:
  explicit TCustomBBAN(TComponent* AOwner);

  bool GetNormalize() const noexcept { return FNormalizeOn; }
  void SetNormalize(bool AValue) noexcept { FNormalizeOn = AValue; }

  virtual const std::string& GetBank();
  virtual const std::string& GetBranch();
  virtual const std::string& GetAccount();
  void SetBank(const std::string& AValue) { FBankCode = AValue; }
  void SetBranch(const std::string& AValue) { FBranchCode = AValue; }
  void SetAccount(const std::string& AValue) { FAccountNo = AValue; }

  virtual const std::string& GetCheckDgt() = 0;
  virtual const std::string& GetBban() = 0;

  static const TComponentClass& ClassInfo();

protected:
  std::string FBankCode;
  std::string FBranchCode;
  std::string FAccountNo;
  std::string FCheckDigits;
  std::string FBbanText;
  bool FNormalizeOn = false;
  std::uint16_t FBankWidth = 0;
  std::uint16_t FBranchWidth = 0;
  std::uint16_t FAccountWidth = 0;
  std::string FCountryCode;

  // Joins the parts into FBbanText, reusing its storage, and returns it.
  const std::string& ComposeBban(std::initializer_list<std::string_view> AParts);

private:
  friend class TIBAN;
};

class TAustrianBBAN : public TCustomBBAN {
public:
  explicit TAustrianBBAN(TComponent* AOwner);
  const std::string& GetCheckDgt() override;
  const std::string& GetBban() override;
  static const TComponentClass& ClassInfo();
};

class TBelgianBBAN : public TCustomBBAN {
public:
  explicit TBelgianBBAN(TComponent* AOwner);
  const std::string& GetCheckDgt() override;
  const std::string& GetBban() override;
  static const TComponentClass& ClassInfo();
};

class TFrenchBBAN : public TCustomBBAN {
public:
  explicit TFrenchBBAN(TComponent* AOwner);
  const std::string& GetCheckDgt() override;
  const std::string& GetBban() override;
  static const TComponentClass& ClassInfo();
};

class TGreekBBAN : public TCustomBBAN {
public:
  explicit TGreekBBAN(TComponent* AOwner);
  const std::string& GetCheckDgt() override;
  const std::string& GetBban() override;
  static const TComponentClass& ClassInfo();
};

// The Italian BBAN: the check character (CIN) followed by ABI, CAB and account.
class TItalianBBAN : public TCustomBBAN {
public:
  explicit TItalianBBAN(TComponent* AOwner);
  const std::string& GetCheckDgt() override;
  const std::string& GetBban() override;
  static const TComponentClass& ClassInfo();
};

// San Marino uses the Italian layout and check character with its own codes.
class TSanMarinoBBAN : public TItalianBBAN {
public:
  explicit TSanMarinoBBAN(TComponent* AOwner);
  static const TComponentClass& ClassInfo();
};

// Turns the BBAN of the linked account component into an IBAN. The link does
// not own its target; destroying the target clears the link.
class TIBAN : public TComponent {
public:
  explicit TIBAN(TComponent* AOwner);

  TCustomBBAN* GetDomesticBBAN() const noexcept { return FLinkedBban; }
  void SetDomesticBBAN(TCustomBBAN* AValue);

  // Country code, two check digits and BBAN; empty when nothing is linked.
  // The reference stays valid until the next read or the component's end.
  const std::string& GetIban();

  // Every upper-case letter A..Z becomes its two-digit number, "A" = "10" up
  // to "Z" = "35"; all other characters stay as they are.
  static std::string ConvertAlphaChar(const std::string& AText);

  static const TComponentClass& ClassInfo();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TCustomBBAN* FLinkedBban = nullptr;
  // The same object as FLinkedBban, seen as a component: a destroyed target
  // is recognised by this pointer, since its derived part is gone by then.
  TComponent* FLinkedComponent = nullptr;
  std::string FIbanText;
};

// The two ISO 7064 MOD 97-10 check digits of a text of decimal digits:
// 98 minus the number modulo 97, as two digits. Any other character, or an
// empty text, raises EConvertError naming the piece that was read.
std::string Mod97CheckDigits(const std::string& ADigits);

// Announces the seven component classes on the "Norvalto" palette page.
void Register();
