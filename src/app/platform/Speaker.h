#pragma once

#include "app/platform/SpeechInterface.h"
#include "core/MainLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace clarivo {

// Reads a suggestion aloud, or stops the reading in progress. Create it with make_shared: reports
// posted to the main loop hold it weakly.
class Speaker : public std::enable_shared_from_this<Speaker> {
public:
    static constexpr double rate = 0.9;

    // How long a reading of `text` may take before it is taken as stuck (an engine with no audio
    // output never finishes): 5 s plus 0.15 s per character, about twice the time the text needs.
    static MainLoop::Duration watchdogDelay(const std::string& text);
    // How long a stop may go unconfirmed by the engine before the reading counts as cancelled.
    static constexpr MainLoop::Duration stopGrace = std::chrono::seconds(1);

    Speaker(SpeechInterface& speech, MainLoop& loop);
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // true when a reading starts (at once, inside `toggle`); false when it has ended (on a later turn).
    std::function<void(bool)> onChange;

    // Creating the engine takes seconds: a hint that a reading may soon be asked for.
    void prepare();
    // A reading asked for while the engine is not ready yet counts as started at once and begins
    // when the engine is ready; a second toggle meanwhile cancels it.
    void toggle(const std::string& text, const std::string& bcp47);

private:
    struct Reading {
        std::string text;
        std::string bcp47;
    };

    std::function<void()> onMainLoop(void (Speaker::*handle)());
    void listen();
    void start(const Reading& reading);
    void engineReady();
    void cancelWaiting();
    std::optional<SpeechVoice> chooseVoice(const std::string& bcp47);
    void ended();
    void armWatchdog(MainLoop::Duration delay);
    void watchdogFired();

    SpeechInterface& speech_;
    MainLoop& loop_;
    // Readings started whose end has not been reported. A quick stop and restart has two, and the
    // first one's cancellation must not turn the button back while the second is being read.
    int unreported_ = 0;
    TimerHandle watchdog_;
    bool listening_ = false;
    // The reading that waits for the engine.
    std::optional<Reading> waiting_;
};

} // namespace clarivo
