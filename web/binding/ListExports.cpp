// The functions of the list worker's module (norvalto-lists.js, run by the
// page's js/list-worker.js). Plain C, as EngineExports.cpp.

#include "web/binding/ListConversion.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

norvalto::web::TListConversion Last;
std::string LastCounts;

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

} // namespace

extern "C" {

// Converts the list AData (ASize bytes) as norvalto-cli convert converts a
// file of it in an Italian locale. Returns 1 when done: norvalto_list_output()
// then holds the converted list and norvalto_list_text() the counts "rows
// ibans errors notes"; 0 when refused, the message in norvalto_list_text()
// (Italian, UTF-8).
EMSCRIPTEN_KEEPALIVE int norvalto_convert_list(const char* AData, std::size_t ASize) {
  Last = {};
  TPostedProgress Progress(ASize);
  Last = norvalto::web::ConvertListBytes(std::string_view(AData, ASize), &Progress);
  const norvalto::lists::TConvertSummary& S = Last.Summary;
  LastCounts = Last.Done ? std::to_string(S.RowsRead) + ' ' + std::to_string(S.IbansWritten) + ' ' +
                               std::to_string(S.RowsWithErrors) + ' ' + std::to_string(S.RowsWithNotes)
                         : Last.Message;
  return Last.Done ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* norvalto_list_text() { return LastCounts.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* norvalto_list_output() { return Last.Output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t norvalto_list_output_size() { return Last.Output.size(); }

} // extern "C"
