#pragma once

#include <norvalto/core/Export.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace norvalto {

// Reads S as a signed 64-bit integer. Leading spaces are skipped, one "+" or
// "-" may follow, and digits after a leading "$", "0x" or "0X" are read as
// hexadecimal. An empty text, any other character (trailing blanks included)
// or a value outside the signed 64-bit range raises EConvertError with the
// message "'S' is not a valid integer value".
NORVALTO_CORE_EXPORT std::int64_t StrToInt64(const std::string& S);

// The conversion error for S, for routines that read numbers themselves.
[[noreturn]] NORVALTO_CORE_EXPORT void ThrowInvalidInteger(std::string_view S);

} // namespace norvalto
