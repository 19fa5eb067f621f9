#pragma once

#include "service/Explanations.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// English mistakes that every word of which is spelled right, decided by the words around them:
// "a" or "an", confusable words, the verb after "he", "she" and "it"; and apostrophes left out.
namespace clarivo::service::grammar {

struct Token {
    std::string text;        // as it stands after the spelling fixes
    std::string_view before; // what separates it from the previous word
    bool startsSentence = false;
};

struct Change {
    std::size_t index;
    std::string replacement;
    FixReason reason;
};

// Whether a word is spelled right.
using IsWord = std::function<bool(std::string_view)>;

std::vector<Change> check(const std::vector<Token>& tokens, const IsWord& isWord);

// The contraction a word without its apostrophe stands for ("dont" gives "don't", "Im" "I'm"),
// for words that are no English word without it.
std::optional<std::string> contraction(std::string_view word);

// Whether "an" rather than "a" goes before `word`, by its first sound ("an hour", "a university",
// "an FBI agent"); none for a word that starts with neither a letter nor a known sound.
std::optional<bool> takesAn(std::string_view word);

} // namespace clarivo::service::grammar
