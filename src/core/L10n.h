#pragma once

#include "core/MessageTable.h"

#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Every user-visible text, looked up by a dotted key in the current interface language.
namespace clarivo::L10n {

// The current interface language, always "en" or "vi". Resolved from the system's preferred
// languages on first use.
std::string language();
// Stores "vi" for "vi" and "en" for anything else, so the value stays one of the two.
void setLanguage(std::string_view code);

// "en" or "vi" for an interface-language setting ("system", "en", "vi") and the preferred
// languages, most preferred first. Only the first preferred language counts.
std::string resolve(std::string_view setting, const std::vector<std::string>& preferred);

// The system's preferred languages from LANGUAGE (a colon-separated list), then LC_ALL,
// LC_MESSAGES and LANG, as tags ("vi_VN.UTF-8" gives "vi-VN"; "C" and "POSIX" give "en").
using EnvironmentLookup = std::function<const char*(const char* name)>;
std::vector<std::string> preferredLanguages();
std::vector<std::string> preferredLanguages(const EnvironmentLookup& lookup);

const MessageTable& en();
const MessageTable& vi();

// A format argument: a string for "%@", an integer for "%d".
using Arg = std::variant<std::string_view, long long>;

// The stored text of the key in the current language, falling back to English, then to the key.
std::string_view text(std::string_view key);
// `text` with "%@" and "%d" replaced by the arguments in order ("%%" gives "%").
std::string format(std::string_view text, std::span<const Arg> args);

inline std::string t(std::string_view key) {
    return std::string(text(key));
}

inline Arg toArg(std::string_view value) {
    return value;
}
template <std::integral Integer> Arg toArg(Integer value) {
    return static_cast<long long>(value);
}

template <class... Args>
requires(sizeof...(Args) > 0) std::string t(std::string_view key, const Args&... args) {
    const Arg list[] = {toArg(args)...};
    return format(text(key), list);
}

} // namespace clarivo::L10n
