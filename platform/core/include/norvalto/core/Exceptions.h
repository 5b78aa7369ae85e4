#pragma once

#include <norvalto/core/Export.h>

#include <exception>
#include <string>

namespace norvalto {

// The exception hierarchy of our component layer. Every failure the engine
// reports is an Exception; the desktop program's default handler shows
// what() to the user, so messages are user-facing text (Windows-1252 bytes).
class NORVALTO_CORE_EXPORT Exception : public std::exception {
public:
  explicit Exception(std::string AMessage);

  const char* what() const noexcept override;
  const std::string& Message() const noexcept { return FMessage; }

private:
  std::string FMessage;
};

// A text could not be read as a number.
class NORVALTO_CORE_EXPORT EConvertError : public Exception {
public:
  using Exception::Exception;
};

// A component could not be set up as asked (for example a duplicate name).
class NORVALTO_CORE_EXPORT EComponentError : public Exception {
public:
  using Exception::Exception;
};

// The silent exception: it unwinds like any other, but the default
// handler shows nothing for it.
class NORVALTO_CORE_EXPORT EAbort : public Exception {
public:
  using Exception::Exception;
};

// Raises the silent exception.
[[noreturn]] NORVALTO_CORE_EXPORT void Abort();

} // namespace norvalto
