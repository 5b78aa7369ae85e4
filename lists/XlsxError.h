#pragma once

#include <norvalto/core/Exceptions.h>

namespace norvalto::lists {

// A workbook that cannot be read or written as asked: not a zip archive, a
// damaged or missing part, a zip bomb, a sheet that is not there, a cell the
// writer cannot take. The message is for the user, in English, and names the
// part, row or cell where it can; the caller adds the file's name.
class EXlsxError : public norvalto::Exception {
public:
  using Exception::Exception;
};

} // namespace norvalto::lists
