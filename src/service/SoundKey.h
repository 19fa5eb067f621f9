#pragma once

#include <string>
#include <string_view>

// How an English word sounds, as a key of its consonant sounds: words said alike share a key
// however they are spelled ("have" and "haf", "voice" and "vose", "phone" and "fone").
namespace clarivo::service::soundkey {

// The key of a lower-case word, in upper-case letters with "0" for "th" and "X" for "sh": its
// silent letters dropped, each spelling of a sound written as one letter, and its vowels left out
// but for an opening one ("A"). Letters other than "a" to "z" are skipped.
std::string of(std::string_view word);

// The consonant letters of a lower-case word as written, a doubled one once: "hrd" of "hard",
// "wl" of "will" and of "wlll".
std::string consonantLetters(std::string_view word);

// Whether `meant` is said like `typed` but written with other consonants, as a writer spelling by
// ear writes it: "have" for "haf", "voice" for "vose". Words apart in their vowels alone ("you"
// and "youe") are not: the key cannot tell their vowels apart.
bool isSpelledByEar(std::string_view typed, std::string_view meant);

} // namespace clarivo::service::soundkey
