#include "FakeChatServer.h"
#include "HttpTestClient.h"
#include "ManualClock.h"
#include "RunningService.h"

#include "service/Log.h"
#include "service/ModelBackend.h"
#include "support/CaseName.h"

#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace clarivo {
namespace {

using service::BackendFailure;
using service::BackendResult;
using service::ModelBackend;
using testing::HasSubstr;
using testing_support::FakeChatServer;

const CorrectRequest englishRequest{"She buyed a car.", "en", "vi", Tone::professional};

constexpr const char* validContent =
    R"({"status":"corrected","suggestion":"She bought a car.","explanation":"Quá khứ của buy là bought.",)"
    R"("detectedLanguage":"en","targetLanguage":"en","fixes":[{"from":"buyed","to":"bought","why":"Động từ bất quy tắc."}],)"
    R"("alternatives":[{"text":"She purchased a car.","note":"Trang trọng hơn."},{"text":"She got a car.","note":""}]})";

class ModelBackendTest : public testing::Test {
protected:
    ModelBackend backend(std::chrono::milliseconds timeout = std::chrono::milliseconds(0)) {
        return ModelBackend(ModelBackend::Settings{server_.baseURL(), "test-model", "test-key", timeout});
    }

    BackendResult ask(const CorrectRequest& request = englishRequest) {
        return backend().correct(request, deadline_);
    }

    FakeChatServer server_;
    service::SteadyClock clock_;
    service::WorkDeadline deadline_{clock_, clock_.now() + std::chrono::seconds(5)};
};

TEST_F(ModelBackendTest, PassesOnAValidAnswer) {
    server_.answerWithContent(validContent);
    BackendResult result = ask();
    ASSERT_TRUE(std::holds_alternative<CorrectResponse>(result));
    const auto& response = std::get<CorrectResponse>(result);
    EXPECT_EQ(response.status, ResultStatus::corrected);
    EXPECT_EQ(response.suggestion, "She bought a car.");
    ASSERT_EQ(response.fixes.size(), 1u);
    EXPECT_EQ(response.fixes[0], (Fix{"buyed", "bought", "Động từ bất quy tắc."}));
    ASSERT_EQ(response.alternatives.size(), 2u);
    EXPECT_EQ(response.alternatives[0].note, "Trang trọng hơn.");
    EXPECT_EQ(response.alternatives[1].note, std::nullopt);
    EXPECT_EQ(response.targetLanguage, "en");
}

TEST_F(ModelBackendTest, AsksWithTheSchemaTheLanguagesAndTheTone) {
    server_.answerWithContent(validContent);
    ask();
    EXPECT_EQ(server_.lastPath(), "/v1/chat/completions");
    EXPECT_EQ(server_.lastAuthorization(), "Bearer test-key");
    std::optional<json::Json> body = json::parse(server_.lastBody());
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["model"], "test-model");
    EXPECT_EQ((*body)["response_format"]["type"], "json_schema");
    EXPECT_EQ((*body)["response_format"]["json_schema"]["strict"], true);
    const json::Json& schema = (*body)["response_format"]["json_schema"]["schema"];
    EXPECT_EQ(schema["properties"]["status"]["enum"],
              (json::Json{"corrected", "translated", "unchanged", "unclear"}));
    std::optional<json::Json> question = json::parse((*body)["messages"][1]["content"].get<std::string>());
    ASSERT_TRUE(question);
    EXPECT_EQ((*question)["text"], "She buyed a car.");
    EXPECT_EQ((*question)["targetLanguage"], "en (English)");
    EXPECT_EQ((*question)["explainLanguage"], "vi (Vietnamese)");
    EXPECT_EQ((*question)["tone"], "professional");
    EXPECT_THAT((*body)["messages"][0]["content"].get<std::string>(), HasSubstr("translate"));
}

TEST_F(ModelBackendTest, PassesOnATranslation) {
    server_.answerWithContent(
        R"({"status":"translated","suggestion":"I love you","explanation":"","detectedLanguage":"vi",)"
        R"("targetLanguage":"en","fixes":[],"alternatives":[]})");
    BackendResult result = ask(CorrectRequest{"Tôi yêu em", "en", "en", Tone::natural});
    ASSERT_TRUE(std::holds_alternative<CorrectResponse>(result));
    EXPECT_EQ(std::get<CorrectResponse>(result).status, ResultStatus::translated);
    EXPECT_EQ(std::get<CorrectResponse>(result).detectedLanguage, "vi");
    std::optional<json::Json> body = json::parse(server_.lastBody());
    ASSERT_TRUE(body);
    EXPECT_THAT((*body)["messages"][1]["content"].get<std::string>(), HasSubstr("Tôi yêu em"));
}

struct InvalidAnswerCase {
    const char* name;
    std::string content;
};

class InvalidModelAnswerTest : public ModelBackendTest,
                               public testing::WithParamInterface<InvalidAnswerCase> {};

TEST_P(InvalidModelAnswerTest, IsAnUpstreamFailure) {
    server_.answerWithContent(GetParam().content);
    BackendResult result = ask();
    ASSERT_TRUE(std::holds_alternative<BackendFailure>(result));
    EXPECT_EQ(std::get<BackendFailure>(result), BackendFailure::upstream);
}

