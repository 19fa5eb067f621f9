#pragma once

#include <string>
#include <string_view>

// How an English word sounds, read by the usual rules of English spelling: words said alike share a
// key of their consonant sounds however they are spelled ("have" and "haf", "voice" and "vose",
// "phone" and "fone"), and the vowels of the usual spellings are heard too ("seen" and "sean").
namespace clarivo::service::soundkey {

// The key of a lower-case word, in upper-case letters with "0" for "th" and "X" for "sh": its
// silent letters dropped, each spelling of a sound written as one letter, and its vowels left out
// but for an opening one ("A"). Letters other than "a" to "z" are skipped.
std::string of(std::string_view word);

// The consonant letters of a lower-case word as written, a doubled one once: "hrd" of "hard",
// "wl" of "will" and of "wlll".
std::string consonantLetters(std::string_view word);

// Whether `meant` is said like `typed` but spelled otherwise, as a writer spelling by ear writes it:
// with other consonants ("have" for "haf", "voice" for "vose") or other vowels for the same vowel
// sounds ("seen" for "sean", "note" for "noat"). A doubled or dropped letter is no spelling by ear.
bool isSpelledByEar(std::string_view typed, std::string_view meant);

} // namespace clarivo::service::soundkey
