/*
 * Converts a CSV list held in a string through in-memory FILE streams, and while a TItalianThread
 * lives, switches only the calling thread to it_IT.UTF-8 with the build's message catalogue; when
 * that locale cannot be created, the thread's locale is left untouched.
 */
#include "ListTestSupport.h"

#include "lists/CsvConvert.h"
#include "lists/Translate.h"

#include <cstdio>
#include <cstdlib>

namespace norvalto::lists::tests {

std::string ConvertBytes(std::string Input) {
  std::FILE* In = fmemopen(Input.data(), Input.size(), "rb");
  char* Written = nullptr;
  std::size_t Size = 0;
  std::FILE* Out = open_memstream(&Written, &Size);
  ConvertCsv(In, Out, {});
  std::fclose(In);
  std::fclose(Out);
  // open_memstream sets Written and Size only once Out is closed or flushed, so the result is
  // copied only after fclose.
  std::string Result(Written, Size);
  std::free(Written);
  return Result;
}

TItalianThread::TItalianThread() {
  FItalian = newlocale(LC_ALL_MASK, "it_IT.UTF-8", static_cast<locale_t>(nullptr));
  if (!FItalian)
    return;
  BindCatalogue(NORVALTO_LOCALE_BUILD_DIR);
  FOld = uselocale(FItalian);
}

TItalianThread::~TItalianThread() {
  if (FItalian) {
    uselocale(FOld);
    freelocale(FItalian);
  }
}

} // namespace norvalto::lists::tests
