#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Conversions and character counts shared by every part of the core. Texts arrive from other
// applications, so nothing here trusts its input: ill-formed UTF-8 and lone surrogates become
// U+FFFD and never fail.
namespace clarivo::unicode {

inline constexpr std::size_t noLimit = std::numeric_limits<std::size_t>::max();

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// Number of user-perceived characters (extended grapheme clusters). Counting stops once it
// exceeds `stopAfter`, so a length test against a limit costs at most limit + 1 clusters.
std::size_t graphemeCount(std::u16string_view text, std::size_t stopAfter = noLimit);
std::size_t graphemeCount(std::string_view utf8, std::size_t stopAfter = noLimit);

// The text in Normalization Form C, so that composed and decomposed spellings compare equal.
std::string toNFC(std::string_view utf8);

} // namespace clarivo::unicode
