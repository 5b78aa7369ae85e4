#pragma once

// The account-number engine: national account numbers (BBAN) of Austria,
// Belgium, France, Greece, Italy and San Marino, and the IBAN built on any of
// them. Texts are std::string holding Windows-1252 bytes. Failures are
// exceptions of the layer's hierarchy (EConvertError for a text that cannot
// be read as a number).

#include <norvalto/BankExport.h>
#include <norvalto/core/Component.h>
#include <norvalto/core/Exceptions.h>
#include <norvalto/core/IntConvert.h>
#include <norvalto/core/Palette.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace norvalto {

// A national account number: three domestic codes, the national check digits
// and the BBAN composed from them. Codes are stored exactly as written; with
// Normalize on, reading a code pads it with leading zeros to the country's
// width and keeps the padded text. Nothing is cached: every read of CheckDgt
// or BBan recomputes from the stored codes (and leaves the result in
// FCheckDigits and FBbanText, as last computed).
//
// Readers return values the caller owns. For hot loops, the Read forms write
// into the caller's string instead, reusing its storage.
//
// A country is a class that fills in the two Compose hooks; the public
// readers belong to this base.
class NORVALTO_BANK_EXPORT TCustomBBAN : public TComponent {
public:
  explicit TCustomBBAN(TComponent* AOwner);

  bool GetNormalize() const noexcept { return FNormalizeOn; }
  void SetNormalize(bool AValue) noexcept { FNormalizeOn = AValue; }

  std::string GetBank() const;
  std::string GetBranch() const;
  std::string GetAccount() const;
  void SetBank(const std::string& AValue);
  void SetBranch(const std::string& AValue);
  void SetAccount(const std::string& AValue);

  std::string GetCheckDgt();
  std::string GetBban();
  void ReadCheckDgt(std::string& AOut);
  void ReadBban(std::string& AOut);

  // The two-letter ISO 3166 code, fixed by the constructor.
  const std::string& GetCountryCode() const noexcept { return FCountryCode; }

  static const TComponentClass& ClassInfo();

protected:
  // Sets the country code and the three widths from the country's row of
  // the table in <norvalto/Countries.h>.
  void TakeCountryRow(std::string_view ACountryCode);

  // The national check digits of the stored codes, written into AOut.
  virtual void ComposeCheckDgt(std::string& AOut) = 0;
  // The BBAN of the stored codes, written into AOut. A layout that holds the
  // check digits obtains them through ComposeCheckDgt first.
  virtual void ComposeBban(std::string& AOut) = 0;

  // The codes are mutable: a normalising read pads the stored code.
  mutable std::string FBankCode;
  mutable std::string FBranchCode;
  mutable std::string FAccountNo;
  std::string FCheckDigits;
  std::string FBbanText;
  bool FNormalizeOn = false;
  std::uint16_t FBankWidth = 0;
  std::uint16_t FBranchWidth = 0;
  std::uint16_t FAccountWidth = 0;
  std::string FCountryCode;
};

class NORVALTO_BANK_EXPORT TAustrianBBAN : public TCustomBBAN {
public:
  explicit TAustrianBBAN(TComponent* AOwner);
  static const TComponentClass& ClassInfo();

protected:
  void ComposeCheckDgt(std::string& AOut) override;
  void ComposeBban(std::string& AOut) override;
};

class NORVALTO_BANK_EXPORT TBelgianBBAN : public TCustomBBAN {
public:
  explicit TBelgianBBAN(TComponent* AOwner);
  static const TComponentClass& ClassInfo();

protected:
  void ComposeCheckDgt(std::string& AOut) override;
  void ComposeBban(std::string& AOut) override;
};

class NORVALTO_BANK_EXPORT TFrenchBBAN : public TCustomBBAN {
public:
  explicit TFrenchBBAN(TComponent* AOwner);
  static const TComponentClass& ClassInfo();

protected:
  void ComposeCheckDgt(std::string& AOut) override;
  void ComposeBban(std::string& AOut) override;
};

class NORVALTO_BANK_EXPORT TGreekBBAN : public TCustomBBAN {
public:
  explicit TGreekBBAN(TComponent* AOwner);
  static const TComponentClass& ClassInfo();

protected:
  void ComposeCheckDgt(std::string& AOut) override;
  void ComposeBban(std::string& AOut) override;
};

// The Italian BBAN: the check character (CIN) followed by ABI, CAB and account.
class NORVALTO_BANK_EXPORT TItalianBBAN : public TCustomBBAN {
public:
  explicit TItalianBBAN(TComponent* AOwner);
  static const TComponentClass& ClassInfo();

protected:
  void ComposeCheckDgt(std::string& AOut) override;
  void ComposeBban(std::string& AOut) override;
};

// San Marino uses the Italian layout and check character with its own codes.
class NORVALTO_BANK_EXPORT TSanMarinoBBAN : public TItalianBBAN {
public:
  explicit TSanMarinoBBAN(TComponent* AOwner);
  static const TComponentClass& ClassInfo();
};

// Turns the BBAN of the linked account component into an IBAN. The link does
// not own its target; destroying the target clears the link.
class NORVALTO_BANK_EXPORT TIBAN : public TComponent {
public:
  explicit TIBAN(TComponent* AOwner);

  TCustomBBAN* GetDomesticBBAN() const noexcept { return FLinkedBban; }
  void SetDomesticBBAN(TCustomBBAN* AValue);

  // Country code, two check digits and BBAN; empty when nothing is linked.
  std::string GetIban();
  // The same into AOut, reusing its storage. On an error AOut is unchanged.
  void ReadIban(std::string& AOut);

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
  std::string FBbanRead; // the linked BBAN as read; its storage is reused
};

// The two ISO 7064 MOD 97-10 check digits of a text of decimal digits:
// 98 minus the number modulo 97, as two digits. Any other character, or an
// empty text, raises EConvertError naming the piece that was read.
NORVALTO_BANK_EXPORT std::string Mod97CheckDigits(const std::string& ADigits);

// Announces the seven component classes on the "Norvalto" palette page.
NORVALTO_BANK_EXPORT void Register();

} // namespace norvalto
