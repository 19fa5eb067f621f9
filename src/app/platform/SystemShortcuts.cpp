#include "app/platform/SystemShortcuts.h"

#include "app/platform/GnomeKeybinding.h"
#include "app/platform/KGlobalAccelShortcuts.h"
#include "app/platform/PortalGlobalShortcuts.h"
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
    bool available() const override { return true; }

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
    bool available() const override { return false; }

private:
    Registration next_ = 1;
};

std::unique_ptr<GlobalShortcutInterface> open(ShortcutRoute route, const std::string& program) {
    switch (route) {
    case ShortcutRoute::kdeGlobalAccel:
        return KGlobalAccelShortcuts::connect();
    case ShortcutRoute::x11KeyGrab:
        if (auto x11 = X11GlobalShortcuts::connect())
            return std::make_unique<QtX11Shortcuts>(std::move(x11));
        return nullptr;
    case ShortcutRoute::desktopPortal:
        return PortalGlobalShortcuts::connect();
    case ShortcutRoute::gnomeKeybinding:
        return GnomeKeybinding::open(program);
    }
    return nullptr;
}

} // namespace

std::vector<ShortcutRoute> shortcutRoutes(const DesktopSession& session) {
    std::vector<ShortcutRoute> routes;
    if (session.is("KDE"))
        routes.push_back(ShortcutRoute::kdeGlobalAccel);
    if (!session.wayland && session.x11Display)
        routes.push_back(ShortcutRoute::x11KeyGrab);
    // GNOME's own keybindings work on every GNOME; a portal there may offer global shortcuts only
    // through another desktop's backend, which cannot grab keys under GNOME's compositor.
    if (session.wayland && session.is("GNOME"))
        routes.push_back(ShortcutRoute::gnomeKeybinding);
    if (session.wayland)
        routes.push_back(ShortcutRoute::desktopPortal);
    return routes;
}

std::unique_ptr<GlobalShortcutInterface> openSystemShortcuts(const DesktopSession& session,
                                                             const std::string& program) {
    for (ShortcutRoute route : shortcutRoutes(session))
        if (auto shortcuts = open(route, program))
            return shortcuts;
    std::fputs("clarivo: this desktop offers no global shortcut to claim; the check-now command stays in "
               "the menu\n",
               stderr);
    return std::make_unique<NoShortcuts>();
}

std::unique_ptr<GlobalShortcutInterface> openMomentaryKeys(const DesktopSession& session) {
    if (session.wayland || !session.x11Display)
        return nullptr;
    return open(ShortcutRoute::x11KeyGrab, {});
}

} // namespace clarivo
