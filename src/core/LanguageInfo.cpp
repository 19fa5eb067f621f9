#include "core/LanguageInfo.h"

#include "core/HashCombine.h"

#include <functional>

namespace clarivo {

json::Json LanguageInfo::toJson() const {
    json::Json object{{"code", code}, {"name", name}};
    json::writeOptional(object, "nativeName", nativeName);
    json::writeOptional(object, "viName", viName);
    json::writeOptional(object, "bcp47", bcp47);
    return object;
}

std::optional<LanguageInfo> LanguageInfo::fromJson(const json::Json& value) {
    LanguageInfo language;
    if (!json::readRequired(value, "code", language.code) ||
        !json::readRequired(value, "name", language.name) ||
        !json::readOptional(value, "nativeName", language.nativeName) ||
        !json::readOptional(value, "viName", language.viName) ||
        !json::readOptional(value, "bcp47", language.bcp47))
        return std::nullopt;
    return language;
}

} // namespace clarivo

std::size_t
std::hash<clarivo::LanguageInfo>::operator()(const clarivo::LanguageInfo& language) const noexcept {
    std::size_t seed = 0;
    auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    combine(std::hash<std::string>{}(language.code));
    combine(std::hash<std::string>{}(language.name));
    for (const auto* field : {&language.nativeName, &language.viName, &language.bcp47})
        combine(std::hash<std::optional<std::string>>{}(*field));
    return seed;
}
