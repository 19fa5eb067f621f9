// The application's start-up to a ready status item, and its memory over a day of monitor ticks,
// on the simulated desktop with a virtual-time loop.
#include "app/shell/AppController.h"
#include "core/L10n.h"
#include "support/FakeGlobalShortcuts.h"
#include "support/FakeLoginItem.h"
#include "support/FakePasteboard.h"
#include "support/FakeSpeech.h"
#include "support/FakeWorkspace.h"
#include "support/InMemoryStore.h"
#include "support/ManualLoop.h"
#include "support/SimulatedAccessibility.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace clarivo;
using namespace clarivo::testing_support;
using namespace std::chrono_literals;

constexpr ProcessID mailPID = 300;

// Resident memory of this process in MB, from /proc/self/status.
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Answers every request on the next turn and keeps only a count, so that the day's measurement
// sees the application's memory and not the transport's records.
class AnsweringTransport final : public HTTPTransport {
public:
    explicit AnsweringTransport(MainLoop& loop) : loop_(loop) {}
    void send(HTTPRequest, CancellationToken, Done done) override {
        ++sent;
        loop_.post([done = std::move(done)] {
            done(HTTPResponse{200, R"({"status":"corrected","suggestion":"I have a cat"})"});
        });
    }
    std::size_t sent = 0;

private:
    MainLoop& loop_;
};

// A consented user typing in Mail, with a service that answers every check at once.
struct Desktop {
    Desktop() {
        store.setBool("consented", true);
        workspace.frontmost = RunningApplication{"com.apple.mail", "Mail", mailPID, true};
        field = ax.addChild(ax.addChild(ax.addApplication(mailPID), "AXWindow"), "AXTextField");
        ax.setSettable(field, "AXValue");
        ax.focus(field);
    }

    std::unique_ptr<AppController> launch() {
        auto controller = std::make_unique<AppController>(AppDependencies{loop,
                                                                          store,
                                                                          {"en"},
                                                                          ax,
                                                                          workspace,
                                                                          transport,
                                                                          pasteboard,
                                                                          shortcuts,
                                                                          speech,
                                                                          loginItem,
                                                                          [] {},
                                                                          [] {}});
        controller->launch();
        QCoreApplication::processEvents();
        return controller;
    }

    ManualLoop loop;
    InMemoryStore store;
    SimulatedAccessibility ax;
    FakeWorkspace workspace;
    std::shared_ptr<AnsweringTransport> transport = std::make_shared<AnsweringTransport>(loop);
    FakePasteboard pasteboard;
    FakeGlobalShortcuts shortcuts;
    FakeSpeech speech;
    FakeLoginItem loginItem;
    AXElement field{""};
};

// From nothing to a controller whose status item, panel and monitor are up.
void BM_LaunchToStatusItem(benchmark::State& state) {
    for (auto _ : state) {
        Desktop desktop;
        std::unique_ptr<AppController> controller = desktop.launch();
        benchmark::DoNotOptimize(controller->statusItem());
        state.PauseTiming();
        controller.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToStatusItem)->Unit(benchmark::kMillisecond);

// 24 hours of 0.3-second ticks (288,000), a new sentence every 6 seconds, each checked and shown.
// The counters are resident memory after start-up, after the first hour and after the day.
void BM_DayOfTicks(benchmark::State& state) {
    for (auto _ : state) {
        Desktop desktop;
        std::unique_ptr<AppController> controller = desktop.launch();
        desktop.loop.advance(1min);
        const double afterStart = residentMB();
        double afterHour = 0;
        int sentence = 0;
        for (auto elapsed = 0s; elapsed < 24h; elapsed += 6s) {
            desktop.ax.set(desktop.field, "AXValue", "I has " + std::to_string(++sentence % 500) + " cats");
            desktop.loop.advance(6s);
            // The simulator logs every call for tests; the log is no part of the application.
            desktop.ax.clearCalls();
            if (elapsed == 1h)
                afterHour = residentMB();
        }
        const double afterDay = residentMB();
        state.counters["rssHourMB"] = afterHour;
        state.counters["rssStartMB"] = afterStart;
        state.counters["rssDayMB"] = afterDay;
        // Caches fill in the first hour; what grows after it would be a leak.
        state.counters["growthAfterHourMB"] = afterDay - afterHour;
        state.counters["checks"] = static_cast<double>(desktop.transport->sent);
    }
}
BENCHMARK(BM_DayOfTicks)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
