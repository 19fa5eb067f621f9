#include "app/platform/SpeechLocales.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace clarivo {
namespace {

// The shape of the speech-dispatcher list: en_GB before en_US, a language with one odd territory.
const std::vector<SpeechLocale> engineLocales{
    {"en_GB", "en", "GB", false}, {"fr_CH", "fr", "CH", false}, {"vi_VN", "vi", "VN", true},
    {"en_US", "en", "US", true},  {"fr_FR", "fr", "FR", true},  {"es_419", "es", "419", false},
    {"ar_MR", "ar", "MR", false}, {"zh_CN", "zh", "CN", true},
};

struct LocaleCase {
    std::string name;
    std::string tag;
    std::optional<std::string> found;
};

class SpeechLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(SpeechLocaleTest, FindsTheLocaleOfATag) {
    const LocaleCase& c = GetParam();
    const std::optional<SpeechLocale> locale = findSpeechLocale(engineLocales, c.tag);
    EXPECT_EQ(locale ? std::optional<std::string>(locale->name) : std::nullopt, c.found);
}

INSTANTIATE_TEST_SUITE_P(Tags, SpeechLocaleTest,
                         ::testing::Values(LocaleCase{"exactRegion", "en-GB", "en_GB"},
                                           LocaleCase{"regionMustMatch", "en-AU", std::nullopt},
                                           LocaleCase{"bareLanguageTakesItsUsualTerritory", "en", "en_US"},
                                           LocaleCase{"bareLanguageElseTheFirst", "ar", "ar_MR"},
                                           LocaleCase{"caseAndUnderscore", "VI_vn", "vi_VN"},
                                           LocaleCase{"numericRegion", "es-419", "es_419"},
                                           LocaleCase{"scriptBeforeRegion", "zh-Hans-CN", "zh_CN"},
                                           LocaleCase{"unknownLanguage", "xx", std::nullopt},
                                           LocaleCase{"empty", "", std::nullopt},
                                           LocaleCase{"onlySeparators", "-_", std::nullopt}),
                         testing_support::CaseName());

} // namespace
} // namespace clarivo
