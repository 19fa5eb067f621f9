#pragma once

#include <cstdint>
#include <functional>

namespace clarivo {

// System-wide key combinations that reach this program while another application has focus.
class GlobalShortcutInterface {
public:
    using Registration = std::uint64_t;
    using Callback = std::function<void()>;

    virtual ~GlobalShortcutInterface() = default;

    // Claims `keySym` pressed with exactly `modifiers` (the lock keys do not matter). `onPress` runs
    // once per press, from the event dispatch, when the press is over and the focused application
    // has its keyboard back. A combination that another program holds never fires; nothing reports it.
    virtual Registration add(std::uint32_t keySym, std::uint32_t modifiers, Callback onPress) = 0;
    // Releases a registration; unknown ones are ignored.
    virtual void remove(Registration registration) = 0;
    // Whether a registered combination is being held down now. While it is, the keyboard is taken
    // from the focused application, whose text box reports losing focus until the keys are let go.
    virtual bool held() const = 0;
    // Whether this desktop lets a registered combination reach the program at all.
    virtual bool available() const = 0;
};

} // namespace clarivo
