#pragma once

#include "app/platform/GlobalShortcutInterface.h"

#include <memory>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace clarivo {

// Global shortcuts through the desktop portal's GlobalShortcuts interface, where the running
// portal has a backend that offers it. Each combination gets a portal session of its own, in which
// the one action of this program is bound with the combination as its preferred trigger; the
// desktop may show the user a dialog first and may choose other keys. Replies come as Response
// signals of request objects and presses as Activated signals, dispatched by the GLib main context
// of the main thread (which Qt's event loop runs).
class PortalGlobalShortcuts final : public GlobalShortcutInterface {
public:
    static constexpr const char* serviceName = "org.freedesktop.portal.Desktop";
    static constexpr const char* objectPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* interfaceName = "org.freedesktop.portal.GlobalShortcuts";
    static constexpr const char* shortcutID = "check-now";

    // Null when the bus has no portal or the portal offers no GlobalShortcuts. `busAddress` empty
    // means the session bus.
    static std::unique_ptr<PortalGlobalShortcuts> connect(const std::string& busAddress = {});
    ~PortalGlobalShortcuts() override;
    PortalGlobalShortcuts(const PortalGlobalShortcuts&) = delete;
    PortalGlobalShortcuts& operator=(const PortalGlobalShortcuts&) = delete;

    Registration add(std::uint32_t keySym, std::uint32_t modifiers, Callback onPress) override;
    void remove(Registration registration) override;
    bool held() const override { return false; }
    // False once the portal failed or refused to bind the latest combination (the user may have
    // cancelled the desktop's dialog).
    bool available() const override { return !refused_; }

    // The combination in the portal's shortcut notation ("CTRL+ALT+space"); empty
    // for a key it cannot name.
    static std::string trigger(std::uint32_t keySym, std::uint32_t modifiers);

    // One combination's portal session and requests, shared with the signal handlers, which
    // outlive it only as weak references.
    struct Binding;

private:
    explicit PortalGlobalShortcuts(GDBusConnection* connection);

    void release();

    GDBusConnection* connection_;
    std::shared_ptr<Binding> binding_;
    Registration next_ = 1;
    bool refused_ = false;
};

} // namespace clarivo