const std::string rest =
    R"("explanation":"","detectedLanguage":"en","targetLanguage":"en","alternatives":[])";

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidModelAnswerTest,
    testing::Values(
        InvalidAnswerCase{"notJson", "Sure! Here is the corrected text: She bought a car."},
        InvalidAnswerCase{"fencedJson", std::string("```json\n") + validContent + "\n```"},
        InvalidAnswerCase{"array", "[]"},
        InvalidAnswerCase{"missingStatus", R"({"suggestion":"x","fixes":[],)" + rest + "}"},
        InvalidAnswerCase{"unknownStatus", R"({"status":"fixed","suggestion":"x","fixes":[],)" + rest + "}"},
        InvalidAnswerCase{"fixWithoutWhy",
                          R"({"status":"corrected","suggestion":"x","fixes":[{"from":"a","to":"b"}],)" +
                              rest + "}"},
        InvalidAnswerCase{"suggestionNotAString",
                          R"({"status":"corrected","suggestion":7,"fixes":[],)" + rest + "}"},
        InvalidAnswerCase{"correctedWithoutSuggestion",
                          R"({"status":"corrected","suggestion":"","fixes":[],)" + rest + "}"},
        InvalidAnswerCase{
            "unchangedWithFixes",
            R"({"status":"unchanged","suggestion":"x","fixes":[{"from":"a","to":"b","why":"c"}],)" + rest +
                "}"},
        InvalidAnswerCase{"missingFixes", R"({"status":"unchanged","suggestion":"x",)" + rest + "}"},
        InvalidAnswerCase{
            "fixNotInTheText",
            R"({"status":"corrected","suggestion":"She buyed a car.","fixes":[{"from":"banana",)"
            R"("to":"apple","why":"c"}],)" +
                rest + "}"},
        InvalidAnswerCase{
            "suggestionNotReachedByTheFixes",
            R"({"status":"corrected","suggestion":"She bought a house.","fixes":[{"from":"buyed",)"
            R"("to":"bought","why":"c"}],)" +
                rest + "}"},
        InvalidAnswerCase{"fixesOutOfOrder",
                          R"({"status":"corrected","suggestion":"He bought a car.","fixes":[{"from":"buyed",)"
                          R"("to":"bought","why":"c"},{"from":"She","to":"He","why":"c"}],)" +
                              rest + "}"},
        InvalidAnswerCase{"translationWithAFixNotInTheText",
                          R"({"status":"translated","suggestion":"Elle a acheté une voiture.","fixes":[)"
                          R"({"from":"banana","to":"apple","why":"c"}],)" +
                              rest + "}"}),
    testing_support::CaseName());

TEST_F(ModelBackendTest, AnswerThatIsNoChatCompletionIsAnUpstreamFailure) {
    server_.answer(200, R"({"object":"error","message":"model not found"})");
    EXPECT_EQ(std::get<BackendFailure>(ask()), BackendFailure::upstream);
    server_.answer(500, R"({"error":"overloaded"})");
    EXPECT_EQ(std::get<BackendFailure>(ask()), BackendFailure::upstream);
}

TEST_F(ModelBackendTest, StopsWaitingOnceTheCheckIsAnsweredWithoutIt) {
    server_.hold();
    auto result =
        std::async(std::launch::async, [&] { return backend().correct(englishRequest, deadline_); });
    deadline_.abandon();
    EXPECT_EQ(std::get<BackendFailure>(result.get()), BackendFailure::timeout);
    server_.release();
}

TEST_F(ModelBackendTest, TimesOut) {
    server_.hold();
    BackendResult result = backend(std::chrono::milliseconds(100)).correct(englishRequest, deadline_);
    server_.release();
    ASSERT_TRUE(std::holds_alternative<BackendFailure>(result));
    EXPECT_EQ(std::get<BackendFailure>(result), BackendFailure::timeout);
}

TEST_F(ModelBackendTest, ThroughTheServiceAnInvalidAnswerIs502AndTheKeyIsNeverLogged) {
    std::vector<std::string> lines;
    std::mutex mutex;
    service::log::setSink([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    ModelBackend model(ModelBackend::Settings{server_.baseURL(), "test-model", "secret-key-123", {}});
    testing_support::ManualClock clock;
    {
        testing_support::RunningService running(model, clock);
        server_.answerWithContent("not json");
        auto invalid =
            testing_support::postCheck(running.port(), testing_support::checkBody("She buyed a car."));
        EXPECT_EQ(invalid.status, 502);
        EXPECT_EQ(invalid.body, R"({"error":{"code":"upstream"}})");
        server_.answerWithContent(validContent);
        auto valid =
            testing_support::postCheck(running.port(), testing_support::checkBody("She buyed a car."));
        EXPECT_EQ(valid.status, 200);
        EXPECT_EQ(json::decode<RemoteConfig>(
                      testing_support::httpRequest(running.port(), "GET", "/v1/config", std::nullopt).body),
                  RemoteConfig::fallback());
    }
    service::log::setSink({});
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_THAT(line, testing::Not(HasSubstr("secret-key-123")));
        EXPECT_THAT(line, testing::Not(HasSubstr("buyed")));
    }
}

} // namespace
} // namespace clarivo
