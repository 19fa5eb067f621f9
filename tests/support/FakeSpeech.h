#pragma once

#include "app/platform/SpeechInterface.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clarivo::testing_support {

// A speech engine whose voices, readings and end reports the test controls. Like a real engine it
// stops speaking at once on `stopNow`, while the cancellation report comes later, when the test
// calls `deliver`. A `stuck` engine (no audio output) never reports the end of a reading.
class FakeSpeech final : public SpeechInterface {
public:
    struct Reading {
        std::string text;
        std::optional<SpeechVoice> voice;
        double rate = 0;
    };

    std::map<std::string, SpeechVoice> voices; // by language tag
    std::vector<std::string> voiceQueries;
    std::vector<Reading> readings;
    int stops = 0;
    bool stuck = false;
    int prepares = 0;

    // An engine that is still being created, until `becomeReady`.
    void startUnready() { ready_ = false; }
    // The engine's thread finishes creating it.
    void becomeReady() {
        ready_ = true;
        if (auto callback = std::exchange(onReady_, nullptr))
            callback();
    }
    bool hasReadyCallback() const { return static_cast<bool>(onReady_); }

    void prepare() override { ++prepares; }
    bool ready() override { return ready_; }
    void whenReady(std::function<void()> onReady) override {
        if (onReady)
            prepare();
        if (ready_ && onReady)
            onReady();
        else
            onReady_ = std::move(onReady);
    }

    bool isSpeaking() override { return speaking_; }
    void stopNow() override {
        ++stops;
        if (!std::exchange(speaking_, false) || stuck)
            return;
        pending_.push_back(End::cancelled);
    }
    void speak(const std::string& text, const std::optional<SpeechVoice>& voice, double rate) override {
        readings.push_back({text, voice, rate});
        speaking_ = true;
    }
    std::optional<SpeechVoice> voice(const std::string& languageTag) override {
        voiceQueries.push_back(languageTag);
        const auto found = voices.find(languageTag);
        return found == voices.end() ? std::nullopt : std::optional<SpeechVoice>(found->second);
    }
    void setListener(Listener listener) override { listener_ = std::move(listener); }

    // The reading in progress reaches its end.
    void finish() {
        if (!speaking_ || stuck)
            return;
        speaking_ = false;
        pending_.push_back(End::finished);
    }
    // Hands the reports made so far to the listener, as the engine's thread would.
    void deliver() {
        for (const End end : std::exchange(pending_, {}))
            if (listener_)
                listener_(end);
    }
    bool hasListener() const { return static_cast<bool>(listener_); }

private:
    bool ready_ = true;
    std::function<void()> onReady_;
    bool speaking_ = false;
    std::vector<End> pending_;
    Listener listener_;
};

} // namespace clarivo::testing_support
