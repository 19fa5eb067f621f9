#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace clarivo {

// The case among `cases` whose `rawValue` is `raw`, for enumerations that travel as text.
template <class Enum, std::size_t count>
std::optional<Enum> caseWithRawValue(const std::array<Enum, count>& cases, std::string_view raw) {
    for (Enum candidate : cases) {
        if (rawValue(candidate) == raw)
            return candidate;
    }
    return std::nullopt;
}

} // namespace clarivo
