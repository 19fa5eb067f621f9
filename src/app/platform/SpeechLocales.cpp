#include "app/platform/SpeechLocales.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace clarivo {
namespace {

bool sameCode(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string_view> subtags(std::string_view tag) {
    std::vector<std::string_view> parts;
    while (!tag.empty()) {
        const std::size_t end = tag.find_first_of("-_");
        parts.push_back(tag.substr(0, end));
        tag = end == std::string_view::npos ? std::string_view() : tag.substr(end + 1);
    }
    return parts;
}

bool isRegion(std::string_view subtag) {
    const auto all = [&](int (*test)(int)) {
        return std::all_of(subtag.begin(), subtag.end(),
                           [&](char c) { return test(static_cast<unsigned char>(c)); });
    };
    return (subtag.size() == 2 && all(std::isalpha)) || (subtag.size() == 3 && all(std::isdigit));
}

} // namespace

std::optional<SpeechLocale> findSpeechLocale(std::span<const SpeechLocale> locales, std::string_view tag) {
    const std::vector<std::string_view> parts = subtags(tag);
    if (parts.empty() || parts.front().empty())
        return std::nullopt;
    const std::string_view language = parts.front();
    // The region follows the language and an optional four-letter script.
    std::optional<std::string_view> region;
    for (std::size_t i = 1; i < parts.size() && i <= 2 && !region; ++i)
        if (isRegion(parts[i]))
            region = parts[i];

    const SpeechLocale* first = nullptr;
    for (const SpeechLocale& locale : locales) {
        if (!sameCode(locale.language, language))
            continue;
        if (region) {
            if (sameCode(locale.territory, *region))
                return locale;
            continue;
        }
        if (locale.languageDefault)
            return locale;
        if (!first)
            first = &locale;
    }
    return first ? std::optional<SpeechLocale>(*first) : std::nullopt;
}

} // namespace clarivo
