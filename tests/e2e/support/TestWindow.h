#pragma once

#include "e2e/Targets.h"
#include "e2e/support/Desktop.h"
#include "e2e/support/TargetProcess.h"

#include <memory>
#include <string>

namespace clarivo::e2e {

// One of the project's test windows, started in front and ended by its process id.
class TestWindow {
public:
    // Empty on success, else what went wrong.
    std::string start(const Target& target, Desktop& desktop);
    // Gives keyboard focus to one of its fields ("entry", "password", ...) and waits until the
    // accessibility interface reports that field focused.
    bool focus(const std::string& field);

    TargetProcess& process() { return *process_; }
    ProcessID processID() const { return process_->processID(); }

private:
    Desktop* desktop_ = nullptr;
    std::unique_ptr<TargetProcess> process_;
};

} // namespace clarivo::e2e
