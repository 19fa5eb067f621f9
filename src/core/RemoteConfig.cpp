#include "core/RemoteConfig.h"

#include <algorithm>

namespace clarivo {

const RemoteConfig& RemoteConfig::fallback() {
    static const RemoteConfig config{
        {
            {"en", "English", "English", "tiếng Anh", "en-US"},
            {"vi", "Vietnamese", "Tiếng Việt", "tiếng Việt", "vi-VN"},
            {"es", "Spanish", "Español", "tiếng Tây Ban Nha", "es-ES"},
            {"fr", "French", "Français", "tiếng Pháp", "fr-FR"},
            {"de", "German", "Deutsch", "tiếng Đức", "de-DE"},
            {"ja", "Japanese", "日本語", "tiếng Nhật", "ja-JP"},
            {"ko", "Korean", "한국어", "tiếng Hàn", "ko-KR"},
            {"zh-CN", "Chinese (Simplified)", "简体中文", "tiếng Trung (giản thể)", "zh-CN"},
        },
        {"en", "vi", "es", "fr", "de", "ja", "ko", "zh-CN"},
    };
    return config;
}

const LanguageInfo* RemoteConfig::language(std::string_view code) const {
    auto found = std::find_if(targetLanguages.begin(), targetLanguages.end(),
                              [code](const LanguageInfo& language) { return language.code == code; });
    return found == targetLanguages.end() ? nullptr : &*found;
}

std::string RemoteConfig::bcp47(std::string_view code) const {
    const LanguageInfo* found = language(code);
    if (found && found->bcp47)
        return *found->bcp47;
    return std::string(code);
}

json::Json RemoteConfig::toJson() const {
    return json::Json{{"targetLanguages", json::toJsonArray(targetLanguages)},
                      {"explainLanguages", explainLanguages}};
}

std::optional<RemoteConfig> RemoteConfig::fromJson(const json::Json& value) {
    RemoteConfig config;
    if (!json::readRequired(value, "targetLanguages", config.targetLanguages) ||
        !json::readRequired(value, "explainLanguages", config.explainLanguages))
        return std::nullopt;
    return config;
}

} // namespace clarivo
