#include "FakeBackend.h"
#include "ManualClock.h"
#include "RunningService.h"

#include "core/APIClient.h"
#include "core/CurlTransport.h"
#include "service/OfflineBackend.h"
#include "support/ManualLoop.h"

#include <future>
#include <gtest/gtest.h>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using service::BackendFailure;
using service::ServiceLimits;
using testing_support::FakeBackend;
using testing_support::ManualClock;
using testing_support::ManualLoop;
using testing_support::RunningService;

// The application's own client and transport, talking to a running service on loopback.
class ClientAgainstService {
public:
    explicit ClientAgainstService(int port)
        : transport_(std::make_shared<CurlTransport>(loop_)),
          client_(loop_, "http://127.0.0.1:" + std::to_string(port) + "/v1/", "0.1.0",
                  "8f14e45f-ceea-467f-a0e6-7f3b2c1d5e6a", transport_, 5.0) {}

    CallResult<CorrectResponse> correct(const std::string& text, const std::string& language = "en") {
        return await<CorrectResponse>([&](Completion<CorrectResponse> done) {
            client_.correct(CorrectRequest{text, language, "en", Tone::natural}, CancellationToken(), done);
        });
    }
    CallResult<RemoteConfig> config() {
        return await<RemoteConfig>(
            [&](Completion<RemoteConfig> done) { client_.config(CancellationToken(), done); });
    }

private:
    template <class T> CallResult<T> await(const std::function<void(Completion<T>)>& call) {
        std::optional<CallResult<T>> result;
        call([&result](CallResult<T> outcome) { result = std::move(outcome); });
        EXPECT_TRUE(loop_.runUntil([&result] { return result.has_value(); }, 10s));
        return result.value_or(CallResult<T>(Failure{"no answer"}));
    }

    ManualLoop loop_;
    std::shared_ptr<CurlTransport> transport_;
    APIClient client_;
};

TEST(ClientAgainstServiceTest, CorrectsThroughTheOfflineBackend) {
    ManualClock clock;
    service::OfflineBackend backend("/usr/share/hunspell");
    // A check that waits past its deadline for its dictionary is answered 504; on a loaded
    // machine loading may take longer than that.
    service::WorkDeadline open(clock, clock.now() + std::chrono::minutes(1));
    ASSERT_TRUE(backend.awaitDictionary("en", open));
    RunningService running(backend, clock);
    ClientAgainstService client(running.port());

    CallResult<CorrectResponse> fine = client.correct("This sentence is fine.");
    ASSERT_TRUE(std::holds_alternative<CorrectResponse>(fine));
    EXPECT_EQ(std::get<CorrectResponse>(fine).status, ResultStatus::unchanged);

    CallResult<CorrectResponse> fixed = client.correct("I recieve teh mesage tommorow.");
    ASSERT_TRUE(std::holds_alternative<CorrectResponse>(fixed));
    const CorrectResponse& response = std::get<CorrectResponse>(fixed);
    EXPECT_EQ(response.status, ResultStatus::corrected);
    EXPECT_EQ(response.suggestion, "I receive the message tomorrow.");
    EXPECT_EQ(response.fixes.size(), 4u);

    CallResult<RemoteConfig> config = client.config();
    ASSERT_TRUE(std::holds_alternative<RemoteConfig>(config));
    ASSERT_NE(std::get<RemoteConfig>(config).language("en"), nullptr);
}

struct StatusCase {
    const char* name;
    ServiceLimits limits;
    std::optional<BackendFailure> failure;
    bool holdBackend;
    APIError expected;
};

ServiceLimits tightRate() {
    ServiceLimits limits;
    limits.ratePerMinute = 60;
    limits.burst = 1;
    return limits;
}

ServiceLimits oneInFlight() {
    ServiceLimits limits;
    limits.workers = 1;
    limits.maxInFlight = 1;
    return limits;
}

class ClientStatusTest : public testing::TestWithParam<StatusCase> {};

// The second check of each case meets the failure; the client maps its status and body.
TEST_P(ClientStatusTest, MapsTheServiceFailureToItsError) {
    ManualClock clock;
    FakeBackend backend;
    RunningService running(backend, clock, GetParam().limits);
    if (GetParam().failure)
        backend.answer(*GetParam().failure);
    ClientAgainstService client(running.port());
    ClientAgainstService other(running.port());

    std::future<CallResult<CorrectResponse>> first;
    if (GetParam().holdBackend) {
        backend.hold();
        first = std::async(std::launch::async, [&other] { return other.correct("first"); });
        backend.waitUntilRunning(1);
    } else {
        client.correct("first");
    }
    CallResult<CorrectResponse> second = client.correct("second");
    backend.release();
    if (first.valid())
        first.get();
    ASSERT_TRUE(std::holds_alternative<APIError>(second));
    EXPECT_EQ(std::get<APIError>(second), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ClientStatusTest,
    testing::Values(StatusCase{"rateLimited", tightRate(), std::nullopt, false, APIError::rateLimited(1)},
                    StatusCase{"busy", oneInFlight(), std::nullopt, true, APIError::busy(1)},
                    StatusCase{"upstream", {}, BackendFailure::upstream, false, APIError::upstream()},
                    StatusCase{"timeout", {}, BackendFailure::timeout, false, APIError::timeout()}),
    [](const testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.name); });

TEST(ClientAgainstServiceTest, TooLongTextNeverLeavesTheClient) {
    ManualClock clock;
    FakeBackend backend;
    RunningService running(backend, clock);
    ClientAgainstService client(running.port());
    CallResult<CorrectResponse> result = client.correct(std::string(1001, 'a'));
    EXPECT_EQ(std::get<APIError>(result), APIError::tooLong());
    EXPECT_EQ(backend.calls(), 0);
}

TEST(ClientAgainstServiceTest, StoppedServiceIsOffline) {
    int port = 0;
    {
        ManualClock clock;
        FakeBackend backend;
        RunningService running(backend, clock);
        port = running.port();
    }
    ClientAgainstService client(port);
    EXPECT_EQ(std::get<APIError>(client.correct("hello there")), APIError::offline());
}

} // namespace
} // namespace clarivo
