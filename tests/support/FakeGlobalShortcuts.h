#pragma once

#include "app/platform/GlobalShortcutInterface.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace clarivo::testing_support {

// Global shortcuts that the test presses. Combinations listed in `takenElsewhere` are accepted
// but never fire, like a combination another program holds.
class FakeGlobalShortcuts final : public GlobalShortcutInterface {
public:
    struct Combination {
        std::uint32_t keySym = 0;
        std::uint32_t modifiers = 0;
        friend auto operator<=>(const Combination&, const Combination&) = default;
    };

    std::set<Combination> takenElsewhere;
    bool holding = false;
    // False like a desktop with no route for global shortcuts.
    bool reachable = true;
    int adds = 0;
    int removes = 0;

    Registration add(std::uint32_t keySym, std::uint32_t modifiers, Callback onPress) override {
        ++adds;
        const Registration registration = next_++;
        active_[registration] = {Combination{keySym, modifiers}, std::move(onPress)};
        return registration;
    }
    void remove(Registration registration) override {
        removes += static_cast<int>(active_.erase(registration));
    }
    bool held() const override { return holding; }
    bool available() const override { return reachable; }

    // One press of the combination, as the event dispatch delivers it.
    void press(std::uint32_t keySym, std::uint32_t modifiers) {
        const Combination pressed{keySym, modifiers};
        if (takenElsewhere.contains(pressed))
            return;
        for (auto& [registration, active] : active_)
            if (active.first == pressed && active.second)
                active.second();
    }
    std::size_t registrations() const { return active_.size(); }
    bool isRegistered(std::uint32_t keySym, std::uint32_t modifiers) const {
        for (const auto& [registration, active] : active_)
            if (active.first == Combination{keySym, modifiers})
                return true;
        return false;
    }

private:
    Registration next_ = 1;
    std::map<Registration, std::pair<Combination, Callback>> active_;
};

} // namespace clarivo::testing_support
