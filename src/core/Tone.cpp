#include "core/Tone.h"

#include "core/RawValue.h"

namespace clarivo {

std::string_view rawValue(Tone tone) {
    return tone == Tone::professional ? "professional" : "natural";
}

std::optional<Tone> toneFromRaw(std::string_view raw) {
    return caseWithRawValue(allTones, raw);
}

} // namespace clarivo
