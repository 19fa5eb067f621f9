#pragma once

#include <cstddef>
#include <functional>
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

// Calls `visit` with each user-perceived character in order until it returns false. The visitor
// may use the other functions of this file.
void forEachGrapheme(std::u16string_view text, const std::function<bool(std::u16string_view)>& visit);

// White space and line breaks: general category Z, tab, U+000A to U+000D and U+0085.
bool isWhitespaceOrLineBreak(char32_t codePoint);
// The text without white space and line breaks at either end (code point by code point).
std::u16string_view trimmed(std::u16string_view text);

bool isAlphabetic(char32_t codePoint);
// Whether some user-perceived character starts with an Alphabetic code point. Stops at the
// first one, so a text that starts with a letter costs one character.
bool containsLetter(std::u16string_view text);

// Case of one user-perceived character. A single code point goes by its Uppercase or Lowercase
// property; a longer character is uppercase when upper-casing leaves it unchanged and
// lower-casing changes it (and symmetrically for lowercase). Digits and marks are neither.
bool isUppercase(std::u16string_view character);
bool isLowercase(std::u16string_view character);
// The text in Normalization Form C, so that composed and decomposed spellings compare equal.
std::string toNFC(std::string_view utf8);

// Offsets between code points and UTF-16 units, for interfaces that count code points. Both
// clamp to the end of the text; an offset inside a surrogate pair counts the whole pair.
std::size_t utf16Offset(std::u16string_view text, std::size_t codePoints);
std::size_t codePointOffset(std::u16string_view text, std::size_t utf16Units);
std::size_t codePointCount(std::u16string_view text);

} // namespace clarivo::unicode
