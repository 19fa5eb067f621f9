#include "app/platform/QtSpeech.h"

#include "app/platform/SpeechLocales.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QMetaObject>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace clarivo {

// What the main thread and the speech thread share.
struct QtSpeech::Shared {
    std::atomic<bool> speaking{false};
    std::mutex mutex;
    bool ready = false;
    std::vector<SpeechLocale> locales;
    Listener listener;
    std::function<void()> onReady;

    void report(End end) {
        Listener copy;
        {
            std::lock_guard lock(mutex);
            copy = listener;
        }
        if (copy)
            copy(end);
    }
    void publish(std::vector<SpeechLocale> found) {
        std::function<void()> callback;
        {
            std::lock_guard lock(mutex);
            locales = std::move(found);
            ready = true;
            callback = std::exchange(onReady, nullptr);
        }
        if (callback)
            callback();
    }
};

// Lives on the speech thread; every member runs there.
class QtSpeech::Engine : public QObject {
public:
    explicit Engine(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    void create() {
        tts_ = new QTextToSpeech(this);
        defaultLocale_ = tts_->locale();
        defaultVoice_ = tts_->voice();
        QObject::connect(tts_, &QTextToSpeech::stateChanged, this,
                         [this](QTextToSpeech::State state) { changed(state); });
        shared_->publish(tts_->state() == QTextToSpeech::Error ? std::vector<SpeechLocale>() : locales());
    }

    void speak(const QString& text, const std::optional<QString>& locale, double rate) {
        if (locale) {
            tts_->setLocale(QLocale(*locale));
            const QList<QVoice> voices = tts_->availableVoices();
            if (!voices.isEmpty())
                tts_->setVoice(voices.front());
        } else {
            tts_->setLocale(defaultLocale_);
            tts_->setVoice(defaultVoice_);
        }
        tts_->setRate(rate);
        stopping_ = false;
        tts_->say(text);
    }

    void stop() {
        if (tts_->state() != QTextToSpeech::Speaking)
            return;
        stopping_ = true;
        tts_->stop();
    }

private:
    std::vector<SpeechLocale> locales() const {
        std::vector<SpeechLocale> found;
        for (const QLocale& locale : tts_->availableLocales()) {
            if (locale.language() == QLocale::C)
                continue;
            const QString language = QLocale::languageToCode(locale.language());
            found.push_back(SpeechLocale{locale.name().toStdString(), language.toStdString(),
                                         QLocale::territoryToCode(locale.territory()).toStdString(),
                                         QLocale(language).territory() == locale.territory()});
        }
        return found;
    }

    void changed(QTextToSpeech::State state) {
        const bool wasSpeaking = std::exchange(lastState_, state) == QTextToSpeech::Speaking;
        shared_->speaking = state == QTextToSpeech::Speaking;
        if (!wasSpeaking || state == QTextToSpeech::Paused || state == QTextToSpeech::Speaking)
            return;
        const bool cancelled = std::exchange(stopping_, false) || state == QTextToSpeech::Error;
        shared_->report(cancelled ? End::cancelled : End::finished);
    }

    std::shared_ptr<Shared> shared_;
    QTextToSpeech* tts_ = nullptr;
    QLocale defaultLocale_;
    QVoice defaultVoice_;
    QTextToSpeech::State lastState_ = QTextToSpeech::Ready;
    bool stopping_ = false;
};

double QtSpeech::qtRate(double factor) {
    return std::clamp(2.0 * (factor - 1.0), -1.0, 1.0);
}

QtSpeech::QtSpeech() : shared_(std::make_shared<Shared>()) {}

QtSpeech::~QtSpeech() {
    if (!thread_)
        return;
    thread_->quit();
    // An engine stuck on a missing audio output can block its own destruction; the process must
    // still be able to quit, so such a thread is left behind.
    if (thread_->wait(QDeadlineTimer(1500)))
        delete thread_;
}

void QtSpeech::prepare() {
    if (thread_)
        return;
    thread_ = new QThread();
    thread_->setObjectName(QStringLiteral("speech"));
    engine_ = new Engine(shared_);
    engine_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, engine_, &QObject::deleteLater);
    thread_->start();
    QMetaObject::invokeMethod(
        engine_, [engine = engine_] { engine->create(); }, Qt::QueuedConnection);
}

bool QtSpeech::isSpeaking() {
    return shared_->speaking;
}

void QtSpeech::stopNow() {
    if (!thread_)
        return;
    shared_->speaking = false;
    QMetaObject::invokeMethod(
        engine_, [engine = engine_] { engine->stop(); }, Qt::QueuedConnection);
}

void QtSpeech::speak(const std::string& text, const std::optional<SpeechVoice>& voice, double rate) {
    prepare();
    shared_->speaking = true;
    std::optional<QString> locale;
    if (voice)
        locale = QString::fromStdString(voice->locale);
    QMetaObject::invokeMethod(
        engine_,
        [engine = engine_, text = QString::fromStdString(text), locale, qt = qtRate(rate)] {
            engine->speak(text, locale, qt);
        },
        Qt::QueuedConnection);
}

bool QtSpeech::ready() {
    std::lock_guard lock(shared_->mutex);
    return shared_->ready;
}

void QtSpeech::whenReady(std::function<void()> onReady) {
    if (onReady)
        prepare();
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->ready || !onReady) {
            shared_->onReady = std::move(onReady);
            return;
        }
    }
    onReady();
}

std::optional<SpeechVoice> QtSpeech::voice(const std::string& languageTag) {
    std::lock_guard lock(shared_->mutex);
    if (auto locale = findSpeechLocale(shared_->locales, languageTag))
        return SpeechVoice{locale->name};
    return std::nullopt;
}

void QtSpeech::setListener(Listener listener) {
    std::lock_guard lock(shared_->mutex);
    shared_->listener = std::move(listener);
}

} // namespace clarivo
