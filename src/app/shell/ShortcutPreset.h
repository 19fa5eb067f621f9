#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace clarivo {

// The choices for the global check-now shortcut, in the order offered to the user.
enum class ShortcutPreset { ctrlOptSpace, ctrlOptK, cmdShiftSemicolon, off };

inline constexpr std::array<ShortcutPreset, 4> allShortcutPresets{
    ShortcutPreset::ctrlOptSpace, ShortcutPreset::ctrlOptK, ShortcutPreset::cmdShiftSemicolon,
    ShortcutPreset::off};

std::string_view rawValue(ShortcutPreset preset);
std::optional<ShortcutPreset> shortcutPresetFromRaw(std::string_view raw);

} // namespace clarivo
