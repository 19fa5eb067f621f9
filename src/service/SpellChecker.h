#pragma once

#include "service/LruCache.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuspell {
inline namespace v5 {
class Dictionary;
}
} // namespace nuspell

namespace clarivo::service {

// Spelling with nuspell and the system's Hunspell dictionaries, one per served language, each
// loaded on first use and kept. Answers are cached; every call is safe from several threads.
class SpellChecker {
public:
    static constexpr std::size_t maxSuggestedLength = 30; // characters
    // Longer than any word of a dictionary (a long German compound has some 80 letters): such a
    // token is never correct, gets no suggestion and is not cached.
    static constexpr std::size_t maxWordBytes = 256;
    // What each language's caches of answers may take.
    static constexpr std::size_t spellingCacheBytes = 8 * 1024 * 1024;
    static constexpr std::size_t suggestionCacheBytes = 2 * 1024 * 1024;

    explicit SpellChecker(std::filesystem::path directory);
    ~SpellChecker();

    // Languages whose dictionary files are present, in the fallback configuration's order.
    std::vector<std::string> availableLanguages() const;
    // False when the language has no dictionary or its dictionary failed to load.
    bool serves(std::string_view language);
    bool isCorrect(std::string_view language, std::string_view word);
    // The best replacement, in the word's own capitalisation: single words before split ones,
    // then those that differ from the word only by accents, otherwise the engine's order.
    // None for long words and when the engine has nothing.
    std::optional<std::string> suggest(std::string_view language, std::string_view word);
    // Loads every available dictionary now.
    void loadAll();

private:
    struct Language;

    Language* find(std::string_view code);
    const nuspell::Dictionary* dictionary(Language& language);

    std::filesystem::path directory_;
    std::vector<std::unique_ptr<Language>> languages_;
};

} // namespace clarivo::service
