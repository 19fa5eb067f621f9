#include "core/TextExtractor.h"

#include "core/Unicode.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace clarivo {

inline void PrintTo(const Outcome& outcome, std::ostream* out) {
    static constexpr const char* kinds[] = {"send", "empty", "tooLong"};
    *out << kinds[static_cast<int>(outcome.kind())];
    if (outcome.kind() == Outcome::Kind::send)
        *out << "(\"" << outcome.text() << "\")";
}

namespace {

using std::nullopt;

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// "a" + "b" * (length - 1): a letter first, so only the length decides.
std::string letters(std::size_t length) {
    return "a" + std::string(length - 1, 'b');
}

const std::string thumbsUpMediumSkin = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";

struct ExtractCase {
    const char* name;
    std::optional<std::string> value;
    std::optional<std::string> selected;
    std::optional<std::int64_t> caret;
    Outcome expected;
};

class ExtractTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractTest, PicksTheTextToSend) {
    const ExtractCase& c = GetParam();
    EXPECT_EQ(TextExtractor::extract(c.value, c.selected, c.caret, 1000), c.expected);
}

const std::string threeParagraphs = letters(500) + "\n  " + std::string(500, 'c') + "  \n" + letters(500);
const std::string longMiddleParagraph = letters(500) + "\n" + letters(1001) + "\n" + letters(500);

INSTANTIATE_TEST_SUITE_P(
    Selection, ExtractTest,
    testing::Values(
        ExtractCase{"selectionWins", "The whole text of the field", "ok", nullopt, Outcome::send("ok")},
        ExtractCase{"shortSelectionFallsBackToValue", "Hello", " x ", nullopt, Outcome::send("Hello")},
        ExtractCase{"selectionTrimmed", "Hello", "\t to be \n", nullopt, Outcome::send("to be")},
        ExtractCase{"longSelectionNeverNarrowed", threeParagraphs, letters(1200), 3, Outcome::tooLong()},
        ExtractCase{"selectionWithoutLetter", "Hello", "42", nullopt, Outcome::empty()}),
    testing_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Value, ExtractTest,
    testing::Values(
        ExtractCase{"trimmed", "  Hi there  ", nullopt, nullopt, Outcome::send("Hi there")},
        ExtractCase{"trimmedOfEveryBreakAndSpace", "\t\xC2\xA0\xE2\x80\xA8\xE3\x80\x80Hi\xC2\x85\r\n\v\f",
                    nullopt, nullopt, Outcome::send("Hi")},
        ExtractCase{"nothing", nullopt, nullopt, nullopt, Outcome::empty()},
        ExtractCase{"oneCharacter", "a", nullopt, nullopt, Outcome::empty()},
        ExtractCase{"twoCharacters", "ab", nullopt, nullopt, Outcome::send("ab")},
        ExtractCase{"digitsOnly", "42 17", nullopt, nullopt, Outcome::empty()},
        ExtractCase{"punctuationOnly", "!!", nullopt, nullopt, Outcome::empty()},
        ExtractCase{"emojiOnly", thumbsUpMediumSkin + thumbsUpMediumSkin, nullopt, nullopt, Outcome::empty()},
        ExtractCase{"ideographsAreLetters", "你好", nullopt, nullopt, Outcome::send("你好")},
        // A Devanagari vowel sign is Alphabetic but never starts a character.
        ExtractCase{"letterMustStartACharacter",
                    "1\xE0\xA4\xBE"
                    "2",
                    nullopt, nullopt, Outcome::empty()},
        ExtractCase{"combiningMarksCountOnce", "a\xCC\x81", nullopt, nullopt, Outcome::empty()}),
    testing_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Length, ExtractTest,
    testing::Values(
        ExtractCase{"exactlyTheLimit", letters(1000), nullopt, nullopt, Outcome::send(letters(1000))},
        ExtractCase{"overTheLimitWithoutCaret", letters(1001), nullopt, nullopt, Outcome::tooLong()},
        ExtractCase{"trimmedToTheLimit", "  " + letters(1000) + "\n", nullopt, nullopt,
                    Outcome::send(letters(1000))},
        ExtractCase{"caretNarrowsToItsParagraph", threeParagraphs, nullopt, 700,
                    Outcome::send(std::string(500, 'c'))},
        ExtractCase{"caretNarrowsEvenBesideShortSelection", threeParagraphs, "x", 700,
                    Outcome::send(std::string(500, 'c'))},
        ExtractCase{"paragraphStillTooLong", longMiddleParagraph, nullopt, 700, Outcome::tooLong()},
        ExtractCase{"caretBeyondEndTakesLastParagraph", threeParagraphs, nullopt, 99999,
                    Outcome::send(letters(500))},
        ExtractCase{"negativeCaretTakesFirstParagraph", threeParagraphs, nullopt, -5,
                    Outcome::send(letters(500))},
        ExtractCase{"emojiWithModifierIsOneCharacter", repeated(thumbsUpMediumSkin, 999) + "a", nullopt,
                    nullopt, Outcome::send(repeated(thumbsUpMediumSkin, 999) + "a")},
        ExtractCase{"thousandEmojiAndALetter", repeated(thumbsUpMediumSkin, 1000) + "a", nullopt, nullopt,
                    Outcome::tooLong()}),
    testing_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    BadInput, ExtractTest,
    testing::Values(
        ExtractCase{"illFormedUtf8Replaced", "ab\xFF", nullopt, nullopt, Outcome::send("ab\xEF\xBF\xBD")},
        ExtractCase{"encodedSurrogateReplaced",
                    "\xED\xA0\x80"
                    "ab",
                    nullopt, nullopt,
                    Outcome::send(unicode::toUtf8(unicode::toUtf16("\xED\xA0\x80"
                                                                   "ab")))},
        ExtractCase{"nulKept", std::string("a\0b", 3), nullopt, nullopt,
                    Outcome::send(std::string("a\0b", 3))},
        ExtractCase{"nulsOnly", std::string(4, '\0'), nullopt, nullopt, Outcome::empty()},
        ExtractCase{"twentyThousandUnitsOneParagraph", letters(20000), nullopt, 10000, Outcome::tooLong()},
        ExtractCase{"twentyThousandUnitsOfBreaks", std::string(20000, '\n'), nullopt, 10000,
                    Outcome::empty()}),
    testing_support::CaseName());

