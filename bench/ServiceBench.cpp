#include "service/CorrectionService.h"
#include "service/HttpServer.h"
#include "service/OfflineBackend.h"

#include "core/JsonCoding.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <curl/curl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace clarivo {
namespace {

using Clock = std::chrono::steady_clock;

service::OfflineBackend& backend() {
    static service::OfflineBackend shared("/usr/share/hunspell");
    return shared;
}

// One service on loopback for every benchmark, with or without its answer cache.
class Server {
public:
    explicit Server(std::size_t answerCacheBytes, service::CorrectionBackend& corrector = backend())
        : service_(corrector, clock_, limits(answerCacheBytes)) {
        std::string error;
        server_ = service::HttpServer::start(service_, service::HttpServer::Settings{}, error);
    }
    ~Server() {
        service_.stop();
        server_->stop();
    }
    int port() const { return server_->port(); }

private:
    static service::ServiceLimits limits(std::size_t answerCacheBytes) {
        service::ServiceLimits limits;
        limits.ratePerMinute = 0;
        limits.answerCacheBytes = answerCacheBytes;
        return limits;
    }
    service::SteadyClock clock_;
    service::CorrectionService service_;
    std::unique_ptr<service::HttpServer> server_;
};

// A keep-alive client, as the application's transport is.
class Client {
public:
    explicit Client(int port)
        : curl_(curl_easy_init(), curl_easy_cleanup),
          url_("http://127.0.0.1:" + std::to_string(port) + "/v1/correct/text") {
        headers_ = curl_slist_append(headers_, "X-Clarivo-Client: linux/0.1.0");
        headers_ = curl_slist_append(headers_, "X-Clarivo-Install: 3f0c1d2e-0000-4000-8000-000000000001");
        headers_ = curl_slist_append(headers_, "Content-Type: application/json");
        curl_easy_setopt(curl_.get(), CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl_.get(), CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(curl_.get(), CURLOPT_WRITEFUNCTION, &discard);
    }
    ~Client() { curl_slist_free_all(headers_); }

    // Seconds for one check of `text`.
    double check(const std::string& text) {
        std::string body = json::dump(json::Json{
            {"text", text}, {"targetLanguage", "en"}, {"explainLanguage", "en"}, {"tone", "natural"}});
        curl_easy_setopt(curl_.get(), CURLOPT_POSTFIELDS, body.c_str());
        auto start = Clock::now();
        curl_easy_perform(curl_.get());
        long status = 0;
        curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status != 200)
            throw std::runtime_error("check answered " + std::to_string(status));
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    static std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }
    std::unique_ptr<CURL, void (*)(CURL*)> curl_;
    std::string url_;
    curl_slist* headers_ = nullptr;
};

void reportPercentiles(benchmark::State& state, std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    auto at = [&](double fraction) {
        return seconds[std::min(seconds.size() - 1,
                                static_cast<std::size_t>(fraction * static_cast<double>(seconds.size())))] *
               1000;
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = seconds.back() * 1000;
}

const std::vector<std::string> commonWords{
    "package",  "yesterday", "received",  "beautiful", "separate", "necessary", "tomorrow", "government",
    "business", "different", "important", "interest",  "question", "remember",  "together", "whatever",
    "language", "children",  "morning",   "evening",   "holiday",  "kitchen",   "weather",  "picture",
    "station",  "problem",   "country",   "village",   "teacher",  "student",   "brother",  "sister",
    "mother",   "father",    "friend",    "garden",    "window",   "letter",    "number",   "market",
    "minute",   "person",    "reason",    "season",    "summer",   "winter",    "animal",   "doctor",
    "family",   "flower",    "island",    "manager",   "meeting",  "message",   "journey",  "library",
    "machine",  "painting",  "quarter",   "science",   "society",  "surface",   "theatre",  "thought",
    "traffic",  "trouble",   "uniform",   "vehicle",   "wedding",  "welcome",   "western",  "history",
    "example",  "finally",   "general",   "husband",   "instead",  "kingdom",   "leather",  "mention",
    "natural",  "nothing",   "opinion",   "outside",   "pattern",  "perfect",   "popular",  "private",
    "product",  "program",   "promise",   "quality",   "quickly",  "recently",  "research", "response",
    "schedule", "service"};

// A plausible typo: two neighbouring letters swapped.
std::string misspelled(const std::string& word) {
    std::string typo = word;
    std::swap(typo[2], typo[3]);
    return typo;
}

void correctSentenceUncached(benchmark::State& state) {
    Server server(/*answerCacheBytes=*/0);
    Client client(server.port());
    client.check("The weather is lovely today and we will walk to the market.");
    std::vector<double> seconds;
    for (auto _ : state)
        for (int index = 0; index < 500; ++index)
            seconds.push_back(client.check("The weather is lovely today and we will walk to the market."));
    reportPercentiles(state, seconds);
}
BENCHMARK(correctSentenceUncached)->Iterations(1)->Unit(benchmark::kMillisecond);

void twoMisspellingsFirstTime(benchmark::State& state) {
    // A backend of its own, so that no repetition finds the words in its caches.
    service::OfflineBackend fresh("/usr/share/hunspell");
    Server server(/*answerCacheBytes=*/0, fresh);
    Client client(server.port());
    client.check("Warm up the dictionary.");
    std::vector<double> seconds;
    for (auto _ : state)
        for (std::size_t index = 0; index + 1 < commonWords.size(); index += 2)
            seconds.push_back(client.check("I saw the " + misspelled(commonWords[index]) + " and the " +
                                           misspelled(commonWords[index + 1]) + " today."));
    reportPercentiles(state, seconds);
}
BENCHMARK(twoMisspellingsFirstTime)->Iterations(1)->Unit(benchmark::kMillisecond);

void twoMisspellingsCached(benchmark::State& state) {
    Server server(/*answerCacheBytes=*/16 * 1024 * 1024);
    Client client(server.port());
    const std::string sentence = "I recieved teh package yesterday.";
    client.check(sentence);
    std::vector<double> seconds;
    for (auto _ : state)
        for (int index = 0; index < 2000; ++index)
            seconds.push_back(client.check(sentence));
    reportPercentiles(state, seconds);
}
BENCHMARK(twoMisspellingsCached)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100 connections that trickle a request one byte a second while a normal client checks.
void normalRequestAmongSlowClients(benchmark::State& state) {
    Server server(/*answerCacheBytes=*/16 * 1024 * 1024);
    std::vector<int> sockets;
    for (int index = 0; index < 100; ++index) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            sockets.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string request = "POST /v1/correct/text HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (std::size_t sent = 0; !done && sent < request.size(); ++sent) {
            for (int fd : sockets)
                (void)::send(fd, &request[sent], 1, MSG_NOSIGNAL);
            for (int tick = 0; tick < 10 && !done; ++tick)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    Client client(server.port());
    std::vector<double> seconds;
    for (auto _ : state) {
        auto end = Clock::now() + std::chrono::seconds(5);
        for (int index = 0; Clock::now() < end; ++index) {
            seconds.push_back(
                client.check("Checking sentence number " + std::to_string(index % 50) + " now."));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    done = true;
    trickle.join();
    for (int fd : sockets)
        close(fd);
    state.counters["slowClients"] = static_cast<double>(sockets.size());
    reportPercentiles(state, seconds);
}
BENCHMARK(normalRequestAmongSlowClients)->Iterations(1)->Unit(benchmark::kMillisecond);

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

void residentMemoryWithAllDictionaries(benchmark::State& state) {
    double before = residentMegabytes();
    for (auto _ : state)
        backend().spelling().loadAll();
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["dictionaries_MB"] = residentMegabytes() - before;
}
BENCHMARK(residentMemoryWithAllDictionaries)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace clarivo
