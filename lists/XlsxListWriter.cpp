#include "lists/XlsxListWriter.h"

#include "lists/Format.h"
#include "lists/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace norvalto::lists {

namespace {

// Windows-1252's characters at 0x80 to 0x9F; the five it leaves undefined
// keep their C1 code, as Windows reads them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the UTF-8 sequence at At, or 0 when there is none.
std::size_t Utf8Length(std::string_view Text, std::size_t At) {
  const auto Lead = static_cast<unsigned char>(Text[At]);
  if (Lead < 0x80)
    return 1;
  std::size_t Length = 0;
  char32_t Code = 0;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07;
  } else {
    return 0;
  }
  if (At + Length > Text.size())
    return 0;
  for (std::size_t I = 1; I < Length; ++I) {
    const auto Byte = static_cast<unsigned char>(Text[At + I]);
    if ((Byte & 0xC0) != 0x80)
      return 0;
    Code = (Code << 6) | (Byte & 0x3F);
  }
  static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return 0;
  return Length;
}

bool IsUtf8(std::string_view Text) {
  for (std::size_t At = 0; At < Text.size();) {
    const std::size_t Length = Utf8Length(Text, At);
    if (Length == 0)
      return false;
    At += Length;
  }
  return true;
}

// An open file without a name in Folder that can be opened again by its
// /proc/self/fd path; -1 where the kernel or the file system has none.
int OpenUnnamedFile(const std::filesystem::path& Folder) {
#ifdef O_TMPFILE
  const int Descriptor = open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (Descriptor < 0)
    return -1;
  if (access(("/proc/self/fd/" + std::to_string(Descriptor)).c_str(), W_OK) == 0)
    return Descriptor;
  close(Descriptor);
#else
  (void)Folder;
#endif
  return -1;
}

TXlsxCellKind KindOf(TListCellKind Kind) {
  switch (Kind) {
  case TListCellKind::Empty: return TXlsxCellKind::Empty;
  case TListCellKind::Text: return TXlsxCellKind::Text;
  case TListCellKind::Number: return TXlsxCellKind::Number;
  case TListCellKind::Boolean: return TXlsxCellKind::Boolean;
  case TListCellKind::Error: return TXlsxCellKind::Error;
  }
  return TXlsxCellKind::Text;
}

} // namespace

std::string AsUtf8(std::string_view Text) { return IsUtf8(Text) ? std::string(Text) : Windows1252ToUtf8(Text); }

std::string Windows1252ToUtf8(std::string_view Text) {
  std::string Out;
  for (char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    const char16_t Code = Byte >= 0x80 && Byte < 0xA0 ? Cp1252High[Byte - 0x80] : Byte;
    if (Code < 0x80) {
      Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Out += static_cast<char>(0xC0 | (Code >> 6));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Out += static_cast<char>(0xE0 | (Code >> 12));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }
  return Out;
}

std::string SheetNameOf(const std::string& Path) {
  const std::string Stem = AsUtf8(std::filesystem::path(Path).stem().string());
  std::string Name;
  std::size_t Characters = 0;
  for (std::size_t At = 0; At < Stem.size() && Characters < 31;) {
    const std::size_t Length = Utf8Length(Stem, At);
    const std::string_view Character(Stem.data() + At, Length);
    At += Length;
    if (Character.size() == 1 && std::strchr("[]:*?/\\", Character[0]) != nullptr)
      continue;
    // A character beyond the basic plane counts as two in Excel's 31.
    const std::size_t Counts = Length == 4 ? 2 : 1;
    if (Characters + Counts > 31)
      break;
    Name += Character;
    Characters += Counts;
  }
  while (!Name.empty() && Name.front() == '\'')
    Name.erase(0, 1);
  while (!Name.empty() && Name.back() == '\'')
    Name.pop_back();
  std::string Lower = Name;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char C) { return std::tolower(C); });
  if (Lower == "history")
    Name += "_";
  return Name.empty() || Path == "-" ? "Sheet1" : Name;
}

