#include "service/GrammarRules.h"
#include "service/RuleTables.h"
#include "service/WordTrie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace clarivo {
namespace {

namespace fs = std::filesystem;
using service::RuleTableError;
using service::RuleTables;

const fs::path sourceTables = CLARIVO_TEST_DATA_DIR;

// A copy of the real tables in a folder of its own, to break one file of.
class BrokenTables : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("clarivo-tables-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::copy(sourceTables, folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    void write(const std::string& file, const std::string& text) { std::ofstream(folder_ / file) << text; }
    std::string errorOfLoading() {
        try {
            RuleTables tables(folder_);
            service::grammar::GrammarRules rules(tables);
        } catch (const RuleTableError& error) {
            return error.what();
        }
        return {};
    }

    fs::path folder_;
};

TEST_F(BrokenTables, TheRealTablesLoad) {
    EXPECT_EQ(errorOfLoading(), "");
}

TEST_F(BrokenTables, AMissingOrMalformedTableIsAClearError) {
    struct Case {
        std::string file;
        std::string text; // empty: the file is removed
        std::string error;
    };
    const std::vector<Case> cases{
        {"english-confusables.tsv", "", "cannot read the rule table"},
        {"repetitions.tsv", "en\tfar\n", "names no source"},
        {"english-contractions.tsv", "# Source: x\ndont don't\n",
         "english-contractions.tsv:2: expected a name"},
        {"english-contractions.tsv", "# Source: x\ndont\t\n", "expected a name, a tab"},
        {"english-contractions.tsv", "# Source: x\ndont\tdon't do not\n", "needs exactly one word beside it"},
        {"english-articles.tsv", "# Source: x\nsilent-h\thour\n", "has no set consonant-sound"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.text.empty())
            fs::remove(folder_ / c.file);
        else
            write(c.file, c.text);
        EXPECT_NE(errorOfLoading().find(c.error), std::string::npos) << c.file << ": " << errorOfLoading();
    }
}

TEST(GrammarRulesTest, TablesDecideArticlesRepetitionsAndPairs) {
    RuleTables tables(sourceTables);
    service::grammar::GrammarRules rules(tables);
    EXPECT_EQ(rules.takesAn("unimportant"), true);
    EXPECT_EQ(rules.takesAn("one"), false);
    EXPECT_EQ(rules.takesAn("honest"), true);
    EXPECT_EQ(rules.takesAn("MRI"), true);
    EXPECT_EQ(rules.takesAn("UFO"), false);
    EXPECT_EQ(rules.takesAn("rc"), true);
    EXPECT_EQ(rules.takesAn("pdf"), false);
    EXPECT_TRUE(rules.repetitionIsMistake("en", "the"));
    EXPECT_FALSE(rules.repetitionIsMistake("en", "had"));
    EXPECT_FALSE(rules.repetitionIsMistake("en", "far"));
    EXPECT_FALSE(rules.repetitionIsMistake("fr", "nous"));
    EXPECT_TRUE(rules.repetitionIsMistake("fr", "far"));
    EXPECT_FALSE(rules.repetitionIsMistake("vi", "từ"));
    EXPECT_EQ(rules.contraction("Dont"), "Don't");
    EXPECT_EQ(rules.contraction("im"), "I'm");
    EXPECT_EQ(rules.contraction("well"), std::nullopt);
    EXPECT_EQ(rules.irregularPast("buyed"), "bought");
    EXPECT_EQ(rules.irregularPast("teached"), "taught");
    EXPECT_EQ(rules.irregularPast("walked"), std::nullopt);
    EXPECT_EQ(rules.irregularPast("Buyed"), std::nullopt); // callers pass lower case
}

TEST(WordTrieTest, FindsEveryWordWithinTheEditBound) {
    service::WordTrie trie({"the", "they", "then", "tea", "than", "hte", "a", "", "theory", "other", "the"});
    auto near = [&](std::string_view word, int edits) {
        std::vector<std::string> found = trie.near(word, edits);
        std::sort(found.begin(), found.end());
        return found;
    };
    using Words = std::vector<std::string>;
    EXPECT_EQ(near("teh", 1), (Words{"tea", "the"}));          // a swap, a change
    EXPECT_EQ(near("the", 1), (Words{"hte", "then", "they"})); // itself excepted
    EXPECT_EQ(near("tey", 2), (Words{"hte", "tea", "the", "then", "they"}));
    EXPECT_EQ(near("an", 1), (Words{"a"}));
    EXPECT_EQ(near("theroy", 1), (Words{"theory"}));
    EXPECT_EQ(near("xyzzy", 2), (Words{}));
    EXPECT_EQ(trie.size(), 9u);
}

} // namespace
} // namespace clarivo
