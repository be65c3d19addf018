#include "common/cp932.h"

#include <gtest/gtest.h>

namespace mirotaba {
namespace {

TEST(Cp932, DecodesAndEncodesKanjiKanaAndAscii) {
    // 漢字 ｶﾅ A
    const std::string sjis = "\x8A\xBF\x8E\x9A \xB6\xC5 A";
    const std::string utf8 = "\xE6\xBC\xA2\xE5\xAD\x97 \xEF\xBD\xB6\xEF\xBE\x85 A";
    EXPECT_EQ(Cp932ToUtf8(sjis), utf8);
    EXPECT_EQ(Utf8ToCp932(utf8), sjis);
}

TEST(Cp932, BadBytesBecomeReplacementAndUnknownCharactersAQuestionMark) {
    EXPECT_EQ(Cp932ToUtf8("\x81"), "\xEF\xBF\xBD");       // lead byte at the end
    EXPECT_EQ(Cp932ToUtf8("\x81\x20"), "\xEF\xBF\xBD ");  // bad trail byte stands on its own
    EXPECT_EQ(Utf8ToCp932("\xF0\x9F\x98\x80"), "?");      // an emoji has no code
    EXPECT_EQ(Utf8ToCp932("\xFF"), "?");
}

TEST(Cp932, CharCountMapsBytePositionsToCharacters) {
    const std::string s = "A\x8A\xBF" "B";
    EXPECT_EQ(Cp932CharCount(s, 0), 0u);
    EXPECT_EQ(Cp932CharCount(s, 1), 1u);
    EXPECT_EQ(Cp932CharCount(s, 3), 2u);
    EXPECT_EQ(Cp932CharCount(s, 4), 3u);
}

TEST(Cp932, SjisHelperGivesTheMessageBytes) {
    EXPECT_EQ(Sjis("桁数設定がありません"), "\x8C\x85\x90\x94\x90\xDD\x92\xE8\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
}

}  // namespace
}  // namespace mirotaba

namespace mirotaba {
namespace {

TEST(Cp932, WritesTheIbmExtensionCodesAsWindowsDoes) {
    EXPECT_EQ(Utf8ToCp932("\xE7\xBA\x8A"), "\xFA\x5C");  // U+7E8A, not its NEC-selected 0xED40
    EXPECT_EQ(Utf8ToCp932("\xE2\x88\xB5"), "\x81\xE6");  // U+2235 keeps its JIS code
    EXPECT_EQ(Cp932ToUtf8("\xED\x40"), "\xE7\xBA\x8A");  // both codes still read
}

}  // namespace
}  // namespace mirotaba
