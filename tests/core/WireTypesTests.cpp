#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/RemoteConfig.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

const CorrectRequest sampleRequest{"hi there", "en", "vi", Tone::professional};

TEST(CorrectRequestTest, CacheKeyJoinsToneLanguagesAndTextUnescaped) {
    EXPECT_EQ(sampleRequest.cacheKey(), "professional|en|vi|hi there");
    CorrectRequest piped{"a|b", "zh-CN", "en", Tone::natural};
    EXPECT_EQ(piped.cacheKey(), "natural|zh-CN|en|a|b");
}

TEST(CorrectRequestTest, EncodesCompactlyAndRoundTrips) {
    std::string encoded = json::encode(sampleRequest);
    EXPECT_EQ(encoded,
              R"({"explainLanguage":"vi","targetLanguage":"en","text":"hi there","tone":"professional"})");
    EXPECT_EQ(json::decode<CorrectRequest>(encoded), sampleRequest);
}

TEST(CorrectRequestTest, EncodingReplacesIllFormedUtf8) {
    CorrectRequest broken{std::string("ok \xC3\x28 \xFF end"), "en", "en", Tone::natural};
    std::string encoded = json::encode(broken);
    std::optional<CorrectRequest> decoded = json::decode<CorrectRequest>(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, "ok \xEF\xBF\xBD( \xEF\xBF\xBD end");
}

TEST(CorrectRequestTest, DecodingFailsOnMissingNullOrMistypedFields) {
    for (const char* body : {
             R"({"targetLanguage":"en","explainLanguage":"en","tone":"natural"})",
             R"({"text":null,"targetLanguage":"en","explainLanguage":"en","tone":"natural"})",
             R"({"text":1,"targetLanguage":"en","explainLanguage":"en","tone":"natural"})",
             R"({"text":"a","targetLanguage":"en","explainLanguage":"en","tone":"casual"})",
             R"({"text":"a","targetLanguage":"en","explainLanguage":"en"})",
         }) {
        EXPECT_FALSE(json::decode<CorrectRequest>(body)) << body;
    }
}

TEST(CorrectRequestTest, UnknownKeysAreIgnoredWhateverNumberTheyHold) {
    const std::string known =
        R"("text":"a \"1e999\" b","targetLanguage":"en","explainLanguage":"en","tone":"natural")";
    for (const std::string& unknown : {std::string(5000, '9'), "-" + std::string(400, '1') + ".5e10",
                                       std::string("1e999"), std::string("[1e400,{\"x\":2E+999}]")}) {
        std::optional<CorrectRequest> decoded =
            json::decode<CorrectRequest>("{\"extra\":" + unknown + "," + known + "}");
        ASSERT_TRUE(decoded) << unknown.substr(0, 40);
        EXPECT_EQ(decoded->text, "a \"1e999\" b") << "strings are left as they are";
    }
    EXPECT_FALSE(json::decode<CorrectRequest>(
        R"({"text":1e999,"targetLanguage":"en","explainLanguage":"en","tone":"natural"})"))
        << "a known key still needs its kind";
    EXPECT_FALSE(json::decode<CorrectRequest>("{\"extra\":1e999," + known)) << "and the text must be JSON";
}

TEST(ToneTest, RawValues) {
    EXPECT_EQ(toneFromRaw("natural"), Tone::natural);
    EXPECT_EQ(toneFromRaw("professional"), Tone::professional);
    EXPECT_EQ(toneFromRaw("Natural"), std::nullopt);
    EXPECT_EQ(allTones.front(), Tone::natural);
}

struct ResponseCase {
    const char* name;
    const char* body;
    std::optional<CorrectResponse> expected;
};

const CorrectResponse unchangedOnly{ResultStatus::unchanged, "", "", std::nullopt, std::nullopt, {}, {}};

class CorrectResponseDecodingTest : public testing::TestWithParam<ResponseCase> {};

