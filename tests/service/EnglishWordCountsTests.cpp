#include "service/EnglishWordCounts.h"
#include "service/OfflineBackend.h"
#include "service/SpellChecker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace clarivo {
namespace {

namespace fs = std::filesystem;
using service::EnglishWordCounts;

class EnglishWordCountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("clarivo-word-counts-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path write(const std::string& text) {
        fs::path path = folder_ / "english-words.tsv";
        std::ofstream(path) << text;
        return path;
    }
    std::string errorOfLoading(const fs::path& path) {
        try {
            EnglishWordCounts counts(path);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no error";
    }

    static constexpr const char* header = "# Source: a test\n# Words in all: 1000\n";
    fs::path folder_;
};

TEST_F(EnglishWordCountsTest, CountsWordsTheirDocumentsAndPairsInOrder) {
    EnglishWordCounts counts(write(std::string(header) + "the\t60\t9\npart\t7\t3\nthe part\t4\n"));
    EXPECT_EQ(counts.count("the"), 60u);
    EXPECT_EQ(counts.documents("part"), 3u);
    EXPECT_EQ(counts.pairCount("the", "part"), 4u);
    EXPECT_EQ(counts.pairCount("part", "the"), 0u);
    EXPECT_EQ(counts.count("tha"), 0u);
    EXPECT_EQ(counts.pairCount("", "part"), 0u);
    EXPECT_EQ(counts.total(), 1000u);
}

TEST_F(EnglishWordCountsTest, CountsTheHyphenatedWordsEndingInAPart) {
    EnglishWordCounts counts(
        write(std::string(header) +
              "unix-like\t9\t3\nfile-like\t2\t1\nlike\t50\t9\none-to-one\t4\t2\n-like\t3\t1\n"));
    EXPECT_EQ(counts.hyphenatedEndingIn("like"), 2u);
    EXPECT_EQ(counts.hyphenatedEndingIn("one"), 1u);
    EXPECT_EQ(counts.hyphenatedEndingIn("unix"), 0u);
}

TEST_F(EnglishWordCountsTest, AMissingOrMalformedFileIsAClearError) {
    fs::path missing = folder_ / "absent.tsv";
    EXPECT_EQ(errorOfLoading(missing), "cannot read " + missing.string());
    for (const char* row : {"the 60\n", "the\t60\n", "the\tmany\t3\n", "\t60\t3\n", "the\t60\t3\t1\n",
                            "the part\t\n", "the  part\t4\n", "the part now\t4\n", "the\t-1\t3\n"}) {
        fs::path bad = write(std::string(header) + "ok\t1\t1\n" + row);
        EXPECT_EQ(errorOfLoading(bad), bad.string() +
                                           ":4: expected a word, a tab, a count, a tab and a number of "
                                           "documents, or two words, a tab and a count")
            << row;
    }
    EXPECT_NE(errorOfLoading(write("# Words in all: 5\nthe\t1\t1\n")).find("names no source"),
              std::string::npos);
    EXPECT_NE(errorOfLoading(write("# Source: a test\nthe\t1\t1\n")).find("no number of words"),
              std::string::npos);
}

TEST_F(EnglishWordCountsTest, AWordWrittenInSeveralDocumentsIsKnownUnlessItIsASlipOfACommonerOne) {
    service::SpellChecker spelling(
        "/usr/share/hunspell", service::EnglishLexicon::systemDirectory, {}, {},
        EnglishWordCounts(
            write(std::string(header) + "packages\t900\t50\npakages\t30\t5\ndmesg\t5\t2\nfoobaz\t9\t1\n")));
    EXPECT_TRUE(spelling.isCorrect("en", "dmesg"));
    EXPECT_TRUE(spelling.isCorrect("en", "DMESG"));
    EXPECT_FALSE(spelling.isCorrect("en", "foobaz")) << "written in one document only";
    EXPECT_FALSE(spelling.isCorrect("en", "pakages"));
    EXPECT_EQ(spelling.suggest("en", "pakages")->text, "packages");
}

TEST_F(EnglishWordCountsTest, TheServiceDoesNotStartWithoutTheCounts) {
    fs::copy(CLARIVO_TEST_DATA_DIR, folder_ / "data");
    fs::remove(folder_ / "data" / EnglishWordCounts::countsFile);
    try {
        service::OfflineBackend backend("/usr/share/hunspell", service::EnglishLexicon::systemDirectory,
                                        folder_ / "data");
        ADD_FAILURE() << "started without " << EnglishWordCounts::countsFile;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot read " + (folder_ / "data" / "english-words.tsv").string());
    }
}

} // namespace
} // namespace clarivo
