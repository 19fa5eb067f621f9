#pragma once

#include "core/JsonCoding.h"
#include "core/LanguageInfo.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo {

// The service's language configuration, and the built-in one used until it answers.
struct RemoteConfig {
    std::vector<LanguageInfo> targetLanguages;
    std::vector<std::string> explainLanguages;

    static const RemoteConfig& fallback();

    // The first target language with exactly this code, or nullptr.
    const LanguageInfo* language(std::string_view code) const;
    // The speech tag of that language when it has one, otherwise the code itself.
    std::string bcp47(std::string_view code) const;

    json::Json toJson() const;
    static std::optional<RemoteConfig> fromJson(const json::Json& value);

    friend bool operator==(const RemoteConfig&, const RemoteConfig&) = default;
};

} // namespace clarivo
