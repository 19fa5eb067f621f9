#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace clarivo {

// A locale the speech engine has voices for, as language and territory codes.
struct SpeechLocale {
    std::string name;             // the engine's own name for it, "en_US"
    std::string language;         // "en"
    std::string territory;        // "US"; empty when it has none
    bool languageDefault = false; // the usual territory of its language (en_US for en)
};

// The locale for a language tag. A tag with a region ("en-GB", "zh-Hans-CN", "pt_BR") needs that
// exact territory; a bare language ("vi") takes its usual territory, else the first locale of it.
// Codes compare without regard to case.
std::optional<SpeechLocale> findSpeechLocale(std::span<const SpeechLocale> locales, std::string_view tag);

} // namespace clarivo
