#include "app/platform/Speaker.h"

#include "core/Unicode.h"

#include <utility>

namespace clarivo {

MainLoop::Duration Speaker::watchdogDelay(const std::string& text) {
    using std::chrono::milliseconds;
    const auto characters = static_cast<milliseconds::rep>(unicode::graphemeCount(text));
    return milliseconds(5000) + milliseconds(150) * characters;
}

Speaker::Speaker(SpeechInterface& speech, MainLoop& loop) : speech_(speech), loop_(loop) {}

Speaker::~Speaker() {
    watchdog_.cancel();
    if (waiting_)
        speech_.whenReady(nullptr);
    if (listening_)
        speech_.setListener(nullptr);
}

void Speaker::prepare() {
    speech_.prepare();
}

// Reports may come from the engine's thread; they are handled on the main loop, while the speaker exists.
std::function<void()> Speaker::onMainLoop(void (Speaker::*handle)()) {
    return [weak = weak_from_this(), &loop = loop_, handle] {
        loop.post([weak, handle] {
            if (auto self = weak.lock())
                ((*self).*handle)();
        });
    };
}

// Installed on first use: shared_from_this is not available in the constructor.
void Speaker::listen() {
    if (listening_)
        return;
    listening_ = true;
    speech_.setListener([ended = onMainLoop(&Speaker::ended)](SpeechInterface::End) { ended(); });
}

void Speaker::toggle(const std::string& text, const std::string& bcp47) {
    listen();
    if (waiting_)
        return cancelWaiting();
    if (speech_.isSpeaking()) {
        speech_.stopNow();
        if (unreported_ > 0)
            armWatchdog(stopGrace);
        return;
    }
    const Reading reading{text, bcp47};
    ++unreported_;
    if (speech_.ready()) {
        start(reading);
    } else {
        // The watchdog also ends a reading whose engine never becomes ready (a wedged daemon).
        waiting_ = reading;
        armWatchdog(watchdogDelay(text));
        speech_.whenReady(onMainLoop(&Speaker::engineReady));
    }
    if (onChange)
        onChange(true);
}

void Speaker::start(const Reading& reading) {
    speech_.speak(reading.text, chooseVoice(reading.bcp47), rate);
    armWatchdog(watchdogDelay(reading.text));
}

void Speaker::engineReady() {
    if (auto reading = std::exchange(waiting_, std::nullopt))
        start(*reading);
}

// Nothing was read yet: the reading ends as cancelled, on a later turn like the engine's reports.
void Speaker::cancelWaiting() {
    waiting_.reset();
    speech_.whenReady(nullptr);
    onMainLoop (&Speaker::ended)();
}

void Speaker::armWatchdog(MainLoop::Duration delay) {
    watchdog_.cancel();
    watchdog_ = loop_.singleShot(delay, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->watchdogFired();
    });
}

std::optional<SpeechVoice> Speaker::chooseVoice(const std::string& bcp47) {
    if (auto voice = speech_.voice(bcp47))
        return voice;
    const std::string language = bcp47.substr(0, 2);
    if (language != bcp47)
        return speech_.voice(language);
    return std::nullopt;
}

void Speaker::ended() {
    if (unreported_ == 0)
        return; // already ended by the watchdog
    if (--unreported_ > 0)
        return;
    watchdog_.cancel();
    if (onChange)
        onChange(false);
}

// The engine is stuck speaking, or did not confirm a stop. Its report may never come, so the reading
// counts as cancelled now and a report that does come later is ignored.
void Speaker::watchdogFired() {
    if (unreported_ == 0)
        return;
    unreported_ = 0;
    if (waiting_) {
        waiting_.reset();
        speech_.whenReady(nullptr);
    }
    speech_.stopNow();
    if (onChange)
        onChange(false);
}

} // namespace clarivo
