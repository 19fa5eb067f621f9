#pragma once

#include "app/platform/GlobalShortcutInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace clarivo {

// Global shortcuts as passive key grabs on the X root window, over a connection of its own. The
// owner watches `fileDescriptor` and calls `dispatchEvents` when it is readable, and once after every
// `add` or `remove` (replies read meanwhile may have queued events).
class X11GlobalShortcuts final : public GlobalShortcutInterface {
public:
    // Null when the display cannot be opened. `displayName` null means $DISPLAY.
    static std::unique_ptr<X11GlobalShortcuts> connect(const char* displayName = nullptr);
    ~X11GlobalShortcuts() override;
    X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
    X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

    Registration add(std::uint32_t keySym, std::uint32_t modifiers, Callback onPress) override;
    void remove(Registration registration) override;
    bool held() const override { return pressed_.has_value(); }
    bool available() const override { return true; }

    int fileDescriptor() const;
    // The display went away: nothing will fire again.
    bool connectionLost() const;
    // Handles every event that has arrived, without waiting for more.
    void dispatchEvents();

private:
    struct Entry {
        std::uint32_t keySym = 0;
        std::uint32_t modifiers = 0;
        std::vector<std::uint8_t> keyCodes;
        Callback onPress;
    };
    struct Pressed {
        std::uint8_t keyCode = 0;
        Registration registration = 0;
    };
    // An xcb event, which xcb allocates with malloc.
    struct EventDeleter {
        void operator()(void* event) const;
    };
    using Event = std::unique_ptr<void, EventDeleter>;

    X11GlobalShortcuts(xcb_connection_t* connection, std::uint32_t root);

    void readKeyboardMapping();
    std::vector<std::uint8_t> keyCodesFor(std::uint32_t keySym) const;
    std::vector<std::uint16_t> lockVariants() const;
    void grab(const Entry& entry);
    void ungrab(const Entry& entry);
    void handle(Event event);
    void handlePress(std::uint8_t keyCode, std::uint16_t state);
    void handleRelease(std::uint8_t keyCode);
    // Whether the server holds the key down now.
    bool isDown(std::uint8_t keyCode);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint8_t minKeyCode_ = 0;
    std::uint8_t keySymsPerKeyCode_ = 0;
    std::vector<std::uint32_t> keySyms_;
    std::uint16_t numLockMask_ = 0;
    std::uint16_t scrollLockMask_ = 0;
    std::map<Registration, Entry> entries_;
    Registration nextRegistration_ = 1;
    std::optional<Pressed> pressed_;
};

} // namespace clarivo
