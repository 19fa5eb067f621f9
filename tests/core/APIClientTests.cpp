#include "core/APIClient.h"

#include "support/CaseName.h"
#include "support/ManualLoop.h"
#include "support/ScriptedTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace clarivo {
namespace {

using testing_support::ManualLoop;
using testing_support::ScriptedTransport;

const CorrectRequest hello{"I has a cat", "en", "vi", Tone::professional};
constexpr std::string_view validAnswer = R"({"status":"corrected","suggestion":"I have a cat"})";

CorrectResponse validResponse() {
    return *json::decode<CorrectResponse>(validAnswer);
}

class APIClientTest : public testing::Test {
protected:
    APIClient clientAt(std::string baseURL) {
        return APIClient(loop, std::move(baseURL), "1.4.2", installID, transport, 15);
    }

    std::optional<CallResult<CorrectResponse>> correct(const APIClient& via, const CorrectRequest& request,
                                                       CancellationToken token = {}) {
        std::optional<CallResult<CorrectResponse>> outcome;
        via.correct(request, std::move(token),
                    [&](CallResult<CorrectResponse> result) { outcome = std::move(result); });
        EXPECT_FALSE(outcome) << "completed inside the call";
        loop.runDue();
        return outcome;
    }

    std::optional<CallResult<RemoteConfig>> config(const APIClient& via) {
        std::optional<CallResult<RemoteConfig>> outcome;
        via.config({}, [&](CallResult<RemoteConfig> result) { outcome = std::move(result); });
        loop.runDue();
        return outcome;
    }

    ManualLoop loop;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>(loop);
    const std::string installID = "0f8fad5b-d9cb-469f-a165-70867728950e";
    APIClient client = clientAt(std::string(APIClient::defaultBaseURL));
};

TEST_F(APIClientTest, OverLongTextFailsWithoutReachingTheTransport) {
    transport->setReply(HTTPResponse{200, std::string(validAnswer)});
    CorrectRequest longText = hello;
    longText.text = std::string(1001, 'a');
    EXPECT_EQ(correct(client, longText), CallResult<CorrectResponse>(APIError::tooLong()));
    EXPECT_TRUE(transport->requests().empty());

    longText.text.pop_back();
    EXPECT_EQ(correct(client, longText), CallResult<CorrectResponse>(validResponse()));
}

TEST_F(APIClientTest, CheckCallCarriesHeadersAndTheEncodedRequest) {
    transport->setReply(HTTPResponse{200, std::string(validAnswer)});
    correct(client, hello);
    ASSERT_EQ(transport->requests().size(), 1u);
    const HTTPRequest& sent = transport->requests()[0];
    EXPECT_EQ(sent.url, "http://127.0.0.1:8427/v1/correct/text");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.timeout, 15);
    ASSERT_TRUE(sent.header("x-clarivo-client"));
    EXPECT_EQ(*sent.header("X-Clarivo-Client"), "linux/1.4.2");
    ASSERT_TRUE(sent.header("X-Clarivo-Install"));
    EXPECT_EQ(*sent.header("X-Clarivo-Install"), installID);
    ASSERT_TRUE(sent.header("Accept"));
    EXPECT_EQ(*sent.header("Accept"), "application/json");
    ASSERT_TRUE(sent.header("Content-Type"));
    EXPECT_EQ(*sent.header("Content-Type"), "application/json");
    ASSERT_TRUE(sent.body);
    EXPECT_EQ(json::decode<CorrectRequest>(*sent.body), hello);
}

TEST_F(APIClientTest, ConfigCallHasNoBodyAndNoContentType) {
    transport->setReply(HTTPResponse{200, json::encode(RemoteConfig::fallback())});
    EXPECT_EQ(config(client), CallResult<RemoteConfig>(RemoteConfig::fallback()));
    const HTTPRequest& sent = transport->requests().at(0);
    EXPECT_EQ(sent.url, "http://127.0.0.1:8427/v1/config");
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.timeout, 15);
    EXPECT_TRUE(sent.header("X-Clarivo-Client"));
    EXPECT_TRUE(sent.header("X-Clarivo-Install"));
    EXPECT_TRUE(sent.header("Accept"));
    EXPECT_FALSE(sent.header("Content-Type"));
    EXPECT_FALSE(sent.body);
}

TEST_F(APIClientTest, PathsLandBelowABaseWithoutTrailingSlash) {
    EXPECT_EQ(clientAt("https://service.example/v1").makeConfigRequest().url,
              "https://service.example/v1/config");
}

struct AnswerCase {
    const char* name;
    TransportResult answer;
    CallResult<CorrectResponse> expected;
};

class APIClientAnswerTest : public APIClientTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(APIClientAnswerTest, MapsToTheCallsResult) {
    transport->setReply(GetParam().answer);
    EXPECT_EQ(correct(client, hello), GetParam().expected);
}

using Kind = TransportError::Kind;

