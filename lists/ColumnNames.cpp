/*
 * Maps a list's header cells to the columns they name, and a country cell's text to a country, by
 * comparing normalized keys. ColumnKey builds the key, reading each character through Decode.
 * ColumnOfHeader and CountryOfValue key both the input and each table entry the same way, and take
 * the first entry that matches. Both tables are fixed arrays, also handed out as spans.
 */
#include "lists/ColumnNames.h"

#include <array>
#include <cstdint>

namespace norvalto::lists {

namespace {

// Entries match by key, so spellings that share a key need only one entry: "Cod. ABI" and "cod
// abi" both key as "CODABI".
constexpr std::array<TColumnWord, 26> Words{{
    {"ABI", TColumn::Bank},
    {"Cod. ABI", TColumn::Bank},
    {"Codice ABI", TColumn::Bank},
    {"bank", TColumn::Bank},
    {"CAB", TColumn::Branch},
    {"Cod. CAB", TColumn::Branch},
    {"Codice CAB", TColumn::Branch},
    {"branch", TColumn::Branch},
    {"Conto", TColumn::Account},
    {"Conto corrente", TColumn::Account},
    {"N. conto", TColumn::Account},
    {"N\xC2\xB0 conto", TColumn::Account},
    {"Numero conto", TColumn::Account},
    {"Nr. conto", TColumn::Account},
    {"C/C", TColumn::Account},
    {"CC", TColumn::Account},
    {"account", TColumn::Account},
    {"Paese", TColumn::Country},
    {"Nazione", TColumn::Country},
    {"country", TColumn::Country},
    // The columns the converter adds, in English and Italian: found again
    // when a list is converted twice.
    {"IBAN", TColumn::Iban},
    {"ERROR", TColumn::Error},
    {"ERRORE", TColumn::Error},
    {"NOTE", TColumn::Note},
    {"NOTA", TColumn::Note},
    {"NOTES", TColumn::Note},
}};

constexpr std::array<TCountryName, 10> Names{{
    {"Italia", "IT"},
    {"Italy", "IT"},
    {"San Marino", "SM"},
    {"Francia", "FR"},
    {"France", "FR"},
    {"Belgio", "BE"},
    {"Belgium", "BE"},
    {"Austria", "AT"},
    {"Grecia", "GR"},
    {"Greece", "GR"},
}};

// Latin-1's letters U+00C0 to U+00FF (and Windows-1252's bytes C0 to FF)
// without their accents; '*' where there is no plain letter.
constexpr std::string_view Unaccented = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY*SAAAAAAACEEEEIIIIDNOOOOO*OUUUUY*Y";

// One character of Text at At: its code point and size, a lone byte read
// as Windows-1252 (its Latin-1 range is the same).
std::uint32_t Decode(std::string_view Text, std::size_t& At) {
  const auto Lead = static_cast<std::uint8_t>(Text[At]);
  // Only a two-byte sequence, with a C2 to DF lead and a continuation byte, is decoded: "\xC3\xA9"
  // gives 0xE9. Any other byte, including each byte of a longer sequence, is returned alone as its
  // own value.
  if (Lead >= 0xC2 && Lead <= 0xDF && At + 1 < Text.size() &&
      (static_cast<std::uint8_t>(Text[At + 1]) & 0xC0) == 0x80) {
    const std::uint32_t Point = ((Lead & 0x1Fu) << 6) | (static_cast<std::uint8_t>(Text[At + 1]) & 0x3Fu);
    At += 2;
    return Point;
  }
  ++At;
  return Lead;
}

} // namespace

std::span<const TColumnWord> ColumnWords() { return Words; }
std::span<const TCountryName> CountryNameList() { return Names; }

std::string ColumnKey(std::string_view Text) {
  std::string Key;
  for (std::size_t At = 0; At < Text.size();) {
    const std::size_t Start = At;
    const std::uint32_t Point = Decode(Text, At);
    if (Point == ' ' || Point == '\t' || Point == '\n' || Point == '\r' || Point == '.' || Point == 0xA0 ||
        Point == 0xB0 || Point == 0xBA)
      continue;
    if (Point >= 'a' && Point <= 'z')
      Key += static_cast<char>(Point - 'a' + 'A');
    else if (Point >= 0xC0 && Point <= 0xFF && Unaccented[Point - 0xC0] != '*')
      Key += Unaccented[Point - 0xC0];
    else
      Key.append(Text.substr(Start, At - Start));
  }
  return Key;
}

TColumn ColumnOfHeader(std::string_view Text) {
  const std::string Key = ColumnKey(Text);
  // Text that keys to nothing, such as " . ", names no column rather than matching an entry.
  if (Key.empty())
    return TColumn::None;
  for (const TColumnWord& Word : Words)
    if (ColumnKey(Word.Word) == Key)
      return Word.Column;
  return TColumn::None;
}

const TCountry* CountryOfValue(std::string_view Text) {
  const std::string Key = ColumnKey(Text);
  if (Key.empty())
    return nullptr;
  // Tried in this order: the key as a code of the engine's table ("it" as "IT"), then a name in
  // Names mapped to its code, then the table's own country names.
  if (const TCountry* Country = FindCountry(Key))
    return Country;
  for (const TCountryName& Name : Names)
    if (ColumnKey(Name.Name) == Key)
      return FindCountry(Name.Code);
  for (const TCountry& Country : Countries())
    if (ColumnKey(Country.Name) == Key)
      return &Country;
  return nullptr;
}

} // namespace norvalto::lists
