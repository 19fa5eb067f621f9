#include "core/Unicode.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

struct CountCase {
    const char* name;
    std::string utf8;
    std::size_t graphemes;
};

class GraphemeCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(GraphemeCountTest, CountsUserPerceivedCharactersInBothEncodings) {
    EXPECT_EQ(unicode::graphemeCount(GetParam().utf8), GetParam().graphemes);
    EXPECT_EQ(unicode::graphemeCount(unicode::toUtf16(GetParam().utf8)), GetParam().graphemes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphemeCountTest,
    testing::Values(CountCase{"empty", "", 0}, CountCase{"ascii", "hello", 5},
                    CountCase{"combiningMarks", "Vie\xCC\xA3\xCC\x82t", 4}, // e + dot below + circumflex
                    CountCase{"skinTone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},
                    CountCase{"flag", "\xF0\x9F\x87\xBB\xF0\x9F\x87\xB3", 1}, CountCase{"crlf", "a\r\nb", 3},
                    CountCase{"illFormed",
                              "a\xFF"
                              "b\xC3",
                              4},
                    CountCase{"nul", std::string("a\0b", 3), 3}),
    testing_support::CaseName());

TEST(GraphemeCountTest, StopsJustPastTheLimit) {
    std::string long_text(5000, 'a');
    EXPECT_EQ(unicode::graphemeCount(long_text, 1000), 1001u);
    EXPECT_EQ(unicode::graphemeCount(std::string(1000, 'a'), 1000), 1000u);
}

TEST(UnicodeConversionTest, ReplacesWhatCannotBeConverted) {
    EXPECT_EQ(unicode::toUtf16("\xF0\x9F\x91\x8D"), u"\U0001F44D");
    EXPECT_EQ(unicode::toUtf16("a\xFF"), u"a\uFFFD");
    EXPECT_EQ(unicode::toUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(unicode::toUtf8(unicode::toUtf16("Tiếng Việt")), "Tiếng Việt");
}

TEST(UnicodeOffsetTest, ConvertsBetweenCodePointsAndUtf16Units) {
    // "a👍🏽b": a, two astral code points (two units each), b.
    std::u16string text = u"a\U0001F44D\U0001F3FDb";
    EXPECT_EQ(unicode::codePointCount(text), 4u);
    EXPECT_EQ(unicode::utf16Offset(text, 0), 0u);
    EXPECT_EQ(unicode::utf16Offset(text, 2), 3u);
    EXPECT_EQ(unicode::utf16Offset(text, 4), 6u);
    EXPECT_EQ(unicode::utf16Offset(text, 99), 6u);
    EXPECT_EQ(unicode::codePointOffset(text, 3), 2u);
    // Inside a surrogate pair: the pair counts whole.
    EXPECT_EQ(unicode::codePointOffset(text, 2), 2u);
    EXPECT_EQ(unicode::codePointOffset(text, 99), 4u);
    // A lone surrogate is one code point.
    EXPECT_EQ(unicode::codePointCount(u"x\xD800y"), 3u);
}

} // namespace
} // namespace clarivo
