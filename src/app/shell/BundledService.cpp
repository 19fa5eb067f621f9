#include "app/shell/BundledService.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace clarivo {
namespace {

bool isExecutable(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Long enough for a loaded loopback service, short enough not to hold up the start.
constexpr double probeTimeoutSeconds = 1;

void say(const std::string& message) {
    std::fprintf(stderr, "clarivo: %s\n", message.c_str());
}

} // namespace

BundledService::BundledService(MainLoop& loop, ServiceProcess& process, Probe probe, Options options)
    : loop_(loop), process_(process), probe_(std::move(probe)), options_(std::move(options)) {}

BundledService::~BundledService() {
    self_.reset();
    if (started_)
        process_.stop();
}

BundledService::Probe BundledService::answersAt(std::shared_ptr<HTTPTransport> transport, std::string url) {
    return [transport = std::move(transport), url = std::move(url)](std::function<void(bool)> done) {
        HTTPRequest request;
        request.url = url;
        request.timeout = probeTimeoutSeconds;
        transport->send(std::move(request), CancellationToken(),
                        [done = std::move(done)](TransportResult result) {
                            done(std::holds_alternative<HTTPResponse>(result));
                        });
    };
}

std::optional<std::string> BundledService::locate(const std::string& name,
                                                  const std::vector<std::string>& directories,
                                                  const std::string& searchPath) {
    for (const std::string& directory : directories)
        if (!directory.empty() && isExecutable(std::filesystem::path(directory) / name))
            return (std::filesystem::path(directory) / name).lexically_normal().string();
    std::size_t begin = 0;
    while (begin <= searchPath.size()) {
        std::size_t end = searchPath.find(':', begin);
        std::string directory =
            searchPath.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // An empty entry would mean the working directory; never run a program from there.
        if (!directory.empty() && std::filesystem::path(directory).is_absolute() &&
            isExecutable(std::filesystem::path(directory) / name))
            return (std::filesystem::path(directory) / name).string();
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return std::nullopt;
}

void BundledService::ensureRunning(std::function<void()> ready) {
    ready_ = std::move(ready);
    probe_([weak = std::weak_ptr<BundledService*>(self_)](bool answered) {
        auto self = weak.lock();
        if (!self)
            return;
        if (answered)
            (*self)->finish();
        else
            (*self)->start();
    });
}

void BundledService::start() {
    if (options_.program.empty()) {
        say("no service answers and clarivo-serve was not found beside clarivo, in its libexec folder or on PATH");
        finish();
        return;
    }
    if (!launch()) {
        say("could not start " + options_.program);
        finish();
        return;
    }
    started_ = true;
    poll(loop_.now() + options_.startTimeout);
}

void BundledService::poll(MainLoop::Clock::time_point deadline) {
    loop_.singleShot(options_.pollInterval, [weak = std::weak_ptr<BundledService*>(self_), deadline] {
        auto self = weak.lock();
        if (!self)
            return;
        (*self)->probe_([weak, deadline](bool answered) {
            auto again = weak.lock();
            if (!again)
                return;
            BundledService& service = **again;
            if (answered) {
                service.finish();
            } else if (service.loop_.now() >= deadline || !service.process_.isRunning()) {
                say("the local correction service did not answer");
                service.finish();
            } else {
                service.poll(deadline);
            }
        });
    });
}

void BundledService::finish() {
    if (auto ready = std::exchange(ready_, nullptr))
        ready();
}

void BundledService::exited() {
    if (restarts_ > 0) {
        say("the local correction service stopped again; not restarting it");
        started_ = false;
        return;
    }
    ++restarts_;
    say("the local correction service stopped; starting it again");
    started_ = launch();
}

bool BundledService::launch() {
    return process_.start(options_.program, options_.arguments,
                          [weak = std::weak_ptr<BundledService*>(self_)] {
                              if (auto self = weak.lock())
                                  (*self)->exited();
                          });
}

} // namespace clarivo
