#pragma once

#include "core/AppAllowlist.h"
#include "e2e/support/AccessibleTree.h"
#include "e2e/support/CountingProxy.h"
#include "e2e/support/TargetProcess.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clarivo::e2e {

// The real programs under test: `clarivo-serve` and `clarivo`, each started by the test with its
// own temporary settings directory and ended by its process id.
class ClarivoUnderTest {
public:
    // The address the application uses when nothing else is configured.
    static constexpr std::uint16_t servicePort = 8427;

    struct Setup {
        // No settings at all, as on a new computer; otherwise consent is given and the panel shown.
        bool firstLaunch = false;
        std::vector<AppAllowlist::App> allowed;
        // "system", "en" or "vi".
        std::string interfaceLanguage = "system";
        // The service behind a counting forwarder (on the service port), or on the port itself.
        bool countRequests = true;
        bool autoCheck = true;
        // Variables ("NAME=value") that Clarivo gets besides the test's own.
        std::vector<std::string> environment;
    };

    // The programs, from the build or from CLARIVO_E2E_CLARIVO and CLARIVO_E2E_SERVE.
    static std::string clarivoProgram();
    static std::string serviceProgram();

    explicit ClarivoUnderTest(Setup setup);
    ~ClarivoUnderTest();
    ClarivoUnderTest(const ClarivoUnderTest&) = delete;
    ClarivoUnderTest& operator=(const ClarivoUnderTest&) = delete;

    // Empty on success, else what went wrong.
    std::string startService();
    void stopService();
    std::string startClarivo();
    void stopClarivo();

    ProcessID processID() const { return clarivo_ ? clarivo_->processID() : 0; }
    bool clarivoExited() { return !clarivo_ || clarivo_->exited(); }
    TargetProcess* clarivo() const { return clarivo_.get(); }
    // Present when requests are counted.
    CountingProxy* proxy() const { return proxy_.get(); }

    std::vector<UIElement> showing() const { return AccessibleTree::showing(processID()); }
    // Runs `clarivo --ax-probe SECONDS` to its end; the lines it printed, or absent when it failed.
    std::optional<std::string> probe(int seconds) const;
    // The two programs' standard error, for failure messages.
    std::string logs() const;

private:
    void seedSettings() const;

    Setup setup_;
    std::filesystem::path directory_;
    std::uint16_t backendPort_ = 0;
    std::unique_ptr<CountingProxy> proxy_;
    std::unique_ptr<TargetProcess> service_;
    std::unique_ptr<TargetProcess> clarivo_;
};

} // namespace clarivo::e2e
