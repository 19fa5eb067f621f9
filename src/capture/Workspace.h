#pragma once

#include "capture/AXElement.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo {

struct RunningApplication {
    std::optional<std::string> bundleID;
    std::optional<std::string> localizedName;
    ProcessID processID = 0;
    // An application the user launches and sees, as opposed to a background helper.
    bool isRegular = true;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// The desktop's view of applications: which is in front, which run, and this program's own place.
class Workspace {
public:
    virtual ~Workspace() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual std::vector<RunningApplication> runningApplications() = 0;
    virtual ProcessID ownProcessID() = 0;
    virtual std::string ownBundleID() = 0;
    // Opens a web or settings address with the desktop's handler; false when nothing could open it.
    virtual bool openAddress(std::string_view address) = 0;
};

} // namespace clarivo
