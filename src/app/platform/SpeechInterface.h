#pragma once

#include <functional>
#include <optional>
#include <string>

namespace clarivo {

// A voice of the speech engine, named by the engine's locale ("vi_VN").
struct SpeechVoice {
    std::string locale;
    friend bool operator==(const SpeechVoice&, const SpeechVoice&) = default;
};

// The system's speech synthesiser.
class SpeechInterface {
public:
    enum class End { finished, cancelled };
    using Listener = std::function<void(End)>;

    virtual ~SpeechInterface() = default;

    // Starts making the engine ready in the background, if nothing has yet; returns at once.
    virtual void prepare() = 0;
    // Whether the engine is ready: `voice` answers, and `speak` starts reading without delay.
    virtual bool ready() = 0;
    // Prepares the engine and calls `onReady` once it is ready: at once when it already is, else
    // later from any thread. Replaces a callback not yet called; null drops it.
    virtual void whenReady(std::function<void()> onReady) = 0;

    virtual bool isSpeaking() = 0;
    // Stops at once; the reading in progress reports `cancelled`.
    virtual void stopNow() = 0;
    // Reads `text` with `voice`, or the engine's default voice, at `rate` times the normal pace.
    virtual void speak(const std::string& text, const std::optional<SpeechVoice>& voice, double rate) = 0;
    // The voice for a language tag ("en-US", "vi"); none when the engine has no voice for it.
    virtual std::optional<SpeechVoice> voice(const std::string& languageTag) = 0;
    // Where each reading reports its end. Reports may arrive on any thread.
    virtual void setListener(Listener listener) = 0;
};

} // namespace clarivo
