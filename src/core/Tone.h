#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace clarivo {

// Writing tone of a suggestion; travels as its raw value.
enum class Tone { natural, professional };

inline constexpr std::array<Tone, 2> allTones{Tone::natural, Tone::professional};

std::string_view rawValue(Tone tone);
std::optional<Tone> toneFromRaw(std::string_view raw);

} // namespace clarivo
