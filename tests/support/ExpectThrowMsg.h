#pragma once

// Asserts that a statement throws the given exception type with exactly the
// given message: for our errors the message is part of the contract, since the
// program shows it to the user as it is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#define EXPECT_THROW_MSG(statement, ExceptionType, message)                                                          \
  EXPECT_THAT([&] { (void)(statement); }, ::testing::ThrowsMessage<ExceptionType>(::testing::StrEq(message)))

// The conversion error's message for a text that could not be read as a number.
inline std::string InvalidIntegerMessage(const std::string& Text) {
  return "'" + Text + "' is not a valid integer value";
}
