#pragma once

#include "app/platform/SpeechInterface.h"

#include <memory>

class QThread;

namespace clarivo {

// Qt TextToSpeech (speech-dispatcher) on a thread of its own. Creating the engine takes more than a
// second, and forever when the speech daemon is wedged; stopping or destroying a reading that has
// no audio output can block as well. None of that may hold up the main thread, so every engine call
// runs on the speech thread and this object keeps what the main thread asks about. A reading asked
// for before the engine exists is queued behind its creation.
class QtSpeech final : public SpeechInterface {
public:
    // Qt's rate scale: 0 is the normal pace, -1 the slowest, 1 the fastest. The engines behind it
    // (espeak-ng through speech-dispatcher: 170 words a minute normally, 80 at -1) put about half the
    // normal pace at -1, so a pace factor f maps to 2 (f - 1), clamped to the scale.
    static double qtRate(double factor);

    QtSpeech();
    ~QtSpeech() override;
    QtSpeech(const QtSpeech&) = delete;
    QtSpeech& operator=(const QtSpeech&) = delete;

    void prepare() override;
    bool ready() override;
    void whenReady(std::function<void()> onReady) override;
    bool isSpeaking() override;
    void stopNow() override;
    void speak(const std::string& text, const std::optional<SpeechVoice>& voice, double rate) override;
    // None until the engine is ready.
    std::optional<SpeechVoice> voice(const std::string& languageTag) override;
    void setListener(Listener listener) override;

private:
    struct Shared;
    class Engine;

    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
    Engine* engine_ = nullptr;
};

} // namespace clarivo
