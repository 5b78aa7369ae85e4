// The list worker's functions of the page's module (norvalto-engine.js, run
// by the page's js/list-worker.js). Plain C, as EngineExports.cpp.

#include "web/binding/ListConversion.h"

#include "lists/XlsxLimits.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace {

norvalto::web::TListConversion Last;
std::string LastCounts;

// Reads up to ASize bytes of the list at AAt into AInto: the worker's File
// (Module.norvaltoList), a piece at a time, so that the list is never held
// whole in memory. Returns the bytes read, 0 at the end. FileReaderSync
// waits on the browser for every read, whatever its size: the list is read
// in pieces (Module.norvaltoListPiece, the worker drops it after) and the
// reads are served from the last piece. The pieces double from 64 KB to
// 16 MB, so that a short list, or a workbook of which only the first bytes
// are read here, is read no further than it needs; a read of each 1 MB
// block of a long list took three times as long as 16 MB pieces.
EM_JS(std::size_t, norvalto_read_list, (char* AInto, std::size_t ASize, double AAt), {
  const list = Module.norvaltoList;
  let piece = Module.norvaltoListPiece;
  if (!piece || piece.list !== list || AAt < piece.at || AAt >= piece.at + piece.bytes.length) {
    const size = Math.max(ASize, piece && piece.list === list ? Math.min(2 * piece.bytes.length, 16 << 20) : 64 << 10);
    const bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(list.slice(AAt, AAt + size)));
    piece = Module.norvaltoListPiece = {list : list, at : AAt, bytes : bytes};
  }
  const from = AAt - piece.at;
  const got = Math.min(ASize, piece.bytes.length - from);
  HEAPU8.set(piece.bytes.subarray(from, from + got), AInto);
  return got;
});

struct TListInput {
  double At = 0;
};

ssize_t ReadList(void* AInput, char* AInto, std::size_t ASize) {
  auto& Input = *static_cast<TListInput*>(AInput);
  const std::size_t Got = norvalto_read_list(AInto, ASize, Input.At);
  Input.At += static_cast<double>(Got);
  return static_cast<ssize_t>(Got);
}

// How far the conversion has come, to the page (the worker posts it on).
EM_JS(void, norvalto_post_progress, (double ABytesRead, double ATotal, double ARows), {
  postMessage({kind : 'progress', bytesRead : ABytesRead, total : ATotal, rows : ARows});
});

class TPostedProgress : public norvalto::lists::TConvertProgress {
public:
  explicit TPostedProgress(std::size_t ATotal) : FTotal(static_cast<double>(ATotal)) {}
  void Update(std::uint64_t ABytesRead, std::uint64_t ARows) override {
    norvalto_post_progress(static_cast<double>(ABytesRead), FTotal, static_cast<double>(ARows));
  }

private:
  double FTotal;
};

// The counts or the message into LastCounts; 1 when done.
int Finish() {
  const norvalto::lists::TConvertSummary& S = Last.Summary;
  LastCounts = Last.Done ? std::to_string(S.RowsRead) + ' ' + std::to_string(S.IbansWritten) + ' ' +
                               std::to_string(S.RowsWithErrors) + ' ' + std::to_string(S.RowsWithNotes)
                         : Last.Message;
  return Last.Done ? 1 : 0;
}

} // namespace

extern "C" {

// Converts the worker's File (Module.norvaltoList) of ASize bytes, read as
// it is converted, as norvalto-cli convert converts it in an Italian
// locale. Returns 1 when done: norvalto_list_output() then holds the
// converted list and norvalto_list_text() the counts "rows ibans errors
// notes"; 0 when refused, the message in norvalto_list_text() (Italian,
// UTF-8).
EMSCRIPTEN_KEEPALIVE int norvalto_convert_list_file(double ASize) {
  Last = {};
  TListInput Input;
  cookie_io_functions_t Functions{};
  Functions.read = ReadList;
  std::FILE* In = fopencookie(&Input, "rb", Functions);
  if (!In) {
    LastCounts = "out of memory";
    return 0;
  }
  const auto Size = static_cast<std::size_t>(ASize);
  TPostedProgress Progress(Size);
  Last = norvalto::web::ConvertListStream(In, Size, &Progress);
  std::fclose(In);
  return Finish();
}

// Whether the reader would inflate a part of a workbook that declares these
// sizes: the worker inflates no other (a zip bomb is refused before it
// takes the worker's memory; the reader then says why).
EMSCRIPTEN_KEEPALIVE int norvalto_workbook_part_acceptable(double ABytes, double ACompressed) {
  using namespace norvalto::lists;
  const auto Bytes = static_cast<std::uint64_t>(ABytes);
  return Bytes <= XlsxMaxPartBytes &&
         (Bytes <= XlsxRatioFreeBytes || Bytes / XlsxMaxRatio <= static_cast<std::uint64_t>(ACompressed));
}

EMSCRIPTEN_KEEPALIVE const char* norvalto_list_text() { return LastCounts.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* norvalto_list_output() { return Last.Output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t norvalto_list_output_size() { return Last.Output.size(); }

} // extern "C"
