#pragma once

#include <functional>
#include <string>
#include <vector>

namespace clarivo {

// One child process that the application starts and stops.
class ServiceProcess {
public:
    virtual ~ServiceProcess() = default;

    // Starts `program` with `arguments` (no shell). `exited` runs on the main loop if the process
    // ends other than through `stop`. False when it could not be started.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments,
                       std::function<void()> exited) = 0;
    // Ends the process if it runs: asks it to terminate, then kills it after a grace period.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace clarivo
