#include "service/EnglishLexicon.h"
#include "service/WordTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace clarivo {
namespace {

namespace fs = std::filesystem;
using service::EnglishLexicon;

TEST(WordTableTest, FindsOnlyWordsAsWrittenAndCombinesRepeatedOnes) {
    service::WordTable<int>::Builder builder;
    for (const char* word : {"mango", "Apple", "apple", "pear", "apple", "pea"})
        builder.add(word, 1);
    service::WordTable<int> table = std::move(builder).build([](int& kept, int another) { kept += another; });
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table.wordAt(0), "Apple");
    struct Case {
        const char* word;
        int expected; // 0 for absent
    };
    for (const Case& c :
         {Case{"apple", 2}, Case{"Apple", 1}, Case{"pea", 1}, Case{"pear", 1}, Case{"APPLE", 0},
          Case{"appl", 0}, Case{"apples", 0}, Case{"", 0}, Case{"A", 0}, Case{"zebra", 0}}) {
        const int* found = table.find(c.word);
        EXPECT_EQ(found ? *found : 0, c.expected) << c.word;
    }
    EXPECT_EQ(service::WordTable<int>{}.find("apple"), nullptr);
}

// Small scowl lists and WordNet files, to show how the lexicon joins what they tell of a word.
class EnglishLexiconTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("clarivo-english-lexicon-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "scowl");
        fs::create_directories(folder_ / "wordnet");
        write("scowl/english-words.10", "the\nhouse\n");
        write("scowl/english-words.35", "house\n");
        write("scowl/english-upper.50", "Apple\n");
        write("scowl/american-words.20", "color\n");
        write("scowl/british-words.20", "colour\n");
        write("scowl/english-words.80", "zymurgy\nhouse\n");
        write("wordnet/cntlist.rev", "case%1:10:00:: 1 5\ncase%1:26:00:: 2 3\ngood%3:00:01:: 1 10\n"
                                     "good%1:07:00:: 2 4\nafoot%4:02:00:: 1 0\nlight_bulb%1:06:00:: 1 9\n");
        write("wordnet/index.noun", "  licence text\npilot n 1\nhome n 1\nare n 1\n");
        write("wordnet/index.verb", "pilot v 1\n");
        write("wordnet/index.adj", "home a 1\ncase a 1\n");
        write("wordnet/index.adv", "");
        write("wordnet/noun.exc", "geese goose\n");
        write("wordnet/verb.exc", "are be\n");
    }
    void TearDown() override { fs::remove_all(folder_); }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
    EnglishLexicon lexicon() {
        return EnglishLexicon(folder_ / "scowl", folder_ / "wordnet" / "cntlist.rev");
    }

    fs::path folder_;
};

TEST_F(EnglishLexiconTest, JoinsTheListsOfAWord) {
    EnglishLexicon english = lexicon();
    EXPECT_EQ(english.find("house")->level, 10);
    EXPECT_EQ(english.find("Apple")->level, 50);
    EXPECT_FALSE(english.find("apple"));
    EXPECT_FALSE(english.find("hous"));
    EXPECT_EQ(english.levelOf("apple"), 50);
    EXPECT_EQ(english.regionalVariant("color"), EnglishLexicon::american);
    EXPECT_EQ(english.regionalVariant("colour"), EnglishLexicon::british);
    EXPECT_FALSE(english.regionalVariant("house"));
    // A rare word listed at a commoner level too is not rare.
    EXPECT_TRUE(english.isRare("zymurgy"));
    EXPECT_EQ(english.levelOf("zymurgy"), EnglishLexicon::rareLevel);
    EXPECT_FALSE(english.isRare("house"));
    EXPECT_FALSE(english.levelOf("zymurg"));
    // Only words the lists spell in lower case are offered.
    EXPECT_EQ(english.near("hous", 1), std::vector<std::string>{"house"});
    EXPECT_TRUE(english.near("appl", 1).empty());
}

TEST_F(EnglishLexiconTest, JoinsWhatWordNetTellsOfAWord) {
    EnglishLexicon english = lexicon();
    EXPECT_EQ(english.usage("case"), 8u);
    EXPECT_EQ(english.usage("cases"), 8u);
    EXPECT_EQ(english.usage("light"), 0u);
    EXPECT_EQ(english.usage("pilot"), 0u);
    // The counted senses of "case" are nouns'; the index's adjective does not count.
    EXPECT_TRUE(english.isOnlyNoun("case"));
    EXPECT_TRUE(english.isMostlyModifier("good"));
    EXPECT_FALSE(english.isOnlyModifier("good"));
    EXPECT_TRUE(english.isOnlyModifier("afoot"));
    // Words the corpora never tagged take their parts of speech from the index.
    EXPECT_TRUE(english.isNounNotModifier("pilots"));
    EXPECT_FALSE(english.isOnlyNoun("pilot"));
    EXPECT_FALSE(english.isNounNotModifier("home"));
    // A form of another word takes none of the index's senses ("are", a unit of area), but a
    // plural not in "-s" is a noun.
    EXPECT_FALSE(english.isOnlyNoun("are"));
    EXPECT_TRUE(english.isOnlyNoun("geese"));
    EXPECT_FALSE(english.isOnlyNoun("absent"));
}

} // namespace
} // namespace clarivo
