#pragma once

namespace clarivo {

// Starting Clarivo when the user logs in.
class LoginItemInterface {
public:
    virtual ~LoginItemInterface() = default;

    // Clarivo is set to start at login.
    virtual bool isEnabled() = 0;
    // Each answers whether it succeeded.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};

} // namespace clarivo
