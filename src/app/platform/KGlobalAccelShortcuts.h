#pragma once

#include "app/platform/GlobalShortcutInterface.h"

#include <memory>
#include <optional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace clarivo {

// Global shortcuts through KDE's global-shortcut service on the session bus, which owns the keys
// on Plasma under X11 and Wayland alike. Presses arrive as D-Bus signals, dispatched by the GLib
// main context of the main thread (which Qt's event loop runs). The service knows one action of
// this program, so adding a combination replaces the earlier one.
class KGlobalAccelShortcuts final : public GlobalShortcutInterface {
public:
    static constexpr const char* serviceName = "org.kde.kglobalaccel";
    static constexpr const char* component = "clarivo";
    static constexpr const char* action = "check-now";

    // Null when the service is neither running nor startable on the session bus. `busAddress`
    // empty means the session bus.
    static std::unique_ptr<KGlobalAccelShortcuts> connect(const std::string& busAddress = {});
    ~KGlobalAccelShortcuts() override;
    KGlobalAccelShortcuts(const KGlobalAccelShortcuts&) = delete;
    KGlobalAccelShortcuts& operator=(const KGlobalAccelShortcuts&) = delete;

    Registration add(std::uint32_t keySym, std::uint32_t modifiers, Callback onPress) override;
    void remove(Registration registration) override;
    bool held() const override { return false; }
    bool available() const override { return true; }

    // The key as Qt encodes it (key code plus modifier bits), the form the service stores; 0 for a
    // key it cannot name.
    static int qtKey(std::uint32_t keySym, std::uint32_t modifiers);

private:
    struct Active {
        Registration registration = 0;
        unsigned subscription = 0; // 0 when presses could not be subscribed to
    };

    explicit KGlobalAccelShortcuts(GDBusConnection* connection);

    void release();

    GDBusConnection* connection_;
    std::optional<Active> active_;
    Registration next_ = 1;
};

} // namespace clarivo
