#pragma once

namespace clarivo {

// Whether Clarivo starts when the user logs in (an XDG autostart entry on the desktop).
class LoginItem {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItem() = default;

    virtual Status status() = 0;
    // False when the item could not be registered or unregistered.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};

} // namespace clarivo
