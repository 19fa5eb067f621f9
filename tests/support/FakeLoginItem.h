#pragma once

#include "app/LoginItem.h"

#include <string>
#include <vector>

namespace clarivo::testing_support {

// A login item whose status the test sets, failing on request, with a log of the calls.
class FakeLoginItem final : public LoginItem {
public:
    Status current = Status::notRegistered;
    bool registerFails = false;
    bool unregisterFails = false;
    std::vector<std::string> calls;

    Status status() override {
        calls.emplace_back("status");
        return current;
    }
    bool registerItem() override {
        calls.emplace_back("register");
        if (registerFails)
            return false;
        current = Status::enabled;
        return true;
    }
    bool unregisterItem() override {
        calls.emplace_back("unregister");
        if (unregisterFails)
            return false;
        current = Status::notRegistered;
        return true;
    }
};

} // namespace clarivo::testing_support
