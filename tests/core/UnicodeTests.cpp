#include "core/Unicode.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(ForEachGraphemeTest, VisitsCharactersInOrderAndStopsWhenAsked) {
    std::vector<std::u16string> seen;
    unicode::forEachGrapheme(u"a\r\n\U0001F44D\U0001F3FDe\u0301z", [&](std::u16string_view character) {
        seen.emplace_back(character);
        return seen.size() < 4;
    });
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"\r\n", u"\U0001F44D\U0001F3FD", u"e\u0301"}));
}

TEST(ForEachGraphemeTest, KeepsCarriageReturnAndLineFeedTogetherInAscii) {
    std::vector<std::u16string> seen;
    unicode::forEachGrapheme(u"a\r\nb", [&](std::u16string_view character) {
        seen.emplace_back(character);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"\r\n", u"b"}));
}

TEST(ForEachGraphemeTest, VisitorMayCountCharactersItself) {
    std::vector<std::size_t> counts;
    unicode::forEachGrapheme(u"ab", [&](std::u16string_view) {
        counts.push_back(unicode::graphemeCount(std::u16string_view(u"xyz")));
        return true;
    });
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 3}));
}

struct TrimCase {
    const char* name;
    std::u16string text;
    std::u16string expected;
};

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesWhiteSpaceAndLineBreaksAtBothEnds) {
    EXPECT_EQ(unicode::trimmed(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimTest,
                         testing::Values(TrimCase{"empty", u"", u""}, TrimCase{"blank", u" \t\r\n", u""},
                                         TrimCase{"innerSpaceKept", u"  a b  ", u"a b"},
                                         TrimCase{"controlBreaks", u"\v\f\u0085a\u0085", u"a"},
                                         TrimCase{"separators", u"\u00A0\u2028\u2029\u3000a\u202F", u"a"},
                                         TrimCase{"otherControlsKept", u"\u0000a\u001F", u"\u0000a\u001F"},
                                         TrimCase{"zeroWidthSpaceIsNotSpace", u"\u200Ba", u"\u200Ba"},
                                         TrimCase{"surrogatePairKept", u" \U0001F44D ", u"\U0001F44D"},
                                         TrimCase{"loneSurrogatesKept",
                                                  u" \xDC00"
                                                  u"a\xD800 ",
                                                  u"\xDC00"
                                                  u"a\xD800"}),
                         testing_support::CaseName());

TEST(LetterTest, LooksOnlyAtTheFirstCodePointOfEachCharacter) {
    EXPECT_TRUE(unicode::containsLetter(u"12 a"));
    EXPECT_TRUE(unicode::containsLetter(u"\u4F60"));
    EXPECT_TRUE(unicode::containsLetter(u"\U0001D400")); // mathematical bold capital A
    EXPECT_FALSE(unicode::containsLetter(u""));
    EXPECT_FALSE(unicode::containsLetter(u"42 !? \U0001F44D"));
    EXPECT_FALSE(unicode::containsLetter(u"1\u093E")); // an Alphabetic vowel sign after a digit
    EXPECT_FALSE(unicode::containsLetter(u"\xD835"));  // a lone lead surrogate
}

struct CaseOfCharacter {
    const char* name;
    std::u16string character;
    bool upper;
    bool lower;
};

class CharacterCaseTest : public testing::TestWithParam<CaseOfCharacter> {};

TEST_P(CharacterCaseTest, TellsUppercaseFromLowercase) {
    EXPECT_EQ(unicode::isUppercase(GetParam().character), GetParam().upper);
    EXPECT_EQ(unicode::isLowercase(GetParam().character), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterCaseTest,
    testing::Values(CaseOfCharacter{"asciiUpper", u"Q", true, false},
                    CaseOfCharacter{"asciiLower", u"q", false, true},
                    CaseOfCharacter{"digit", u"2", false, false}, CaseOfCharacter{"empty", u"", false, false},
                    CaseOfCharacter{"precomposedUpper", u"\u1EAC", true, false},
                    CaseOfCharacter{"supplementaryUpper", u"\U00010400", true, false},
                    CaseOfCharacter{"decomposedUpper", u"E\u0301", true, false},
                    CaseOfCharacter{"decomposedLower", u"e\u0301", false, true},
                    CaseOfCharacter{"caselessCluster", u"\U0001F44D\U0001F3FD", false, false},
                    CaseOfCharacter{"ideograph", u"\u4F60", false, false}),
    testing_support::CaseName());

TEST(NormalizationTest, ComposesDecomposedTextAndKeepsComposedText) {
    EXPECT_EQ(unicode::toNFC("Vie\xCC\xA3\xCC\x82t"), "Vi\xE1\xBB\x87t"); // e + dot below + circumflex
    EXPECT_EQ(unicode::toNFC("Vi\xE1\xBB\x87t"), "Vi\xE1\xBB\x87t");
    EXPECT_EQ(unicode::toNFC("a\xFF"), "a\xEF\xBF\xBD");
    EXPECT_EQ(unicode::toNFC(""), "");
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
