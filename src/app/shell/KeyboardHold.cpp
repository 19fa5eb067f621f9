#include "app/shell/KeyboardHold.h"

namespace clarivo {

void KeyboardHold::begin() {
    since_ = loop_.now();
}

void KeyboardHold::end() {
    if (since_)
        endedAt_ = loop_.now();
    since_.reset();
}

bool KeyboardHold::holding() const {
    return since_ && loop_.now() - *since_ < longestHold;
}

bool KeyboardHold::returning() const {
    if (holding())
        return true;
    // A lapsed hold counts as ended when it lapsed.
    const std::optional<MainLoop::Clock::time_point> ended =
        since_ ? std::optional(*since_ + longestHold) : endedAt_;
    return ended && loop_.now() - *ended < focusReturn;
}

} // namespace clarivo
