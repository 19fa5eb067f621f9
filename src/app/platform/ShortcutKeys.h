#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace clarivo {

// X modifier masks as the core protocol numbers them. Mod1 is Alt and Mod4 is Super on the
// keyboard maps that desktops ship.
namespace x11_modifier {
inline constexpr std::uint32_t shift = 0x01;
inline constexpr std::uint32_t control = 0x04;
inline constexpr std::uint32_t alt = 0x08;
inline constexpr std::uint32_t super = 0x40;
} // namespace x11_modifier

// The X keysym of the Escape key.
inline constexpr std::uint32_t keySymEscape = 0xff1b;

// What belongs to one shortcut choice: the combination to claim and how it is shown.
struct ShortcutKeys {
    std::string_view preset;      // the stored raw value of the choice
    std::uint32_t keySym = 0;     // X keysym; 0 when the choice claims nothing
    std::uint32_t modifiers = 0;  // X modifier mask
    std::string_view label;       // in the settings window's picker
    std::string_view keySequence; // menu shortcut text in QKeySequence's portable form; empty for none

    bool claimsKeys() const { return keySym != 0; }
};

// Every choice, in the order offered to the user.
std::span<const ShortcutKeys> shortcutChoices();
// The choice with this raw value; null when none has it.
const ShortcutKeys* shortcutKeys(std::string_view preset);
// The X keysym name of a key a choice can hold ("space", "k"), the name desktops' shortcut
// settings use; empty for any other key.
std::string_view keySymName(std::uint32_t keySym);

// How one desktop's shortcut notation names a modifier.
struct ModifierName {
    std::uint32_t mask;
    std::string_view name;
};
// The combination in a desktop's notation: the name of each held modifier, in the order of
// `names`, then the key's keysym name; empty for a key no choice holds.
std::string combinationText(std::uint32_t keySym, std::uint32_t modifiers,
                            std::span<const ModifierName> names);

} // namespace clarivo
