#include "core/CurlTransport.h"

#include "core/WebAddress.h"

#include <curl/curl.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace clarivo {
namespace {

void initialiseCurlOnce() {
    // Never cleaned up: libcurl's global state lives as long as the process.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

// The local service is never reached through a proxy; the user's own exceptions still apply.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.0/8,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        if (std::string_view(value) == "*")
            return "*";
        list += ',';
        list += value;
    }
    return list;
}

long timeoutMilliseconds(double seconds) {
    // curl reads 0 as "no time-out"; a request always gets one.
    constexpr double longest = 1e9;
    if (!(seconds > 0))
        return 1;
    return std::max(1L, static_cast<long>(std::min(seconds, longest) * 1000));
}

TransportError::Kind kindOf(CURLcode code) {
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return TransportError::Kind::cancelled;
    case CURLE_OPERATION_TIMEDOUT:
        return TransportError::Kind::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return TransportError::Kind::noConnection;
    default:
        return TransportError::Kind::other;
    }
}

struct Transfer {
    std::uint64_t id = 0;
    HTTPRequest request;
    std::string originalURL;
    int redirects = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool oversized = false;

    Transfer(std::uint64_t transferID, HTTPRequest sent)
        : id(transferID), request(std::move(sent)), originalURL(request.url), easy(curl_easy_init()) {}
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > CurlTransport::maxBodyBytes) {
        transfer.body.append(data, CurlTransport::maxBodyBytes - transfer.body.size());
        transfer.oversized = true;
        return 0; // anything but `bytes` ends the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

bool appendHeader(curl_slist*& list, const std::string& line) {
    curl_slist* extended = curl_slist_append(list, line.c_str());
    if (!extended)
        return false;
    list = extended;
    return true;
}

bool buildHeaders(Transfer& transfer) {
    // A body never waits for "100 Continue": the service answers at once.
    if (!transfer.request.header("Expect") && !appendHeader(transfer.headers, "Expect:"))
        return false;
    for (const auto& [name, value] : transfer.request.headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        if (!appendHeader(transfer.headers, value.empty() ? name + ";" : name + ": " + value))
            return false;
    }
    return true;
}

bool configure(Transfer& transfer, const std::string& noProxy) {
    CURL* easy = transfer.easy;
    const HTTPRequest& request = transfer.request;
    if (!easy || !buildHeaders(transfer))
        return false;
    bool ok = curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeout)) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                               static_cast<curl_off_t>(CurlTransport::maxBodyBytes)) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers) == CURLE_OK;
    if (ok && request.body) {
        ok = curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(request.body->size())) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data()) == CURLE_OK;
    }
    if (ok && request.method != (request.body ? "POST" : "GET"))
        ok = curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str()) == CURLE_OK;
    return ok;
}

// The answer's status; 0 when there is none that is valid.
int statusOf(Transfer& transfer) {
    long status = 0;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 100 ||
        status > 999)
        return 0;
    return static_cast<int>(status);
}

// An answer whose body was cut keeps its status: a 429 still pauses, a 503 still says busy.
TransportResult resultOf(Transfer& transfer, CURLcode code) {
    bool cut = transfer.oversized || code == CURLE_FILESIZE_EXCEEDED;
    if (code != CURLE_OK && !cut)
        return TransportError{kindOf(code), curl_easy_strerror(code)};
    int status = statusOf(transfer);
    if (status == 0 || (cut && status >= 200 && status <= 299))
        return APIError::badResponse();
    return HTTPResponse{status, std::move(transfer.body)};
}

// Where a 307 or 308 answer of a finished transfer sends it next, when it is to be followed.
std::optional<std::string> redirectTarget(Transfer& transfer, CURLcode code) {
    int status = code == CURLE_OK ? statusOf(transfer) : 0;
    if ((status != 307 && status != 308) || transfer.redirects >= CurlTransport::maxRedirects)
        return std::nullopt;
    char* location = nullptr;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location ||
        !CurlTransport::followsRedirect(transfer.originalURL, location))
        return std::nullopt;
    return std::string(location);
}

TransportError cancelledError() {
    return TransportError{TransportError::Kind::cancelled, "cancelled"};
}

} // namespace

struct CurlTransport::Shared {
    // A new request (with `request`) or the cancellation of one (without).
    struct Command {
        std::uint64_t id;
        std::optional<HTTPRequest> request;
    };

    explicit Shared(MainLoop& mainLoop) : loop(mainLoop), noProxy(noProxyList()), multi(curl_multi_init()) {}
    ~Shared() {
        if (multi)
            curl_multi_cleanup(multi);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    void enqueue(Command command) {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(command));
        }
        curl_multi_wakeup(multi);
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
    }

    // Main thread: hands the result to the request's completion, unless it ended already.
    void complete(std::uint64_t id, TransportResult result) {
        if (auto node = pending.extract(id))
            node.mapped()(std::move(result));
    }

    // Main thread: the request ends now; the worker drops its transfer when it gets to it.
    void cancel(std::uint64_t id) {
        auto node = pending.extract(id);
        if (!node)
            return;
        loop.post([done = std::move(node.mapped())] { done(cancelledError()); });
        enqueue(Command{id, std::nullopt});
    }

    MainLoop& loop;
    const std::string noProxy;
    CURLM* const multi;

    // The hand-off between the main thread and the worker.
    std::mutex mutex;
    std::vector<Command> commands;
    bool stopping = false;

    // Main thread only.
    std::uint64_t nextID = 1;
    std::unordered_map<std::uint64_t, Done> pending;
};