INSTANTIATE_TEST_SUITE_P(
    Answers, APIClientAnswerTest,
    testing::Values(
        AnswerCase{"Success", HTTPResponse{200, std::string(validAnswer)}, validResponse()},
        AnswerCase{"Success299", HTTPResponse{299, std::string(validAnswer)}, validResponse()},
        AnswerCase{"UndecodableBody", HTTPResponse{200, R"({"suggestion":"x"})"}, APIError::badResponse()},
        AnswerCase{"NotJson", HTTPResponse{200, "<html>"}, APIError::badResponse()},
        AnswerCase{"EmptyBody", HTTPResponse{200, ""}, APIError::badResponse()},
        AnswerCase{"NoContent", HTTPResponse{204, ""}, APIError::badResponse()},
        AnswerCase{"RateLimited", HTTPResponse{429, R"({"error":{"retryAfter":12}})"},
                   APIError::rateLimited(12)},
        AnswerCase{"Busy", HTTPResponse{503, ""}, APIError::busy()},
        AnswerCase{"ServerError", HTTPResponse{500, std::string(validAnswer)}, APIError::server(500)},
        AnswerCase{"Redirect", HTTPResponse{302, ""}, APIError::server(302)},
        AnswerCase{"NoHTTPAnswer", APIError::badResponse(), APIError::badResponse()},
        AnswerCase{"TimedOut", TransportError{Kind::timedOut, ""}, APIError::timeout()},
        AnswerCase{"NoConnection", TransportError{Kind::noConnection, ""}, APIError::offline()},
        AnswerCase{"OtherTransportError", TransportError{Kind::other, ""}, APIError::server(0)},
        AnswerCase{"Cancelled", TransportError{Kind::cancelled, ""}, Cancelled{}}),
    testing_support::CaseName());

TEST_F(APIClientTest, UndecodableConfigIsABadResponse) {
    transport->setReply(HTTPResponse{200, R"({"targetLanguages":[]})"});
    EXPECT_EQ(config(client), CallResult<RemoteConfig>(APIError::badResponse()));
}

TEST_F(APIClientTest, CancellingTheTokenEndsTheCallAsCancelled) {
    CancellationToken token;
    std::optional<CallResult<CorrectResponse>> outcome;
    client.correct(hello, token, [&](CallResult<CorrectResponse> result) { outcome = std::move(result); });
    loop.runDue();
    ASSERT_EQ(transport->waiting(), 1u);
    token.cancel();
    loop.runDue();
    EXPECT_EQ(outcome, CallResult<CorrectResponse>(Cancelled{}));
}

TEST_F(APIClientTest, RefusesToSendTextInClearOverANetwork) {
    transport->setReply(HTTPResponse{200, std::string(validAnswer)});
    APIClient refused = clientAt("http://service.example/v1/");
    EXPECT_EQ(correct(refused, hello), CallResult<CorrectResponse>(APIError::server(0)));
    EXPECT_EQ(config(refused), CallResult<RemoteConfig>(APIError::server(0)));
    EXPECT_TRUE(transport->requests().empty());
}

struct BaseURLCase {
    const char* name;
    const char* url;
    bool allowed;
};

class APIClientBaseURLTest : public testing::TestWithParam<BaseURLCase> {};

TEST_P(APIClientBaseURLTest, AllowsHTTPSAndLoopbackOnly) {
    EXPECT_EQ(APIClient::isPrivateBaseURL(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    URLs, APIClientBaseURLTest,
    testing::Values(BaseURLCase{"Default", APIClient::defaultBaseURL.data(), true},
                    BaseURLCase{"HTTPS", "https://service.example/v1/", true},
                    BaseURLCase{"HTTPSUpperCase", "HTTPS://service.example/v1/", true},
                    BaseURLCase{"Loopback8", "http://127.1.2.3/v1/", true},
                    BaseURLCase{"Localhost", "http://LocalHost:8427/v1/", true},
                    BaseURLCase{"IPv6Loopback", "http://[::1]:8427/v1/", true},
                    BaseURLCase{"LoopbackNoPath", "http://127.0.0.1:8427", true},
                    BaseURLCase{"PlainHTTP", "http://service.example/v1/", false},
                    BaseURLCase{"PrivateNetwork", "http://10.0.0.1/v1/", false},
                    BaseURLCase{"LoopbackLookalikeName", "http://127.0.0.1.service.example/v1/", false},
                    BaseURLCase{"LocalhostLookalike", "http://localhost.service.example/", false},
                    BaseURLCase{"UserInfoBeforeHost", "http://127.0.0.1@service.example/", false},
                    BaseURLCase{"UserInfoBeforeLoopback", "http://user@127.0.0.1/", false},
                    BaseURLCase{"OctalLooking", "http://0127.0.0.1/", false},
                    BaseURLCase{"OutOfRange", "http://127.0.0.256/", false},
                    BaseURLCase{"ShortForm", "http://127.1/", false},
                    BaseURLCase{"OtherIPv6", "http://[::2]/", false},
                    BaseURLCase{"BadPort", "http://127.0.0.1:x/", false},
                    BaseURLCase{"NoScheme", "127.0.0.1:8427/v1/", false},
                    BaseURLCase{"OtherScheme", "ftp://127.0.0.1/v1/", false},
                    BaseURLCase{"Empty", "", false}),
    testing_support::CaseName());

} // namespace
} // namespace clarivo
