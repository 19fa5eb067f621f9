#pragma once

#include "service/EnglishLanguageModel.h"
#include "service/EnglishLexicon.h"
#include "service/EnglishWordCounts.h"
#include "service/LruCache.h"
#include "service/RuleTables.h"
#include "service/SuggestionRanker.h"

#include <array>
#include <filesystem>
#include <initializer_list>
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

// A replacement for a misspelled word, in the word's own capitalisation, and how unlikely it
// is to be what was meant (0 for a certain slip; about 1 for one unlikely edit of a common word).
struct Suggestion {
    std::string text;
    double cost = 0;
    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

// What a cached suggestion owns outside its own object.
inline std::size_t heldBytes(const Suggestion& suggestion) {
    return suggestion.text.capacity();
}
inline std::size_t heldBytes(const std::vector<Suggestion>& suggestions) {
    std::size_t bytes = suggestions.capacity() * sizeof(Suggestion);
    for (const Suggestion& suggestion : suggestions)
        bytes += heldBytes(suggestion);
    return bytes;
}

// Spelling with nuspell and the system's Hunspell dictionaries, one per served language, each
// loaded on first use and kept, and English words of every variant from the scowl lists. Answers
// are cached; every call is safe from several threads.
class SpellChecker {
public:
    static constexpr std::size_t maxSuggestedLength = 30; // characters
    // Longer than any word of a dictionary (a long German compound has some 80 letters): such a
    // token is never correct, gets no suggestion and is not cached.
    static constexpr std::size_t maxWordBytes = 256;
    // What each language's caches of answers may take.
    static constexpr std::size_t spellingCacheBytes = 8 * 1024 * 1024;
    static constexpr std::size_t suggestionCacheBytes = 2 * 1024 * 1024;

    // `commonWords` are English words as common as any, which no list counts; `prefixes` make
    // new English words of listed ones ("pre" + "seeding"); `counts` tell how often English words
    // and pairs of them are written; `terms` are the words of programming and system manuals that
    // no list has ("stdin", "errno"); `languageModel` tells how likely English words are after the
    // words before them, and is done without when missing.
    explicit SpellChecker(std::filesystem::path directory,
                          std::filesystem::path englishLists = EnglishLexicon::systemDirectory,
                          WordSet commonWords = {}, WordSet prefixes = {}, EnglishWordCounts counts = {},
                          WordSet terms = {},
                          std::filesystem::path languageModel = EnglishLanguageModel::systemModel);
    ~SpellChecker();

    // Languages whose dictionary files are present, in the fallback configuration's order.
    std::vector<std::string> availableLanguages() const;
    // False when the language has no dictionary or its dictionary failed to load.
    bool serves(std::string_view language);
    // English accepts the spelling of any variant ("colour", "color"); Vietnamese either
    // placement of the tone mark ("hòa", "hoà").
    bool isCorrect(std::string_view language, std::string_view word);
    // Whether the English word starts with a term of the manuals that is written in lower case even
    // where a sentence starts ("perlvar", "dmesg"; not "linux", which the dictionary capitalises).
    bool isLowerCaseTerm(std::string_view word);
    // "gcloud", "xtree", "lvalue": a letter said by its name before a word.
    bool isPrefixedName(std::string_view word);
    // Whether the first letter of the word is said by its name: a prefixed name, or a word the lists
    // lack whose first two letters begin hardly any word ("mbox", "lzma", "fstab").
    bool isSaidByFirstLetter(std::string_view word);
    // Whether few common words open with the word's first letters ("nvidia", "xbox").
    bool opensLikeFewWords(std::string_view word);
    // The best replacement. English ranks the listed words up to two edits away by the
    // likelihood of the slip, how common each is and how likely between the words around it, and
    // looks three edits away only when none of them is a likely slip; a
    // hyphenated word mends its wrong parts. Other languages take single
    // words before split ones, then those that differ only by accents, otherwise the engine's
    // order, and Vietnamese only syllables close to the typed one. A change of case alone is no
    // replacement. None for long words and when nothing fits.
    std::optional<Suggestion> suggest(std::string_view language, std::string_view word,
                                      SuggestionRanker::Context around = {});
    // The dearest suggestion for the lower-case English word that is still a likely slip of it.
    double likeliestSlipCost(std::string_view lowered);
    // Whether the two English words, one of them unknown, are one common word typed in two parts
    // ("to gether", "ver y") rather than a slip of the unknown one.
    bool isWordTypedInTwo(std::string_view first, std::string_view second);
    // Whether a part of the hyphenated English word is a word in lower case that is wrong:
    // "dirived" of "Qt-dirived", "specifoic" of "OS-specifoic". A name or a code joined to a word
    // leaves the word to be checked.
    bool hasWrongLowerCasePart(std::string_view word);
    // Whether the capitalised English word the lists do not know is a likely slip of a word every
    // writer capitalises ("Febuary", "Engish"), not a name.
    bool isSlipOfCapitalisedWord(std::string_view word);
    // How often the counted prose writes the lower-case English word.
    std::uint32_t timesWritten(std::string_view lowerWord) const { return counts_.count(lowerWord); }
    // Whether the words, in lower case without accents and joined by spaces, are a phrase English
    // borrowed whole ("bona fide", "in vitro").
    bool isBorrowedEnglishPhrase(std::string_view phrase) { return english_.isBorrowedPhrase(phrase); }
    // Whether the lower-case English word is only ever a noun, by the senses WordNet counts.
    bool isOnlyEnglishNoun(std::string_view lowerWord) { return english_.isOnlyNoun(lowerWord); }
    bool isEnglishNounNotModifier(std::string_view lowerWord) {
        return english_.isNounNotModifier(lowerWord);
    }
    bool isOnlyEnglishModifier(std::string_view lowerWord) { return english_.isOnlyModifier(lowerWord); }
    bool isMostlyEnglishModifier(std::string_view lowerWord) { return english_.isMostlyModifier(lowerWord); }
    bool isEnglishModifier(std::string_view lowerWord) { return english_.isModifier(lowerWord); }
    bool isEnglishVerb(std::string_view lowerWord) { return english_.isVerb(lowerWord); }
    // The English variant that alone spells the lower-case word so, if any.
    std::optional<EnglishLexicon::Variant> englishVariant(std::string_view lowerWord) {
        return english_.regionalVariant(lowerWord);
    }
    // Loads the language's dictionary now, and for English the lists too.
    void load(std::string_view language);
    // Whether `load` has finished with the language and its lists, whatever came of it.
    bool isLoaded(std::string_view language);
    // Loads every available dictionary and the English lists now.
    void loadAll();

private:
    struct Language;

