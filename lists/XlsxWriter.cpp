#include "lists/XlsxWriter.h"

#include "lists/Format.h"
#include "lists/OutputFile.h"
#include "lists/Translate.h"
#include "lists/XlsxCellRules.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace norvalto::lists {

namespace {

constexpr std::size_t SheetBufferBytes = std::size_t{1} << 18;

constexpr const char* OutOfMemoryMessage = NORVALTO_N_("cannot start the workbook {path}: out of memory");

} // namespace

struct TXlsxWriter::TState {
  std::filesystem::path Path;  // the file libxlsxwriter writes
  std::string TemporaryFolder; // libxlsxwriter's tmpdir, alive as long as the workbook
  lxw_workbook* Workbook = nullptr;
  lxw_worksheet* Sheet = nullptr;
  lxw_format* TextFormat = nullptr;
  std::uint32_t LastRow = 0;
  std::string Scratch;
  std::unique_ptr<char[]> SheetBuffer; // the stdio buffer of the sheet's temporary file
  // The FILE* form: where Close copies the workbook built at Path, and Path's
  // file: unnamed (its descriptor) or named (-1, removed when done).
  std::FILE* Out = nullptr;
  int TemporaryDescriptor = -1;
  bool TemporaryNamed = false;

  TState() = default;
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;
  ~TState() {
    if (Workbook != nullptr)
      lxw_workbook_free(Workbook);
    RemoveTemporary();
  }

  void Start(std::string_view ASheetName);
  void MakeTemporary();
  void RemoveTemporary();
  void CopyIntoOut();
};

void TXlsxWriter::TState::Start(std::string_view ASheetName) {
  // Checked before libxlsxwriter is asked for anything, which would take the
  // empty name for "Sheet1".
  CheckXlsxSheetName(ASheetName);
  lxw_workbook_options Options{};
  Options.constant_memory = LXW_TRUE;
  Options.tmpdir = TemporaryFolder.empty() ? nullptr : TemporaryFolder.data();
  Workbook = workbook_new_opt(Path.c_str(), &Options);
  if (Workbook == nullptr)
    throw EXlsxError(Format(Tr(OutOfMemoryMessage), Path.string()));
  // The rules above are libxlsxwriter's own; this one's word decides.
  const std::string SheetName(ASheetName);
  const lxw_error Invalid = workbook_validate_sheet_name(Workbook, SheetName.c_str());
  if (Invalid != LXW_NO_ERROR)
    throw EXlsxError(Format(Tr("cannot name a sheet \"{name}\": {reason}"), SheetName, lxw_strerror(Invalid)));
  Sheet = workbook_add_worksheet(Workbook, SheetName.c_str());
  TextFormat = workbook_add_format(Workbook);
  if (Sheet == nullptr || TextFormat == nullptr)
    throw EXlsxError(Format(Tr(OutOfMemoryMessage), Path.string()));
  format_set_num_format(TextFormat, "@");
  // In constant-memory mode every row is printed into the sheet's temporary
  // file; a buffer larger than stdio's 4 KiB spares most of the write calls.
  // glibc takes no size without a buffer, so the buffer is ours; it outlives
  // the file, which libxlsxwriter closes in workbook_close or _free.
  if (Sheet->optimize_tmpfile != nullptr) {
    SheetBuffer = std::make_unique_for_overwrite<char[]>(SheetBufferBytes);
    std::setvbuf(Sheet->optimize_tmpfile, SheetBuffer.get(), _IOFBF, SheetBufferBytes);
  }
}

void TXlsxWriter::TState::MakeTemporary() {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path();
  TemporaryFolder = Folder.string();
  TemporaryDescriptor = OpenUnnamedFile(Folder.string(), 0600);
  if (TemporaryDescriptor >= 0) {
    Path = "/proc/self/fd/" + std::to_string(TemporaryDescriptor);
    return;
  }
  std::string Template = (Folder / "norvalto-XXXXXX.xlsx").string();
  const int Descriptor = mkstemps(Template.data(), 5);
  if (Descriptor < 0)
    throw EXlsxError(
        Format(Tr("cannot create a temporary file for the workbook: {reason}"), std::strerror(errno)));
  close(Descriptor);
  Path = Template;
  TemporaryNamed = true;
}

void TXlsxWriter::TState::RemoveTemporary() {
  if (TemporaryDescriptor >= 0) {
    close(TemporaryDescriptor);
    TemporaryDescriptor = -1;
  } else if (TemporaryNamed) {
    std::error_code Ignored;
    std::filesystem::remove(Path, Ignored);
    TemporaryNamed = false;
  }
}

