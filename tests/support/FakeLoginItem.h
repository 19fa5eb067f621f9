#pragma once

#include "app/platform/LoginItemInterface.h"

namespace clarivo::testing_support {

// A login item whose state and failures the test sets.
class FakeLoginItem final : public LoginItemInterface {
public:
    bool enabled = false;
    bool registerFails = false;
    bool unregisterFails = false;
    int registers = 0;
    int unregisters = 0;

    bool isEnabled() override { return enabled; }
    bool registerItem() override {
        ++registers;
        if (registerFails)
            return false;
        enabled = true;
        return true;
    }
    bool unregisterItem() override {
        ++unregisters;
        if (unregisterFails)
            return false;
        enabled = false;
        return true;
    }
};

} // namespace clarivo::testing_support