TXlsxListWriter::TXlsxListWriter(std::FILE* Out, std::string_view SheetName, bool KeepRowNumbers)
    : FOut(Out), FKeepRowNumbers(KeepRowNumbers) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path();
  FTemporaryDescriptor = OpenUnnamedFile(Folder);
  if (FTemporaryDescriptor >= 0) {
    FTemporary = "/proc/self/fd/" + std::to_string(FTemporaryDescriptor);
  } else {
    std::string Template = (Folder / "norvalto-XXXXXX.xlsx").string();
    const int Descriptor = mkstemps(Template.data(), 5);
    if (Descriptor < 0)
      throw std::runtime_error(Format(Tr("cannot create a temporary file for the workbook: {reason}"),
                                      std::strerror(errno)));
    close(Descriptor);
    FTemporary = Template;
  }
  try {
    FWriter = std::make_unique<TXlsxWriter>(FTemporary, SheetName, Folder);
  } catch (const EXlsxError& E) {
    RemoveTemporary();
    throw std::runtime_error(E.what());
  }
}

TXlsxListWriter::~TXlsxListWriter() {
  FWriter.reset();
  RemoveTemporary();
}

void TXlsxListWriter::RemoveTemporary() {
  if (FTemporaryDescriptor >= 0) {
    close(FTemporaryDescriptor);
    FTemporaryDescriptor = -1;
  } else if (!FTemporary.empty()) {
    std::error_code Ignored;
    std::filesystem::remove(FTemporary, Ignored);
  }
  FTemporary.clear();
}

void TXlsxListWriter::Write(const TListRow& Source, std::span<const TOutputCell> Cells) {
  FRow.Number = FKeepRowNumbers ? static_cast<std::uint32_t>(std::min<std::uint64_t>(Source.Number, XlsxMaxRows + 1))
                                : FNextNumber;
  FNextNumber = FRow.Number + 1;
  FRow.Cells.resize(Cells.size());
  for (std::size_t I = 0; I < Cells.size(); ++I) {
    TXlsxCell& To = FRow.Cells[I];
    const TOutputCell& Cell = Cells[I];
    To.Formula = false;
    To.Integral = false;
    switch (Cell.Source) {
    case TOutputCell::TSource::Input: {
      const TListCell& From = Source.Cells[Cell.Index];
      To.Kind = KindOf(From.Kind);
      To.Integral = From.Integral;
      if (To.Kind == TXlsxCellKind::Text && FWindows1252)
        To.Text = Windows1252ToUtf8(From.Text);
      else if (To.Kind == TXlsxCellKind::Text && !FKeepRowNumbers)
        To.Text = AsUtf8(From.Text);
      else
        To.Text = From.Text;
      break;
    }
    case TOutputCell::TSource::New:
      To.Kind = TXlsxCellKind::Text;
      To.Text = Cell.Text;
      break;
    case TOutputCell::TSource::Empty:
      To.Kind = TXlsxCellKind::Empty;
      To.Text.clear();
      break;
    }
  }
  try {
    FWriter->WriteRow(FRow);
  } catch (const EXlsxError& E) {
    throw std::runtime_error(E.what());
  }
}

void TXlsxListWriter::SetTextEncoding(TTextEncoding Encoding) {
  FWindows1252 = !FKeepRowNumbers && Encoding == TTextEncoding::Windows1252;
}

void TXlsxListWriter::WritePassthrough(const TListRow& Source) {
  // A blank line is an empty row; a "sep=;" line is no row of a sheet.
  if (Source.Raw.find_first_not_of(" \t") == std::string::npos)
    ++FNextNumber;
}

void TXlsxListWriter::Finish() {
  try {
    FWriter->Close();
  } catch (const EXlsxError& E) {
    throw std::runtime_error(E.what());
  }
  // Read from the start through a descriptor of its own: libxlsxwriter
  // opened the file again by its path and wrote it whole.
  const int In = open(FTemporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0)
    throw std::runtime_error(Format(Tr("cannot read the workbook written: {reason}"), std::strerror(errno)));
  std::string Block(std::size_t{1} << 20, '\0');
  bool Failed = false;
  int Error = 0;
  for (;;) {
    const ssize_t Got = read(In, Block.data(), Block.size());
    if (Got < 0 && errno == EINTR)
      continue;
    if (Got <= 0) {
      Failed = Got < 0;
      Error = errno;
      break;
    }
    if (std::fwrite(Block.data(), 1, static_cast<std::size_t>(Got), FOut) != static_cast<std::size_t>(Got)) {
      Failed = true;
      Error = errno;
      break;
    }
  }
  close(In);
  if (Failed)
    throw std::runtime_error(Format(Tr("cannot write the output: {reason}"), std::strerror(Error)));
  RemoveTemporary();
}

} // namespace norvalto::lists