TEST(ExtractTest, HonoursTheGivenLimit) {
    EXPECT_EQ(TextExtractor::extract("abc", nullopt, nullopt, 3), Outcome::send("abc"));
    EXPECT_EQ(TextExtractor::extract("abcd", nullopt, nullopt, 3), Outcome::tooLong());
    EXPECT_EQ(TextExtractor::extract("ab", nullopt, nullopt, 1), Outcome::tooLong());
}

TEST(OutcomeTest, EqualWhenKindAndTextAgree) {
    EXPECT_EQ(Outcome::send("a b"), Outcome::send("a b"));
    EXPECT_NE(Outcome::send("a b"), Outcome::send("a c"));
    EXPECT_NE(Outcome::empty(), Outcome::tooLong());
    EXPECT_NE(Outcome::send(""), Outcome::empty());
}

struct ParagraphCase {
    const char* name;
    std::u16string text;
    std::int64_t at;
    std::u16string expected;
};

class ParagraphTest : public testing::TestWithParam<ParagraphCase> {};

TEST_P(ParagraphTest, CutsAtTheNearestLineBreaks) {
    EXPECT_EQ(TextExtractor::paragraph(std::u16string_view(GetParam().text), GetParam().at),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParagraphTest,
    testing::Values(ParagraphCase{"inSecondLine", u"Hello\nWorld", 8, u"World"},
                    ParagraphCase{"justBeforeBreak", u"Hello\nWorld", 5, u"Hello"},
                    ParagraphCase{"justAfterBreak", u"Hello\nWorld", 6, u"World"},
                    ParagraphCase{"afterFinalBreakStepsBack", u"Hello\n", 6, u"Hello"},
                    ParagraphCase{"emptyLineStepsBack", u"Hello\n\nWorld", 6, u"Hello"},
                    ParagraphCase{"onlyOneUnitSteppedBack", u"Hello\r\n", 7, u""},
                    ParagraphCase{"beyondEnd", u"Hello\nWorld", 99, u"World"},
                    ParagraphCase{"zero", u"Hello\nWorld", 0, u"Hello"},
                    ParagraphCase{"belowZero", u"Hello\nWorld", -7, u"Hello"},
                    ParagraphCase{"emptyText", u"", 3, u""}, ParagraphCase{"onlyBreaks", u"\n\n", 1, u""},
                    ParagraphCase{"lineSeparator", u"one\u2028two", 5, u"two"},
                    ParagraphCase{"paragraphSeparator", u"one\u2029two", 1, u"one"},
                    ParagraphCase{"nextLine", u"one\u0085two", 4, u"two"},
                    ParagraphCase{"carriageReturnAlone", u"one\rtwo", 4, u"two"},
                    ParagraphCase{"verticalTabAndFormFeed", u"a\vb\fc", 2, u"b"},
                    ParagraphCase{"insideSurrogatePair", u"x\U0001F44D\ny", 2, u"x\U0001F44D"},
                    ParagraphCase{"insidePairBeforeBreak", u"\U0001F44D\n\U0001F44D", 4, u"\U0001F44D"},
                    ParagraphCase{"loneSurrogatesAreText",
                                  u"\xD83D\n\xDC4D"
                                  u"a",
                                  3,
                                  u"\xDC4D"
                                  u"a"}),
    testing_support::CaseName());

TEST(ParagraphTest, Utf8TextTakesUtf16Offsets) {
    // "Việt" is four UTF-16 units but six bytes: 5 is just after the line break.
    EXPECT_EQ(TextExtractor::paragraph("Việt\nNam", 5), "Nam");
    EXPECT_EQ(TextExtractor::paragraph("\xF0\x9F\x91\x8D\nok", 3), "ok");
}

} // namespace
} // namespace clarivo
