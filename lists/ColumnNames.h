#pragma once

// The words a list's header names its columns with, and the names its
// country column gives countries, in Italian and English: one table each,
// read with case, accents, dots and blanks ignored, in UTF-8 or
// Windows-1252 ("N° conto" is "N\xC2\xB0 conto" or "N\xB0 conto").

#include <norvalto/Countries.h>

#include <span>
#include <string>
#include <string_view>

namespace norvalto::lists {

enum class TColumn { Bank, Branch, Account, Country, Iban, Error, Note, None };

struct TColumnWord {
  std::string_view Word; // as people write it, UTF-8
  TColumn Column;
};

struct TCountryName {
  std::string_view Name; // UTF-8
  std::string_view Code; // of the engine's table
};

std::span<const TColumnWord> ColumnWords();
std::span<const TCountryName> CountryNameList();

// Text as header words are compared: letters in upper case without their
// accents; blanks (also the no-break space and a line break within the
// cell), dots and the degree and ordinal signs dropped. UTF-8, or
// Windows-1252 where it is not valid UTF-8.
std::string ColumnKey(std::string_view Text);

// The column a header cell names, or None.
TColumn ColumnOfHeader(std::string_view Text);

// The country a country cell names (an ISO code of the engine's table, or a
// name in Italian or English), or nullptr.
const TCountry* CountryOfValue(std::string_view Text);

} // namespace norvalto::lists
