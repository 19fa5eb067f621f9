#include "core/APIClient.h"
#include "core/CurlTransport.h"

#include "support/CaseName.h"
#include "support/LoopbackServer.h"
#include "support/ManualLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::LoopbackServer;
using testing_support::ManualLoop;
using Kind = TransportError::Kind;

// Generous: these wait for real sockets, and only a broken transport comes near it.
constexpr auto patience = 10s;

const LoopbackServer::Reply neverAnswers{200, "", true, false};

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closedPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

class CurlTransportTest : public testing::Test {
protected:
    HTTPRequest post(std::string body) {
        HTTPRequest request;
        request.url = server.url("/v1/correct/text");
        request.method = "POST";
        request.setHeader("Content-Type", "application/json");
        request.setHeader("X-Clarivo-Client", "linux/1.4.2");
        request.timeout = 5;
        request.body = std::move(body);
        return request;
    }

    std::optional<TransportResult> send(HTTPRequest request, CancellationToken token = {}) {
        std::optional<TransportResult> result;
        transport->send(std::move(request), std::move(token), [&](TransportResult done) {
            EXPECT_EQ(std::this_thread::get_id(), testThread) << "completed off the main loop";
            result = std::move(done);
        });
        EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }, patience));
        return result;
    }

    static Kind kindOf(const std::optional<TransportResult>& result) {
        const auto* error = result ? std::get_if<TransportError>(&*result) : nullptr;
        return error ? error->kind : Kind::other;
    }

    const std::thread::id testThread = std::this_thread::get_id();
    ManualLoop loop;
    LoopbackServer server;
    std::unique_ptr<CurlTransport> transport = std::make_unique<CurlTransport>(loop);
};

TEST_F(CurlTransportTest, PostsTheRequestAndReusesTheConnection) {
    server.setReply({200, R"({"status":"unchanged"})"});
    std::string body(4000, 'x'); // long enough that curl would otherwise wait for "100 Continue"
    EXPECT_EQ(send(post(body)), TransportResult(HTTPResponse{200, R"({"status":"unchanged"})"}));
    EXPECT_EQ(send(post("{}")), TransportResult(HTTPResponse{200, R"({"status":"unchanged"})"}));

    std::vector<LoopbackServer::Request> received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/v1/correct/text");
    EXPECT_EQ(received[0].body, body);
    ASSERT_TRUE(received[0].header("X-Clarivo-Client"));
    EXPECT_EQ(*received[0].header("X-Clarivo-Client"), "linux/1.4.2");
    EXPECT_FALSE(received[0].header("Expect"));
    EXPECT_EQ(server.connectionsAccepted(), 1u);
}

TEST_F(CurlTransportTest, GetsWithoutABody) {
    server.setReply({200, "{}"});
    HTTPRequest request;
    request.url = server.url("/v1/config");
    send(request);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].body, "");
}

struct FailureAnswerCase {
    const char* name;
    int status;
    std::string body;
    APIError expected;
};

class CurlTransportFailureAnswerTest : public CurlTransportTest,
                                       public testing::WithParamInterface<FailureAnswerCase> {};

