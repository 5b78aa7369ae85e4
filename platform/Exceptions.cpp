/*
 * Stores each exception's message for what(); Abort throws EAbort.
 */
#include "Exceptions.h"

#include <utility>

Exception::Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}

const char* Exception::what() const noexcept { return FMessage.c_str(); }

void Abort() { throw EAbort("Operation aborted"); }