class CurlTransport::Worker {
public:
    Worker(Shared& shared, std::weak_ptr<Shared> weak) : shared_(shared), weak_(std::move(weak)) {}

    void run() {
        while (takeCommands()) {
            int running = 0;
            curl_multi_perform(shared_.multi, &running);
            collectFinished();
            curl_multi_poll(shared_.multi, nullptr, 0, idleWaitMilliseconds, nullptr);
        }
        for (auto& [id, transfer] : transfers_)
            curl_multi_remove_handle(shared_.multi, transfer->easy);
    }

private:
    // curl wakes the poll earlier for its own timers and for `curl_multi_wakeup`.
    static constexpr int idleWaitMilliseconds = 1000;

    bool takeCommands() {
        std::vector<Shared::Command> commands;
        {
            std::lock_guard lock(shared_.mutex);
            if (shared_.stopping)
                return false;
            commands.swap(shared_.commands);
        }
        for (Shared::Command& command : commands) {
            if (command.request)
                start(command.id, std::move(*command.request));
            else
                drop(command.id);
        }
        return true;
    }

    void start(std::uint64_t id, HTTPRequest request) {
        auto transfer = std::make_unique<Transfer>(id, std::move(request));
        if (!configure(*transfer, shared_.noProxy) ||
            curl_multi_add_handle(shared_.multi, transfer->easy) != CURLM_OK) {
            post(id, TransportError{TransportError::Kind::other, "could not start the request"});
            return;
        }
        transfers_.emplace(id, std::move(transfer));
    }

    void drop(std::uint64_t id) {
        auto found = transfers_.find(id);
        if (found == transfers_.end())
            return;
        curl_multi_remove_handle(shared_.multi, found->second->easy);
        transfers_.erase(found);
    }

    void collectFinished() {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(shared_.multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (!transfer)
                continue;
            CURLcode code = message->data.result;
            std::uint64_t id = transfer->id;
            if (std::optional<std::string> target = redirectTarget(*transfer, code);
                target && follow(*transfer, *target))
                continue;
            post(id, resultOf(*transfer, code));
            drop(id);
        }
    }

    // Sends the same request (method, headers and body: what 307 and 308 keep) to `target`.
    bool follow(Transfer& transfer, const std::string& target) {
        curl_multi_remove_handle(shared_.multi, transfer.easy);
        ++transfer.redirects;
        transfer.request.url = target;
        transfer.body.clear();
        return curl_easy_setopt(transfer.easy, CURLOPT_URL, transfer.request.url.c_str()) == CURLE_OK &&
               curl_multi_add_handle(shared_.multi, transfer.easy) == CURLM_OK;
    }

    void post(std::uint64_t id, TransportResult result) {
        shared_.loop.post([weak = weak_, id, result = std::move(result)]() mutable {
            if (auto shared = weak.lock())
                shared->complete(id, std::move(result));
        });
    }

    Shared& shared_;
    std::weak_ptr<Shared> weak_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
};

bool CurlTransport::followsRedirect(std::string_view originalURL, std::string_view target) {
    return WebAddress::isHttps(target) ||
           (WebAddress::isLoopback(target) && WebAddress::isLoopback(originalURL));
}

CurlTransport::CurlTransport(MainLoop& loop) {
    initialiseCurlOnce();
    shared_ = std::make_shared<Shared>(loop);
    if (shared_->multi)
        worker_ = std::thread([worker = Worker(*shared_, shared_)]() mutable { worker.run(); });
}

CurlTransport::~CurlTransport() {
    if (worker_.joinable()) {
        shared_->stop();
        worker_.join();
    }
    for (auto& [id, done] : shared_->pending)
        shared_->loop.post([done = std::move(done)] { done(cancelledError()); });
}

void CurlTransport::send(HTTPRequest request, CancellationToken token, Done done) {
    if (token.isCancelled() || !worker_.joinable()) {
        TransportResult result = token.isCancelled() ? TransportResult(cancelledError())
                                                     : TransportError{TransportError::Kind::other, "no curl"};
        shared_->loop.post([done = std::move(done), result] { done(result); });
        return;
    }
    std::uint64_t id = shared_->nextID++;
    shared_->pending.emplace(id, std::move(done));
    token.onCancel([weak = std::weak_ptr(shared_), id] {
        if (auto shared = weak.lock())
            shared->cancel(id);
    });
    shared_->enqueue(Shared::Command{id, std::move(request)});
}

} // namespace clarivo