TEST_P(CurlTransportFailureAnswerTest, ReachesTheClientAsItsError) {
    server.setReply({GetParam().status, GetParam().body});
    std::shared_ptr<HTTPTransport> shared(std::move(transport));
    APIClient client(loop, server.url("/v1/"), "1.4.2", "0f8fad5b-d9cb-469f-a165-70867728950e", shared, 5);
    std::optional<CallResult<CorrectResponse>> outcome;
    client.correct({"I has a cat", "en", "en", Tone::natural}, {},
                   [&](CallResult<CorrectResponse> result) { outcome = std::move(result); });
    ASSERT_TRUE(loop.runUntil([&] { return outcome.has_value(); }, patience));
    EXPECT_EQ(outcome, CallResult<CorrectResponse>(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CurlTransportFailureAnswerTest,
    testing::Values(
        FailureAnswerCase{"RateLimitedWithEnvelope", 429,
                          R"({"error":{"code":"rate_limited","retryAfter":12}})", APIError::rateLimited(12)},
        FailureAnswerCase{"RateLimitedWithoutEnvelope", 429, "", APIError::rateLimited()},
        FailureAnswerCase{"Unauthorized", 401, R"({"error":{"code":"unauthorized"}})",
                          APIError::unauthorized()},
        FailureAnswerCase{"BusyWithEnvelope", 503, R"({"error":{"retryAfter":30}})", APIError::busy(30)},
        FailureAnswerCase{"ServerErrorWithText", 500, "Internal Server Error", APIError::server(500)}),
    testing_support::CaseName());

TEST_F(CurlTransportTest, ServerThatNeverAnswersTimesOut) {
    server.setReply(neverAnswers);
    HTTPRequest request = post("{}");
    request.timeout = 0.2;
    EXPECT_EQ(kindOf(send(request)), Kind::timedOut);
}

TEST_F(CurlTransportTest, ClosedPortIsNoConnection) {
    HTTPRequest request = post("{}");
    request.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/v1/correct/text";
    EXPECT_EQ(kindOf(send(request)), Kind::noConnection);
}

// Sets an environment variable for the life of the guard, then restores it.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(CurlTransportTest, LoopbackIsNeverReachedThroughAProxy) {
    std::string deadProxy = "http://127.0.0.1:" + std::to_string(closedPort());
    EnvironmentGuard proxy("http_proxy", deadProxy.c_str());
    EnvironmentGuard noProxy("no_proxy", nullptr);
    EnvironmentGuard noProxyUpper("NO_PROXY", nullptr);
    transport = std::make_unique<CurlTransport>(loop);
    server.setReply({200, "{}", false, false});
    EXPECT_EQ(send(post("{}")), TransportResult(HTTPResponse{200, "{}"}));
}

TEST_F(CurlTransportTest, OtherProtocolsAreNotSpoken) {
    HTTPRequest request;
    request.url = "file:///etc/hostname";
    EXPECT_EQ(kindOf(send(request)), Kind::other);
}

TEST_F(CurlTransportTest, CancellationEndsTheRequestAtOnce) {
    server.setReply(neverAnswers);
    CancellationToken token;
    std::optional<TransportResult> result;
    transport->send(post("{}"), token, [&](TransportResult done) { result = std::move(done); });
    ASSERT_TRUE(server.waitForRequests(1, patience));
    token.cancel();
    EXPECT_FALSE(result) << "completed inside cancel";
    loop.runDue();
    EXPECT_EQ(kindOf(result), Kind::cancelled);
    EXPECT_TRUE(server.waitForClosedConnections(1, patience)) << "the request was left running";
}

TEST_F(CurlTransportTest, AlreadyCancelledTokenSendsNothing) {
    CancellationToken token;
    token.cancel();
    EXPECT_EQ(kindOf(send(post("{}"), token)), Kind::cancelled);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CurlTransportTest, DestroyingTheTransportCancelsRequestsInFlight) {
    server.setReply(neverAnswers);
    std::vector<TransportResult> results;
    for (int i = 0; i < 2; ++i)
        transport->send(post("{}"), {}, [&](TransportResult done) { results.push_back(std::move(done)); });
    ASSERT_TRUE(server.waitForRequests(2, patience));
    transport.reset();
    loop.runDue();
    ASSERT_EQ(results.size(), 2u);
    for (const TransportResult& result : results)
        EXPECT_EQ(kindOf(result), Kind::cancelled);
    EXPECT_TRUE(server.waitForClosedConnections(2, patience));
}

struct OversizedCase {
    const char* name;
    bool unannouncedLength;
};

class CurlTransportOversizedTest : public CurlTransportTest,
                                   public testing::WithParamInterface<OversizedCase> {};

TEST_P(CurlTransportOversizedTest, BodyOverOneMebibyteIsABadResponse) {
    std::string body(CurlTransport::maxBodyBytes + 1, 'x');
    server.setReply({200, body, false, GetParam().unannouncedLength});
    EXPECT_EQ(send(post("{}")), TransportResult(APIError::badResponse()));

    body.pop_back();
    server.setReply({200, body, false, GetParam().unannouncedLength});
    EXPECT_EQ(send(post("{}")), TransportResult(HTTPResponse{200, body}));
}

INSTANTIATE_TEST_SUITE_P(Bodies, CurlTransportOversizedTest,
                         testing::Values(OversizedCase{"WithLength", false},
                                         OversizedCase{"WithoutLength", true}),
                         testing_support::CaseName());

TEST_P(CurlTransportOversizedTest, FailureAnswerKeepsItsStatusWithItsBodyCut) {
    std::string body = R"({"error":{"code":"rateLimited","retryAfter":7}})";
    body.resize(CurlTransport::maxBodyBytes + 100, ' ');
    server.setReply({429, body, false, GetParam().unannouncedLength});
    std::optional<TransportResult> result = send(post("{}"));
    const auto* response = result ? std::get_if<HTTPResponse>(&*result) : nullptr;
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status, 429);
    EXPECT_LE(response->body.size(), CurlTransport::maxBodyBytes);
}

