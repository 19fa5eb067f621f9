#include "core/APIError.h"
#include "core/ErrorEnvelope.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

struct FromCase {
    int status;
    std::optional<std::string_view> body;
    APIError expected;
};

class APIErrorFromTest : public testing::TestWithParam<FromCase> {};

TEST_P(APIErrorFromTest, MapsStatusAndRetryAfter) {
    EXPECT_EQ(APIError::from(GetParam().status, GetParam().body), GetParam().expected);
}

const std::string_view retry12 = R"({"error":{"code":"rate_limited","retryAfter":12}})";
const std::string_view retry30 = R"({"error":{"retryAfter":30}})";

INSTANTIATE_TEST_SUITE_P(
    Statuses, APIErrorFromTest,
    testing::Values(FromCase{400, std::nullopt, APIError::invalidRequest()},
                    FromCase{401, retry12, APIError::unauthorized()}, FromCase{413, {}, APIError::tooLong()},
                    FromCase{429, retry12, APIError::rateLimited(12)},
                    FromCase{429, "", APIError::rateLimited()},
                    FromCase{429, "not json", APIError::rateLimited()},
                    FromCase{429, R"({"retryAfter":12})", APIError::rateLimited()},
                    FromCase{429, R"({"error":"slow down"})", APIError::rateLimited()},
                    FromCase{429, R"({"error":{"retryAfter":"12"}})", APIError::rateLimited()},
                    FromCase{429, R"({"error":{"retryAfter":1.5}})", APIError::rateLimited()},
                    FromCase{429, R"({"error":{"code":7,"retryAfter":12}})", APIError::rateLimited()},
                    FromCase{429, R"({"error":{"retryAfter":99999999999}})", APIError::rateLimited()},
                    FromCase{429, std::nullopt, APIError::rateLimited()},
                    FromCase{503, retry30, APIError::busy(30)}, FromCase{503, "{}", APIError::busy()},
                    FromCase{502, retry30, APIError::upstream()}, FromCase{504, {}, APIError::timeout()},
                    FromCase{500, retry30, APIError::server(500)}, FromCase{404, {}, APIError::server(404)},
                    FromCase{501, {}, APIError::server(501)}, FromCase{402, {}, APIError::server(402)},
                    FromCase{505, {}, APIError::server(505)}, FromCase{302, {}, APIError::server(302)},
                    FromCase{200, {}, APIError::server(200)}));

TEST(APIErrorTest, MessageKeys) {
    const std::pair<APIError, std::string_view> cases[] = {
        {APIError::rateLimited(12), "error.rateLimited"}, {APIError::busy(), "error.busy"},
        {APIError::server(500), "error.server"},          {APIError::invalidRequest(), "error.invalid"},
        {APIError::unauthorized(), "error.unauthorized"}, {APIError::tooLong(), "error.tooLong"},
        {APIError::timeout(), "error.timeout"},           {APIError::upstream(), "error.server"},
        {APIError::offline(), "error.offline"},           {APIError::badResponse(), "error.server"},
    };
    for (const auto& [error, key] : cases)
        EXPECT_EQ(error.messageKey(), key) << key;
}

TEST(APIErrorTest, RetryAfterOnlyForRateLimitAndBusy) {
    EXPECT_EQ(APIError::rateLimited(12).retryAfter(), 12);
    EXPECT_EQ(APIError::busy(30).retryAfter(), 30);
    EXPECT_EQ(APIError::busy().retryAfter(), std::nullopt);
    EXPECT_EQ(APIError::server(429).retryAfter(), std::nullopt);
}

TEST(APIErrorTest, EqualityComparesCaseAndPayload) {
    EXPECT_NE(APIError::rateLimited(12), APIError::rateLimited());
    EXPECT_NE(APIError::rateLimited(12), APIError::busy(12));
    EXPECT_EQ(APIError::server(500), APIError::server(500));
    EXPECT_NE(APIError::server(500), APIError::server(502));
    EXPECT_NE(APIError::server(0), APIError::badResponse());
}

TEST(ErrorEnvelopeTest, EncodesTheServiceErrorBody) {
    ErrorEnvelope envelope{"rate_limited", 12};
    std::string encoded = json::encode(envelope);
    EXPECT_EQ(encoded, R"({"error":{"code":"rate_limited","retryAfter":12}})");
    EXPECT_EQ(json::decode<ErrorEnvelope>(encoded), envelope);
    EXPECT_EQ(json::encode(ErrorEnvelope{"bad_request", std::nullopt}),
              R"({"error":{"code":"bad_request"}})");
}

} // namespace
} // namespace clarivo
