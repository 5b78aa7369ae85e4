/*
 * Finds where a header row places the bank, branch, account and country columns the converter
 * reads, and the IBAN, error and note columns a previous conversion added. The header's words fill
 * every slot, unless columns are given by number or name. Those then replace the reading slots and
 * are checked against the header. When a needed column is lacking, Missing names it.
 * NoHeaderMessage turns that into the line's message.
 */
#include "lists/HeaderColumns.h"

#include "lists/ColumnNames.h"
#include "lists/Format.h"
#include "lists/Translate.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace norvalto::lists {

THeaderColumns ReadHeaderColumns(std::span<const TListCell> Header, const std::vector<std::string>& Given,
                                 const TCountry& DefaultCountry) {
  THeaderColumns Result;
  for (std::size_t Index = 0; Index < Header.size(); ++Index) {
    std::size_t* Target = nullptr;
    switch (ColumnOfHeader(Header[Index].Text)) {
    case TColumn::Bank: Target = &Result.Parts[BankSlot]; break;
    case TColumn::Branch: Target = &Result.Parts[BranchSlot]; break;
    case TColumn::Account: Target = &Result.Parts[AccountSlot]; break;
    case TColumn::Country: Target = &Result.Parts[CountrySlot]; break;
    case TColumn::Iban: Target = &Result.Iban; break;
    case TColumn::Error: Target = &Result.Error; break;
    case TColumn::Note: Target = &Result.Note; break;
    case TColumn::None: break;
    }
    // The added columns come after the list's own, which may have a column
    // of notes of its own: the last IBAN, ERROR and NOTE are the added ones.
    const bool Added = Target == &Result.Iban || Target == &Result.Error || Target == &Result.Note;
    // A reading slot keeps the first column whose header names it, so a later column with the same
    // word changes nothing.
    if (Target && (*Target == NoColumn || Added))
      *Target = Index;
  }
  // Given columns replace all four reading slots, and a slot not given stays NoColumn. IBAN, error
  // and note still come from the header's words. The first missing given column ends the search
  // with Missing set.
  if (!Given.empty()) {
    std::array<std::size_t, SlotCount> Columns;
    Columns.fill(NoColumn);
    for (std::size_t Slot = 0; Slot < Given.size() && Slot < SlotCount; ++Slot) {
      const std::string& Spec = Given[Slot];
      const bool Number = !Spec.empty() && std::all_of(Spec.begin(), Spec.end(), [](char C) { return C >= '0' && C <= '9'; });
      if (Number) {
        const std::size_t Index = ColumnIndex(Spec);
        // "3" is index 2. "0" gives NoColumn, which is never below the header's size, so it is
        // reported as missing here.
        if (Index >= Header.size()) {
          Result.Missing = Format(Tr("column {number} (the header has {count})"), Spec, Header.size());
          return Result;
        }
        Columns[Slot] = Index;
      } else {
        const std::string Key = ColumnKey(Spec);
        // The loop stops at the first header cell whose key matches the given name.
        for (std::size_t Index = 0; Index < Header.size() && Columns[Slot] == NoColumn; ++Index)
          if (ColumnKey(Header[Index].Text) == Key)
            Columns[Slot] = Index;
        if (Columns[Slot] == NoColumn) {
          Result.Missing = Format(Tr("a column named '{name}'"), Spec);
          return Result;
        }
      }
    }
    Result.Parts = Columns;
    return Result;
  }
  // Only a default country with branches and no country column makes the branch column required.
  // The bank column is checked first, then the branch, then the account.
  const bool NeedBranch = DefaultCountry.HasBranch() && Result.Parts[CountrySlot] == NoColumn;
  if (Result.Parts[BankSlot] == NoColumn)
    Result.Missing = Tr("ABI or bank column");
  else if (NeedBranch && Result.Parts[BranchSlot] == NoColumn)
    Result.Missing = Tr("CAB or branch column");
  else if (Result.Parts[AccountSlot] == NoColumn)
    Result.Missing = Tr("Conto, Conto corrente, N. conto, C/C or account column");
  return Result;
}

std::size_t ColumnIndex(std::string_view ANumber) {
  std::size_t Number = 0;
  const std::from_chars_result Read = std::from_chars(ANumber.data(), ANumber.data() + ANumber.size(), Number);
  // On overflow, NoColumn minus one stands for a column no header reaches. Otherwise "0" wraps to
  // NoColumn, and any other number loses one to become 0-based.
  return (Read.ec == std::errc::result_out_of_range ? NoColumn : Number) - 1;
}

// A message about given columns is chosen over the --columns hint.
std::string NoHeaderMessage(std::uint64_t Line, const std::string& Missing, bool ColumnsGiven, bool HintOption) {
  if (ColumnsGiven)
    return Format(Tr("line {number}: --columns names {missing}, which the header does not have"), Line, Missing);
  if (!HintOption)
    return Format(Tr("line {number}: the header has no {missing}"), Line, Missing);
  return Format(Tr("line {number}: the header has no {missing} (give the columns with --columns)"), Line, Missing);
}

} // namespace norvalto::lists