TEST_P(CorrectResponseDecodingTest, Decodes) {
    EXPECT_EQ(json::decode<CorrectResponse>(GetParam().body), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorrectResponseDecodingTest,
    testing::Values(
        ResponseCase{"statusOnly", R"({"status":"unchanged"})", unchangedOnly},
        ResponseCase{"nullsAreEmpty",
                     R"({"status":"unchanged","suggestion":null,"explanation":null,"fixes":null,)"
                     R"("alternatives":null,"detectedLanguage":null,"targetLanguage":null})",
                     unchangedOnly},
        ResponseCase{"unknownKeysIgnored", R"({"status":"unchanged","score":0.5,"extra":{"a":[1]}})",
                     unchangedOnly},
        ResponseCase{"full",
                     R"({"status":"corrected","suggestion":"I went.","explanation":"Past tense.",)"
                     R"("detectedLanguage":"en","targetLanguage":"en",)"
                     R"("fixes":[{"from":"go","to":"went","why":"past"}],)"
                     R"("alternatives":[{"text":"I left."},{"text":"I headed off.","note":"casual"}]})",
                     CorrectResponse{ResultStatus::corrected,
                                     "I went.",
                                     "Past tense.",
                                     "en",
                                     "en",
                                     {{"go", "went", "past"}},
                                     {{"I left.", std::nullopt}, {"I headed off.", "casual"}}}},
        ResponseCase{"unknownStatus", R"({"status":"fixed"})", std::nullopt},
        ResponseCase{"missingStatus", R"({"suggestion":"x"})", std::nullopt},
        ResponseCase{"nullStatus", R"({"status":null})", std::nullopt},
        ResponseCase{"fixWithoutWhy", R"({"status":"corrected","fixes":[{"from":"a","to":"b"}]})",
                     std::nullopt},
        ResponseCase{"alternativeWithoutText", R"({"status":"corrected","alternatives":[{"note":"n"}]})",
                     std::nullopt},
        ResponseCase{"mistypedSuggestion", R"({"status":"corrected","suggestion":5})", std::nullopt},
        ResponseCase{"fixesNotAList", R"({"status":"corrected","fixes":{}})", std::nullopt},
        ResponseCase{"notAnObject", R"(["status","unchanged"])", std::nullopt},
        ResponseCase{"notJson", "status: unchanged", std::nullopt}, ResponseCase{"empty", "", std::nullopt},
        ResponseCase{"truncated", R"({"status":"uncha)", std::nullopt},
        ResponseCase{"illFormedUtf8", "{\"status\":\"unchanged\",\"suggestion\":\"\xC3\x28\"}",
                     std::nullopt}),
    testing_support::CaseName());

TEST(CorrectResponseTest, EncodingLeavesOutOnlyAbsentLanguages) {
    EXPECT_EQ(json::encode(unchangedOnly),
              R"({"alternatives":[],"explanation":"","fixes":[],"status":"unchanged","suggestion":""})");
    CorrectResponse withLanguage = unchangedOnly;
    withLanguage.detectedLanguage = "vi";
    withLanguage.alternatives = {{"Xin chào", std::nullopt}};
    std::string encoded = json::encode(withLanguage);
    EXPECT_NE(encoded.find(R"("detectedLanguage":"vi")"), std::string::npos);
    EXPECT_EQ(encoded.find("targetLanguage"), std::string::npos);
    EXPECT_EQ(encoded.find("note"), std::string::npos);
    EXPECT_EQ(json::decode<CorrectResponse>(encoded), withLanguage);
}

TEST(CorrectResponseTest, EqualityComparesEveryField) {
    CorrectResponse other = unchangedOnly;
    other.fixes = {{"a", "b", "c"}};
    EXPECT_NE(other, unchangedOnly);
    CorrectResponse noted = other;
    noted.alternatives = {{"x", "note"}};
    CorrectResponse unnoted = other;
    unnoted.alternatives = {{"x", std::nullopt}};
    EXPECT_NE(noted, unnoted);
}

TEST(RemoteConfigTest, FallbackTable) {
    const RemoteConfig& fallback = RemoteConfig::fallback();
    std::vector<std::string> codes;
    for (const LanguageInfo& language : fallback.targetLanguages)
        codes.push_back(language.code);
    std::vector<std::string> expected{"en", "vi", "es", "fr", "de", "ja", "ko", "zh-CN"};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(fallback.explainLanguages, expected);
    ASSERT_NE(fallback.language("vi"), nullptr);
    EXPECT_EQ(*fallback.language("vi"),
              (LanguageInfo{"vi", "Vietnamese", "Tiếng Việt", "tiếng Việt", "vi-VN"}));
    EXPECT_EQ(*fallback.language("zh-CN"),
              (LanguageInfo{"zh-CN", "Chinese (Simplified)", "简体中文", "tiếng Trung (giản thể)", "zh-CN"}));
}

TEST(RemoteConfigTest, LanguageLookupIsExactAndBcp47FallsBackToTheCode) {
    const RemoteConfig& fallback = RemoteConfig::fallback();
    EXPECT_EQ(fallback.language("zh"), nullptr);
    EXPECT_EQ(fallback.language("EN"), nullptr);
    EXPECT_EQ(fallback.bcp47("ja"), "ja-JP");
    EXPECT_EQ(fallback.bcp47("pt-BR"), "pt-BR");
    RemoteConfig noTag{{{"pt", "Portuguese", std::nullopt, std::nullopt, std::nullopt}}, {"pt"}};
    EXPECT_EQ(noTag.bcp47("pt"), "pt");
}

TEST(RemoteConfigTest, DecodingNeedsBothKeysAndWellFormedLanguages) {
    EXPECT_EQ(json::decode<RemoteConfig>(json::encode(RemoteConfig::fallback())), RemoteConfig::fallback());
    EXPECT_FALSE(json::decode<RemoteConfig>(R"({"targetLanguages":[]})"));
    EXPECT_FALSE(json::decode<RemoteConfig>(R"({"explainLanguages":["en"]})"));
    EXPECT_FALSE(json::decode<RemoteConfig>(R"({"targetLanguages":[{"code":"en"}],"explainLanguages":[]})"));
    EXPECT_FALSE(json::decode<RemoteConfig>(R"({"targetLanguages":[],"explainLanguages":["en",1]})"));
    auto minimal = json::decode<RemoteConfig>(
        R"({"targetLanguages":[{"code":"en","name":"English","bcp47":null}],"explainLanguages":[],"v":2})");
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->targetLanguages.at(0),
              (LanguageInfo{"en", "English", std::nullopt, std::nullopt, std::nullopt}));
}

TEST(LanguageInfoTest, HashFollowsEquality) {
    LanguageInfo a{"en", "English", "English", std::nullopt, "en-US"};
    LanguageInfo b = a;
    EXPECT_EQ(std::hash<LanguageInfo>{}(a), std::hash<LanguageInfo>{}(b));
    b.viName = "tiếng Anh";
    EXPECT_NE(a, b);
}

} // namespace
} // namespace clarivo