TEST_F(CurlTransportTest, FollowsA307BetweenLoopbackAddressesWithTheSameRequest) {
    LoopbackServer target;
    target.setReply({200, "{}"});
    server.setReply({307, "", false, false}, target.url("/moved"));
    EXPECT_EQ(send(post(R"({"a":1})")), TransportResult(HTTPResponse{200, "{}"}));
    ASSERT_EQ(target.requests().size(), 1u);
    EXPECT_EQ(target.requests()[0].method, "POST");
    EXPECT_EQ(target.requests()[0].body, R"({"a":1})");
}

struct RedirectCase {
    const char* name;
    int status;
    const char* location; // relative to the server when it starts with "/"
    std::size_t requests;
};

class CurlTransportRedirectTest : public CurlTransportTest,
                                  public testing::WithParamInterface<RedirectCase> {};

TEST_P(CurlTransportRedirectTest, IsReportedAsTheStatusItWas) {
    std::string location = GetParam().location;
    if (location.starts_with('/'))
        location = server.url(location);
    server.setReply({GetParam().status, "", false, false}, location);
    std::optional<TransportResult> result = send(post("{}"));
    const auto* response = result ? std::get_if<HTTPResponse>(&*result) : nullptr;
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status, GetParam().status);
    EXPECT_EQ(server.requests().size(), GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurlTransportRedirectTest,
    testing::Values(RedirectCase{"FoundIsNotFollowed", 302, "/elsewhere", 1},
                    RedirectCase{"PlainHttpToAnotherHost", 307, "http://192.0.2.1/v1/", 1},
                    RedirectCase{"OtherScheme", 308, "ftp://127.0.0.1/", 1},
                    RedirectCase{"LoopAfterThreeHops", 307, "/again", 1 + CurlTransport::maxRedirects}),
    testing_support::CaseName());

TEST(CurlTransportPolicyTest, FollowsToHttpsOrFromLoopbackToLoopback) {
    EXPECT_TRUE(CurlTransport::followsRedirect("http://127.0.0.1:8427/v1/", "https://example.com/v1/"));
    EXPECT_TRUE(CurlTransport::followsRedirect("https://example.com/v1/", "https://other.example/v1/"));
    EXPECT_TRUE(CurlTransport::followsRedirect("http://localhost/v1/", "http://[::1]:9000/v1/"));
    EXPECT_FALSE(CurlTransport::followsRedirect("https://example.com/v1/", "http://127.0.0.1/v1/"));
    EXPECT_FALSE(CurlTransport::followsRedirect("http://127.0.0.1/v1/", "http://example.com/v1/"));
}

} // namespace
} // namespace clarivo
