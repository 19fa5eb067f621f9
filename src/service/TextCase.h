#pragma once

#include <string>
#include <string_view>

// Case and accent helpers for words of well-formed UTF-8 (the service's texts are NFC).
namespace clarivo::service::textcase {

enum class WordCase { lower, capitalized, upper, mixed };

// The word with each "’" written "'".
std::string withStraightApostrophes(std::string word);

WordCase caseOf(std::string_view word);
std::string lower(std::string_view word);
std::string upper(std::string_view word);
// The first character in upper case, the rest unchanged.
std::string capitalizeFirst(std::string_view word);
bool startsLower(std::string_view word);
// `word` written in the case of `model` (lower, capitalized or upper); other cases keep `word`.
std::string inCaseOf(std::string_view word, std::string_view model);
// Lower case without accents or other marks: "Très" and "tres" give the same letters.
std::string baseLetters(std::string_view word);

} // namespace clarivo::service::textcase
