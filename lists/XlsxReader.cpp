/*
 * Reads an XLSX package as a stream of rows from one sheet. TXlsxReader's TState opens the
 * archive, follows the package relationships to the workbook part, lists its sheets, and loads the
 * shared-string table the first time a sheet is selected. TSheetHandler parses the selected sheet
 * through a TXmlPartReader that it pauses after each row that has cells, so ReadRow resumes the
 * parse once per row and swaps the finished cells out without holding the whole sheet. Cell values
 * are checked as they arrive: numbers are validated, integral ones are written as exact digits,
 * booleans become TRUE or FALSE, and shared-string indexes are resolved to their text.
 */
#include "lists/XlsxReader.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxArchive.h"
#include "lists/XlsxSharedStrings.h"
#include "lists/XlsxXml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace norvalto::lists {

using detail::EXmlPartError;
using detail::TStringItemText;
using detail::TXlsxArchive;
using detail::TXlsxSharedStrings;
using detail::TXmlHandler;
using detail::TXmlPartReader;

// Compares against the zip local-file-header signature that an XLSX package starts with; input
// shorter than four bytes never matches.
bool LooksLikeZip(std::string_view AFirstBytes) {
  return AFirstBytes.size() >= 4 && AFirstBytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

namespace {

bool EndsWith(std::string_view AText, std::string_view AEnd) {
  return AText.size() >= AEnd.size() && AText.substr(AText.size() - AEnd.size()) == AEnd;
}

std::string Quoted(std::string_view AText) {
  std::string Text;
  Text.reserve(AText.size() + 2);
  Text.append(1, '"').append(AText).append(1, '"');
  return Text;
}

// ---- Relationships: which part a workbook or sheet name points at ----

struct TRelationship {
  std::string Id;
  std::string Type;
  std::string Target;
  // Set only when TargetMode is exactly "External". Every caller below skips or rejects such
  // targets instead of resolving them to a part.
  bool External = false;
};

// Collects each Relationship element in document order. A missing Id, Type or Target fails the
// whole part.
class TRelationshipsHandler final : public TXmlHandler {
public:
  std::vector<TRelationship> Relationships;

  void OnStart(std::string_view ALocalName, const char** AAttributes) override {
    if (ALocalName != "Relationship")
      return;
    const char* Id = detail::XmlAttribute(AAttributes, "Id");
    const char* Type = detail::XmlAttribute(AAttributes, "Type");
    const char* Target = detail::XmlAttribute(AAttributes, "Target");
    const char* Mode = detail::XmlAttribute(AAttributes, "TargetMode");
    if (Id == nullptr || Type == nullptr || Target == nullptr)
      throw EXmlPartError(Tr("has a relationship without Id, Type or Target"));
    Relationships.push_back({Id, Type, Target, Mode != nullptr && std::strcmp(Mode, "External") == 0});
  }
  void OnEnd(std::string_view) override {}
  void OnText(std::string_view) override {}
};

// The folder of a part, with its slash: "xl/" for "xl/workbook.xml".
std::string FolderOf(const std::string& APartName) {
  // A name with no slash lies at the package root, so its folder is empty.
  const std::size_t Slash = APartName.rfind('/');
  return Slash == std::string::npos ? std::string() : APartName.substr(0, Slash + 1);
}

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string RelationshipsPartOf(const std::string& APartName) {
  const std::size_t Slash = APartName.rfind('/');
  const std::size_t NameStart = Slash == std::string::npos ? 0 : Slash + 1;
  return APartName.substr(0, NameStart) + "_rels/" + APartName.substr(NameStart) + ".rels";
}

// A relationship's target as a part name: relative to the source's folder,
// or from the package root when it starts with a slash; "." and ".." folded.
std::string ResolveTarget(const std::string& ASourceFolder, const std::string& ATarget) {
  // Examples: ("xl/", "worksheets/sheet1.xml") gives "xl/worksheets/sheet1.xml"; ("xl/",
  // "../docProps/app.xml") gives "docProps/app.xml". A ".." above the root is dropped, as are
  // empty segments from a doubled slash.
  const std::string Joined = !ATarget.empty() && ATarget[0] == '/' ? ATarget.substr(1) : ASourceFolder + ATarget;
  std::vector<std::string> Segments;
  std::size_t Start = 0;
  // The <= takes the segment after the last slash too; Start passes the end only after that
  // segment.
  while (Start <= Joined.size()) {
    std::size_t End = Joined.find('/', Start);
    if (End == std::string::npos)
      End = Joined.size();
    const std::string Segment = Joined.substr(Start, End - Start);
    if (Segment == "..") {
      if (!Segments.empty())
        Segments.pop_back();
    } else if (!Segment.empty() && Segment != ".") {
      Segments.push_back(Segment);
    }
    Start = End + 1;
  }
  std::string Part;
  for (const std::string& Segment : Segments)
    Part += (Part.empty() ? "" : "/") + Segment;
  return Part;
}

std::vector<TRelationship> ReadRelationships(const TXlsxArchive& AArchive, const std::string& APartName) {
  TRelationshipsHandler Handler;
  // A part without a relationships part has no relationships, which is not an error.
  if (!AArchive.HasPart(APartName))
    return {};
  TXmlPartReader Reader(AArchive, APartName, Handler);
  Reader.Run();
  return std::move(Handler.Relationships);
}

// ---- The workbook: its sheets ----

struct TSheetEntry {
  std::string Name;
  std::string RelationshipId;
};

// Reads each sheet element's name and relationship id in document order. That order is what
// SheetNames reports and what picks the first sheet.
class TWorkbookHandler final : public TXmlHandler {
public:
  std::vector<TSheetEntry> Sheets;

  void OnStart(std::string_view ALocalName, const char** AAttributes) override {
    if (ALocalName != "sheet")
      return;
    const char* Name = detail::XmlAttribute(AAttributes, "name");
    const char* Id = detail::XmlAttribute(AAttributes, "id"); // r:id
    if (Name == nullptr || Id == nullptr)
      throw EXmlPartError(Tr("has a sheet without a name or relationship"));
    Sheets.push_back({Name, Id});
  }
  void OnEnd(std::string_view) override {}
  void OnText(std::string_view) override {}
};

// ---- A sheet's rows ----

enum class TValueType { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

// A missing t attribute and "n" both mean a number. Any other unlisted type fails the part rather
// than being read as text.
TValueType ValueType(const char* AType) {
  if (AType == nullptr)
    return TValueType::Number;
  const std::string_view Type(AType);
  if (Type == "s")
    return TValueType::SharedString;
  if (Type == "inlineStr")
    return TValueType::InlineString;
  if (Type == "str")
    return TValueType::FormulaString;
  if (Type == "b")
    return TValueType::Boolean;
  if (Type == "e")
    return TValueType::Error;
  if (Type == "d")
    return TValueType::Date;
  if (Type == "n")
    return TValueType::Number;
  throw EXmlPartError(Format(Tr("has a cell of unknown type {type}"), Quoted(Type)));
}

// Bijective base 26: 28 gives 'A' + 27 % 26 = 'B', then 27 / 26 = 1 gives 'A', so "AB". A value of
// 0 gives "".
std::string ColumnName(std::uint32_t AColumn) {
  std::string Name;
  for (; AColumn > 0; AColumn = (AColumn - 1) / 26)
    Name.insert(Name.begin(), static_cast<char>('A' + (AColumn - 1) % 26));
  return Name;
}

// Rejects empty input, non-digits, zero and anything above AMax. The loop stops as soon as the
// value passes AMax, so a long digit string cannot overflow. Leading zeros are accepted: "007" is
// 7.
std::optional<std::uint32_t> ParseBoundedNumber(std::string_view ADigits, std::uint32_t AMax) {
  if (ADigits.empty())
    return std::nullopt;
  std::uint64_t Value = 0;
  for (const char Digit : ADigits) {
    if (Digit < '0' || Digit > '9')
      return std::nullopt;
    Value = Value * 10 + static_cast<std::uint64_t>(Digit - '0');
    if (Value > AMax)
      return std::nullopt;
  }
  if (Value == 0)
    return std::nullopt;
  return static_cast<std::uint32_t>(Value);
}

// The column of a cell reference such as "C7"; none when it is no reference.
std::optional<std::uint32_t> ParseColumn(std::string_view AReference) {
  // Letters are read in the same base 26: "AB" is 1 * 26 + 2 = 28. Only uppercase letters count.
  // The row digits must form a valid row number, but their value is not returned.
  std::uint32_t Column = 0;
  std::size_t At = 0;
  for (; At < AReference.size() && AReference[At] >= 'A' && AReference[At] <= 'Z'; ++At) {
    Column = Column * 26 + static_cast<std::uint32_t>(AReference[At] - 'A' + 1);
    if (Column > XlsxMaxColumns)
      return std::nullopt;
  }
  if (At == 0 || !ParseBoundedNumber(AReference.substr(At), XlsxMaxRows))
    return std::nullopt;
  return Column;
}

void TrimXmlSpace(std::string& AText) {
  const auto Space = [](char AChar) { return AChar == ' ' || AChar == '\t' || AChar == '\n' || AChar == '\r'; };
  std::size_t End = AText.size();
  while (End > 0 && Space(AText[End - 1]))
    --End;
  std::size_t Begin = 0;
  while (Begin < End && Space(AText[Begin]))
    ++Begin;
  // The end is cut first, so Begin still indexes the same characters when the front is cut.
  AText.erase(End);
  AText.erase(0, Begin);
}

// The integer an exponent form stands for, as its digits ("1.2345678E7" is
// "12345678", as Java's spreadsheet libraries write any number from 10^7,
// with no plus in the exponent),
// or nothing when it has a fraction or more significant digits than a
// spreadsheet keeps. AMantissa is the digits without the dot, AFraction how
// many of them followed it.
std::optional<std::string> IntegerOfExponentForm(std::string_view AMantissa, std::size_t AFraction,
                                                 std::string_view AExponent) {
  const std::size_t First = AMantissa.find_first_not_of('0');
  // An all-zero mantissa is 0 whatever the exponent.
  if (First == std::string_view::npos)
    return std::string("0");
  std::string_view Digits = AMantissa.substr(First);
  // Trace for "1.50E1": the mantissa is "150", the fraction is 2 and the shift is 1 - 2 = -1. One
  // trailing zero is dropped, giving "15" with shift 0. "1.5E0" keeps shift -1 with a 5 at the
  // end, so it has a fraction and gives nothing.
  const bool Negative = AExponent.front() == '-';
  AExponent.remove_prefix(AExponent.front() == '-' || AExponent.front() == '+' ? 1 : 0);
  AExponent.remove_prefix(std::min(AExponent.find_first_not_of('0'), AExponent.size()));
  // Leading zeros of the exponent are already gone, so "E007" counts as one digit here.
  if (AExponent.size() > 3)
    return std::nullopt; // far beyond what a spreadsheet keeps, either way
  long Shift = 0;
  for (char Digit : AExponent)
    Shift = Shift * 10 + (Digit - '0');
  Shift = (Negative ? -Shift : Shift) - static_cast<long>(AFraction);
  while (Shift < 0 && Digits.back() == '0') {
    Digits.remove_suffix(1);
    ++Shift;
  }
  // A shift still negative means a true fraction. The total digit count is capped at
  // XlsxMaxExactDigits, the digits a spreadsheet keeps exactly.
  if (Shift < 0 || Digits.size() + static_cast<std::size_t>(Shift) > XlsxMaxExactDigits)
    return std::nullopt;
  std::string Integer(Digits);
  Integer.append(static_cast<std::size_t>(Shift), '0');
  return Integer;
}

// A number as the sheet writes it: [-]digits[.digits][E[+-]digits], or a
// leading dot. Integral when it has no fraction but zeros (which are
// dropped: "54281.0" is "54281") and at most 15 significant digits, all a
// spreadsheet keeps: "123456789012346000" had digits rounded away. An
// integral exponent form is written out as its digits. False when it is no
// number.
bool NormaliseNumber(std::string& AText, bool& AIntegral) {
  // Trace for "54281.0": five integer digits, a dot at 5 and one fraction digit, with no exponent.
  // The fraction is all zeros, so the text is cut at the dot to "54281". Its five significant
  // digits are within the limit, so it is integral.
  std::size_t At = 0;
  const std::size_t Size = AText.size();
  if (At < Size && (AText[At] == '-' || AText[At] == '+'))
    ++At;
  const auto Digits = [&] {
    const std::size_t Start = At;
    while (At < Size && AText[At] >= '0' && AText[At] <= '9')
      ++At;
    return At - Start;
  };
  const std::size_t IntegerDigits = Digits();
  std::size_t Dot = std::string::npos;
  std::size_t FractionDigits = 0;
  if (At < Size && AText[At] == '.') {
    Dot = At++;
    FractionDigits = Digits();
  }
  // A bare sign or a lone "." has no digits and is no number.
  if (IntegerDigits + FractionDigits == 0)
    return false;
  const std::size_t MantissaEnd = At;
  bool Exponent = false;
  if (At < Size && (AText[At] == 'E' || AText[At] == 'e')) {
    ++At;
    if (At < Size && (AText[At] == '-' || AText[At] == '+'))
      ++At;
    if (Digits() == 0)
      return false;
    Exponent = true;
  }
  if (At != Size)
    return false;
  AIntegral = false;
  if (Exponent) {
    // Dot - Sign is the dot's index inside Mantissa, which starts after any sign.
    const std::size_t Sign = AText[0] == '-' || AText[0] == '+' ? 1 : 0;
    std::string Mantissa = AText.substr(Sign, MantissaEnd - Sign);
    if (Dot != std::string::npos)
      Mantissa.erase(Dot - Sign, 1);
    const std::string_view Power = std::string_view(AText).substr(MantissaEnd + 1);
    // An exponent with a plus is a rounded form ("%G": 1.23457E+11), whose
    // digits are gone; Java writes none.
    if (Power.front() == '+')
      return true;
    // An integral form replaces the text; a zero loses its sign, so "-0E3" becomes "0". A form
    // with a fraction stays as written and is not integral.
    if (auto Integer = IntegerOfExponentForm(Mantissa, FractionDigits, Power)) {
      AText = (Sign != 0 && AText[0] == '-' && *Integer != "0" ? "-" : "") + *Integer;
      AIntegral = true;
    }
    return true;
  }
  // A number with a leading dot, such as ".0", is kept as written and is never integral.
  if (IntegerDigits == 0)
    return true;
  if (Dot != std::string::npos) {
    // A nonzero fraction digit leaves the text unchanged and the number not integral.
    if (AText.find_first_not_of('0', Dot + 1) != std::string::npos)
      return true;
    AText.erase(Dot);
  }
  const std::size_t Sign = AText[0] == '-' || AText[0] == '+' ? 1 : 0;
  const std::size_t Significant = AText.find_first_not_of('0', Sign);
  // "-000" has no significant digit and is integral. "123456789012346000" has 18 significant
  // digits, more than XlsxMaxExactDigits, so it is not integral.
  AIntegral = Significant == std::string::npos || AText.size() - Significant <= XlsxMaxExactDigits;
  return true;
}

// Works as a state machine over the FIn flags. Nothing before sheetData counts. Inside a cell, v
// collects value text, f marks a formula, and is starts an inline string whose elements go to
// FInline. A row is built in FRow; when it ends with at least one cell, the reader is paused until
// TakeRow hands the cells out.
class TSheetHandler final : public TXmlHandler {
public:
  explicit TSheetHandler(const TXlsxSharedStrings& AStrings) : FStrings(AStrings) {}

  void SetReader(TXmlPartReader& AReader) { FReader = &AReader; }
  bool HasRow() const { return FRowReady; }
  // Swaps rather than copies. The caller's old vector comes back into FRow and is cleared at the
  // next StartRow, so cell storage is reused from row to row.
  void TakeRow(TXlsxRow& AOut) {
    AOut.Number = FRow.Number;
    AOut.Cells.swap(FRow.Cells);
    FRowReady = false;
  }

  void OnStart(std::string_view ALocalName, const char** AAttributes) override {
    if (!FInSheetData) {
      // Once set, FInSheetData stays set; the end of sheetData calls Finish on the reader instead.
      FInSheetData = ALocalName == "sheetData";
      return;
    }
    if (FInInline) {
      FInline.Start(ALocalName);
    } else if (FInCell) {
      if (ALocalName == "v") {
        FInValue = true;
      } else if (ALocalName == "f") {
        FCell->Formula = true;
      } else if (ALocalName == "is") {
        FInInline = true;
      }
    } else if (ALocalName == "c") {
      StartCell(AAttributes);
    } else if (ALocalName == "row") {
      StartRow(AAttributes);
    }
  }

  void OnEnd(std::string_view ALocalName) override {
    if (FInInline) {
      if (ALocalName == "is")
        FInInline = false;
      else
        FInline.End(ALocalName);
    } else if (FInCell) {
      if (ALocalName == "v")
        FInValue = false;
      else if (ALocalName == "c")
        EndCell();
    } else if (ALocalName == "row") {
      EndRow();
    } else if (ALocalName == "sheetData") {
      FReader->Finish();
    }
  }

  void OnText(std::string_view AText) override {
    if (FInInline) {
      FInline.Text(AText);
    } else if (FInValue) {
      // The limit is checked before appending, so a value split over several OnText calls is still
      // capped as a whole.
      if (FValue.size() + AText.size() > XlsxMaxCellBytes)
        throw EXmlPartError(
            Format(Tr("has a value longer than {bytes} bytes in cell {cell}"), XlsxMaxCellBytes, CellName()));
      FValue.append(AText);
    }
  }

private:
  // Column 3 in row 7 gives "C7".
  std::string CellName() const { return ColumnName(FColumn) + std::to_string(FRow.Number); }

  void StartRow(const char** AAttributes) {
    if (FRowReady)
      throw EXmlPartError(Tr("has a row inside a row"));
    // A row without r takes the number after the last row. Numbers must rise strictly: after row
    // 5, r="5" fails as "row 5 after row 5". The upper bound catches an unnumbered row after the
    // last row allowed.
    std::uint32_t Number = FLastRow + 1;
    if (const char* Reference = detail::XmlAttribute(AAttributes, "r")) {
      const std::optional<std::uint32_t> Parsed = ParseBoundedNumber(Reference, XlsxMaxRows);
      if (!Parsed)
        throw EXmlPartError(
            Format(Tr("has a row numbered {number}, not a row from 1 to {rows}"), Quoted(Reference), XlsxMaxRows));
      Number = *Parsed;
    }
    if (Number <= FLastRow || Number > XlsxMaxRows)
      throw EXmlPartError(Format(Tr("has row {row} after row {previous}"), Number, FLastRow));
    FLastRow = Number;
    FRow.Number = Number;
    FRow.Cells.clear();
    FRowBytes = 0;
    FColumn = 0;
    FInRow = true;
  }

  void EndRow() {
    FInRow = false;
    // A row with no cells is never handed out and the parse goes on, so rows keep their sheet
    // numbers with gaps.
    if (FRow.Cells.empty())
      return;
    FRowReady = true;
    FReader->Pause();
  }

  void StartCell(const char** AAttributes) {
    if (!FInRow)
      throw EXmlPartError(Tr("has a cell outside a row"));
    // A cell without r takes the next column. Skipped columns are filled by the resize below with
    // default cells: after A1, r="D1" makes a row of four cells.
    std::uint32_t Column = FColumn + 1;
    if (const char* Reference = detail::XmlAttribute(AAttributes, "r")) {
      const std::optional<std::uint32_t> Parsed = ParseColumn(Reference);
      if (!Parsed)
        throw EXmlPartError(Format(Tr("has a cell named {name} in row {row}, which is not a cell reference"),
                                   Quoted(Reference), FRow.Number));
      Column = *Parsed;
    }
    if (Column <= FColumn || Column > XlsxMaxColumns)
      throw EXmlPartError(Format(Tr("has cell {cell} after cell {previous}"),
                                 ColumnName(Column) + std::to_string(FRow.Number), CellName()));
    FRow.Cells.resize(Column);
    FColumn = Column;
    // FCell points into FRow.Cells and stays valid until the next StartCell resizes the vector.
    FCell = &FRow.Cells.back();
    // The type is resolved at the cell's start, so an unknown t fails before its value is read.
    FType = ValueType(detail::XmlAttribute(AAttributes, "t"));
    FValue.clear();
    FInline.Clear();
    FInCell = true;
  }

  void EndCell() {
    FInCell = false;
    TXlsxCell& Cell = *FCell;
    if (FType == TValueType::InlineString) {
      FInline.TakeInto(Cell.Text);
      Cell.Kind = TXlsxCellKind::Text;
    } else if (!FValue.empty() || FType == TValueType::FormulaString) {
      SetValue(Cell);
    }
    // Text is counted after it is set, so the row cap covers every kind of cell.
    FRowBytes += Cell.Text.size();
    if (FRowBytes > XlsxMaxRowBytes)
      throw EXmlPartError(
          Format(Tr("has row {row} with more than {bytes} bytes of text"), FRow.Number, XlsxMaxRowBytes));
  }

  void SetValue(TXlsxCell& ACell) {
    switch (FType) {
    case TValueType::SharedString:
      TrimXmlSpace(FValue);
      SetSharedString(ACell);
      break;
    case TValueType::InlineString:
      break;
    case TValueType::FormulaString:
    // A date keeps its written text as a Text cell; it is not turned into a number.
    case TValueType::Date:
      ACell.Kind = TXlsxCellKind::Text;
      DecodeIfString(ACell);
      break;
    case TValueType::Number:
      ACell.Kind = TXlsxCellKind::Number;
      TrimXmlSpace(FValue);
      if (!NormaliseNumber(FValue, ACell.Integral))
        throw EXmlPartError(
            Format(Tr("has cell {cell} holding {value}, which is not a number"), CellName(), Quoted(FValue)));
      // The swap moves the normalised number into the cell; FValue is cleared again at the next
      // StartCell.
      ACell.Text.swap(FValue);
      break;
    case TValueType::Boolean:
      ACell.Kind = TXlsxCellKind::Boolean;
      TrimXmlSpace(FValue);
      // Only these four spellings, after trimming, are accepted.
      if (FValue == "1" || FValue == "true")
        ACell.Text = "TRUE";
      else if (FValue == "0" || FValue == "false")
        ACell.Text = "FALSE";
      else
        throw EXmlPartError(
            Format(Tr("has cell {cell} holding {value}, which is not TRUE or FALSE"), CellName(), Quoted(FValue)));
      break;
    case TValueType::Error:
      ACell.Kind = TXlsxCellKind::Error;
      ACell.Text.swap(FValue);
      break;
    }
  }

  void DecodeIfString(TXlsxCell& ACell) {
    detail::DecodeXstring(FValue);
    ACell.Text.swap(FValue);
  }

  void SetSharedString(TXlsxCell& ACell) {
    // Spaces were trimmed before this call, so any non-digit left fails here.
    if (FValue.find_first_not_of("0123456789") != std::string::npos)
      throw EXmlPartError(Format(Tr("has cell {cell} pointing at shared string {index}, which is not a number"),
                                 CellName(), Quoted(FValue)));
    // Ten digits at most: no table holds more strings than that.
    std::uint64_t Index = 0;
    // At most 11 digits are summed, which cannot overflow 64 bits. A value longer than 10 digits
    // is then rejected by the size check whatever its sum.
    for (const char Digit : FValue.substr(0, 11))
      Index = Index * 10 + static_cast<std::uint64_t>(Digit - '0');
    if (FValue.size() > 10 || Index >= FStrings.Size())
      throw EXmlPartError(
          Format(Tr("has cell {cell} pointing at shared string {index}, but the workbook has {count} shared strings"),
                 CellName(), FValue, FStrings.Size()));
    ACell.Kind = TXlsxCellKind::Text;
    ACell.Text.assign(FStrings.At(static_cast<std::size_t>(Index)));
  }

  // A reference into TState::Strings, which is kept for as long as the TState lives.
  const TXlsxSharedStrings& FStrings;
  TXmlPartReader* FReader = nullptr;
  TXlsxRow FRow;
  TXlsxCell* FCell = nullptr;
  TStringItemText FInline;
  std::string FValue;
  TValueType FType = TValueType::Number;
  // Zero before the first row, so an unnumbered first row is row 1.
  std::uint32_t FLastRow = 0;
  std::uint32_t FColumn = 0;
  std::size_t FRowBytes = 0;
  bool FInSheetData = false;
  bool FInRow = false;
  bool FInCell = false;
  bool FInValue = false;
  bool FInInline = false;
  bool FRowReady = false;
};

// Handler is declared before Reader, so it is built first and can be handed to Reader. SetReader
// then links it back so that the handler can pause and finish that reader.
struct TSheetReading {
  TSheetReading(const TXlsxArchive& AArchive, const std::string& APartName, const TXlsxSharedStrings& AStrings)
      : Handler(AStrings), Reader(AArchive, APartName, Handler) {
    Handler.SetReader(Reader);
  }
  TSheetHandler Handler;
  TXmlPartReader Reader;
  bool Done = false;
};

} // namespace

// Held by pointer, so a moved TXlsxReader keeps the same TState, and the handler's reference to
// Strings and its pointer to Reader stay valid.
struct TXlsxReader::TState {
  explicit TState(TXlsxArchive AArchive) : Archive(std::move(AArchive)) {}

  void ReadWorkbook();
  void Select(const TSheetEntry& ASheet);

  TXlsxArchive Archive;
  std::string WorkbookPart;
  std::vector<TSheetEntry> Sheets;
  std::vector<TRelationship> WorkbookRelationships;
  // Loaded on the first Select and kept for every later sheet.
  std::optional<TXlsxSharedStrings> Strings;
  std::string SelectedName;
  std::unique_ptr<TSheetReading> Sheet;
};

void TXlsxReader::TState::ReadWorkbook() {
  // The part name used when the package relationships name no office document.
  WorkbookPart = "xl/workbook.xml";
  for (const TRelationship& Relationship : ReadRelationships(Archive, "_rels/.rels"))
    if (EndsWith(Relationship.Type, "/officeDocument") && !Relationship.External) {
      WorkbookPart = ResolveTarget("", Relationship.Target);
      break;
    }
  if (!Archive.HasPart(WorkbookPart))
    throw EXlsxError(
        Format(Tr("this is not an XLSX workbook: the zip archive has no workbook part ({part})"), WorkbookPart));
  TWorkbookHandler Handler;
  TXmlPartReader Reader(Archive, WorkbookPart, Handler);
  Reader.Run();
  Sheets = std::move(Handler.Sheets);
  if (Sheets.empty())
    throw EXlsxError(Tr("the workbook has no sheets"));
  // Read after the sheets. Without this part the list is empty, and every sheet then fails in
  // Select as having no part.
  WorkbookRelationships = ReadRelationships(Archive, RelationshipsPartOf(WorkbookPart));
}

void TXlsxReader::TState::Select(const TSheetEntry& ASheet) {
  // Cleared first, so a failed select leaves no sheet selected and an empty name; a later ReadRow
  // then selects the first sheet.
  Sheet.reset();
  SelectedName.clear();
  const TRelationship* Found = nullptr;
  // There is no break, so the last relationship with a matching id wins.
  for (const TRelationship& Relationship : WorkbookRelationships)
    if (Relationship.Id == ASheet.RelationshipId)
      Found = &Relationship;
  if (Found == nullptr || Found->External)
    throw EXlsxError(Format(Tr("the workbook is damaged: the sheet {name} has no part"), Quoted(ASheet.Name)));
  if (!EndsWith(Found->Type, "/worksheet"))
    throw EXlsxError(
        Format(Tr("the sheet {name} is a chart or dialog sheet, not a sheet of cells"), Quoted(ASheet.Name)));
  if (!Strings) {
    TXlsxSharedStrings Loaded;
    std::string StringsPart;
    // The last internal sharedStrings relationship wins; its target is relative to the workbook's
    // folder.
    for (const TRelationship& Relationship : WorkbookRelationships)
      if (EndsWith(Relationship.Type, "/sharedStrings") && !Relationship.External)
        StringsPart = ResolveTarget(FolderOf(WorkbookPart), Relationship.Target);
    // A table that is named but missing matters only to a cell that points
    // into it, and that cell gets the error that says so.
    if (!StringsPart.empty() && Archive.HasPart(StringsPart))
      Loaded.Load(Archive, StringsPart);
    Strings = std::move(Loaded);
  }
  // Strings is set above and never reassigned afterwards, so the reference the handler takes stays
  // valid.
  Sheet = std::make_unique<TSheetReading>(Archive, ResolveTarget(FolderOf(WorkbookPart), Found->Target), *Strings);
  SelectedName = ASheet.Name;
}

// Every constructor runs ReadWorkbook, so a constructed reader has at least one sheet.
TXlsxReader::TXlsxReader(std::unique_ptr<TState> AState) : FState(std::move(AState)) { FState->ReadWorkbook(); }

TXlsxReader::TXlsxReader(const std::filesystem::path& APath)
    : TXlsxReader(std::make_unique<TState>(TXlsxArchive(APath))) {}

TXlsxReader TXlsxReader::FromBytes(std::string ABytes) {
  return TXlsxReader(std::make_unique<TState>(TXlsxArchive::FromBytes(std::move(ABytes))));
}

TXlsxReader::TXlsxReader(TXlsxReader&&) noexcept = default;
TXlsxReader& TXlsxReader::operator=(TXlsxReader&&) noexcept = default;
TXlsxReader::~TXlsxReader() = default;

std::vector<std::string> TXlsxReader::SheetNames() const {
  std::vector<std::string> Names;
  for (const TSheetEntry& Sheet : FState->Sheets)
    Names.push_back(Sheet.Name);
  return Names;
}

// ReadWorkbook throws on an empty sheet list, so front exists.
void TXlsxReader::SelectSheet() { FState->Select(FState->Sheets.front()); }

// With duplicate names, the first sheet of that name is chosen.
void TXlsxReader::SelectSheet(std::string_view AName) {
  std::string Names;
  for (const TSheetEntry& Sheet : FState->Sheets) {
    if (Sheet.Name == AName) {
      FState->Select(Sheet);
      return;
    }
    Names += (Names.empty() ? "" : ", ") + Quoted(Sheet.Name);
  }
  throw EXlsxError(Format(Tr("the workbook has no sheet {name}; its sheets are {sheets}"), Quoted(AName), Names));
}

const std::string& TXlsxReader::SheetName() const { return FState->SelectedName; }

bool TXlsxReader::ReadRow(TXlsxRow& ARow) {
  // A reader with no sheet selected reads the first sheet.
  if (!FState->Sheet)
    SelectSheet();
  TSheetReading& Sheet = *FState->Sheet;
  // Done is set at the end and on any error, so after a failure that error is thrown once and
  // later calls return false.
  if (Sheet.Done)
    return false;
  try {
    // Continues the parse until the handler pauses on a finished row or the parse returns.
    Sheet.Reader.Run();
  } catch (...) {
    Sheet.Done = true;
    throw;
  }
  if (Sheet.Handler.HasRow()) {
    Sheet.Handler.TakeRow(ARow);
    return true;
  }
  Sheet.Done = true;
  return false;
}

} // namespace norvalto::lists
