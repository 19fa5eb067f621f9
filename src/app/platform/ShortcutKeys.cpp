#include "app/platform/ShortcutKeys.h"

#include <algorithm>
#include <array>

namespace clarivo {
namespace {

namespace mod = x11_modifier;

// Keysyms from the X protocol's Latin-1 range.
constexpr std::uint32_t keySymSpace = 0x0020;
constexpr std::uint32_t keySymK = 0x006b;
constexpr std::uint32_t keySymSemicolon = 0x003b;

constexpr std::array<ShortcutKeys, 4> choices{{
    {"ctrlOptSpace", keySymSpace, mod::control | mod::alt, "Ctrl+Alt+Space", "Ctrl+Alt+Space"},
    {"ctrlOptK", keySymK, mod::control | mod::alt, "Ctrl+Alt+K", "Ctrl+Alt+K"},
    {"cmdShiftSemicolon", keySymSemicolon, mod::super | mod::shift, "Super+Shift+;", "Meta+Shift+;"},
    {"off", 0, 0, "\u2014", ""},
}};

} // namespace

std::span<const ShortcutKeys> shortcutChoices() {
    return choices;
}

const ShortcutKeys* shortcutKeys(std::string_view preset) {
    const auto* found = std::find_if(choices.begin(), choices.end(),
                                     [&](const ShortcutKeys& keys) { return keys.preset == preset; });
    return found == choices.end() ? nullptr : found;
}

std::string combinationText(std::uint32_t keySym, std::uint32_t modifiers,
                            std::span<const ModifierName> names) {
    const std::string_view key = keySymName(keySym);
    if (key.empty())
        return {};
    std::string text;
    for (const ModifierName& modifier : names)
        if (modifiers & modifier.mask)
            text += modifier.name;
    return text.append(key);
}

std::string_view keySymName(std::uint32_t keySym) {
    static constexpr std::string_view alphanumerics = "0123456789abcdefghijklmnopqrstuvwxyz";
    if ((keySym >= 'a' && keySym <= 'z') || (keySym >= '0' && keySym <= '9'))
        return alphanumerics.substr(alphanumerics.find(static_cast<char>(keySym)), 1);
    switch (keySym) {
    case keySymSpace:
        return "space";
    case keySymSemicolon:
        return "semicolon";
    default:
        return {};
    }
}

} // namespace clarivo
