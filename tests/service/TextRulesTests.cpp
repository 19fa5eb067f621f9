#include "service/TextCase.h"
#include "service/TextRules.h"
#include "service/WordScanner.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using namespace service;

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    std::vector<bool> startsSentence;
};

class WordScannerTest : public testing::TestWithParam<ScanCase> {};

TEST_P(WordScannerTest, FindsTheWordsToCheck) {
    std::vector<Word> words = scanWords(GetParam().text);
    std::vector<std::string> found;
    std::vector<bool> starts;
    for (const Word& word : words) {
        found.emplace_back(word.in(GetParam().text));
        starts.push_back(word.startsSentence);
    }
    EXPECT_EQ(found, GetParam().words);
    if (!GetParam().startsSentence.empty()) {
        EXPECT_EQ(starts, GetParam().startsSentence);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordScannerTest,
    testing::Values(
        ScanCase{"punctuation",
                 "Hello, world. (Quietly) Hi! so! Yes",
                 {"Hello", "world", "Quietly", "Hi", "so", "Yes"},
                 {true, false, true, false, false, true}},
        ScanCase{"bracketedPrefix",
                 "(im)personally (re)start (quick) fox",
                 {"personally", "start", "quick", "fox"},
                 {}},
        ScanCase{"joiners", "don't well-known l’homme end-", {"don't", "well-known", "l’homme", "end"}, {}},
        ScanCase{"codeAndNumbers", "see example.com, a@b.org, x_1, 2nd and /usr/bin", {"see", "and"}, {}},
        ScanCase{"slashJoinedWords",
                 "read/write (input/output), a/b, usr/lib/x86_64 or maxp/numGlyphs and/or/not/yes",
                 {"read", "write", "input", "output", "or"},
                 {}},
        ScanCase{"codeShapes",
                 "call fileno() on IO::Handle with $HOME, -v, (--setenv) or \".desktop\" files",
                 {"call", "on", "with", "or", "files"},
                 {}},
        ScanCase{"markAlone",
                 "a shorthand for ! in the (?) mode",
                 {"a", "shorthand", "for", "in", "the", "mode"},
                 {true, false, false, false, false, false}},
        ScanCase{"latinAbbreviations",
                 "small (ie. tiny) and eg. blue",
                 {"small", "tiny", "and", "blue"},
                 {true, false, false, false}},
        ScanCase{"spacedLatinAbbreviations",
                 "the angle, i. e. the tilt, or e. g. this",
                 {"the", "angle", "the", "tilt", "or", "this"},
                 {true, false, false, false, false, false}},
        ScanCase{"vietnamese", "Tiếng Việt rất hay.", {"Tiếng", "Việt", "rất", "hay"}, {}},
        ScanCase{
            "sentences", "one. two? three… four", {"one", "two", "three", "four"}, {true, true, true, true}},
        ScanCase{"abbreviation",
                 "ask Dr. Who etc. later",
                 {"ask", "Dr", "Who", "etc", "later"},
                 {true, false, false, false, false}},
        ScanCase{"quotedSentence",
                 "\"Help!\" she cried. “Go home.” Then (stay.) now",
                 {"Help", "she", "cried", "Go", "home", "Then", "stay", "now"},
                 {true, false, false, true, false, false, false, false}},
        ScanCase{"empty", "  ", {}, {}}),
    testing_support::CaseName());

TEST(TextRulesTest, PronounI) {
    EXPECT_EQ(rules::pronounI("i"), "I");
    EXPECT_EQ(rules::pronounI("i'm"), "I'm");
    EXPECT_EQ(rules::pronounI("i’ve"), "I’ve");
    EXPECT_EQ(rules::pronounI("I"), std::nullopt);
    EXPECT_EQ(rules::pronounI("in"), std::nullopt);
    EXPECT_EQ(rules::pronounI("i's"), std::nullopt);
}

TEST(TextRulesTest, DoubledSpacesOnlyBetweenWords) {
    auto ranges = [](std::string_view text) {
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (rules::Range range : rules::doubledSpaces(text))
            found.emplace_back(range.begin, range.end);
        return found;
    };
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(ranges("a  b   c"), (Ranges{{1, 3}, {4, 7}}));
    EXPECT_EQ(ranges("  lead and trail  "), Ranges{});
    EXPECT_EQ(ranges("line\n  indented"), Ranges{});
    EXPECT_EQ(ranges("a b"), Ranges{});
}

TEST(TextCaseTest, KeepsTheModelsCapitalisation) {
    EXPECT_EQ(textcase::inCaseOf("bought", "Buyed"), "Bought");
    EXPECT_EQ(textcase::inCaseOf("bought", "BUYED"), "BOUGHT");
    EXPECT_EQ(textcase::inCaseOf("bought", "buyed"), "bought");
    EXPECT_EQ(textcase::inCaseOf("élan", "Ilan"), "Élan");
    EXPECT_EQ(textcase::baseLetters("Très"), "tres");
    EXPECT_EQ(textcase::baseLetters("Đẹp"), "dep");
}

} // namespace
} // namespace clarivo
