// The web page's TXlsxWriter (lists/XlsxWriter.h), for the page's worker,
// where there is no libxlsxwriter, no zlib and no file system: the FILE*
// form only (the path form is not defined in this build).
//
// The sheet's XML is held in memory until Close, which writes the workbook
// into the FILE* as a zip archive whose entries are all stored, uncompressed,
// with their CRC-32s: the worker deflates them again with the browser's
// CompressionStream. The parts are the fewest a spreadsheet opens:
// [Content_Types].xml, _rels/.rels, xl/workbook.xml, its rels, xl/styles.xml
// (the text format "@", numFmtId 49, as style 1) and xl/worksheets/sheet1.xml.
//
// The cells mean what libxlsxwriter makes of them in the native build, and
// are refused by the same rules (lists/XlsxCellRules.h): Text and Error as
// inline strings in the text style (an empty one as a blank cell in that
// style), control characters as _xHHHH_ as
// libxlsxwriter writes them; Number by its value in "%.16G"; Boolean as
// t="b"; Empty not at all. An archive over 4 GiB would need zip64, which a
// worker's memory never reaches.

#include "lists/XlsxWriter.h"

#include "lists/XlsxCellRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace norvalto::lists {

namespace {

// CRC-32 of zip (reflected, polynomial 0xEDB88320), a table made on first
// use. Filled at run time on purpose: as a constant the compiler would store
// its kilobyte, which does not compress, in the page's module.
class TCrc32 {
public:
  void Add(std::string_view AData) {
    static std::uint32_t Table[256];
    static const bool Made = [] {
      for (std::uint32_t Byte = 0; Byte < 256; ++Byte) {
        std::uint32_t Value = Byte;
        for (int Bit = 0; Bit < 8; ++Bit)
          Value = (Value & 1u) != 0 ? 0xEDB88320u ^ (Value >> 1) : Value >> 1;
        Table[Byte] = Value;
      }
      return true;
    }();
    (void)Made;
    for (const char C : AData)
      FValue = Table[(FValue ^ static_cast<unsigned char>(C)) & 0xFFu] ^ (FValue >> 8);
  }
  std::uint32_t Value() const { return ~FValue; }

private:
  std::uint32_t FValue = 0xFFFFFFFFu;
};

void Put16(std::string& AOut, std::uint32_t AValue) {
  AOut += static_cast<char>(AValue & 0xFFu);
  AOut += static_cast<char>((AValue >> 8) & 0xFFu);
}

void Put32(std::string& AOut, std::uint32_t AValue) {
  Put16(AOut, AValue & 0xFFFFu);
  Put16(AOut, AValue >> 16);
}

// Text for XML: & < > as entities (and " in an attribute); control
// characters other than tab and line feed, which XML cannot hold, in the
// _xHHHH_ form a spreadsheet turns back into them, as libxlsxwriter does.
void AppendEscaped(std::string& AOut, std::string_view AText, bool AAttribute) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (const char C : AText) {
    const auto Byte = static_cast<unsigned char>(C);
    if (C == '&') {
      AOut += "&amp;";
    } else if (C == '<') {
      AOut += "&lt;";
    } else if (C == '>') {
      AOut += "&gt;";
    } else if (C == '"' && AAttribute) {
      AOut += "&quot;";
    } else if (Byte < 0x20 && C != '\t' && C != '\n') {
      AOut += "_x00";
      AOut += Hex[Byte >> 4];
      AOut += Hex[Byte & 0xFu];
      AOut += '_';
    } else {
      AOut += C;
    }
  }
}