void TXlsxWriter::TState::CopyIntoOut() {
  // Read from the start through a descriptor of its own: libxlsxwriter
  // opened the file again by its path and wrote it whole.
  const int In = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0)
    throw EXlsxError(Format(Tr("cannot read the workbook written: {reason}"), std::strerror(errno)));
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
    if (std::fwrite(Block.data(), 1, static_cast<std::size_t>(Got), Out) != static_cast<std::size_t>(Got)) {
      Failed = true;
      Error = errno;
      break;
    }
  }
  close(In);
  if (Failed)
    ThrowXlsxOutputError(Error);
}

TXlsxWriter::TXlsxWriter(const std::filesystem::path& APath, std::string_view ASheetName,
                         const std::filesystem::path& ATemporaryFolder)
    : FState(std::make_unique<TState>()) {
  FState->Path = APath;
  FState->TemporaryFolder = ATemporaryFolder.string();
  FState->Start(ASheetName);
}

TXlsxWriter::TXlsxWriter(std::FILE* AOut, std::string_view ASheetName) : FState(std::make_unique<TState>()) {
  FState->Out = AOut;
  FState->MakeTemporary();
  FState->Start(ASheetName);
}

TXlsxWriter::~TXlsxWriter() = default;

void TXlsxWriter::WriteRow(const TXlsxRow& ARow) {
  TState& State = *FState;
  if (State.Workbook == nullptr)
    ThrowXlsxClosed();
  CheckXlsxRow(ARow, State.LastRow);
  State.LastRow = ARow.Number;
  const lxw_row_t Row = ARow.Number - 1;
  for (std::size_t Column = 0; Column < ARow.Cells.size(); ++Column) {
    const TXlsxCell& Cell = ARow.Cells[Column];
    const auto Col = static_cast<lxw_col_t>(Column);
    lxw_error Error = LXW_NO_ERROR;
    switch (Cell.Kind) {
    case TXlsxCellKind::Empty:
      continue;
    case TXlsxCellKind::Text:
    case TXlsxCellKind::Error:
      Error = worksheet_write_string(State.Sheet, Row, Col,
                                     XlsxCellText(Cell.Text, ARow.Number, Column, State.Scratch).c_str(),
                                     State.TextFormat);
      break;
    case TXlsxCellKind::Number:
      Error = worksheet_write_number(State.Sheet, Row, Col, XlsxNumberOf(Cell.Text, ARow.Number, Column), nullptr);
      break;
    case TXlsxCellKind::Boolean:
      Error = worksheet_write_boolean(State.Sheet, Row, Col, Cell.Text == "TRUE" ? 1 : 0, nullptr);
      break;
    }
    if (Error != LXW_NO_ERROR)
      throw EXlsxError(
          Format(Tr("cannot write cell {cell}: {reason}"), XlsxCellName(ARow.Number, Column), lxw_strerror(Error)));
  }
}

void TXlsxWriter::Close() {
  TState& State = *FState;
  if (State.Workbook == nullptr)
    return;
  // workbook_close frees the workbook whatever it returns.
  lxw_workbook* Workbook = State.Workbook;
  State.Workbook = nullptr;
  errno = 0;
  const lxw_error Error = workbook_close(Workbook);
  const int SystemError = errno;
  if (Error != LXW_NO_ERROR) {
    // A full disk reaches libxlsxwriter as a file or zip error: the system's
    // reason says what to do about it.
    const bool FileError = Error == LXW_ERROR_CREATING_XLSX_FILE || Error == LXW_ERROR_CREATING_TMPFILE ||
                           Error == LXW_ERROR_ZIP_FILE_OPERATION || Error == LXW_ERROR_ZIP_FILE_ADD ||
                           Error == LXW_ERROR_ZIP_CLOSE;
    const std::string Reason = FileError && SystemError != 0 ? std::strerror(SystemError) : lxw_strerror(Error);
    // A workbook built in a file without a name is named by its folder.
    if (State.Path.string().starts_with("/proc/self/fd/"))
      throw EXlsxError(Format(Tr("cannot write the workbook in the temporary folder {folder}: {reason}"),
                              State.TemporaryFolder, Reason));
    throw EXlsxError(Format(Tr("cannot write the workbook {path}: {reason}"), State.Path.string(), Reason));
  }
  if (State.Out != nullptr) {
    State.CopyIntoOut();
    State.RemoveTemporary();
  }
}

} // namespace norvalto::lists
