#pragma once

#include "app/shell/AppController.h"
#include "app/windows/ContentWindow.h"
#include "support/FakeGlobalShortcuts.h"
#include "support/FakeLoginItem.h"
#include "support/FakePasteboard.h"
#include "support/FakeServiceProcess.h"
#include "support/FakeSpeech.h"
#include "support/FakeWorkspace.h"
#include "support/InMemoryStore.h"
#include "support/ManualLoop.h"
#include "support/ScriptedTransport.h"
#include "support/SimulatedAccessibility.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace clarivo::testing_support {

constexpr ProcessID mailPID = 300;
constexpr ProcessID editorPID = 301;
constexpr std::string_view correctedAnswer = R"({"status":"corrected","suggestion":"I have a cat"})";

// A controller on simulators: Mail (allowed) in front with a focused, empty text field, and a
// service that answers only when the test completes a request.
class AppControllerTest : public ::testing::Test {
protected:
    AppControllerTest() {
        workspace.frontmost = RunningApplication{"com.apple.mail", "Mail", mailPID, true};
        AXElement app = ax.addApplication(mailPID);
        field = ax.addChild(ax.addChild(app, "AXWindow"), "AXTextField");
        ax.setSettable(field, "AXValue");
        ax.focus(field);
    }

    void consent(bool panelVisible = true) {
        store.setBool("consented", true);
        store.setBool("panelVisible", panelVisible);
    }

    // The bundled service is used when the test asks for it; it answers after `answersAfter` probes.
    void useBundledService(int answersAfterProbes) {
        bundled = true;
        answersAfter = answersAfterProbes;
    }

    AppController& make() {
        AppDependencies dependencies{
            loop,
            store,
            {"en"},
            ax,
            workspace,
            transport,
            pasteboard,
            shortcuts,
            speech,
            loginItem,
            [this] { ++openedSettings; },
            [this] { ++quits; },
            [] {
                return ScreenLayout{900, {QRect(0, 25, 1440, 875)}, QRect(0, 25, 1440, 875)};
            }};
        dependencies.panelKeys = &panelKeys;
        if (bundled) {
            dependencies.serviceProcess = &process;
            dependencies.serviceProbe = [this](std::function<void(bool)> done) {
                ++probes;
                loop.post([this, done] { done(probes > answersAfter); });
            };
            dependencies.serviceProgram = "/opt/clarivo/clarivo-serve";
        }
        controller = std::make_unique<AppController>(std::move(dependencies));
        return *controller;
    }

    // Launches, and answers the configuration request that launch starts with `config`.
    AppController& launch(TransportResult config = HTTPResponse{503, ""}) {
        make().launch();
        loop.runDue();
        EXPECT_TRUE(transport->completeNext(std::move(config)));
        loop.runDue();
        return *controller;
    }

    void type(const std::string& text) { ax.set(field, "AXValue", text); }
    void tick() { loop.advance(AXMonitor::tickInterval); }
    // Past the debounce: the check is sent and waits for its answer.
    void pause() { loop.advance(std::chrono::milliseconds(800)); }
    void answer(std::string_view body = correctedAnswer) {
        ASSERT_TRUE(transport->completeNext(HTTPResponse{200, std::string(body)}));
        loop.runDue();
    }
    // A consented launch, `text` typed and paused on, and the service's corrected answer shown.
    void showCorrected(const std::string& text) {
        consent();
        launch();
        type(text);
        tick();
        pause();
        answer();
    }
    std::size_t checksSent() const {
        std::size_t count = 0;
        for (const HTTPRequest& request : transport->requests())
            count += request.url.ends_with("correct/text");
        return count;
    }
    std::string lastCheckedText() const {
        for (auto it = transport->requests().rbegin(); it != transport->requests().rend(); ++it)
            if (it->url.ends_with("correct/text"))
                if (std::optional<json::Json> body = json::parse(it->body.value_or("")))
                    return body->value("text", std::string());
        return "";
    }

    PanelModel& model() { return controller->panel().model(); }
    bool windowShown(std::string_view key) const {
        ContentWindow* window = controller->window(key);
        return window && window->isVisible();
    }

    ManualLoop loop;
    InMemoryStore store;
    SimulatedAccessibility ax;
    FakeWorkspace workspace;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>(loop);
    FakePasteboard pasteboard;
    FakeGlobalShortcuts shortcuts;
    FakeGlobalShortcuts panelKeys;
    FakeSpeech speech;
    FakeLoginItem loginItem;
    FakeServiceProcess process;
    bool bundled = false;
    int answersAfter = 0;
    int probes = 0;
    int openedSettings = 0;
    int quits = 0;
    AXElement field{""};
    std::unique_ptr<AppController> controller;
};

} // namespace clarivo::testing_support
