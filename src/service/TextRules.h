#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small tables for what a spelling dictionary cannot see.
namespace clarivo::service::rules {

// "I" for a lone lower-case "i" and its contractions ("i'm" gives "I'm").
std::optional<std::string> pronounI(std::string_view word);

// Byte ranges of runs of two or more spaces between two words.
struct Range {
    std::size_t begin;
    std::size_t end;
};
std::vector<Range> doubledSpaces(std::string_view text);

} // namespace clarivo::service::rules
