#pragma once

#include "app/platform/ServiceProcess.h"

#include <functional>
#include <string>
#include <vector>

namespace clarivo::testing_support {

// A child process that only records what was asked of it; `die` ends it as a crash would.
class FakeServiceProcess final : public ServiceProcess {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               std::function<void()> exited) override {
        starts.push_back(program);
        lastArguments = arguments;
        exitedCallback = std::move(exited);
        running = startSucceeds;
        return startSucceeds;
    }
    void stop() override {
        ++stops;
        running = false;
    }
    bool isRunning() const override { return running; }

    void die() {
        running = false;
        exitedCallback();
    }

    std::vector<std::string> starts;
    std::vector<std::string> lastArguments;
    std::function<void()> exitedCallback;
    bool startSucceeds = true;
    bool running = false;
    int stops = 0;
};

} // namespace clarivo::testing_support
