#include "app/platform/SystemShortcuts.h"

#include "app/platform/X11GlobalShortcuts.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace clarivo {
namespace {

class QtX11Shortcuts final : public GlobalShortcutInterface {
public:
    explicit QtX11Shortcuts(std::unique_ptr<X11GlobalShortcuts> x11)
        : x11_(std::move(x11)), notifier_(x11_->fileDescriptor(), QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, &context_, [this] { dispatch(); });
    }

    Registration add(std::uint32_t keySym, std::uint32_t modifiers, Callback onPress) override {
        const Registration registration = x11_->add(keySym, modifiers, std::move(onPress));
        dispatchSoon();
        return registration;
    }
    void remove(Registration registration) override {
        x11_->remove(registration);
        dispatchSoon();
    }
    bool held() const override { return x11_->held(); }

private:
    void dispatch() {
        x11_->dispatchEvents();
        if (x11_->connectionLost())
            notifier_.setEnabled(false);
    }
    // Waiting for a reply can queue events without the socket becoming readable again.
    void dispatchSoon() {
        QTimer::singleShot(0, &context_, [this] { dispatch(); });
    }

    std::unique_ptr<X11GlobalShortcuts> x11_;
    QSocketNotifier notifier_;
    QObject context_; // destroyed first: no queued dispatch outlives the connection
};

class NoShortcuts final : public GlobalShortcutInterface {
public:
    Registration add(std::uint32_t, std::uint32_t, Callback) override { return next_++; }
    void remove(Registration) override {}
    bool held() const override { return false; }

private:
    Registration next_ = 1;
};

} // namespace

std::unique_ptr<GlobalShortcutInterface> openSystemShortcuts() {
    if (auto x11 = X11GlobalShortcuts::connect())
        return std::make_unique<QtX11Shortcuts>(std::move(x11));
    std::fputs("Clarivo: no X display; the check-now shortcut is not available (use the menu)\n", stderr);
    return std::make_unique<NoShortcuts>();
}

} // namespace clarivo
