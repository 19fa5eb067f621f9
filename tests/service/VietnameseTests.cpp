#include "service/OfflineBackend.h"
#include "service/VietnameseSyllables.h"
#include "service/VietnameseTones.h"

#include "SystemBackend.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace clarivo {
namespace {

using service::VietnameseSyllables;
namespace vietnamese = service::vietnamese;

TEST(VietnameseTonesTest, SeparatesTheToneFromTheLettersOwnMarks) {
    struct Case {
        std::string syllable;
        std::string toneless;
        char32_t tone;
    };
    for (const Case& c : std::vector<Case>{
             {"được", "đươc", 0x0323},
             {"hoà", "hoa", 0x0300},
             {"hòa", "hoa", 0x0300},
             {"laị", "lai", 0x0323},
             {"lại", "lai", 0x0323},
             {"thuỷ", "thuy", 0x0309},
             {"mâu", "mâu", 0},
             {"thuẫn", "thuân", 0x0303},
             {"một", "môt", 0x0323},
             {"ăn", "ăn", 0},
             {"quý", "quy", 0x0301},
         }) {
        EXPECT_EQ(vietnamese::withoutTone(c.syllable), c.toneless) << c.syllable;
        EXPECT_EQ(vietnamese::toneOf(c.syllable), c.tone) << c.syllable;
    }
}

TEST(VietnameseTonesTest, MovesTheToneMarkBetweenTheOlderAndTheNewerPlace) {
    struct Case {
        std::string syllable;
        std::string other;
    };
    for (const Case& c : std::vector<Case>{
             {"hòa", "hoà"},
             {"thủy", "thuỷ"},
             {"khỏe", "khoẻ"},
             {"Hòa", "Hoà"},
             {"quý", "quý"},   // "qu" is one consonant
             {"hoàn", "hoàn"}, // a final consonant leaves one place
             {"hoa", "hoa"},   // no tone
             {"một", "một"},
         }) {
        EXPECT_EQ(vietnamese::otherTonePlacement(c.syllable), c.other) << c.syllable;
        EXPECT_EQ(vietnamese::otherTonePlacement(c.other), c.syllable) << c.other;
    }
}

// A small word list and counts, so that each rule shows on its own.
class VietnameseSyllablesTest : public testing::Test {
protected:
    // Each test has a folder of its own: ctest runs the tests of this fixture side by side.
    static std::filesystem::path folder() {
        std::filesystem::path path = std::filesystem::path(testing::TempDir()) /
                                     ("vi-syllables-" + std::to_string(getpid()) + "-" +
                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path);
        return path;
    }

