#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/CurlTransport.h"
#include "core/LRUCache.h"
#include "core/SuggestionEngine.h"

#include "support/LoopbackServer.h"
#include "support/ManualLoop.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::LoopbackServer;
using testing_support::ManualLoop;

constexpr std::size_t distinctRequests = 256;

CorrectRequest typicalRequest(std::size_t index) {
    return CorrectRequest{"Yesterday I go to the market and buyed some apple, number " +
                              std::to_string(index) + ".",
                          "en", "vi", Tone::natural};
}

CorrectResponse typicalResponse() {
    CorrectResponse response;
    response.status = ResultStatus::corrected;
    response.suggestion = "Yesterday I went to the market and bought some apples.";
    response.explanation = "Use the past tense for finished actions and the plural after some.";
    response.fixes = {{"go", "went", "Past tense for a finished action."},
                      {"buyed", "bought", "Buy has an irregular past tense."}};
    return response;
}

// A full cache of 64 answers under keys of the length that typed sentences give.
LRUCache<std::string, CorrectResponse> fullCache(std::vector<std::string>& keys) {
    LRUCache<std::string, CorrectResponse> cache(SuggestionEngine::cacheCapacity);
    for (std::size_t i = 0; i < SuggestionEngine::cacheCapacity; ++i) {
        keys.push_back(typicalRequest(i).cacheKey());
        cache.set(keys.back(), typicalResponse());
    }
    return cache;
}

// Hits cycle through every key, so each one scans to the oldest end of the order.
void lruCacheGetAt64(benchmark::State& state) {
    std::vector<std::string> keys;
    auto cache = fullCache(keys);
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.get(keys[next++ % keys.size()]));
}
BENCHMARK(lruCacheGetAt64);

// Every set is a new key, so each one evicts.
void lruCacheSetAt64(benchmark::State& state) {
    std::vector<std::string> keys;
    auto cache = fullCache(keys);
    std::vector<std::string> fresh;
    for (std::size_t i = 0; i < distinctRequests; ++i)
        fresh.push_back(typicalRequest(1000 + i).cacheKey());
    CorrectResponse response = typicalResponse();
    std::size_t next = 0;
    for (auto _ : state)
        cache.set(fresh[next++ % fresh.size()], response);
}
BENCHMARK(lruCacheSetAt64);

// submit, the debounce in virtual time, the fetch (answering inside the call), the result.
void engineSubmitToResult(benchmark::State& state) {
    ManualLoop loop;
    CorrectResponse response = typicalResponse();
    SuggestionEngine engine(
        loop, 0.7,
        [&](const CorrectRequest&, CancellationToken, Completion<CorrectResponse> done) { done(response); },
        [&] { return loop.now(); });
    std::vector<CorrectRequest> requests;
    for (std::size_t i = 0; i < distinctRequests; ++i)
        requests.push_back(typicalRequest(i));
    std::size_t next = 0;
    for (auto _ : state) {
        engine.submit(requests[next++ % requests.size()]);
        loop.advance(700ms);
    }
    if (engine.state().kind() != EngineState::Kind::result)
        state.SkipWithError("the engine did not reach a result");
}
BENCHMARK(engineSubmitToResult);

// One POST to a loopback server over a kept-alive connection, completion on the main loop.
void curlTransportRoundTrip(benchmark::State& state) {
    ManualLoop loop;
    LoopbackServer server;
    server.setReply({200, json::encode(typicalResponse()), false, false});
    CurlTransport transport(loop);
    HTTPRequest request;
    request.url = server.url("/v1/correct/text");
    request.method = "POST";
    request.setHeader("Content-Type", "application/json");
    request.body = json::encode(typicalRequest(0));

    auto roundTrip = [&] {
        std::optional<TransportResult> result;
        transport.send(request, {}, [&](TransportResult done) { result = std::move(done); });
        return loop.runUntil([&] { return result.has_value(); }, 10s) &&
               std::holds_alternative<HTTPResponse>(*result);
    };
    if (!roundTrip()) {
        state.SkipWithError("the loopback server did not answer");
        return;
    }
    for (auto _ : state) {
        if (!roundTrip()) {
            state.SkipWithError("a round trip failed");
            break;
        }
    }
    state.counters["connections"] = static_cast<double>(server.connectionsAccepted());
}
BENCHMARK(curlTransportRoundTrip)->UseRealTime();

} // namespace
} // namespace clarivo
