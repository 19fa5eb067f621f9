#include "service/OfflineBackend.h"

#include "SystemBackend.h"
#include "support/CaseName.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace clarivo {
namespace {

using service::OfflineBackend;

const std::filesystem::path systemDictionaries = "/usr/share/hunspell";

TEST(OfflineBackendDeadlineTest, StopsBetweenWordsOnceTheDeadlineHasPassed) {
    service::SteadyClock clock;
    service::WorkDeadline deadline(clock, clock.now() + std::chrono::seconds(10));
    deadline.abandon();
    service::BackendResult result = systemBackend().correct(
        CorrectRequest{"Ich habe heute einen Apfl gegessen", "de", "en", Tone::natural}, deadline);
    ASSERT_TRUE(std::holds_alternative<service::BackendFailure>(result));
    EXPECT_EQ(std::get<service::BackendFailure>(result), service::BackendFailure::timeout);
}

TEST(OfflineBackendLongTokenTest, ATokenLongerThanAnyWordIsNeitherSuggestedNorCached) {
    // 200 user-perceived characters, each a letter under four marks: within the text limit.
    std::string token;
    for (int index = 0; index < 200; ++index)
        token += "a\xCC\x81\xCC\x82\xCC\x83\xCC\x84";
    service::SpellChecker& spelling = systemBackend().spelling();
    EXPECT_FALSE(spelling.isCorrect("en", token));
    EXPECT_EQ(spelling.suggest("en", token), std::nullopt);
    EXPECT_TRUE(checkOffline(systemBackend(), "Hello " + token + " there").fixes.empty());
}

struct SentenceCase {
    const char* name;
    std::string text;
    std::string target;
    ResultStatus status;
    std::string suggestion;
    std::vector<std::pair<std::string, std::string>> fixes;
    std::string language;
};

class OfflineSentenceTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(OfflineSentenceTest, CorrectsKnownMistakes) {
    const SentenceCase& expected = GetParam();
    CorrectResponse response = checkOffline(systemBackend(), expected.text, expected.target);
    EXPECT_EQ(response.status, expected.status);
    EXPECT_EQ(response.suggestion, expected.suggestion);
    std::vector<std::pair<std::string, std::string>> fixes;
    for (const Fix& fix : response.fixes) {
        fixes.emplace_back(fix.from, fix.to);
        EXPECT_FALSE(fix.why.empty());
    }
    EXPECT_EQ(fixes, expected.fixes);
    EXPECT_EQ(response.detectedLanguage, expected.language);
    EXPECT_TRUE(response.alternatives.empty());
}

using Fixes = std::vector<std::pair<std::string, std::string>>;
const ResultStatus corrected = ResultStatus::corrected;
const ResultStatus unchanged = ResultStatus::unchanged;

INSTANTIATE_TEST_SUITE_P(
    Languages, OfflineSentenceTest,
    testing::Values(SentenceCase{"englishTwoMisspellings", "I recieved teh package yesterday", "en",
                                 corrected, "I received the package yesterday",
                                 Fixes{{"recieved", "received"}, {"teh", "the"}}, "en"},
                    SentenceCase{"englishCapitalisedMisspelling", "Teh cat sat on the mat.", "en", corrected,
                                 "The cat sat on the mat.", Fixes{{"Teh", "The"}}, "en"},
                    SentenceCase{"englishCorrect", "The weather is lovely today.", "en", unchanged,
                                 "The weather is lovely today.", Fixes{}, "en"},
                    SentenceCase{"englishNameIsKept", "I met Kowalczyk yesterday", "en", unchanged,
                                 "I met Kowalczyk yesterday", Fixes{}, "en"},
                    SentenceCase{"englishAddressIsSkipped", "See https://exampel.com/foo for details", "en",
                                 unchanged, "See https://exampel.com/foo for details", Fixes{}, "en"},
                    SentenceCase{"vietnamese", "Tôi rất thich ăn phở", "vi", corrected,
                                 "Tôi rất thích ăn phở", Fixes{{"thich", "thích"}}, "vi"},
                    SentenceCase{"vietnameseDoubledWordIsKept", "Anh đi từ từ thôi", "vi", unchanged,
                                 "Anh đi từ từ thôi", Fixes{}, "vi"},
                    SentenceCase{"spanish", "Ella tiene un perro muy bonnito", "es", corrected,
                                 "Ella tiene un perro muy bonito", Fixes{{"bonnito", "bonito"}}, "es"},
                    SentenceCase{"spanishTwoMisspellings", "Me gusta mucho la conputadora nuebva", "es",
                                 corrected, "Me gusta mucho la computadora nueva",
                                 Fixes{{"conputadora", "computadora"}, {"nuebva", "nueva"}}, "es"},
                    SentenceCase{"frenchAccentFirst", "Je suis trés content de vous voir", "fr", corrected,
                                 "Je suis très content de vous voir", Fixes{{"trés", "très"}}, "fr"},
                    SentenceCase{"frenchElision", "J'ai mangé une pome rouge", "fr", corrected,
                                 "J'ai mangé une pomme rouge", Fixes{{"pome", "pomme"}}, "fr"},
                    SentenceCase{"frenchWithEnglishTarget", "Je suis trés content de vous voir", "en",
                                 corrected, "Je suis très content de vous voir", Fixes{{"trés", "très"}},
                                 "fr"},
                    SentenceCase{"german", "Ich habe heute einen Apfl gegessen", "de", corrected,
                                 "Ich habe heute einen Apfel gegessen", Fixes{{"Apfl", "Apfel"}}, "de"},
                    SentenceCase{"germanUmlaut", "Das ist sehr schoen", "de", corrected, "Das ist sehr schön",
                                 Fixes{{"schoen", "schön"}}, "de"}),
    testing_support::CaseName());

class OfflineRuleTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(OfflineRuleTest, FixesWhatSpellingCannotSee) {
    const SentenceCase& expected = GetParam();
    CorrectResponse response = checkOffline(systemBackend(), expected.text, expected.target);
    EXPECT_EQ(response.status, expected.status);
    EXPECT_EQ(response.suggestion, expected.suggestion);
    Fixes fixes;
    for (const Fix& fix : response.fixes)
        fixes.emplace_back(fix.from, fix.to);
    EXPECT_EQ(fixes, expected.fixes);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OfflineRuleTest,
    testing::Values(SentenceCase{"irregularPast", "She buyed a new car and goed home", "en", corrected,
                                 "She bought a new car and went home",
                                 Fixes{{"buyed", "bought"}, {"goed", "went"}}, "en"},
                    SentenceCase{"baseFormAfterModalOrTo",
                                 "You should buyed it, to runned or to becomed rich", "en", corrected,
                                 "You should buy it, to run or to become rich",
                                 Fixes{{"buyed", "buy"}, {"runned", "run"}, {"becomed", "become"}}, "en"},
                    SentenceCase{"irregularPastKeepsCapital", "Yesterday we eated out. Runned home after.",
                                 "en", corrected, "Yesterday we ate out. Ran home after.",
                                 Fixes{{"eated", "ate"}, {"Runned", "Ran"}}, "en"},
                    SentenceCase{"loneI", "Yesterday i said i'm tired", "en", corrected,
                                 "Yesterday I said I'm tired", Fixes{{"i", "I"}, {"i'm", "I'm"}}, "en"},
                    SentenceCase{"repeatedWord", "We saw the the house", "en", corrected, "We saw the house",
                                 Fixes{{"the the", "the"}}, "en"},
                    SentenceCase{"allowedRepetition", "What he had had was enough", "en", unchanged,
                                 "What he had had was enough", Fixes{}, "en"},
                    SentenceCase{"chantedRepetition", "To the dump dump dump we go", "en", unchanged,
                                 "To the dump dump dump we go", Fixes{}, "en"},
                    SentenceCase{"sentenceCapitals", "the sun is out. the sky is blue. is it warm? yes", "en",
                                 corrected, "The sun is out. The sky is blue. Is it warm? Yes",
                                 Fixes{{"the", "The"}, {"the", "The"}, {"is", "Is"}, {"yes", "Yes"}}, "en"},
                    SentenceCase{"lowerCaseSentenceMeantByWriterOfCapitals",
                                 "Feed the parser more data. data is a bytes object.", "en", unchanged,
                                 "Feed the parser more data. data is a bytes object.", Fixes{}, "en"},
                    SentenceCase{"lowerCaseGoesOnAfterExclamation", "Hey dol! merry dol! ring a dong", "en",
                                 unchanged, "Hey dol! merry dol! ring a dong", Fixes{}, "en"},
                    SentenceCase{"abbreviationIsNoSentenceEnd", "We met Mr. Brown and Dr. Smith", "en",
                                 unchanged, "We met Mr. Brown and Dr. Smith", Fixes{}, "en"},
                    SentenceCase{"doubledSpaces", "We  saw the   house", "en", corrected, "We saw the house",
                                 Fixes{{"We  saw", "We saw"}, {"the   house", "the house"}}, "en"},
                    SentenceCase{"capitalAndSpellingTogether", "teh house is big", "en", corrected,
                                 "The house is big", Fixes{{"teh", "The"}}, "en"}),
    testing_support::CaseName());

TEST(OfflineBackendTest, IsUnclearForUnservedLanguagesAndGibberish) {
    CorrectResponse japanese = checkOffline(systemBackend(), "今日はとても良い天気ですね");
    EXPECT_EQ(japanese.status, ResultStatus::unclear);
    EXPECT_EQ(japanese.detectedLanguage, "ja");
    EXPECT_TRUE(japanese.suggestion.empty());
    EXPECT_FALSE(japanese.explanation.empty());

    CorrectResponse italian = checkOffline(systemBackend(), "Ciao, come stai oggi amico mio");
    EXPECT_EQ(italian.status, ResultStatus::unclear);
    EXPECT_EQ(italian.detectedLanguage, "it");

    CorrectResponse gibberish = checkOffline(systemBackend(), "asdf qwer zxcv");
    EXPECT_EQ(gibberish.status, ResultStatus::unclear);
    EXPECT_TRUE(gibberish.fixes.empty());
}

TEST(OfflineBackendTest, WritesReasonsInTheExplanationLanguage) {
    CorrectResponse vietnamese = checkOffline(systemBackend(), "She buyed it", "en", "vi");
    ASSERT_EQ(vietnamese.fixes.size(), 1u);
    EXPECT_EQ(vietnamese.fixes[0].why, "Động từ bất quy tắc: dạng quá khứ khác.");
    EXPECT_EQ(vietnamese.explanation, "Đã sửa 1 lỗi.");

    CorrectResponse english = checkOffline(systemBackend(), "She buyed it", "en", "en");
    CorrectResponse spanish = checkOffline(systemBackend(), "She buyed it", "en", "es");
    EXPECT_EQ(spanish, english);
    EXPECT_EQ(english.explanation, "Corrected 1 mistake.");
}

TEST(OfflineBackendTest, SkipsSuggestionsForVeryLongWords) {
    CorrectResponse response =
        checkOffline(systemBackend(), "This is a misspelledwordthatgoesonandonforever sentence");
    EXPECT_TRUE(response.fixes.empty());
    EXPECT_NE(response.status, ResultStatus::corrected);
}

TEST(OfflineBackendTest, CapsTheSuggestionsPerRequest) {
    std::string text = "The";
    for (const char* word : {"aplpe", "bananna", "cherri", "grappe", "lemmon", "mangoe", "oranje", "peech",
                             "plumm", "raisn", "strawbery", "tomatoe", "waterlemon", "appricot", "papaja"})
        text += std::string(" good ") + word + " is nice and sweet and";
    text += " done";
    CorrectResponse response = checkOffline(systemBackend(), text);
    EXPECT_EQ(response.status, ResultStatus::corrected);
    EXPECT_EQ(response.fixes.size(), OfflineBackend::maxSuggestionsPerRequest);
}

TEST(OfflineBackendTest, ConfigurationListsTheLanguagesItHasDictionariesFor) {
    RemoteConfig config = systemBackend().config();
    std::vector<std::string> codes;
    for (const LanguageInfo& language : config.targetLanguages) {
        codes.push_back(language.code);
        EXPECT_EQ(language, *RemoteConfig::fallback().language(language.code));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "vi", "es", "fr", "de"}));
    EXPECT_EQ(config.explainLanguages, (std::vector<std::string>{"en", "vi"}));
}

TEST(OfflineBackendTest, ServesOnlyTheDictionariesThatArePresent) {
    std::filesystem::path directory = std::filesystem::path(testing::TempDir()) / "clarivo-one-dictionary";
    std::filesystem::create_directories(directory);
    for (const char* extension : {".aff", ".dic"})
        std::filesystem::copy_file(systemDictionaries / (std::string("en_US") + extension),
                                   directory / (std::string("en_US") + extension),
                                   std::filesystem::copy_options::overwrite_existing);
    OfflineBackend backend(directory);
    awaitLoaded(backend);
    EXPECT_EQ(backend.config().targetLanguages.size(), 1u);
    EXPECT_EQ(checkOffline(backend, "Ich habe heute einen Apfel gegessen", "de").status,
              ResultStatus::unclear);
    EXPECT_EQ(checkOffline(backend, "I recieved it", "en").status, ResultStatus::corrected);

    OfflineBackend empty(directory / "missing");
    awaitLoaded(empty);
    EXPECT_TRUE(empty.config().targetLanguages.empty());
    EXPECT_EQ(checkOffline(empty, "I recieved it", "en").status, ResultStatus::unclear);
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace clarivo