    static std::filesystem::path write(const std::string& name, const std::string& text) {
        std::filesystem::path path = folder() / name;
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path words = write("vi-test.dic", "14\nmột\nmốt\nlại\nlài\nlai\ntrừ\ntrữ\nlưu\n"
                                                       "dưới\nđuối\nthuẫn\nthuần\nmâu\nhoà\n");
    std::filesystem::path counts = write("vi-test-counts.tsv", "# syllable\tcount\nmột\t50\nmốt\t5\ntrừ\t40\n"
                                                               "trữ\t3\nlưu trữ\t4\ndưới\t9\nđuối\t1\n");
    VietnameseSyllables syllables{words, counts};

    void TearDown() override { std::filesystem::remove_all(folder()); }
};

TEST_F(VietnameseSyllablesTest, TellsWordsThatNoSyllableIsSpelledLike) {
    for (const char* word : {"mot", "môt", "Một", "lai", "duoi", "luu-tru", "hòa"})
        EXPECT_TRUE(syllables.couldBeSyllable(word)) << word;
    for (const char* word : {"dh", "baz", "main", "debhelper", "luu-baz", ""})
        EXPECT_FALSE(syllables.couldBeSyllable(word)) << word;
}

TEST_F(VietnameseSyllablesTest, RanksTheSyllablesASlipMayStandFor) {
    struct Case {
        std::string typed;
        std::string previous;
        std::string next;
        std::optional<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{
             {"laị", "", "", "lại"}, // the mark on the wrong vowel, though "lai" is more alike
             {"môt", "", "", "một"}, // a forgotten tone: the common syllable
             {"Môt", "", "", "Một"}, // in the word's own case
             {"trư", "", "", "trừ"},
             {"mot", "", "", "một"},    // no mark typed at all
             {"trư", "lưu", "", "trữ"}, // the neighbour outweighs the count
             {"dưói", "", "", "dưới"},  // another mark, the same letters
             {"thuân", "mâu", "", "thuẫn"},
             {"lưuu", "", "", "lưu"}, // a letter too many
             {"mộy", "", "", "một"},  // a letter next to the meant one, the tone kept
             {"xyz", "", "", std::nullopt},
         }) {
        std::optional<service::Suggestion> got = syllables.suggest(c.typed, c.previous, c.next);
        EXPECT_EQ(got ? std::optional(got->text) : std::nullopt, c.expected)
            << c.typed << " after " << c.previous;
    }
    EXPECT_EQ(syllables.suggest("laị", "", "")->cost, 0.0) << "a misplaced mark is no guess";
}

TEST_F(VietnameseSyllablesTest, TellsAWordThatItsNeighboursMakeVietnamese) {
    EXPECT_TRUE(syllables.fitsBetween("tru", "lưu", ""));
    EXPECT_TRUE(syllables.fitsBetween("Tru", "Lưu", "mâu"));
    EXPECT_FALSE(syllables.fitsBetween("tru", "", ""));
    EXPECT_FALSE(syllables.fitsBetween("tru", "mâu", "lưu"));
    EXPECT_FALSE(syllables.fitsBetween("baz", "lưu", ""));
}

TEST_F(VietnameseSyllablesTest, AMissingOrMalformedCountsFileIsAClearError) {
    auto messageOf = [&](const std::filesystem::path& file) {
        try {
            VietnameseSyllables loaded(words, file);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    std::filesystem::path missing = folder() / "vi-absent.tsv";
    EXPECT_EQ(messageOf(missing), "cannot read " + missing.string());
    for (const char* text : {"một 50\n", "một\tmany\n", "\t3\n", "một\t-1\n", "một\t99999999999\n"}) {
        std::filesystem::path bad = write("vi-bad.tsv", std::string("# comment\n") + text);
        EXPECT_EQ(messageOf(bad), bad.string() + ":2: expected a syllable or two, a tab and a count") << text;
    }
    EXPECT_THROW(service::OfflineBackend("/usr/share/hunspell", service::EnglishLexicon::systemDirectory,
                                         missing.parent_path() / "no-such-data"),
                 std::runtime_error);
}

CorrectResponse check(const std::string& text) {
    return checkOffline(systemBackend(), text, "vi");
}

TEST(VietnameseCorrectionTest, LeavesCorrectSentencesAsTheyAre) {
    // From the Debian New Maintainers' Guide in Vietnamese (package maint-guide-vi), and both
    // tone-mark placements.
    for (
        const char* text : {
            "Lệnh dh mới đơn giản và giải phóng chúng ta khỏi các công việc thường xuyên làm \"thủ công\".",
            "fakeroot debian/rules binary-arch chạy fakeroot dh binary-arch; chúng bao gồm chạy các lệnh "
            "tương tự như fakeroot dh binary nhưng với tùy chọn -a cho mỗi câu lệnh.",
            "Nếu kết quả biên dịch đạt mức thoả mãn yêu cầu, kí tên các tập tin .dsc và .changes dùng mã GPG "
            "riêng tư của bạn bằng lệnh debsign.",
            "git-buildpackage: a giải pháp để giúp việc đóng gói phần mềm Debian với các kho mã nguồn Git.",
            "main cho cây mã nguồn của gói phần mềm Debian.", "Cộng hòa xã hội chủ nghĩa Việt Nam.",
            "Cộng hoà xã hội chủ nghĩa Việt Nam.", "Nhà máy thủy điện rất lớn.",
            "Cô ấy hit một cú top rất đẹp.",
            "Toi rat khuyen ban nen doc tai lieu nay.", // typed without marks: none is added
        }) {
        CorrectResponse response = check(text);
        EXPECT_EQ(response.status, ResultStatus::unchanged) << text << "\n → " << response.suggestion;
    }
}

TEST(VietnameseCorrectionTest, OffersTheSyllableMeant) {
    struct Case {
        std::string typed;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"Phần quan trọng là nó chỉ là môt đề xuất.", "Phần quan trọng là nó chỉ là một đề xuất."},
             {"Bạn tải gói lên kho lưu trư lần đầu tiên.", "Bạn tải gói lên kho lưu trữ lần đầu tiên."},
             {"Nó sẽ tìm laị trong thư mục.", "Nó sẽ tìm lại trong thư mục."},
             {"Tệp này không đươc bao gồm.", "Tệp này không được bao gồm."},
             {"Tệp rules địng nghĩa một target mới.", "Tệp rules định nghĩa một target mới."},
             // An English word, but its neighbours make it Vietnamese.
             {"Phiên bản thượng nguồn it hơn 10 ký tự.", "Phiên bản thượng nguồn ít hơn 10 ký tự."},
             {"Bạn có thể dùng lệnh dpkg để cài đặt những goi khác.",
              "Bạn có thể dùng lệnh dpkg để cài đặt những gói khác."},
         }) {
        CorrectResponse response = check(c.typed);
        EXPECT_EQ(response.suggestion, c.expected) << c.typed;
        EXPECT_EQ(response.detectedLanguage, "vi") << c.typed;
    }
}

TEST(VietnameseCorrectionTest, TellsVietnameseWithoutMarksFromEnglishForAWriterOfVietnamese) {
    struct Case {
        std::string text;
        std::string language;
    };
    for (const Case& c : std::vector<Case>{
             {"Toi rat thich an pho", "vi"},
             {"Vui long doc Lintian User's Manual va tranh lam dung dieu nay.", "vi"},
             {"Tao mot tep bo maintainer scripts duoi thu muc /etc.", "vi"},
             {"I go to an inn.", "en"},
             {"Some who had been on the fence came out in favor of the plan.", "en"},
         })
        EXPECT_EQ(check(c.text).detectedLanguage, c.language) << c.text;
}

} // namespace
} // namespace clarivo