    Language* find(std::string_view code);
    const nuspell::Dictionary* dictionary(Language& language);
    bool isMeantRareWord(const std::string& lowered);
    bool isSlipOfCommonWord(const std::string& lowered);
    // A listed word at `rarest` or a commoner level, at most `mostCost` of a slip away.
    struct SlipBound {
        std::uint8_t rarest;
        double mostCost;
    };
    // The lists' level of the commonest words ("the", "with", "class").
    static constexpr std::uint8_t commonestLevel = 10;
    // So few common words begin with a word's first two letters that it is no word of the language.
    static constexpr std::size_t fewCommonWordsStartingLike = 10;
    // A common word one likely slip away: the test most of the rules share.
    static constexpr SlipBound commonLikelySlip{20, 1.0};
    // One of the commonest words a fair slip away ("positif" for "positive").
    static constexpr SlipBound commonestFairSlip{10, 1.4};
    bool isSlipOfListedWord(const std::string& lowered, std::initializer_list<SlipBound> bounds);
    bool isSlipOfMostWrittenWord(const std::string& lowered);
    bool isFirstKeySlip(const std::string& lowered);
    // Whether the lists hold the lower-case word at `rarest` or a commoner level.
    bool isListedUpTo(std::string_view lowered, std::uint8_t rarest);
    bool isJoinOfWords(std::string_view lowered);
    bool isListedEnglish(std::string_view lowered);
    bool isMeantDerivedWord(const std::string& lowered);
    bool isDerivedWord(std::string_view lowered);
    bool isAgentNoun(std::string_view lowered);
    bool isOldThirdPerson(std::string_view lowered);
    bool isMeantCompound(const std::string& lowered);
    bool isTermCompound(const std::string& lowered);
    bool isPluralOfTerm(const std::string& lowered);
    bool isWrittenTerm(const std::string& lowered);
    bool isPossessiveOrElidedPast(std::string_view word);
    bool isContractionOfCommonWord(std::string_view lowered);
    bool isHyphenPart(std::string_view part);
    bool isHyphenatedWord(std::string_view word);
    std::optional<Suggestion> suggestHyphenated(std::string_view word, SuggestionRanker::Context around);
    bool isWrittenHyphenPart(const std::vector<std::string_view>& parts, std::size_t index,
                             std::string_view mendedPart);
    std::optional<Suggestion> suggestPossessive(std::string_view word, SuggestionRanker::Context around);
    std::vector<Suggestion> englishCandidates(const std::string& lowered);
    // The words every writer capitalises that are a likely slip from the lower-case word, in lower
    // case and scored; the chosen one gets its capital from `EnglishLexicon::capitalisedForm`.
    std::vector<Suggestion> capitalisedCandidates(const std::string& lowered);
    // The ways the lower-case word splits into two listed words written apart far more often.
    std::vector<std::pair<std::string_view, std::string_view>> wordsRunTogether(std::string_view lowered);
    std::optional<Suggestion> suggestEnglish(std::string_view word, SuggestionRanker::Context around = {});
    void weighVariantsAlike(const std::string& lowered, const std::vector<Suggestion>& candidates,
                            std::vector<double>& totals);
    // Read on first use, by the English loader; none when the file is missing or damaged.
    const EnglishLanguageModel& languageModel();

    std::filesystem::path directory_;
    EnglishLexicon english_;
    EnglishWordCounts counts_;
    std::filesystem::path modelFile_;
    std::once_flag modelLoaded_;
    EnglishLanguageModel model_;
    WordSet prefixes_;
    WordSet terms_;
    std::vector<std::unique_ptr<Language>> languages_;
};

} // namespace clarivo::service
