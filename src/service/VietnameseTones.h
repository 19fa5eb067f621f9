#pragma once

#include <string>
#include <string_view>

namespace clarivo::service::vietnamese {

// The syllable with its tone mark in the other accepted place, for a syllable ending in "oa",
// "oe" or "uy": the older style marks the first vowel ("hòa", "thủy", "khỏe"), the newer the
// second ("hoà", "thuỷ", "khoẻ"). Any other syllable comes back as it is. NFC in and out.
std::string otherTonePlacement(std::string_view syllable);

// The syllable without its tone mark, keeping the marks that make letters of their own:
// "được" gives "đươc", "hoà" and "hòa" give "hoa". Lower case, NFC in and out.
std::string withoutTone(std::string_view syllable);

// The syllable's tone mark as a combining character (U+0300, U+0301, U+0303, U+0309 or U+0323),
// 0 for the level tone.
char32_t toneOf(std::string_view syllable);

// Whether the letter is written in Vietnamese and in no other language served (ă, đ, ơ, ư, ạ, ế …).
bool isVietnameseOnlyLetter(char32_t letter);
bool hasVietnameseOnlyLetter(std::string_view word);

// Whether a word has a letter of Vietnamese only (ơ, ư, ă, đ, ạ …) or a tone mark.
bool hasVietnameseMarks(std::string_view word);

} // namespace clarivo::service::vietnamese
