#pragma once

#include "app/platform/ServiceProcess.h"
#include "core/HTTPTransport.h"
#include "core/MainLoop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clarivo {

// Makes sure the local correction service answers: when nothing answers at launch it starts the
// bundled one, waits until it answers, restarts it once if it dies, and stops it again when the
// application ends. A service that was already running is left alone.
class BundledService {
public:
    // Asks the service address whether a service answers; completes on the main loop.
    using Probe = std::function<void(std::function<void(bool answered)>)>;

    struct Options {
        std::string program;
        std::vector<std::string> arguments;
        MainLoop::Duration pollInterval = std::chrono::milliseconds(100);
        MainLoop::Duration startTimeout = std::chrono::seconds(10);
    };

    BundledService(MainLoop& loop, ServiceProcess& process, Probe probe, Options options);
    ~BundledService();
    BundledService(const BundledService&) = delete;
    BundledService& operator=(const BundledService&) = delete;

    // Calls `ready` once, when a service answers or when starting one failed or timed out (the
    // application then goes on with its built-in configuration).
    void ensureRunning(std::function<void()> ready);

    bool started() const { return started_; }
    int restarts() const { return restarts_; }

    // A probe that asks `url` over `transport`: any HTTP answer, whatever its status, means that a
    // service listens there.
    static Probe answersAt(std::shared_ptr<HTTPTransport> transport, std::string url);

    // The program in the first of `directories` that holds it (beside the application, then where an
    // installed tree keeps it), else the first on `searchPath` (a colon-separated list).
    static std::optional<std::string> locate(const std::string& name,
                                             const std::vector<std::string>& directories,
                                             const std::string& searchPath);

private:
    void start();
    bool launch();
    void poll(MainLoop::Clock::time_point deadline);
    void finish();
    void exited();

    MainLoop& loop_;
    ServiceProcess& process_;
    Probe probe_;
    Options options_;
    std::function<void()> ready_;
    bool started_ = false;
    int restarts_ = 0;
    // Callbacks hold this weakly: they may outlive the object.
    std::shared_ptr<BundledService*> self_ = std::make_shared<BundledService*>(this);
};

} // namespace clarivo
