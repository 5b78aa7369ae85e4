/*
 * Stores each exception's message for what(), which stays valid while the exception lives; Abort
 * throws EAbort.
 */
#include <norvalto/core/Exceptions.h>

#include <utility>

namespace norvalto {

Exception::Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}

const char* Exception::what() const noexcept { return FMessage.c_str(); }

void Abort() { throw EAbort("Operation aborted"); }

} // namespace norvalto
