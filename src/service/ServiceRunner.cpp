#include "service/ServiceRunner.h"

#include "core/APIClient.h"
#include "core/WebAddress.h"
#include "service/CorrectionService.h"
#include "service/HttpServer.h"
#include "service/Log.h"
#include "service/ModelBackend.h"
#include "service/OfflineBackend.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace clarivo::service {
namespace {

constexpr int countsEverySeconds = 300;

bool isLoopback(std::string_view address) {
    return address.starts_with("127.") || address == "::1" || address == "localhost";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

ServiceLimits limitsOf(const ServiceOptions& options) {
    ServiceLimits limits;
    limits.deadline = options.deadline;
    limits.maxBodyBytes = options.maxBodyBytes;
    limits.workers = options.workers;
    limits.maxInFlight = options.maxInFlight;
    limits.ratePerMinute = options.ratePerMinute;
    limits.burst = options.burst;
    limits.maxMemoryBytes = options.maxMemoryMiB * 1024 * 1024;
    return limits;
}

// Waits for SIGINT or SIGTERM, logging the counts now and then.
void serveUntilSignal(const sigset_t& signals, const CorrectionService& service) {
    std::uint64_t logged = 0;
    for (;;) {
        timespec wait{countsEverySeconds, 0};
        int signal = sigtimedwait(&signals, nullptr, &wait);
        if (signal == SIGINT || signal == SIGTERM) {
            log::line("stopping on signal " + std::to_string(signal));
            return;
        }
        if (service.stats().total() != logged) {
            logged = service.stats().total();
            log::line(service.stats().summary());
        }
    }
}

} // namespace

std::unique_ptr<CorrectionBackend> makeBackend(const ServiceOptions& options, std::string& error) {
    if (options.modelURL.empty()) {
        std::unique_ptr<OfflineBackend> offline;
        try {
            offline = std::make_unique<OfflineBackend>(options.dictionaryDirectory);
        } catch (const std::runtime_error& failure) {
            error = std::string("cannot start the offline backend: ") + failure.what();
            return nullptr;
        }
        std::vector<std::string> languages = offline->spelling().availableLanguages();
        if (languages.empty())
            log::line("warning: no dictionaries found in " + options.dictionaryDirectory +
                      "; every check will be answered unclear");
        else
            log::line("offline backend with dictionaries for " + joined(languages));
        return offline;
    }
    KeyLookup key = readModelKey(options, std::getenv(modelKeyVariable));
    if (!key.error.empty()) {
        error = key.error;
        return nullptr;
    }
    if (key.key && !APIClient::isPrivateBaseURL(options.modelURL)) {
        error = "the model key is sent only over https or to this computer, and " +
                WebAddress::redacted(options.modelURL) + " is plain http to another host";
        return nullptr;
    }
    ModelBackend::Settings settings{options.modelURL, options.modelName, key.key, options.modelTimeout};
    auto model = std::make_unique<ModelBackend>(settings);
    log::line("model backend at " + WebAddress::redacted(model->endpoint()) + " with model " +
              options.modelName + (key.key ? ", with a key" : ", without a key"));
    return model;
}

int runService(std::string_view program, const std::vector<std::string_view>& arguments) {
    ParsedArguments parsed = parseArguments(arguments);
    switch (parsed.action) {
    case ParsedArguments::Action::help:
        std::fputs(helpText(program).c_str(), stdout);
        return 0;
    case ParsedArguments::Action::version:
        std::printf("clarivo-serve %s\n", CLARIVO_VERSION);
        return 0;
    case ParsedArguments::Action::error:
        log::line(parsed.error + " (see --help)");
        return 2;
    case ParsedArguments::Action::run:
        break;
    }
    const ServiceOptions& options = parsed.options;

    // Every thread started from here on leaves these signals to the wait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    std::unique_ptr<CorrectionBackend> backend = makeBackend(options, error);
    if (!backend) {
        log::line(error);
        return 1;
    }
    SteadyClock clock;
    CorrectionService service(*backend, clock, limitsOf(options));
    HttpServer::Settings settings;
    settings.listenAddress = options.listenAddress;
    settings.port = options.port;
    settings.ioThreads = options.ioThreads;
    settings.idleTimeout = options.idleTimeout;
    settings.requestTimeout = options.requestTimeout;
    settings.connectionsPerClient = options.connectionsPerClient;
    std::unique_ptr<HttpServer> server = HttpServer::start(service, settings, error);
    if (!server) {
        log::line(error);
        return 1;
    }
    log::line("clarivo-serve " + std::string(CLARIVO_VERSION) + " listening on " + options.listenAddress +
              " port " + std::to_string(server->port()));
    if (!isLoopback(options.listenAddress))
        log::line("warning: " + options.listenAddress +
                  " is not a loopback address; anyone who can reach it can use this service");

    serveUntilSignal(signals, service);
    service.stop();
    server->stop();
    log::line("stopped; " + service.stats().summary());
    return 0;
}

} // namespace clarivo::service
