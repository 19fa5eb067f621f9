#include "e2e/support/ClarivoUnderTest.h"

#include "app/platform/QSettingsStore.h"
#include "app/shell/AppSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace clarivo::e2e {
namespace {

using namespace std::chrono_literals;

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether something accepts connections on 127.0.0.1 at `port`.
bool answers(std::uint16_t port) {
    int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool accepted = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return accepted;
}

// Polls `condition` until it holds, for at most `timeout`.
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool waitForPort(std::uint16_t port, std::chrono::milliseconds timeout) {
    return pollUntil([&] { return answers(port); }, timeout);
}

bool waitForLogLine(const std::filesystem::path& file, std::string_view text,
                    std::chrono::milliseconds timeout) {
    return pollUntil([&] { return contents(file).find(text) != std::string::npos; }, timeout);
}

} // namespace

std::string ClarivoUnderTest::clarivoProgram() {
    return fromEnvironment("CLARIVO_E2E_CLARIVO", CLARIVO_PROGRAM);
}

std::string ClarivoUnderTest::serviceProgram() {
    return fromEnvironment("CLARIVO_E2E_SERVE", CLARIVO_SERVE_PROGRAM);
}

ClarivoUnderTest::ClarivoUnderTest(Setup setup) : setup_(std::move(setup)) {
    char pattern[] = "/tmp/clarivo-e2e-app.XXXXXX";
    if (const char* made = mkdtemp(pattern))
        directory_ = made;
}

ClarivoUnderTest::~ClarivoUnderTest() {
    stopClarivo();
    stopService();
    proxy_.reset();
    if (!directory_.empty())
        std::filesystem::remove_all(directory_);
}

std::string ClarivoUnderTest::startService() {
    if (directory_.empty())
        return "no temporary directory";
    if (answers(servicePort))
        return "something already answers on 127.0.0.1:" + std::to_string(servicePort);
    std::string error;
    if (setup_.countRequests) {
        if (backendPort_ == 0)
            backendPort_ = freeLoopbackPort();
        if (!proxy_ && !(proxy_ = CountingProxy::start(servicePort, backendPort_, error)))
            return error;
    }
    std::uint16_t port = setup_.countRequests ? backendPort_ : servicePort;
    service_ =
        TargetProcess::start({serviceProgram(), "--listen", "127.0.0.1", "--port", std::to_string(port)},
                             error, (directory_ / "clarivo-serve.log").string());
    if (!service_)
        return error;
    if (!waitForPort(port, 20s))
        return "clarivo-serve did not answer on port " + std::to_string(port);
    // A check that comes while the dictionaries load waits for them, and under the sanitizers on
    // a busy machine loading can outlast the client's patience.
    if (!waitForLogLine(directory_ / "clarivo-serve.log", "every dictionary loaded", 60s))
        return "clarivo-serve did not load its dictionaries in a minute";
    return {};
}

void ClarivoUnderTest::stopService() {
    service_.reset();
}

void ClarivoUnderTest::seedSettings() const {
    // Where QSettings keeps the INI store of organisation and application "clarivo".
    QSettingsStore store(
        QString::fromStdString((directory_ / "config" / "clarivo" / "clarivo.conf").string()));
    AppSettings settings(store, {"en"});
    settings.consented.set(true);
    settings.panelVisible.set(true);
    settings.autoCheck.set(setup_.autoCheck);
    settings.uiLanguage.set(setup_.interfaceLanguage);
    AppAllowlist allowlist;
    allowlist.added = setup_.allowed;
    settings.allowlist.set(allowlist);
}

std::string ClarivoUnderTest::startClarivo() {
    if (directory_.empty())
        return "no temporary directory";
    if (!setup_.firstLaunch)
        seedSettings();
    std::string error;
    std::vector<std::string> environment{"XDG_CONFIG_HOME=" + (directory_ / "config").string(), "LANGUAGE=en",
                                         "LC_ALL=C.UTF-8"};
    environment.insert(environment.end(), setup_.environment.begin(), setup_.environment.end());
    clarivo_ =
        TargetProcess::start({clarivoProgram()}, error, (directory_ / "clarivo.log").string(), environment);
    return clarivo_ ? std::string() : error;
}

std::optional<std::string> ClarivoUnderTest::probe(int seconds) const {
    std::filesystem::path log = directory_ / "probe.log";
    std::string error;
    std::unique_ptr<TargetProcess> probe = TargetProcess::start(
        {clarivoProgram(), "--ax-probe", std::to_string(seconds)}, error, log.string(),
        {"XDG_CONFIG_HOME=" + (directory_ / "config").string(), "LANGUAGE=en", "LC_ALL=C.UTF-8"});
    if (!probe)
        return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 30);
    while (!probe->exited()) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        probe->readLine(std::chrono::milliseconds(100));
    }
    return contents(log);
}

void ClarivoUnderTest::stopClarivo() {
    clarivo_.reset();
}

std::string ClarivoUnderTest::logs() const {
    std::string text;
    for (const char* name : {"clarivo.log", "clarivo-serve.log"})
        text += std::string("--- ") + name + ":\n" + contents(directory_ / name);
    if (proxy_) {
        text += "--- requests through the forwarder:\n";
        for (const std::string& line : proxy_->requests())
            text += "  " + line + "\n";
    }
    return text;
}

} // namespace clarivo::e2e
