#include "app/shell/ShortcutPreset.h"

#include "core/RawValue.h"

namespace clarivo {

std::string_view rawValue(ShortcutPreset preset) {
    switch (preset) {
    case ShortcutPreset::ctrlOptSpace:
        return "ctrlOptSpace";
    case ShortcutPreset::ctrlOptK:
        return "ctrlOptK";
    case ShortcutPreset::cmdShiftSemicolon:
        return "cmdShiftSemicolon";
    case ShortcutPreset::off:
        return "off";
    }
    return "ctrlOptSpace";
}

std::optional<ShortcutPreset> shortcutPresetFromRaw(std::string_view raw) {
    return caseWithRawValue(allShortcutPresets, raw);
}

} // namespace clarivo