bool IsSpace(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

// The parts other than the sheet, whole, and the sheet's XML around its
// dimension and its rows.
#define NORVALTO_XML "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define NORVALTO_MAIN "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
#define NORVALTO_RELS "http://schemas.openxmlformats.org/package/2006/relationships"
#define NORVALTO_OFFICE "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
#define NORVALTO_TYPE "application/vnd.openxmlformats-"

constexpr std::string_view ContentTypes =
    NORVALTO_XML "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"" NORVALTO_TYPE "package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/xl/workbook.xml\" "
                 "ContentType=\"" NORVALTO_TYPE "officedocument.spreadsheetml.sheet.main+xml\"/>"
                 "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                 "ContentType=\"" NORVALTO_TYPE "officedocument.spreadsheetml.worksheet+xml\"/>"
                 "<Override PartName=\"/xl/styles.xml\" "
                 "ContentType=\"" NORVALTO_TYPE "officedocument.spreadsheetml.styles+xml\"/></Types>";
constexpr std::string_view PackageRels =
    NORVALTO_XML "<Relationships xmlns=\"" NORVALTO_RELS "\"><Relationship Id=\"rId1\" Type=\"" NORVALTO_OFFICE
                 "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
constexpr std::string_view WorkbookStart = NORVALTO_XML "<workbook xmlns=\"" NORVALTO_MAIN "\" xmlns:r=\"" NORVALTO_OFFICE
                                                        "\"><sheets><sheet name=\"";
constexpr std::string_view WorkbookEnd = "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
constexpr std::string_view WorkbookRels =
    NORVALTO_XML "<Relationships xmlns=\"" NORVALTO_RELS "\"><Relationship Id=\"rId1\" Type=\"" NORVALTO_OFFICE
                 "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" NORVALTO_OFFICE
                 "/styles\" Target=\"styles.xml\"/></Relationships>";
// Style 1 is the text format "@", Excel's built-in number format 49.
constexpr std::string_view Styles =
    NORVALTO_XML "<styleSheet xmlns=\"" NORVALTO_MAIN "\">"
                 "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
                 "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                 "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                 "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                 "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                 "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                 "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                 "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                 "</cellStyles></styleSheet>";
constexpr std::string_view SheetStart = NORVALTO_XML "<worksheet xmlns=\"" NORVALTO_MAIN "\" xmlns:r=\"" NORVALTO_OFFICE
                                                     "\"><dimension ref=\"";
constexpr std::string_view SheetRows = "\"/><sheetData>";
constexpr std::string_view SheetEnd = "</sheetData></worksheet>";

#undef NORVALTO_XML
#undef NORVALTO_MAIN
#undef NORVALTO_RELS
#undef NORVALTO_OFFICE
#undef NORVALTO_TYPE

} // namespace

struct TXlsxWriter::TState {
  std::FILE* Out = nullptr;
  std::string SheetName;
  std::string SheetData; // the rows' XML, <row>...</row> one after another
  std::uint32_t LastRow = 0;
  bool Closed = false;
  std::string Scratch;
  // The cells written, for the sheet's dimension.
  std::uint32_t FirstRow = 0;
  std::uint32_t LastCellRow = 0;
  std::size_t FirstColumn = XlsxMaxColumns;
  std::size_t LastColumn = 0;

  // The archive so far: its bytes written, and its central directory.
  std::uint32_t Offset = 0;
  std::uint16_t Entries = 0;
  std::string Directory;

  void Write(std::string_view AData) {
    if (!AData.empty() && std::fwrite(AData.data(), 1, AData.size(), Out) != AData.size())
      ThrowXlsxOutputError(errno);
    Offset += static_cast<std::uint32_t>(AData.size());
  }
  // An entry whose data is the pieces, one after another.
  void WriteEntry(std::string_view AName, std::initializer_list<std::string_view> APieces);
  void WriteDirectory();
  std::string Dimension() const;
};

void TXlsxWriter::TState::WriteEntry(std::string_view AName, std::initializer_list<std::string_view> APieces) {
  TCrc32 Crc;
  std::uint32_t Size = 0;
  for (const std::string_view Piece : APieces) {
    Crc.Add(Piece);
    Size += static_cast<std::uint32_t>(Piece.size());
  }
  // Version 2.0, no flags, stored, 1980-01-01 00:00, as libxlsxwriter dates its entries.
  std::string Fields;
  Put16(Fields, 20);
  Put16(Fields, 0);
  Put16(Fields, 0);
  Put16(Fields, 0);
  Put16(Fields, (0u << 9) | (1u << 5) | 1u);
  Put32(Fields, Crc.Value());
  Put32(Fields, Size);
  Put32(Fields, Size);
  Put16(Fields, static_cast<std::uint32_t>(AName.size()));
  Put16(Fields, 0); // no extra field

  Put32(Directory, 0x02014B50u);
  Put16(Directory, 20); // made by: version 2.0, MS-DOS attributes
  Directory += Fields;
  Put16(Directory, 0); // no comment
  Put16(Directory, 0); // disk 0
  Put16(Directory, 0); // internal attributes
  Put32(Directory, 0); // external attributes
  Put32(Directory, Offset);
  Directory += AName;
  ++Entries;

  std::string Header;
  Put32(Header, 0x04034B50u);
  Header += Fields;
  Header += AName;
  Write(Header);
  for (const std::string_view Piece : APieces)
    Write(Piece);
}

