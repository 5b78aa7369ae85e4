/*
 * Tests what StrToInt64 reads and what it raises when it cannot read a text. Accepted forms come
 * from a table: leading spaces, at most one sign, decimal digits, or a hex prefix of $, 0x or 0X,
 * up to both ends of the int64 range. Each rejected text must raise EConvertError whose message
 * equals InvalidIntegerMessage of the whole text. Two further tests check the exception's base
 * class, the agreement of what() with Message(), and that bytes of the text reach the message
 * unchanged.
 */
#include <norvalto/core/IntConvert.h>

#include <norvalto/core/Exceptions.h>
#include "ExpectThrowMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace norvalto;

namespace {

// Used by rows at both ends of the range; one step past either end is rejected instead.
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// One accepted row: the text passed to StrToInt64 and the value it must return.
struct TAccepted {
  const char* Text;
  std::int64_t Value;
};

class StrToInt64Accepts : public ::testing::TestWithParam<TAccepted> {};

TEST_P(StrToInt64Accepts, ReadsTheValue) {
  EXPECT_EQ(StrToInt64(GetParam().Text), GetParam().Value);
}

// Leading zeros set no length limit, so the 27-digit text ending in 1 reads as 1. The minimum is
// reached only with a minus sign: -0x8000000000000000 is accepted, while $8000000000000000 without
// a sign is rejected.
INSTANTIATE_TEST_SUITE_P(Forms, StrToInt64Accepts,
                         ::testing::Values(TAccepted{"0", 0}, TAccepted{"42", 42}, TAccepted{"007", 7},
                                           TAccepted{"   42", 42}, TAccepted{"+42", 42}, TAccepted{"-42", -42},
                                           TAccepted{"  -42", -42}, TAccepted{"$1F", 31}, TAccepted{"$ff", 255},
                                           TAccepted{"0x1F", 31}, TAccepted{"0X1f", 31}, TAccepted{"-$10", -16},
                                           TAccepted{"+0x10", 16}, TAccepted{" 0x0", 0},
                                           TAccepted{"000000000000000000000000001", 1},
                                           TAccepted{"9223372036854775807", Int64Max},
                                           TAccepted{"-9223372036854775808", Int64Min},
                                           TAccepted{"$7FFFFFFFFFFFFFFF", Int64Max},
                                           TAccepted{"0x7fffffffffffffff", Int64Max},
                                           TAccepted{"-$8000000000000000", Int64Min},
                                           TAccepted{"-0x8000000000000000", Int64Min}));

class StrToInt64Rejects : public ::testing::TestWithParam<const char*> {};

// The message names the whole text as given, leading blanks and sign included.
TEST_P(StrToInt64Rejects, RaisesConvertErrorNamingTheText) {
  // Held as std::string so one value feeds both the call and the expected message.
  const std::string Text = GetParam();
  EXPECT_THROW_MSG(StrToInt64(Text), EConvertError, InvalidIntegerMessage(Text));
}

// Covers blanks after or inside the digits, a tab in front, doubled or bare signs, a sign after
// the prefix, a prefix without digits, letters, decimal and exponent forms, and values past int64.
INSTANTIATE_TEST_SUITE_P(Forms, StrToInt64Rejects,
                         ::testing::Values("", " ", "    ", "42 ", " 42 ", "4 2", "+-1", "--1", "+", "-", "$", "0x",
                                           "-0X", "$ 1", "0x 1", "$-1", "$G", "0xg", "12a", "a12", "1e3", "1.0",
                                           "\t42", "0x0x1", "9223372036854775808", "-9223372036854775809",
                                           "99999999999999999999", "$8000000000000000", "-$8000000000000001",
                                           "$FFFFFFFFFFFFFFFF", "0x10000000000000000"));

// Catching by the layer's Exception base shows that EConvertError derives from it.
TEST(StrToInt64, ErrorIsAnExceptionOfTheLayerWithTheMessageAsWhat) {
  try {
    StrToInt64("x");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "'x' is not a valid integer value");
    EXPECT_EQ(E.Message(), E.what());
  }
}

// Bytes beyond ASCII (Windows-1252 text) come back in the message unchanged.
TEST(StrToInt64, MessageKeepsTheBytesOfTheText) {
  const std::string Text = "12\xE8";
  EXPECT_THROW_MSG(StrToInt64(Text), EConvertError, InvalidIntegerMessage(Text));
}

} // namespace
