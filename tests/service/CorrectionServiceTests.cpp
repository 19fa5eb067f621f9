#include "FakeBackend.h"
#include "HttpTestClient.h"
#include "ManualClock.h"
#include "RunningService.h"

#include "core/Unicode.h"
#include "service/Log.h"
#include "service/OfflineBackend.h"
#include "support/CaseName.h"

#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace clarivo {
namespace {

using service::BackendFailure;
using service::ServiceLimits;
using testing_support::checkBody;
using testing_support::clientHeaders;
using testing_support::FakeBackend;
using testing_support::httpRequest;
using testing_support::ManualClock;
using testing_support::postCheck;
using testing_support::RunningService;

constexpr const char* fakeAnswer =
    R"({"alternatives":[],"detectedLanguage":"en","explanation":"","fixes":[],"status":"unchanged","suggestion":"ok","targetLanguage":"en"})";

std::string errorBody(const std::string& code) {
    return R"({"error":{"code":")" + code + R"("}})";
}

class ServiceTest : public testing::Test {
protected:
    explicit ServiceTest(ServiceLimits limits = {}) : running_(backend_, clock_, limits) {}

    int port() const { return running_.port(); }

    ManualClock clock_;
    FakeBackend backend_;
    RunningService running_;
};

TEST_F(ServiceTest, AnswersACheckWithTheBackendsResponse) {
    auto reply = postCheck(port(), checkBody("hello there", "en", "vi", "professional"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, fakeAnswer);
    EXPECT_EQ(backend_.lastRequest(), (CorrectRequest{"hello there", "en", "vi", Tone::professional}));
}

TEST_F(ServiceTest, AnswersTheConfigurationCall) {
    auto reply = httpRequest(port(), "GET", "/v1/config", std::nullopt);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(json::decode<RemoteConfig>(reply.body), backend_.config());
}

struct RouteCase {
    const char* name;
    const char* method;
    const char* path;
};

class UnknownRouteTest : public ServiceTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(UnknownRouteTest, IsNotFoundWithTheErrorBody) {
    auto reply = httpRequest(port(), GetParam().method, GetParam().path,
                             std::string(GetParam().method) == "GET" ? std::nullopt
                                                                     : std::optional(checkBody("hello")));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, errorBody("notFound"));
    EXPECT_EQ(backend_.calls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownRouteTest,
                         testing::Values(RouteCase{"getCheck", "GET", "/v1/correct/text"},
                                         RouteCase{"postConfig", "POST", "/v1/config"},
                                         RouteCase{"putCheck", "PUT", "/v1/correct/text"},
                                         RouteCase{"trailingSlash", "POST", "/v1/correct/text/"},
                                         RouteCase{"otherVersion", "GET", "/v2/config"},
                                         RouteCase{"root", "GET", "/"}),
                         testing_support::CaseName());

struct ClientHeaderCase {
    const char* name;
    std::optional<std::string> value;
    long status;
};

class ClientHeaderTest : public ServiceTest, public testing::WithParamInterface<ClientHeaderCase> {};

TEST_P(ClientHeaderTest, MustBePlatformSlashVersionOnBothCalls) {
    std::vector<std::string> headers{"X-Clarivo-Install: abc"};
    if (GetParam().value)
        headers.push_back("X-Clarivo-Client: " + *GetParam().value);
    auto check = postCheck(port(), checkBody("hello"), headers);
    auto config = httpRequest(port(), "GET", "/v1/config", std::nullopt, headers);
    EXPECT_EQ(check.status, GetParam().status);
    EXPECT_EQ(config.status, GetParam().status);
    if (GetParam().status == 401) {
        EXPECT_EQ(check.body, errorBody("unauthorized"));
        EXPECT_EQ(backend_.calls(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientHeaderTest,
                         testing::Values(ClientHeaderCase{"missing", std::nullopt, 401},
                                         ClientHeaderCase{"platformOnly", "linux", 401},
                                         ClientHeaderCase{"noVersion", "linux/", 401},
                                         ClientHeaderCase{"noPlatform", "/1.0", 401},
                                         ClientHeaderCase{"twoSlashes", "linux/1.0/2", 401},
                                         ClientHeaderCase{"space", "linux 1.0", 401},
                                         ClientHeaderCase{"linux", "linux/0.1.0", 200},
                                         ClientHeaderCase{"macos", "macos/1.4.2", 200},
                                         ClientHeaderCase{"preRelease", "linux/2.0.0-rc.1", 200}),
                         testing_support::CaseName());

struct BadBodyCase {
    const char* name;
    std::string body;
};

class BadBodyTest : public ServiceTest, public testing::WithParamInterface<BadBodyCase> {};

TEST_P(BadBodyTest, IsAnInvalidRequest) {
    auto reply = postCheck(port(), GetParam().body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, errorBody("invalidRequest"));
    EXPECT_EQ(backend_.calls(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBodyTest,
    testing::Values(
        BadBodyCase{"empty", ""}, BadBodyCase{"notJson", "text=hello"},
        BadBodyCase{"truncated", R"({"text":"hello","targetLanguage":"en")"},
        BadBodyCase{"array", R"(["hello"])"},
        BadBodyCase{"missingText", R"({"targetLanguage":"en","explainLanguage":"en","tone":"natural"})"},
        BadBodyCase{"missingTone", R"({"text":"a","targetLanguage":"en","explainLanguage":"en"})"},
        BadBodyCase{"unknownTone",
                    R"({"text":"a","targetLanguage":"en","explainLanguage":"en","tone":"casual"})"},
        BadBodyCase{"numberText",
                    R"({"text":5,"targetLanguage":"en","explainLanguage":"en","tone":"natural"})"},
        BadBodyCase{"invalidUtf8", "{\"text\":\"caf\xE9\",\"targetLanguage\":\"en\","
                                   "\"explainLanguage\":\"en\",\"tone\":\"natural\"}"},
        BadBodyCase{"overlongUtf8", "{\"text\":\"\xC0\xAF\",\"targetLanguage\":\"en\","
                                    "\"explainLanguage\":\"en\",\"tone\":\"natural\"}"},
        BadBodyCase{"latin1Body", std::string("\xFF\xFE{", 3)}),
    testing_support::CaseName());

TEST_F(ServiceTest, RefusesABodyOverTheLimitWithoutReadingItAll) {
    std::string text(64 * 1024, 'a');
    // The client waits for the answer to the headers before it sends the body: a refusal that
    // closes the connection under a body still being sent would reset it, answer and all.
    std::vector<std::string> headers = clientHeaders;
    headers.push_back("Expect: 100-continue");
    auto reply = postCheck(port(), checkBody(text), headers);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body, errorBody("tooLong"));
    EXPECT_EQ(backend_.calls(), 0);
}

TEST_F(ServiceTest, RefusesAnOversizedChunkedBody) {
    std::vector<std::string> headers = clientHeaders;
    headers.push_back("Transfer-Encoding: chunked");
    auto reply = postCheck(port(), checkBody(std::string(70 * 1024, 'a')), headers);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body, errorBody("tooLong"));
}

TEST_F(ServiceTest, CountsTheTextLimitInUserPerceivedCharacters) {
    std::string decomposed;
    for (int index = 0; index < 1000; ++index)
        decomposed += "e\xCC\x81"; // e and a combining acute: one character, three bytes
    EXPECT_EQ(postCheck(port(), checkBody(decomposed)).status, 200);
    auto reply = postCheck(port(), checkBody(decomposed + "x"));
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body, errorBody("tooLong"));
}

TEST_F(ServiceTest, GivesTheBackendNfcTextAndCachesUnderIt) {
    auto composed = postCheck(port(), checkBody("Vi\xE1\xBB\x87t"));
    auto decomposed = postCheck(port(), checkBody("Vie\xCC\xA3\xCC\x82t"));
    EXPECT_EQ(composed.body, decomposed.body);
    EXPECT_EQ(backend_.lastRequest().text, "Vi\xE1\xBB\x87t");
    EXPECT_EQ(backend_.calls(), 1);
    postCheck(port(), checkBody("Vi\xE1\xBB\x87t", "en", "en", "professional"));
    EXPECT_EQ(backend_.calls(), 2);
}

TEST_F(ServiceTest, MapsBackendFailuresToTheirStatuses) {
    backend_.answer(BackendFailure::upstream);
    auto upstream = postCheck(port(), checkBody("one"));
    EXPECT_EQ(upstream.status, 502);
    EXPECT_EQ(upstream.body, errorBody("upstream"));
    backend_.answer(BackendFailure::timeout);
    auto timeout = postCheck(port(), checkBody("two"));
    EXPECT_EQ(timeout.status, 504);
    EXPECT_EQ(timeout.body, errorBody("timeout"));
    // Failures are not cached.
    backend_.answer(CorrectResponse{ResultStatus::unchanged, "ok", "", "en", "en", {}, {}});
    EXPECT_EQ(postCheck(port(), checkBody("one")).status, 200);
}

TEST_F(ServiceTest, AnswersATimeoutWhenTheDeadlinePasses) {
    backend_.hold();
    auto pending = std::async(std::launch::async, [&] { return postCheck(port(), checkBody("slow")); });
    backend_.waitUntilRunning(1);
    clock_.advance(std::chrono::milliseconds(1999));
    running_.service().recheckDeadlines();
    clock_.advance(std::chrono::milliseconds(2));
    running_.service().recheckDeadlines();
    auto reply = pending.get();
    EXPECT_EQ(reply.status, 504);
    EXPECT_EQ(reply.body, errorBody("timeout"));
    backend_.release();
    EXPECT_TRUE(backend_.deadlinePassed()) << "the work of an answered check is told to stop";
    EXPECT_EQ(postCheck(port(), checkBody("next")).status, 200);
}

TEST(MemoryBudgetServiceTest, ShedsChecksWithBusyWhileOverItsBudget) {
    ManualClock clock;
    FakeBackend backend;
    std::atomic<std::size_t> resident{100};
    ServiceLimits limits;
    limits.maxMemoryBytes = 1000;
    RunningService running(backend, clock, limits, {}, [&resident] { return resident.load(); });
    EXPECT_EQ(postCheck(running.port(), checkBody("a")).status, 200);
    resident = 5000;
    clock.advance(service::MemoryBudget::recheckEvery);
    auto shed = postCheck(running.port(), checkBody("b"));
    EXPECT_EQ(shed.status, 503);
    EXPECT_EQ(shed.retryAfter, "1");
    EXPECT_EQ(httpRequest(running.port(), "GET", "/v1/config", std::nullopt).status, 200)
        << "only checks take memory";
    resident = 900;
    EXPECT_EQ(postCheck(running.port(), checkBody("c")).status, 503) << "looked at again only after a while";
    clock.advance(service::MemoryBudget::recheckEvery);
    EXPECT_EQ(postCheck(running.port(), checkBody("c")).status, 200);
    EXPECT_EQ(backend.calls(), 2);
}

// A connection that sends part of a check's headers and then nothing more.
int trickle(int port) {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "cannot connect";
    const std::string start = "POST /v1/correct/text HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Cl";
    EXPECT_EQ(::send(socket, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
    return socket;
}

TEST(SlowClientTest, ClientsTricklingTheirHeadersLeaveRoomForANewOne) {
    ManualClock clock;
    FakeBackend backend;
    service::HttpServer::Settings settings;
    settings.connectionsPerClient = 8;
    RunningService running(backend, clock, {}, settings);
    std::vector<int> sockets;
    for (int index = 0; index < 40; ++index)
        sockets.push_back(trickle(running.port()));
    EXPECT_EQ(postCheck(running.port(), checkBody("hello")).status, 200);
    for (int attempt = 0; attempt < 1000 && running.server().connections() > 8; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(running.server().connections(), 8u);
    for (int socket : sockets)
        ::close(socket);
}

TEST_F(ServiceTest, NeverLogsTheText) {
    std::vector<std::string> lines;
    std::mutex mutex;
    service::log::setSink([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    const std::string secret = "my-secret-sentence";
    postCheck(port(), R"({"text":")" + secret + R"(","tone":"natural"})");
    postCheck(port(), checkBody(secret + std::string(1000, 'x')));
    backend_.answer(BackendFailure::upstream);
    postCheck(port(), checkBody(secret));
    service::log::setSink({});
    for (const std::string& line : lines)
        EXPECT_THAT(line, testing::Not(testing::HasSubstr(secret)));
}

class RateLimitTest : public ServiceTest {
protected:
    RateLimitTest() : ServiceTest(limits()) {}
    static ServiceLimits limits() {
        ServiceLimits limits;
        limits.ratePerMinute = 60;
        limits.burst = 2;
        return limits;
    }
};

TEST_F(RateLimitTest, LimitsEachInstallationWithRetryAfter) {
    EXPECT_EQ(postCheck(port(), checkBody("a")).status, 200);
    EXPECT_EQ(postCheck(port(), checkBody("b")).status, 200);
    auto limited = postCheck(port(), checkBody("c"));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body, R"({"error":{"code":"rateLimited","retryAfter":1}})");
    EXPECT_EQ(limited.retryAfter, "1");

    auto other =
        postCheck(port(), checkBody("c"), {"X-Clarivo-Client: linux/1.0", "X-Clarivo-Install: other"});
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(httpRequest(port(), "GET", "/v1/config", std::nullopt).status, 200);

    clock_.advance(std::chrono::seconds(1));
    EXPECT_EQ(postCheck(port(), checkBody("c")).status, 200);
    EXPECT_EQ(postCheck(port(), checkBody("d")).status, 429);
}

class OverloadTest : public ServiceTest {
protected:
    OverloadTest() : ServiceTest(limits()) {}
    static ServiceLimits limits() {
        ServiceLimits limits;
        limits.workers = 1;
        limits.maxInFlight = 2;
        return limits;
    }
};

TEST_F(OverloadTest, AnswersBusyWhenTheInFlightWorkIsFull) {
    backend_.hold();
    auto first = std::async(std::launch::async, [&] { return postCheck(port(), checkBody("first")); });
    backend_.waitUntilRunning(1);
    auto second = std::async(std::launch::async, [&] { return postCheck(port(), checkBody("second")); });
    // The second waits in the queue; wait for the pool to count it before the third.
    while (running_.service().inFlight() < 2)
        std::this_thread::yield();
    auto busy = postCheck(port(), checkBody("third"));
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, R"({"error":{"code":"busy","retryAfter":1}})");
    EXPECT_EQ(busy.retryAfter, "1");
    backend_.release();
    EXPECT_EQ(first.get().status, 200);
    EXPECT_EQ(second.get().status, 200);
    EXPECT_EQ(postCheck(port(), checkBody("third")).status, 200);
}

TEST(OfflineServiceTest, ComposedAndDecomposedVietnameseGetTheSameAnswer) {
    ManualClock clock;
    service::OfflineBackend backend("/usr/share/hunspell");
    // The dictionaries load in the background, and a check that waits past its deadline for its
    // own is answered 504: a loaded machine may take longer than that.
    service::WorkDeadline open(clock, clock.now() + std::chrono::minutes(1));
    ASSERT_TRUE(backend.awaitDictionary("vi", open));
    RunningService running(backend, clock);
    auto composed = postCheck(running.port(), checkBody("Tôi rất thich ăn phở", "vi"));
    auto decomposed =
        postCheck(running.port(),
                  checkBody("To\xCC\x82i ra\xCC\x82\xCC\x81t thich a\xCC\x86n pho\xCC\x9B\xCC\x89", "vi"));
    ASSERT_EQ(composed.status, 200);
    EXPECT_EQ(composed.body, decomposed.body);
    std::optional<CorrectResponse> response = json::decode<CorrectResponse>(composed.body);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->suggestion, "Tôi rất thích ăn phở");
}

} // namespace
} // namespace clarivo