void TXlsxWriter::TState::WriteDirectory() {
  const std::uint32_t DirectoryOffset = Offset;
  Write(Directory);
  std::string End;
  Put32(End, 0x06054B50u);
  Put16(End, 0); // this disk
  Put16(End, 0); // the directory's disk
  Put16(End, Entries);
  Put16(End, Entries);
  Put32(End, static_cast<std::uint32_t>(Directory.size()));
  Put32(End, DirectoryOffset);
  Put16(End, 0); // no comment
  Write(End);
}

std::string TXlsxWriter::TState::Dimension() const {
  if (FirstRow == 0)
    return "A1";
  std::string Range = XlsxCellName(FirstRow, FirstColumn);
  if (LastCellRow != FirstRow || LastColumn != FirstColumn)
    Range += ':' + XlsxCellName(LastCellRow, LastColumn);
  return Range;
}

TXlsxWriter::TXlsxWriter(std::FILE* AOut, std::string_view ASheetName) : FState(std::make_unique<TState>()) {
  CheckXlsxSheetName(ASheetName);
  FState->Out = AOut;
  FState->SheetName = ASheetName;
}

TXlsxWriter::~TXlsxWriter() = default;

void TXlsxWriter::WriteRow(const TXlsxRow& ARow) {
  TState& State = *FState;
  if (State.Closed)
    ThrowXlsxClosed();
  CheckXlsxRow(ARow, State.LastRow);
  State.LastRow = ARow.Number;
  // A cell refused leaves the row out, as libxlsxwriter's row would be lost.
  const std::size_t RowStart = State.SheetData.size();
  std::string& Xml = State.SheetData;
  bool Cells = false;
  try {
    for (std::size_t Column = 0; Column < ARow.Cells.size(); ++Column) {
      const TXlsxCell& Cell = ARow.Cells[Column];
      if (Cell.Kind == TXlsxCellKind::Empty)
        continue;
      if (!Cells) {
        Xml += "<row r=\"";
        Xml += std::to_string(ARow.Number);
        Xml += "\">";
        Cells = true;
      }
      Xml += "<c r=\"";
      Xml += XlsxCellName(ARow.Number, Column);
      switch (Cell.Kind) {
      case TXlsxCellKind::Empty:
        break;
      case TXlsxCellKind::Text:
      case TXlsxCellKind::Error: {
        const std::string& Text = XlsxCellText(Cell.Text, ARow.Number, Column, State.Scratch);
        // An empty text is a blank cell in the text style, as libxlsxwriter
        // writes it: typing into it later keeps leading zeros.
        if (Text.empty()) {
          Xml += "\" s=\"1\"/>";
          break;
        }
        const bool Preserve = !Text.empty() && (IsSpace(Text.front()) || IsSpace(Text.back()));
        Xml += Preserve ? "\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                        : "\" s=\"1\" t=\"inlineStr\"><is><t>";
        AppendEscaped(Xml, Text, false);
        Xml += "</t></is></c>";
        break;
      }
      case TXlsxCellKind::Number:
        Xml += "\"><v>";
        Xml += XlsxNumberText(XlsxNumberOf(Cell.Text, ARow.Number, Column));
        Xml += "</v></c>";
        break;
      case TXlsxCellKind::Boolean:
        Xml += Cell.Text == "TRUE" ? "\" t=\"b\"><v>1</v></c>" : "\" t=\"b\"><v>0</v></c>";
        break;
      }
      if (State.FirstRow == 0)
        State.FirstRow = ARow.Number;
      State.LastCellRow = ARow.Number;
      State.FirstColumn = std::min(State.FirstColumn, Column);
      State.LastColumn = std::max(State.LastColumn, Column);
    }
  } catch (...) {
    Xml.resize(RowStart);
    throw;
  }
  if (Cells)
    Xml += "</row>";
}

void TXlsxWriter::Close() {
  TState& State = *FState;
  if (State.Closed)
    return;
  State.Closed = true;
  State.WriteEntry("[Content_Types].xml", {ContentTypes});
  State.WriteEntry("_rels/.rels", {PackageRels});
  std::string SheetName;
  AppendEscaped(SheetName, State.SheetName, true);
  State.WriteEntry("xl/workbook.xml", {WorkbookStart, SheetName, WorkbookEnd});
  State.WriteEntry("xl/_rels/workbook.xml.rels", {WorkbookRels});
  State.WriteEntry("xl/styles.xml", {Styles});
  State.WriteEntry("xl/worksheets/sheet1.xml",
                   {SheetStart, State.Dimension(), SheetRows, State.SheetData, SheetEnd});
  std::string().swap(State.SheetData);

  State.WriteDirectory();
}

} // namespace norvalto::lists
