#pragma once

#include "capture/AXElement.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::e2e {

// A program the tests read, started with pipes on its standard input and output, and always
// ended by its process id.
class TargetProcess {
public:
    // Empty `error` on success. Standard error goes to `errorLog` when given (else inherited).
    // `environment` ("NAME=value") adds to or replaces this process's variables for the target.
    static std::unique_ptr<TargetProcess> start(const std::vector<std::string>& argv, std::string& error,
                                                const std::string& errorLog = {},
                                                const std::vector<std::string>& environment = {});
    ~TargetProcess();
    TargetProcess(const TargetProcess&) = delete;
    TargetProcess& operator=(const TargetProcess&) = delete;

    ProcessID processID() const { return processID_; }
    bool send(std::string_view line);
    // Ends its standard input.
    void closeInput();
    // The next line of output, waiting at most `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    void stop();
    void resume();
    // SIGTERM, as a desktop ends a session.
    void terminate();
    // Whether the target has exited (it is reaped then).
    bool exited();
    // The status it exited with; none while it runs or when a signal ended it.
    std::optional<int> exitStatus() const { return exitStatus_; }
    // SIGKILL to the target and every process it started, then reaps the target.
    void kill();

private:
    TargetProcess(ProcessID processID, int input, int output)
        : processID_(processID), input_(input), output_(output) {}

    ProcessID processID_;
    int input_; // -1 once closed
    int output_;
    std::string buffered_;
    bool reaped_ = false;
    std::optional<int> exitStatus_;
    bool killed_ = false;
};

// Runs a helper program (xdotool, say) to its end without a shell; true when it exits with 0.
bool runToEnd(const std::vector<std::string>& argv);
// Runs a helper program to its end; its standard output when it exits with 0.
std::optional<std::string> outputOf(const std::vector<std::string>& argv);

} // namespace clarivo::e2e
