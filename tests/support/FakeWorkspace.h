#pragma once

#include "capture/Workspace.h"

#include <string>
#include <vector>

namespace clarivo::testing_support {

// A workspace whose applications the test sets, recording the addresses it was asked to open.
class FakeWorkspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmost;
    std::vector<RunningApplication> running;
    ProcessID ownPID = 4242;
    std::string ownID = "app.clarivo.Clarivo";
    std::vector<std::string> opened;
    bool openSucceeds = true;

    std::optional<RunningApplication> frontmostApplication() override { return frontmost; }
    std::vector<RunningApplication> runningApplications() override { return running; }
    ProcessID ownProcessID() override { return ownPID; }
    std::string ownBundleID() override { return ownID; }
    bool openAddress(std::string_view address) override {
        opened.emplace_back(address);
        return openSucceeds;
    }
};

} // namespace clarivo::testing_support
