#include "core/Tone.h"

namespace clarivo {

std::string_view rawValue(Tone tone) {
    return tone == Tone::professional ? "professional" : "natural";
}

std::optional<Tone> toneFromRaw(std::string_view raw) {
    for (Tone tone : allTones) {
        if (rawValue(tone) == raw)
            return tone;
    }
    return std::nullopt;
}

} // namespace clarivo
