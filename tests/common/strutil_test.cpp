/*
 * Checks how text becomes a 32-bit integer, how an error-box message gets its closing period and
 * which end bytes trimming removes. The integer rules sit in a table whose rows each run as a test
 * of their own, so a new rule needs only a new row.
 */
#include "common/strutil.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "support/expected_error.h"

namespace mirotaba {
namespace {

struct IntCase {
    const char* text;
    bool ok;
    // Compared only when ok is true; the rejected rows carry 0 as a filler.
    int32_t value;
};

class WholeNumber : public ::testing::TestWithParam<IntCase> {};

TEST_P(WholeNumber, ConvertsOrRejects) {
    const IntCase& c = GetParam();
    // No row expects -777, so a conversion that reports success without storing a result fails.
    int32_t v = -777;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(v, c.value) << c.text;
    }
}

// Leading blanks pass, but a leading tab, a trailing blank or a sign before "$" does not. Hex has
// the same upper limit as decimal: "$80000000" is 2147483648, one past INT32_MAX, and is refused
// rather than wrapped to a negative number.
INSTANTIATE_TEST_SUITE_P(Table, WholeNumber,
                         ::testing::Values(IntCase{"10", true, 10}, IntCase{"  10", true, 10}, IntCase{"+7", true, 7},
                                           IntCase{"-5", true, -5}, IntCase{"007", true, 7},
                                           IntCase{"$1A", true, 26}, IntCase{"x1a", true, 26},
                                           IntCase{"X10", true, 16}, IntCase{"0x20", true, 32},
                                           IntCase{"0X7fffffff", true, INT32_MAX},
                                           IntCase{"2147483647", true, INT32_MAX},
                                           IntCase{"-2147483648", true, INT32_MIN},
                                           IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
                                           IntCase{"$80000000", false, 0}, IntCase{"", false, 0},
                                           IntCase{"   ", false, 0}, IntCase{"+", false, 0}, IntCase{"$", false, 0},
                                           IntCase{"0x", false, 0}, IntCase{"-$10", false, 0},
                                           IntCase{"10 ", false, 0}, IntCase{"1O", false, 0},
                                           IntCase{"\t5", false, 0}, IntCase{"5.", false, 0},
                                           IntCase{"99999999999999999999", false, 0}));

TEST(WholeNumberError, NamesTheText) {
    EXPECT_EQ(test::ExpectedError<ConvertError>([] { StrToInt("abc"); }),
              "'abc' is not a valid integer value");
}

TEST(ErrorBox, AddsPeriodOnlyAfterCharactersBeyondThePeriod) {
    EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
    EXPECT_EQ(ErrorBoxText("done."), "done.");
    EXPECT_EQ(ErrorBoxText("what?"), "what?.");  // "?" comes after "." in code order
    EXPECT_EQ(ErrorBoxText("a-"), "a-");         // "-" comes before "."
    EXPECT_EQ(ErrorBoxText(""), "");
    // The last byte must compare as unsigned: 0xA0 is 160, above "." (46), but -96 as a signed
    // char.
    EXPECT_EQ(ErrorBoxText("\x82\xA0"), "\x82\xA0.");
}

TEST(Trim, RemovesControlBytesAndBlanksAtBothEnds) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    // The explicit length keeps the leading zero byte, which would otherwise end the literal at
    // once.
    EXPECT_EQ(Trim(std::string_view("\0x\x1F", 3)), "x");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\x81\x40"), "\x81\x40");  // the two-byte blank is not trimmed
}

}  // namespace
}  // namespace mirotaba
